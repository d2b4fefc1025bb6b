// The token store every program chooses where no Secret Service can answer.
// (Where one answers: keychain_tests, on a keyring of their own.)
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "service/FileTokenStore.h"
#include "setup/TokenStoreChoice.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::ScopedEnvironment;

struct Chosen {
  std::shared_ptr<TokenStore> store;
  std::vector<std::string> lines;
};

Chosen choose(const std::string& stateDir, bool sayOnce = false) {
  Chosen chosen;
  chosen.store = chooseTokenStore(
      stateDir, [&chosen](const std::string& line) { chosen.lines.push_back(line); }, sayOnce);
  return chosen;
}

TEST(TokenStoreChoice, WithoutASessionBusTheFilesInTheStateFolderAndOneLineSayingSo) {
  test::TempDir dir;
  // An address where nothing listens: no bus, and none started on demand.
  ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir / "no-bus");
  ScopedEnvironment choice("QUORVEL_TOKEN_STORE", std::nullopt);
  const Chosen chosen = choose(dir / "state");
  const auto* files = dynamic_cast<FileTokenStore*>(chosen.store.get());
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->directory(), dir / "state");
  ASSERT_EQ(chosen.lines.size(), 1u);
  EXPECT_NE(chosen.lines[0].find(dir / "state"), std::string::npos) << chosen.lines[0];
}

// The command-line tool runs again and again: it says so once per state folder.
TEST(TokenStoreChoice, TheToolSaysItOncePerStateFolder) {
  test::TempDir dir;
  ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir / "no-bus");
  ScopedEnvironment choice("QUORVEL_TOKEN_STORE", std::nullopt);
  std::filesystem::create_directories(dir / "state");
  std::filesystem::create_directories(dir / "other");
  EXPECT_EQ(choose(dir / "state", true).lines.size(), 1u);
  EXPECT_TRUE(choose(dir / "state", true).lines.empty()) << "said already";
  EXPECT_EQ(choose(dir / "other", true).lines.size(), 1u) << "another state folder";
  EXPECT_EQ(choose(dir / "state").lines.size(), 1u) << "a program that runs once says it every time";
}

TEST(TokenStoreChoice, FilesWhenAskedForWithoutAWord) {
  test::TempDir dir;
  ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir / "no-bus");
  ScopedEnvironment choice("QUORVEL_TOKEN_STORE", "file");
  const Chosen chosen = choose(dir / "state");
  EXPECT_NE(dynamic_cast<FileTokenStore*>(chosen.store.get()), nullptr);
  EXPECT_TRUE(chosen.lines.empty()) << chosen.lines.front();
}

}  // namespace
}  // namespace quorvel
