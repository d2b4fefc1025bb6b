// The token store chooseTokenStore gives where a Secret Service answers, on
// the throwaway keyring of tests/support/with-keyring (part of keychain_tests,
// which starts itself again inside one). A LockedKeyring makes the keyring
// refuse writes as a dismissed unlock prompt does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "service/FallbackTokenStore.h"
#include "service/FileTokenStore.h"
#include "service/KeychainTokenStore.h"
#include "setup/TokenStoreChoice.h"
#include "state/SyncError.h"
#include "support/LockedKeyring.h"
#include "support/SyncErrorOf.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

const std::string kOrigin = "https://api.quorvel.app:8443";

// Gives 0 when the path can't be read, so a missing file fails the comparison with 0600 or 0700
// instead of passing unnoticed.
unsigned modeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// What `secret-tool search` shows of the app's item for kOrigin.
std::string keyringListing() {
  const std::string command = "secret-tool search --all service app.quorvel.mac account " + accountKey(kOrigin);
  // Standard error is merged in, so the listing holds whatever the tool prints on either stream.
  FILE* search = popen((command + " 2>&1").c_str(), "r");
  std::string listing;
  char buffer[256];
  while (search && fgets(buffer, sizeof buffer, search)) listing += buffer;
  if (search) pclose(search);
  return listing;
}

// These tests use the app's own service name in a keyring that all of them share, so the item for
// kOrigin is removed both before and after each test.
class FallbackTokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KeychainTokenStore::available()) << "no Secret Service on this bus";
    KeychainTokenStore().remove(kOrigin);
  }
  void TearDown() override { KeychainTokenStore().remove(kOrigin); }

  // The store the app and the command-line tool choose, logging into `logged`.
  std::shared_ptr<TokenStore> chosen() {
    // Each call makes a new store over the same folder and keyring. A second call therefore sees
    // only what was really written, as another program would.
    auto store = chooseTokenStore(stateDir, [this](const std::string& line) { logged.push_back(line); });
    EXPECT_NE(dynamic_cast<FallbackTokenStore*>(store.get()), nullptr);
    return store;
  }
  std::string keyFile() const { return FileTokenStore(stateDir).pathFor(kOrigin); }
  // A fresh store for each look, so no answer remembered by the store under test can hide what the
  // keyring holds.
  std::optional<std::string> inKeyring() const { return KeychainTokenStore().storedToken(kOrigin); }

  // Must stay before stateDir, whose initialiser uses it: members are built in the order they are
  // declared.
  test::TempDir dir;
  std::string stateDir = dir / "state";
  std::vector<std::string> logged;
};

