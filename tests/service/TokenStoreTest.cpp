#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "service/FileTokenStore.h"
#include "state/SyncError.h"
#include "support/AccessGuard.h"
#include "support/SyncErrorOf.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The key is cut from the URL as text: case and percent escapes stay as written, so
// "API.Quorvel.app:8443" is a different key from its lowercase form. Text with no host part comes
// back whole.
TEST(AccountKey, HostAndExplicitPortOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://api.quorvel.app", "api.quorvel.app"},
      {"http://api.quorvel.app/some/path", "api.quorvel.app"},
      {"https://API.Quorvel.app:8443/", "API.Quorvel.app:8443"},
      {"https://h%C3%A9.example", "h%C3%A9.example"},
      {"mailto:someone", "mailto:someone"},
      {"relative/path", "relative/path"},
  };
  for (const auto& [url, key] : cases) EXPECT_EQ(accountKey(url), key) << url;
}

class FileTokenStoreTest : public ::testing::Test {
 protected:
  // Declared before store, whose initializer builds its path from it.
  test::TempDir dir;
  FileTokenStore store{dir / "tokens/nested"};
};

TEST_F(FileTokenStoreTest, SavesPrivateFilesNamedByKey) {
  EXPECT_EQ(store.token("https://api.quorvel.app:8443"), std::nullopt);
  store.save("secret-1", "https://api.quorvel.app:8443");
  // The key's colon becomes an underscore: "api.quorvel.app:8443" gives the file name
  // "token-api.quorvel.app_8443".
  const std::string file = dir / "tokens/nested/token-api.quorvel.app_8443";
  ASSERT_TRUE(test::fileExists(file)) << "missing folders are made";
  struct stat info {};
  ::stat(file.c_str(), &info);
  // The mask drops the file type bits of st_mode, leaving the permissions alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ::stat((dir / "tokens/nested").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(test::readFile(file), "secret-1");
  EXPECT_EQ(store.token("http://api.quorvel.app:8443/other"), "secret-1") << "scheme and path take no part";
  EXPECT_EQ(store.token("https://api.quorvel.app"), std::nullopt) << "another port is another key";

  store.save("secret-2", "https://api.quorvel.app:8443");
  EXPECT_EQ(store.storedToken("https://api.quorvel.app:8443"), "secret-2");
  store.remove("https://api.quorvel.app:8443");
  // Removing a token that is already gone must pass without an exception.
  store.remove("https://api.quorvel.app:8443");
  EXPECT_EQ(store.token("https://api.quorvel.app:8443"), std::nullopt);
  // Counts hidden entries too, since directory_iterator skips only "." and "..".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "tokens/nested"), fs::directory_iterator()), 0)
      << "no temporary file is left behind";
}

TEST_F(FileTokenStoreTest, ReadsTrimmedTextAndRefusesBadBytes) {
  // An empty or blank file gives a token that is present but empty, which differs from nullopt.
  // The byte 0xFF can't occur in UTF-8, and that file counts as no token.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"abc\n", "abc"}, {"  \n\t ", ""}, {"a\xFF", std::nullopt}, {"", ""},
  };
  for (const auto& [bytes, token] : cases) {
    test::writeFile(store.pathFor("https://h"), bytes);
    EXPECT_EQ(store.token("https://h"), token);
  }
}

TEST_F(FileTokenStoreTest, KeysWithoutAHostStayInsideTheFolder) {
  store.save("t", "file:///etc/passwd");
  EXPECT_EQ(store.token("file:///etc/passwd"), "t");
  // The key holds slashes here. If they reached the file name as path separators, the parent would
  // be something other than the store's folder.
  EXPECT_EQ(fs::path(store.pathFor("file:///etc/passwd")).parent_path(), fs::path(dir / "tokens/nested"));
}

