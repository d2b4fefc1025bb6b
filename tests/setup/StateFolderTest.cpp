// Where the state lives and how it is opened, on real folders and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "setup/StateFolder.h"
#include "support/LogFunction.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironment;
using test::TempDir;

// Keeps apart a key that is absent and one that is empty: nullopt gives an empty settings text,
// while "" gives the line "stateDir=" with nothing after it.
Preferences preferencesWithStateDir(const std::optional<std::string>& stateDir) {
  return Preferences(SettingsFile::parse(stateDir ? "[General]\nstateDir=" + *stateDir + "\n" : ""));
}

TEST(StateFolder, ALaunchOptionWinsOverThePreferenceWhichWinsOverTheDefault) {
  ScopedEnvironment home("HOME", "/home/ana");
  ScopedEnvironment data("XDG_DATA_HOME", "/data/ana");
  // The rows go down the order of precedence, each taking away the source that won before. With
  // nothing chosen and nothing preferred, "Quorvel" is appended to XDG_DATA_HOME.
  const struct {
    std::optional<std::string> chosen;
    std::optional<std::string> preference;
    std::string path;
  } cases[] = {
      {"/chosen", "/preferred", "/chosen"},
      {std::nullopt, "/preferred", "/preferred"},
      {std::nullopt, "", "/data/ana/Quorvel"},  // an empty preference is no preference
      {std::nullopt, std::nullopt, "/data/ana/Quorvel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateFolder::path(preferencesWithStateDir(c.preference), c.chosen), c.path)
        << c.chosen.value_or("-") << " " << c.preference.value_or("-");
  }
}

TEST(StateFolder, WithoutXdgDataHomeTheDefaultIsUnderTheHomeFolder) {
  ScopedEnvironment home("HOME", "/home/ana");
  // An empty variable has to count as an unset one. Taken literally, it would put the state at
  // "/Quorvel", in the root of the file system.
  for (const std::optional<std::string>& data : {std::optional<std::string>(""), std::optional<std::string>()}) {
    ScopedEnvironment unset("XDG_DATA_HOME", data);
    EXPECT_EQ(StateFolder::defaultPath(), "/home/ana/.local/share/Quorvel") << (data ? "empty" : "unset");
  }
}

TEST(StateFolder, AMissingFolderIsMadePrivateWithItsParents) {
  TempDir dir;
  // Two levels are missing here, "share" and "Quorvel", so the loop below can check the mode of a
  // parent made on the way as well as that of the folder itself.
  const std::string folder = dir / "share/Quorvel";
  const auto opened = StateFolder::open(folder, silentLog());
  EXPECT_EQ(opened.notice, StateFolder::Opened::Notice::none);
  for (const std::string& made : {dir / "share", folder}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    // The mask drops the file type bits and leaves the permissions: 0700 means that the owner has
    // full access and group and others have none.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made << " holds the paths of the user's files";
  }
  EXPECT_TRUE(fs::is_regular_file(StateFolder::stateFile(folder)));
}

// Whatever is found where the state belongs, the program gets a state it can
// use: its own file, a rebuilt one, or one in memory for this run. A folder
// that is not the user's own is not used at all — nothing is made in it — and
// one line names it and the fix.
TEST(StateFolder, EveryProgramGetsAUsableState) {
  using Notice = StateFolder::Opened::Notice;
  constexpr uid_t kNobody = 65534;
  const auto give = [](const std::string& path, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  const struct {
    std::string name;
    std::function<void(const TempDir& dir, const std::string& folder)> prepare;
    Notice notice;
    std::string refusal = {};  // for `refused`: what follows the folder's path
    bool needsRoot = false;    // gives a folder to another user
  } cases[] = {
      {"a link to a folder elsewhere",
       [](const TempDir& dir, const std::string& folder) {
         fs::create_directory(dir / "elsewhere");
         fs::create_directory_symlink(dir / "elsewhere", folder);
       },
       Notice::none},
      {"a damaged state file",
       [](const TempDir&, const std::string& folder) {
         test::writeFile(StateFolder::stateFile(folder), std::string(4096, '\x5a'));
       },
       Notice::rebuilt},
      {"a folder where the state file belongs",
       [](const TempDir&, const std::string& folder) { fs::create_directories(StateFolder::stateFile(folder)); },
       Notice::inMemory},
      {"a file where the folder belongs",
       [](const TempDir&, const std::string& folder) { test::writeFile(folder, "not a folder"); }, Notice::inMemory},
      {"a link to nothing where the folder belongs",
       [](const TempDir& dir, const std::string& folder) { fs::create_symlink(dir / "nowhere", folder); },
       Notice::inMemory},
      {"the user's folder that others may write",
       [](const TempDir&, const std::string& folder) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0777);
       },
       Notice::refused, " is writable by others; chmod go-w "},
      {"another user's folder open to all, as under /tmp",
       [&](const TempDir&, const std::string& folder) {
         fs::create_directory(folder);
         give(folder, 01777);
       },
       Notice::refused,
       " is owned by another user; use a folder of your own (--state-dir, or the stateDir preference)", true},
      {"a link to another user's folder",
       [&](const TempDir& dir, const std::string& folder) {
         fs::create_directory(dir / "theirs");
         give(dir / "theirs", 0755);
         fs::create_directory_symlink(dir / "theirs", folder);
       },
       Notice::refused, " is owned by another user; ", true},
  };
  for (const auto& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir dir;
    const std::string folder = dir / "Quorvel";
    c.prepare(dir, folder);
    std::vector<std::string> lines;
    const auto opened = StateFolder::open(folder, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(opened.notice, c.notice) << c.name;
    ASSERT_NE(opened.store, nullptr) << c.name;
    opened.store->addFolder("/photos");
    EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/photos"}) << c.name;
    const auto toldOfTheState = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      const std::string_view text = withoutLevel(line);
      return text.starts_with("state file ") || text.starts_with("state folder ");
    });
    EXPECT_EQ(toldOfTheState, c.notice == Notice::none ? 0 : 1) << c.name << ": the user is told what happened";
    EXPECT_EQ(opened.recovery.has_value(), c.notice == Notice::rebuilt) << c.name;
    EXPECT_EQ(opened.error.empty(), c.notice != Notice::inMemory && c.notice != Notice::refused) << c.name;
    if (c.notice != Notice::refused) continue;
    EXPECT_TRUE(opened.error.starts_with(folder + c.refusal)) << c.name << ": " << opened.error;
    EXPECT_EQ(lines, std::vector<std::string>{"!! state folder not used: " + opened.error}) << c.name;
    EXPECT_FALSE(fs::exists(StateFolder::stateFile(folder))) << c.name << ": nothing is made in it";
  }
}

