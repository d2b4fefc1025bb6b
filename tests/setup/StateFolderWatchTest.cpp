#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "setup/SettingsFileWriter.h"
#include "setup/StateFolder.h"
#include "setup/StateFolderWatch.h"
#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/Paths.h"
#include "support/Process.h"
#include "support/ReplaceFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A bound for what is due soon: only reached when something is wrong.
constexpr auto kPatience = 10s;
constexpr auto kSettle = 20ms;

enum class Kind { folders, settings };

// The calls a watch made, from its thread.
class Calls {
 public:
  StateFolderWatch::Listener listener() {
    return {[this] { add(Kind::folders); }, [this] { add(Kind::settings); }};
  }
  // Whether `kind` was called `count` times (or more) within kPatience.
  bool reach(Kind kind, int count) {
    std::unique_lock hold(mutex_);
    return changed_.wait_for(hold, kPatience, [&] { return counts_[index(kind)] >= count; });
  }
  int count(Kind kind) {
    std::lock_guard hold(mutex_);
    return counts_[index(kind)];
  }

 private:
  static size_t index(Kind kind) { return kind == Kind::folders ? 0 : 1; }
  void add(Kind kind) {
    std::lock_guard hold(mutex_);
    ++counts_[index(kind)];
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int counts_[2] = {0, 0};
};

// Puts `text` in place of the file at `path` as an editor that writes in place does.
void writeInPlace(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
}

void replace(const std::string& path, const std::string& text) {
  ASSERT_FALSE(replaceFile(path, text, 0600).has_value()) << path;
}

// Makes `link` a symbolic link to `target` in one step, as a dotfile manager does.
void pointLink(const std::string& link, const std::string& target) {
  const std::string made = link + ".new";
  ASSERT_EQ(::symlink(target.c_str(), made.c_str()), 0);
  ASSERT_EQ(std::rename(made.c_str(), link.c_str()), 0);
}

class StateFolderWatchTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string state = dir / "state";
  std::string config = dir / "config";  // the tool's XDG_CONFIG_HOME
  std::string settings = config + "/Quorvel/Quorvel.conf";
  Calls calls;
  std::unique_ptr<StateFolderWatch> watch;

  void startWatch(std::chrono::milliseconds settle = kSettle) {
    watch = std::make_unique<StateFolderWatch>(state, settings, calls.listener(), silentLog(),
                                               StateFolderWatch::Options{settle, 1h});
    watch->start();
  }

  // A change of the folder list (Kind::folders) or of the settings, as the
  // programs make them.
  void change(Kind kind, const std::string& value) {
    if (kind == Kind::folders) {
      makeDirectories(state, 0700);
      replace(watch->folderListPath(), "{\"folders\": [], \"version\": 1, \"note\": \"" + value + "\"}\n");
    } else {
      SettingsFileWriter::set(settings, "uploadLimit", value);
    }
  }

  // Two changes of `marker`, each waited for. Once the second one's call has
  // come, every call due for what happened before the first has been made:
  // the calls are made in order, one at a time.
  void waitOutEarlierChanges(Kind marker) {
    for (const char* value : {"1M", "2M"}) {
      const int before = calls.count(marker);
      change(marker, value);
      ASSERT_TRUE(calls.reach(marker, before + 1));
    }
  }
};

TEST_F(StateFolderWatchTest, TheFolderListFileIsTheStoresOwn) {
  // The watch names the file the state store writes.
  const auto opened = StateFolder::open(state, silentLog());
  ASSERT_TRUE(opened.store);
  StateFolderWatch watch(state, settings, {}, silentLog());
  EXPECT_TRUE(test::fileExists(watch.folderListPath())) << watch.folderListPath();
  EXPECT_EQ(watch.settingsPath(), settings);
}

