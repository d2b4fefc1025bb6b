// Runs inside tests/support/with-keyring: a private session bus with a
// throwaway GNOME keyring. The binary starts itself again inside one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "service/KeychainTokenStore.h"

namespace quorvel {
namespace {

// A service name of its own keeps these items apart from those stored under the app's name.
const std::string kService = "app.quorvel.test";
const std::string kOrigin = "https://api.quorvel.app:8443";

// Writes an item the way another program would, past any store's cache.
void storeWithSecretTool(const std::string& account, const std::string& bytes) {
  // The label "other" differs from the one the store writes, which lets the adopt test tell the
  // two apart.
  FILE* tool = popen(("secret-tool store --label=other service " + kService + " account " + account).c_str(), "w");
  ASSERT_NE(tool, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), tool);
  ASSERT_EQ(pclose(tool), 0);
}

class KeychainTokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KeychainTokenStore::available()) << "no Secret Service on this bus";
    // The tests share one keyring, so an item left by an earlier test is cleared first.
    KeychainTokenStore(kService).remove(kOrigin);
  }
};

TEST_F(KeychainTokenStoreTest, SavesReadsAndDeletes) {
  KeychainTokenStore store(kService);
  EXPECT_EQ(store.token(kOrigin), std::nullopt);
  store.save("secret-1", kOrigin);
  EXPECT_EQ(store.token(kOrigin), "secret-1");
  EXPECT_EQ(KeychainTokenStore(kService).token(kOrigin), "secret-1") << "another instance reads the item";
  EXPECT_EQ(KeychainTokenStore(kService).token("https://api.quorvel.app"), std::nullopt) << "keys differ by port";
  store.remove(kOrigin);
  // Removing a key that is already gone must succeed quietly.
  store.remove(kOrigin);
  EXPECT_EQ(KeychainTokenStore(kService).token(kOrigin), std::nullopt);
}

// token() remembers absence as well as presence, while storedToken() goes to the keyring each
// time. Items are changed through secret-tool so that the store can't notice, and a stale answer
// from token() shows that it came from memory.
TEST_F(KeychainTokenStoreTest, CacheAnswersUntilStoredTokenLooksAgain) {
  KeychainTokenStore cached(kService);
  EXPECT_EQ(cached.token(kOrigin), std::nullopt);
  storeWithSecretTool(accountKey(kOrigin), "from-elsewhere");
  EXPECT_EQ(cached.token(kOrigin), std::nullopt) << "a known absence is not asked again";
  EXPECT_EQ(cached.storedToken(kOrigin), "from-elsewhere");

  cached.save("mine", kOrigin);
  storeWithSecretTool(accountKey(kOrigin), "changed-behind");
  EXPECT_EQ(cached.token(kOrigin), "mine") << "a saved token is answered from memory";
  cached.remove(kOrigin);
  storeWithSecretTool(accountKey(kOrigin), "again");
  EXPECT_EQ(cached.token(kOrigin), std::nullopt) << "a deleted token is known absent";
}

TEST_F(KeychainTokenStoreTest, DataThatIsNotUtf8ReadsAsNone) {
  // The bytes FF and FE never occur in UTF-8, so the item exists but can't be read as text.
  storeWithSecretTool(accountKey(kOrigin), "bad\xFF\xFE");
  EXPECT_EQ(KeychainTokenStore(kService).token(kOrigin), std::nullopt);
}

TEST_F(KeychainTokenStoreTest, AdoptWritesTheTokenAgainUnderTheCurrentLabel) {
  storeWithSecretTool(accountKey(kOrigin), "old-item");
  KeychainTokenStore store(kService);
  store.adopt(kOrigin);
  EXPECT_EQ(KeychainTokenStore(kService).token(kOrigin), "old-item");
  FILE* search = popen(("secret-tool search --all service " + kService + " account " + accountKey(kOrigin) + " 2>&1").c_str(), "r");
  std::string listing;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, search)) listing += buffer;
  pclose(search);
  EXPECT_NE(listing.find("label = Quorvel (" + accountKey(kOrigin) + ")"), std::string::npos) << listing;
  store.remove(kOrigin);
  // After the remove there is no token to write back, and adopt must not create an empty item.
  store.adopt(kOrigin);  // nothing to adopt: nothing happens
  EXPECT_EQ(KeychainTokenStore(kService).token(kOrigin), std::nullopt);
}

}  // namespace
}  // namespace quorvel

// Starts the program a second time inside the private keyring, replacing this process.
// QUORVEL_IN_KEYRING set to 1 marks the inner run, which goes on to the tests instead of starting
// itself again.
int main(int argc, char** argv) {
  bool listing = false;
  // Listing the tests needs no keyring, so it skips the restart. The flag is looked for by hand
  // because GoogleTest has not read the arguments yet.
  for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
  const char* inside = std::getenv("QUORVEL_IN_KEYRING");
  if (!listing && !(inside && std::strcmp(inside, "1") == 0)) {
    std::vector<char*> arguments{const_cast<char*>(QUORVEL_WITH_KEYRING)};
    // Starts at 0, so the wrapper receives this program's own path followed by its arguments,
    // filters included.
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    // execv returns only when it fails, so reaching this line means that the wrapper did not
    // start.
    std::perror("cannot start the private keyring");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