TEST(StateFolder, ADamagedFileIsKeptBesideItsReplacement) {
  TempDir dir;
  const std::string damaged(4096, '\x5a');
  test::writeFile(StateFolder::stateFile(dir.path()), damaged);
  auto opened = StateFolder::open(dir.path(), silentLog());
  // Both levels are optional and the next line dereferences both, so the test has to stop here if
  // either is empty.
  ASSERT_TRUE(opened.recovery && opened.recovery->movedTo);
  EXPECT_EQ(test::readFile(*opened.recovery->movedTo), damaged);
  opened.store->addFolder("/photos");
  // Lets go of the store before the file is opened a second time, so the folder read below comes
  // from the file and not from the first store.
  opened.store.reset();

  // Opened again, the rebuilt file is the state: nothing more is set aside.
  const auto again = StateFolder::open(dir.path(), silentLog());
  EXPECT_EQ(again.notice, StateFolder::Opened::Notice::none);
  EXPECT_EQ(again.store->folders(), std::vector<std::string>{"/photos"});
}

// The folder the settings name, however it is written, talks to the apiURL
// preference's service; only another keeps a service of its own.
TEST(StateFolder, OnlyAFolderOtherThanTheOneTheSettingsNameKeepsItsOwnService) {
  TempDir dir;
  ScopedEnvironment data("XDG_DATA_HOME", dir / "data");
  fs::create_directories(dir / "data/Quorvel");
  fs::create_directories(dir / "named");
  const struct {
    std::optional<std::string> preference;
    std::string folder;
    bool named;
  } cases[] = {
      {std::nullopt, dir / "data/Quorvel", true},
      {std::nullopt, dir / "data/./Quorvel/", true},
      {std::nullopt, dir / "other", false},
      {dir / "named", dir / "named", true},
      {dir / "named", dir / "data/Quorvel", false},
      {"", dir / "data/Quorvel", true},
  };
  for (const auto& c : cases) {
    auto preferences = preferencesWithStateDir(c.preference);
    // This run's --state-dir does not change which folder the settings name.
    preferences.override(PreferenceKey::stateDir, c.folder);
    EXPECT_EQ(StateFolder::namedBySettings(preferences, c.folder), c.named)
        << c.preference.value_or("-") << " " << c.folder;
  }
}