#ifdef QUORVEL_CLI_PATH
// The tool run as a user runs it, on this test's state folder and settings.
test::ProcessResult runTool(const test::TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{QUORVEL_CLI_PATH, "--state-dir", dir / "state"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return test::runProcess(argv,
                          {"HOME=" + dir / "home", "XDG_CONFIG_HOME=" + dir / "config",
                           "XDG_DATA_HOME=" + dir / "data", "XDG_RUNTIME_DIR=" + dir / "runtime",
                           "QUORVEL_TOKEN_STORE=file"},
                          dir.path());
}

TEST_F(StateFolderWatchTest, ChangesMadeByTheToolAreSeen) {
  struct Case {
    const char* what;
    std::vector<std::string> madeBefore;  // folders there when the watch starts
    Kind kind;
    std::vector<std::vector<std::string>> commands;  // each one change of `kind`
  };
  const Case cases[] = {
      {"folders added to a state folder in use", {"state"}, Kind::folders,
       {{"add", "photos"}, {"add", "scans"}, {"remove", "photos"}}},
      {"folders added to a state folder made by the first", {}, Kind::folders, {{"add", "photos"}, {"add", "scans"}}},
      {"a setting changed", {"config/Quorvel"}, Kind::settings,
       {{"config", "uploadLimit", "1M"}, {"config", "uploadLimit", "2M"}, {"config", "--unset", "uploadLimit"}}},
      {"a setting changed, the settings folder made by the first", {}, Kind::settings,
       {{"config", "uploadLimit", "1M"}, {"config", "uploadLimit", "2M"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir scene;
    for (const char* folder : {"home", "photos", "scans", "runtime"}) fs::create_directories(scene / folder);
    for (const auto& folder : c.madeBefore) makeDirectories(scene / folder, 0700);
    Calls seen;
    StateFolderWatch watch(scene / "state", scene / "config/Quorvel/Quorvel.conf", seen.listener(), silentLog(),
                           {kSettle, 1h});
    watch.start();
    int expected = 0;
    for (auto command : c.commands) {
      if (command[0] != "config") command[1] = scene / command[1];
      const auto result = runTool(scene, command);
      ASSERT_EQ(result.status, 0) << command[0] << ": " << result.err;
      EXPECT_TRUE(seen.reach(c.kind, ++expected)) << command[0] << " " << command[1];
    }
  }
}
#endif

TEST_F(StateFolderWatchTest, ABurstOfSavesGivesOneCall) {
  makeDirectories(dir / "config/Quorvel", 0700);
  startWatch(500ms);  // far longer than five saves take
  for (const char* value : {"1M", "2M", "3M", "4M", "5M"}) SettingsFileWriter::set(settings, "uploadLimit", value);
  ASSERT_TRUE(calls.reach(Kind::settings, 1));
  waitOutEarlierChanges(Kind::folders);
  EXPECT_EQ(calls.count(Kind::settings), 1);
}

TEST_F(StateFolderWatchTest, WritesToTheStateFileWakeNoOne) {
  makeDirectories(config + "/Quorvel", 0700);
  const std::string photos = dir / "photos";
  fs::create_directories(photos);
  auto opened = StateFolder::open(state, silentLog());
  ASSERT_TRUE(opened.store);
  opened.store->addFolder(photos);
  startWatch();
  // What a pass writes: files found, contents to send, in commits of their own and in one.
  for (int i = 0; i < 100; ++i) {
    opened.store->upsertFile(photos + "/" + std::to_string(i) + ".jpg", photos, i, i, std::string(64, 'a' + i % 6), i);
  }
  opened.store->transaction([&] {
    for (int i = 0; i < 100; ++i) opened.store->setMeta("key" + std::to_string(i % 7), std::to_string(i));
  });
  opened.store->cutBackLog();
  opened.store.reset();  // the last connection closes, and the write-ahead log goes
  writeInPlace(StateFolder::stateFile(state) + "-wal", "");
  waitOutEarlierChanges(Kind::settings);
  EXPECT_EQ(calls.count(Kind::folders), 0);
}

TEST_F(StateFolderWatchTest, ASettingsFileBehindLinksIsFollowed) {
  // Quorvel.conf -> ../../dotfiles/quorvel.conf, a link into another folder.
  makeDirectories(config + "/Quorvel", 0700);
  makeDirectories(dir / "dotfiles", 0700);
  makeDirectories(dir / "other", 0700);
  writeInPlace(dir / "dotfiles/quorvel.conf", "[General]\n");
  ASSERT_EQ(::symlink("../../dotfiles/quorvel.conf", settings.c_str()), 0);
  startWatch();
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"the file replaced by rename", [&] { replace(dir / "dotfiles/quorvel.conf", "[General]\nuploadLimit=1M\n"); }},
      {"the file written in place", [&] { writeInPlace(dir / "dotfiles/quorvel.conf", "[General]\nuploadLimit=2M\n"); }},
      {"the link pointed elsewhere", [&] {
         writeInPlace(dir / "other/quorvel.conf", "[General]\n");
         pointLink(settings, dir / "other/quorvel.conf");
       }},
      {"the new file written in place", [&] { writeInPlace(dir / "other/quorvel.conf", "[General]\nuploadLimit=3M\n"); }},
      {"the settings written through the link", [&] { SettingsFileWriter::set(settings, "uploadLimit", "4M"); }},
  };
  int expected = 0;
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    EXPECT_TRUE(calls.reach(Kind::settings, ++expected));
  }
  // What the link no longer leads to is no change of the settings.
  writeInPlace(dir / "dotfiles/quorvel.conf", "[General]\nuploadLimit=9M\n");
  waitOutEarlierChanges(Kind::folders);
  EXPECT_EQ(calls.count(Kind::settings), expected);
}

TEST_F(StateFolderWatchTest, FoldersMadeAfterTheStartAreWatched) {
  // Neither the state folder nor the settings folder is there yet; the link's folder neither.
  startWatch();
  const std::vector<std::tuple<const char*, Kind, std::function<void()>>> steps = {
      {"the settings folder and file made", Kind::settings,
       [&] { SettingsFileWriter::set(settings, "uploadLimit", "1M"); }},
      {"the settings written in place", Kind::settings, [&] { writeInPlace(settings, "[General]\n"); }},
      {"a link to a file in a folder yet to come", Kind::settings,
       [&] { pointLink(settings, dir / "later/deep/quorvel.conf"); }},
      {"that file made", Kind::settings, [&] {
         makeDirectories(dir / "later/deep", 0700);
         writeInPlace(dir / "later/deep/quorvel.conf", "[General]\nuploadLimit=2M\n");
       }},
      {"the state folder made with its list", Kind::folders, [&] {
         const auto opened = StateFolder::open(state, silentLog());
         opened.store->addFolder(dir.path());
       }},
      {"the list rewritten", Kind::folders, [&] { change(Kind::folders, "again"); }},
      {"the state folder removed", Kind::folders, [&] { fs::remove_all(state); }},
  };
  int expected[2] = {0, 0};
  for (const auto& [what, kind, step] : steps) {
    SCOPED_TRACE(what);
    step();
    EXPECT_TRUE(calls.reach(kind, ++expected[kind == Kind::folders ? 0 : 1]));
  }
}

TEST_F(StateFolderWatchTest, WithoutInotifyTheFilesAreLookedAt) {
  makeDirectories(config + "/Quorvel", 0700);
  const int status = test::runInChild([&] {
    // Room for the watch's wake-up descriptor and none for inotify, while it starts.
    rlimit limits{};
    ::getrlimit(RLIMIT_NOFILE, &limits);
    const rlimit tight{static_cast<rlim_t>(test::nextDescriptor() + 1), limits.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &tight);
    Calls seen;
    std::string said;
    StateFolderWatch looking(state, settings, seen.listener(), [&](const std::string& line) { said += line; },
                             {kSettle, 20ms});
    looking.start();
    ::setrlimit(RLIMIT_NOFILE, &limits);
    if (said.find("no inotify") == std::string::npos) ::_exit(2);
    SettingsFileWriter::set(settings, "uploadLimit", "1M");
    if (!seen.reach(Kind::settings, 1)) ::_exit(3);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace quorvel