TEST_F(FileTokenStoreTest, FailedRenameKeepsTheOldTokenAndNoTemporaryFile) {
  store.save("old", "https://h");
  const std::string final = store.pathFor("https://h");
  fs::remove(final);
  // Creates the folder under the token's own name and one inside it, so the final step of save
  // can't replace it.
  fs::create_directories(final + "/occupied");  // a folder in the way: rename fails
  try {
    store.save("new", "https://h");
    FAIL() << "saved over a folder";
  } catch (const SyncError& error) {
    EXPECT_EQ(error.kind(), SyncError::Kind::keyStore);
    // rfind with position 0 matches only at the start, so this is a prefix test; the system's
    // reason after the colon is left open.
    EXPECT_EQ(error.text().rfind("cannot write " + final + ": ", 0), 0u) << error.text();
  }
  size_t files = 0;
  // The blocking folder is still there, so only regular files are counted: a leftover temporary
  // file would make this 1.
  for (const auto& entry : fs::directory_iterator(dir / "tokens/nested")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 0u);
  EXPECT_EQ(store.token("https://h"), std::nullopt) << "a folder in place of the file is no token";
}

TEST_F(FileTokenStoreTest, UnwritableFolderReportsTheTemporaryPath) {
  fs::create_directories(dir / "tokens/nested");
  test::denyAccess((dir / "tokens/nested").c_str());
  test::AccessGuard guard;
  try {
    store.save("t", "https://h");
    FAIL() << "wrote into a closed folder";
  } catch (const SyncError& error) {
    EXPECT_EQ(error.kind(), SyncError::Kind::keyStore);
    // The slash binds tighter than the plus, so the path is joined first. The name ends in a dot
    // because a varying part follows it.
    EXPECT_EQ(error.text().rfind("cannot write " + dir / "tokens/nested/.token-h.", 0), 0u) << error.text();
    EXPECT_NE(error.text().find(": Permission denied"), std::string::npos);
  }
  EXPECT_EQ(store.token("https://h"), std::nullopt) << "reading never fails";
}

TEST_F(FileTokenStoreTest, AFileInPlaceOfTheFolderIsAKeyStoreError) {
  test::writeFile(dir / "tokens/nested", "not a folder");
  // The failure comes while making the folder, before there is a token file to write, hence
  // "cannot create" rather than "cannot write".
  const SyncError error = test::syncErrorOf([&] { store.save("t", "https://h"); });
  EXPECT_EQ(error.kind(), SyncError::Kind::keyStore);
  EXPECT_EQ(error.text(), "cannot create " + dir / "tokens/nested" + ": Not a directory");
}

// A key is trusted only from the user's own file in the user's own folder:
// another user's key would send the user's photos to that user's account.
TEST_F(FileTokenStoreTest, AKeyThatIsNotTheUsersOwnIsRefusedWithOneLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  constexpr uid_t kNobody = 65534;
  const std::string folder = dir / "tokens/nested";
  const std::string file = store.pathFor("https://h");
  const struct {
    std::string name;
    std::function<void()> prepare;
    std::string line;
  } cases[] = {
      {"another user's file",
       [&] { ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0); },
       file + " is owned by another user; remove it, then connect again"},
      {"a file others may write",
       [&] { ASSERT_EQ(::chmod(file.c_str(), 0666), 0); },
       file + " is writable by others; chmod go-w " + file},
      {"a link to the user's own key elsewhere",
       [&] {
         test::writeFile(dir / "elsewhere", "secret");
         fs::remove(file);
         fs::create_symlink(dir / "elsewhere", file);
       },
       file + " is a symbolic link; remove it, then connect again"},
      {"another user's folder",
       [&] { ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0); },
       folder + " is owned by another user; use a folder of your own"},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    store.save("secret", "https://h");
    c.prepare();
    const SyncError error = test::syncErrorOf([&] { store.token("https://h"); });
    EXPECT_EQ(error.kind(), SyncError::Kind::keyStore) << c.name;
    EXPECT_EQ(error.text(), c.line) << c.name;
  }
  // Nor is a key written into another user's folder.
  const SyncError error = test::syncErrorOf([&] { store.save("mine", "https://other"); });
  EXPECT_EQ(error.text(), folder + " is owned by another user; use a folder of your own");
  EXPECT_FALSE(test::fileExists(store.pathFor("https://other")));
}

TEST_F(FileTokenStoreTest, AFifoIsNoKeyAndNoWaitAndAReadableKeyIsMadePrivate) {
  store.save("secret", "https://h");
  const std::string file = store.pathFor("https://h");
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(store.token("https://h"), "secret");
  struct stat info {};
  ::stat(file.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the user only, as the log says";
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(store.token("https://h"), std::nullopt) << "answered at once: no writer is waited for";
}

}  // namespace
}  // namespace quorvel