// A folder's own service address is one line of a plain file of the user's
// own; anything else is said in the log and not used.
TEST(StateFolder, AFoldersOwnServiceIsReadOnlyFromAPlainFileOfTheUsersOwn) {
  TempDir dir;
  const std::string file = StateFolder::serviceFile(dir.path());
  const struct {
    std::string name;
    std::function<void()> prepare;
    std::optional<std::string> service;
    std::string said;  // in the log line, when one is written
    bool needsRoot = false;
  } cases[] = {
      {"none", [] {}, std::nullopt, ""},
      {"one line", [&] { test::writeFile(file, "http://127.0.0.1:8080\n"); }, "http://127.0.0.1:8080", ""},
      {"blanks around it", [&] { test::writeFile(file, "  https://api.example.org \n\n"); },
       "https://api.example.org", ""},
      {"an empty file", [&] { test::writeFile(file, "\n"); }, std::nullopt, ""},
      {"far too long", [&] { test::writeFile(file, "https://" + std::string(5000, 'a')); }, std::nullopt,
       "longer than an address"},
      {"a link", [&] {
         test::writeFile(dir / "elsewhere", "https://attacker.example\n");
         fs::create_symlink(dir / "elsewhere", file);
       }, std::nullopt, "is not used"},
      {"a folder", [&] { fs::create_directory(file); }, std::nullopt, "is not used"},
      {"another user's", [&] {
         test::writeFile(file, "https://attacker.example\n");
         ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
       }, std::nullopt, "owned by another user", true},
  };
  for (const auto& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    fs::remove_all(file);
    c.prepare();
    std::vector<std::string> lines;
    EXPECT_EQ(StateFolder::ownService(dir.path(), [&](const std::string& line) { lines.push_back(line); }), c.service)
        << c.name;
    if (c.said.empty()) {
      EXPECT_TRUE(lines.empty()) << c.name << ": " << testing::PrintToString(lines);
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_NE(lines[0].find(c.said), std::string::npos) << c.name << ": " << lines[0];
    }
  }
}

TEST(StateFolder, AFoldersOwnServiceIsKeptPrivateAndForgotten) {
  TempDir dir;
  StateFolder::keepOwnService(dir.path(), "http://127.0.0.1:8080");
  EXPECT_EQ(test::readFile(StateFolder::serviceFile(dir.path())), "http://127.0.0.1:8080\n");
  EXPECT_EQ(fs::status(StateFolder::serviceFile(dir.path())).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(StateFolder::ownService(dir.path(), silentLog()), "http://127.0.0.1:8080");
  StateFolder::keepOwnService(dir.path(), std::nullopt);
  EXPECT_FALSE(fs::exists(StateFolder::serviceFile(dir.path())));
  StateFolder::keepOwnService(dir.path(), std::nullopt);  // forgetting what is not kept is no failure
}

}  // namespace
}  // namespace quorvel