TEST_F(FallbackTokenStoreTest, ALockedKeyringSendsTheKeyToAPrivateFile) {
  test::LockedKeyring locked;
  auto store = chosen();
  // The keyring is tried first and refuses, so the key goes to a file that only its owner can
  // read, in a folder closed to others.
  store->save("secret-1", kOrigin);
  EXPECT_EQ(test::readFile(keyFile()), "secret-1");
  EXPECT_EQ(modeOf(keyFile()), 0600u);
  EXPECT_EQ(modeOf(stateDir), 0700u);
  EXPECT_EQ(store->token(kOrigin), "secret-1");
  EXPECT_EQ(chosen()->storedToken(kOrigin), "secret-1") << "another program finds it";
  EXPECT_TRUE(dynamic_cast<FallbackTokenStore&>(*store).keptInFile(kOrigin));

  ASSERT_EQ(logged.size(), 1u) << "one line for the key that went to the file";
  EXPECT_NE(logged[0].find("keyring write failed"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("kept in " + stateDir + " instead"), std::string::npos) << logged[0];
  EXPECT_EQ(logged[0].find("secret-1"), std::string::npos) << "the key itself is never logged";

  // With the keyring open but empty, the key can only come from the file. Reading it has not
  // copied it into the keyring either.
  locked.unlock();
  EXPECT_EQ(inKeyring(), std::nullopt);
  EXPECT_EQ(chosen()->token(kOrigin), "secret-1") << "the file is read once the keyring opens again";
}

TEST_F(FallbackTokenStoreTest, AKeyTheKeyringKeepsReplacesTheFile) {
  {
    // The lock lasts only for this block, so the old key lands in the file while the save below
    // reaches the keyring.
    test::LockedKeyring locked;
    chosen()->save("old-in-file", kOrigin);
  }
  auto store = chosen();
  // The file is read before the keyring, so a successful keyring write must also delete the file;
  // otherwise "old-in-file" would still be the answer.
  store->save("new-in-keyring", kOrigin);
  EXPECT_FALSE(test::fileExists(keyFile())) << "an older key would be read before the keyring's";
  EXPECT_EQ(inKeyring(), "new-in-keyring");
  EXPECT_EQ(chosen()->token(kOrigin), "new-in-keyring");
  EXPECT_FALSE(dynamic_cast<FallbackTokenStore&>(*store).keptInFile(kOrigin));
  // The one line comes from the save made under the lock.
  EXPECT_EQ(logged.size(), 1u) << "a key the keyring keeps is not logged";
}

TEST_F(FallbackTokenStoreTest, RemoveClearsTheFileAndTheKeyring) {
  // Both places are filled by hand with different keys, to show which one wins.
  KeychainTokenStore().save("in-keyring", kOrigin);
  test::writeFile(keyFile(), "in-file");
  auto store = chosen();
  EXPECT_EQ(store->token(kOrigin), "in-file") << "the file holds the newer key";
  // Both copies have to go: with only the file removed, the next read would bring back
  // "in-keyring".
  store->remove(kOrigin);
  EXPECT_EQ(store->token(kOrigin), std::nullopt);
  EXPECT_EQ(inKeyring(), std::nullopt);
  EXPECT_FALSE(test::fileExists(keyFile()));
  store->remove(kOrigin);  // nothing left: still succeeds
}

TEST_F(FallbackTokenStoreTest, AdoptWritesAgainOnlyWhatTheKeyringKeeps) {
  test::writeFile(keyFile(), "in-file");
  const auto chosenStore = chosen();
  auto& store = dynamic_cast<FallbackTokenStore&>(*chosenStore);
  // With the key in a file, adopt leaves the keyring empty.
  store.adopt(kOrigin);
  EXPECT_EQ(inKeyring(), std::nullopt) << "a key kept in a file is not copied into the keyring";

  store.remove(kOrigin);
  // An item an earlier build wrote, under its own label, found by a new start.
  const std::string command = "secret-tool store --label=other service app.quorvel.mac account " + accountKey(kOrigin);
  // secret-tool reads the secret from its standard input. pclose waits for it to finish, so the
  // item is in place before adopt runs.
  FILE* tool = popen(command.c_str(), "w");
  ASSERT_NE(tool, nullptr);
  fputs("in-keyring", tool);
  ASSERT_EQ(pclose(tool), 0);
  // A new store is used because the one above has just removed this key and may remember it as
  // absent.
  dynamic_cast<FallbackTokenStore&>(*chosen()).adopt(kOrigin);
  EXPECT_EQ(inKeyring(), "in-keyring");
  const std::string listing = keyringListing();
  // The item was stored with the label "other", so finding this label shows that adopt wrote it
  // again.
  EXPECT_NE(listing.find("label = Quorvel (" + accountKey(kOrigin) + ")"), std::string::npos) << listing;
}

TEST_F(FallbackTokenStoreTest, WhenNeitherKeepsTheKeyTheFilesErrorIsRaised) {
  test::writeFile(stateDir, "a file where the folder belongs");
  test::LockedKeyring locked;
  auto store = chosen();
  const SyncError error = test::syncErrorOf([&] { store->save("secret-2", kOrigin); });
  EXPECT_EQ(error.kind(), SyncError::Kind::keyStore);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].starts_with("!! the keyring did not keep the device key")) << logged[0];
  EXPECT_NE(logged[0].find("nor could a file"), std::string::npos) << logged[0];
  EXPECT_EQ(store->token(kOrigin), std::nullopt);
}

}  // namespace
}  // namespace quorvel
