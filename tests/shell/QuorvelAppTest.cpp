// quorvel run as a user runs it: the preview pictures, the whole app without
// a display against the emulator, and the panel on a real X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include <QImage>

#include "service/FileTokenStore.h"
#include "support/Eventually.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that is missing or cannot be opened gives an empty string, not an error, so a poll on a
// log the app has not created yet just finds no match and tries again.
std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Ends a started process if the test stops before it waits for it.
struct Stopper {
  // Set to -1 once the test has waited for the process itself: by then the system may have given
  // the number to another process, which the destructor must not kill.
  pid_t pid;
  ~Stopper() {
    // The check for a positive pid matters, as kill with -1 would signal every process this user
    // may signal. After the kill the process is waited for, so that no zombie is left behind.
    if (pid > 0 && ::kill(pid, SIGKILL) == 0) waitProcess(pid, "/dev/null", "/dev/null");
  }
};

// Each test gets its own home, photos and runtime folders under one temporary directory. Tests add
// their state folder and the app's output files beside them, so tests running at the same time do
// not meet.
class QuorvelAppTest : public ::testing::Test {
 protected:
  // Has to stay the first member: home and photos are built from it, and members are initialised
  // in the order they are declared.
  TempDir dir;
  std::string home = dir / "home";
  std::string photos = dir / "photos";

  QuorvelAppTest() {
    fs::create_directories(home);
    fs::create_directories(photos);
    // The runtime directory must belong to the user with mode 0700. Qt checks this and warns on
    // the standard error otherwise, where the tests compare lines.
    fs::create_directories(dir / "runtime");
    ::chmod((dir / "runtime").c_str(), 0700);
  }

  std::vector<std::string> environment(const std::string& platform) const {
    // The slash binds tighter than the plus, so the path is joined first and the variable name is
    // put in front of it. An empty XDG variable counts as unset, which sends settings, data and
    // state to their default places under HOME, where the tests look for them.
    return {"HOME=" + home, "XDG_RUNTIME_DIR=" + dir / "runtime", "QUORVEL_TOKEN_STORE=file",
            "QT_QPA_PLATFORM=" + platform, "DBUS_SESSION_BUS_ADDRESS=disabled:", "XDG_CONFIG_HOME=",
            "XDG_DATA_HOME=", "XDG_STATE_HOME="};
  }
  // Reads the whole log anew at each call. The path is the default state directory below HOME, so
  // it depends on XDG_STATE_HOME being empty in environment(). The log goes on across launches
  // within a test, so a test that starts the app twice has to tell the runs apart.
  std::string log() const { return contents(home + "/.local/state/Quorvel/Quorvel.log"); }
};

// What cannot run is said in one line before Qt starts (a Qt without a
// display aborts with advice meant for installers), and touches nothing.
TEST_F(QuorvelAppTest, ACommandLineThatCannotRunIsAnsweredInOneLine) {
  const std::string needsDesktop = "Quorvel needs a graphical desktop; on a server use quorvel-sync";
  // The exit status tells the kinds of answer apart: 0 for a question that was answered, 1 for no
  // usable desktop, 2 for a command line that is wrong.
  const struct {
    std::vector<std::string> arguments;
    std::string platform;  // QT_QPA_PLATFORM
    std::string display;   // DISPLAY; there is no Wayland display
    int status;
    std::string err;  // the first line of the standard error
    std::string out;  // expected in the standard output
  } cases[] = {
      {{}, "", "", 1, needsDesktop, ""},
      {{"-showPanel", "true"}, "xcb", "", 1, needsDesktop, ""},
      {{"-platform", "xcb"}, "offscreen", "", 1, needsDesktop, ""},
      // A display named that does not answer: Qt finds out, and ends with the same one line.
      {{"-showPanel", "true"}, "xcb", ":9917", 1, needsDesktop, ""},
      {{"--bogus"}, "offscreen", "", 2, "quorvel: unknown option --bogus", ""},
      {{"-bogus", "true"}, "offscreen", "", 2, "quorvel: unknown option -bogus", ""},
      {{"-showPanel"}, "offscreen", "", 2, "quorvel: option -showPanel needs a value", ""},
      {{"photos"}, "offscreen", "", 2, "quorvel: unexpected word \"photos\": the options are -key value", ""},
      {{"-showPanel", "true", "--help"}, "offscreen", "", 2, "quorvel: --help goes alone on the command line", ""},
      {{"--help"}, "", "", 0, "", "-addFolder PATH"},
      {{"--version"}, "", "", 0, "", "quorvel "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{QUORVEL_APP_PATH};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    auto env = environment(c.platform);
    // Both variables are passed in every case, even when empty, so the table decides which display
    // the app is told of, and not the machine the tests run on.
    env.insert(env.end(), {"DISPLAY=" + c.display, "WAYLAND_DISPLAY="});
    const auto run = runProcess(argv, env, dir.path());
    const std::string shown = testing::PrintToString(c.arguments) + " DISPLAY=" + c.display;
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
    // Without a line break find gives npos, and substr then takes the whole text, so a silent run
    // compares as an empty first line.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << shown << "\n" << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << shown << "\n" << run.out;
    const auto lines = std::count(run.err.begin(), run.err.end(), '\n');
    // The number of lines equals the exit status: none for --help with 0, one for a missing
    // desktop with 1, two for --bogus with 2. This also catches extra warnings from Qt after the
    // expected first line.
    EXPECT_EQ(lines, c.status == 2 ? 2 : c.status) << shown << "\n" << run.err;  // a usage error adds where the help is
  }
  // All the cases share one home, so a single look at the end covers every run above.
  EXPECT_FALSE(fs::exists(home + "/.config/Quorvel"));
  EXPECT_FALSE(fs::exists(home + "/.local"));
}

// The language of the environment speaks from the first line, and names the snapshots.
TEST_F(QuorvelAppTest, TheEnvironmentsLanguageSpeaksAndNamesTheSnapshots) {
  auto german = environment("");
  german.insert(german.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "LANGUAGE=de", "LANG=en_US.UTF-8"});
  const auto refused = runProcess({QUORVEL_APP_PATH}, german, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Quorvel braucht eine grafische Oberfläche; auf einem Server verwenden Sie quorvel-sync\n");

  auto japanese = environment("offscreen");
  japanese.push_back("LANG=ja_JP.UTF-8");
  const std::string out = dir / "snapshots";
  const auto run = runProcess({QUORVEL_APP_PATH, "-snapshot", out}, japanese, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(out + "/ja-light-signed-out.png"));
  EXPECT_TRUE(fs::exists(out + "/ja-dark-icloud-one.png"));
}

TEST_F(QuorvelAppTest, SnapshotsWriteAPictureOfEachCaseAndTouchNothingOfTheUser) {
  const std::string out = dir / "snapshots";
  const auto run = runProcess({QUORVEL_APP_PATH, "-snapshot", out}, environment("offscreen"), dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // This list must match what the app draws, in both directions: a name without a picture fails in
  // the loop, and a picture without a name here fails the count of files below.
  const std::vector<std::string> names{"signed-out", "connecting", "no-folder", "sending", "idle",
                                       "paused", "confirm-folder", "confirm-one-big-file", "confirm-two-folders",
                                       "counting", "network-metered", "network-low-data", "access-denied", "folder-missing",
                                       "icloud", "icloud-one"};
  std::map<std::string, std::set<std::string>> pictures;  // appearance -> distinct pictures
  // The two times start at the opposite ends of the range, so the first picture of each appearance
  // replaces them whatever its time is.
  fs::file_time_type lastLight = fs::file_time_type::min();
  fs::file_time_type firstDark = fs::file_time_type::max();
  for (const std::string appearance : {"light", "dark"}) {
    for (const auto& name : names) {
      const std::string path = out + "/en-" + appearance + "-" + name + ".png";
      ASSERT_TRUE(fs::exists(path)) << path;
      const std::string png = contents(path);
      // Stops the test before the bytes below are read from a file that is too short. A PNG's
      // signature, the start of its first chunk, the width and the height take 24 bytes.
      ASSERT_GT(png.size(), 24u);
      // A PNG stores its width at offset 16, highest byte first. For 720 the bytes are 0, 0, 2 and
      // 208, and 2 * 256 + 208 = 720. The casts are needed because char may be signed, and 208
      // would then turn negative.
      const auto width = (uint8_t(png[16]) << 24) | (uint8_t(png[17]) << 16) | (uint8_t(png[18]) << 8) | uint8_t(png[19]);
      EXPECT_EQ(width, 720u) << path;
      // The set holds the whole bytes of each file, so two identical pictures count once and the
      // size falls below the number of names.
      pictures[appearance].insert(png);
      const auto written = fs::last_write_time(path);
      if (appearance == "light") lastLight = std::max(lastLight, written);
      else firstDark = std::min(firstDark, written);
    }
    EXPECT_EQ(pictures[appearance].size(), names.size()) << "two cases of " << appearance << " look the same";
  }
  // Sixteen names in two appearances make 32 files; anything else left in the folder fails here.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), static_cast<long>(2 * names.size()));
  // Equal times are accepted, since a file system with coarse time stamps can give the last light
  // and the first dark picture the same one.
  EXPECT_LE(lastLight, firstDark) << "light before dark";
  EXPECT_FALSE(fs::exists(home + "/.config/Quorvel"));
  EXPECT_FALSE(fs::exists(home + "/.local/share/Quorvel"));
}

TEST_F(QuorvelAppTest, TheWholeAppWithoutADisplaySendsAndAnnounces) {
  EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  for (int i = 0; i < 2; ++i) {
    writeSized(photos + "/IMG_" + std::to_string(i) + ".jpg", 2000 + i, i + 1);
    setAge(photos + "/IMG_" + std::to_string(i) + ".jpg", 60);
  }
  const pid_t app = startProcess({QUORVEL_APP_PATH, "-automation", "true", "-autoConnect", "true", "-apiURL",
                                  emulator.url(), "-stateDir", dir / "state", "-addFolder", photos},
                                 environment("offscreen"), dir / "app.out", dir / "app.err");
  Stopper stopper{app};
  const bool announced = eventually([&] { return log().find("notify «2 photos sent to Quorvel»") != std::string::npos; }, 30s);
  ::kill(app, SIGTERM);
  const auto ended = waitProcess(app, dir / "app.out", dir / "app.err");
  stopper.pid = -1;
  EXPECT_TRUE(announced) << log() << contents(dir / "app.err");
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(emulator.media().size(), 2u);
  EXPECT_NE(log().find("Connected as demo@quorvel.test."), std::string::npos);
  // Started again with -autoConnect, a connected computer does not connect again.
  const pid_t again = startProcess({QUORVEL_APP_PATH, "-automation", "true", "-autoConnect", "true", "-apiURL",
                                    emulator.url(), "-stateDir", dir / "state"},
                                   environment("offscreen"), dir / "app.out", dir / "app.err");
  Stopper againStopper{again};
  ASSERT_TRUE(eventually([&] { return log().find("sending from 1 folder(s)", log().find("quit")) != std::string::npos; }, 10s))
      << log();
  ::kill(again, SIGTERM);
  EXPECT_EQ(waitProcess(again, dir / "app.out", dir / "app.err").status, 0);
  againStopper.pid = -1;
  const std::string lines = log();
  size_t codes = 0;
  for (size_t at = lines.find("connection code"); at != std::string::npos; at = lines.find("connection code", at + 1)) {
    ++codes;
  }
  EXPECT_EQ(codes, 1u) << lines;

  // The service address of this run was a launch option: nothing learnt from it is kept for the next.
  const std::string settings = contents(home + "/.config/Quorvel/Quorvel.conf");
  EXPECT_EQ(settings.find("webURL"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("lastAccount"), std::string::npos) << settings;
}

// While the app sends, the command-line tool's commands are carried out by
// the app, as by the daemon: the same answers, the app named as the sender.
TEST_F(QuorvelAppTest, WhileTheAppSendsTheToolsCommandsAreCarriedOutByIt) {
  EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  writeSized(photos + "/IMG_1.jpg", 2000, 1);
  setAge(photos + "/IMG_1.jpg", 60);
  const pid_t app = startProcess({QUORVEL_APP_PATH, "-automation", "true", "-autoConnect", "true", "-apiURL",
                                  emulator.url(), "-stateDir", dir / "state", "-addFolder", photos},
                                 environment("offscreen"), dir / "app.out", dir / "app.err");
  Stopper stopper{app};
  ASSERT_TRUE(eventually([&] { return emulator.media().size() == 1u; }, 30s)) << log();

  const auto tool = [&](std::vector<std::string> words) {
    words.insert(words.begin(), {QUORVEL_CLI_PATH, "--state-dir", dir / "state", "--api", emulator.url()});
    return runProcess(words, environment("offscreen"), dir.path());
  };
  const auto status = tool({"status", "--json"});
  ASSERT_EQ(status.status, 0) << status.err;
  const auto json = nlohmann::json::parse(status.out);
  EXPECT_EQ(json["sender"]["who"], "the Quorvel app");
  EXPECT_EQ(json["sender"]["pid"], app);

  const std::string outside = dir / "outside.jpg";
  writeSized(outside, 3000, 2);
  const auto send = tool({"send", outside, photos + "/IMG_1.jpg"});
  EXPECT_EQ(send.status, 0) << send.err;
  EXPECT_NE(send.out.find(outside + ": sent"), std::string::npos) << send.out;
  EXPECT_NE(send.out.find("IMG_1.jpg: already in your library"), std::string::npos) << send.out;
  EXPECT_EQ(emulator.media().size(), 2u);
  const auto sync = tool({"sync"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(log().find("control socket"), std::string::npos) << log();

  ::kill(app, SIGTERM);
  EXPECT_EQ(waitProcess(app, dir / "app.out", dir / "app.err").status, 0);
  stopper.pid = -1;
}

// An X server of the test's own, with no tray.
class Xvfb {
 public:
  explicit Xvfb(const std::string& folder, const std::string& screen = "1280x800x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child keeps just the writing end. It survives the exec because pipe() does not mark
      // its descriptors close-on-exec, and its number is handed to Xvfb as text.
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // With -displayfd the server picks a free display number itself, so tests that run side by
      // side do not fight over one.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
      // Reached if Xvfb could not be started. _exit skips the exit handlers and buffered output
      // that the child copied from the test program, which must not run twice.
      _exit(127);
    }
    // The parent has to give up its copy of the writing end. Otherwise, if Xvfb fails to start,
    // the read below would never see the end of the pipe and would wait forever.
    close(fds[1]);
    // Xvfb writes its display number once it is ready; a signal may interrupt the wait.
    std::string number;
    // The number may come in pieces, so they are collected until the line break; without one, the
    // end of the pipe or an error ends the loop.
    char chunk[16];
    for (;;) {
      const ssize_t count = read(fds[0], chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      number.append(chunk, static_cast<size_t>(count));
      if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    // "99" and a line break become ":99". A text cut off before the line break, or an empty line,
    // leaves the display empty.
    if (const auto end = number.find('\n'); end != std::string::npos && end > 0) display_ = ":" + number.substr(0, end);
    (void)folder;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitProcess(pid_, "/dev/null", "/dev/null");
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The X window id of the window named Quorvel, or empty.
std::string panelWindow(const std::string& display, const std::string& folder) {
  const auto tree = runProcess({"/usr/bin/xwininfo", "-root", "-tree", "-display", display}, {}, folder);
  std::smatch match;
  // In the tree xwininfo prints the id, then the title in quotes. The closing quote and colon are
  // part of the pattern, so a window whose title merely starts with Quorvel does not match.
  if (!std::regex_search(tree.out, match, std::regex(R"re((0x[0-9a-f]+) "Quorvel": )re"))) return {};
  return match[1];
}

// The geometry of the window named Quorvel: "WIDTHxHEIGHT+X+Y", or empty.
std::string panelGeometry(const std::string& display, const std::string& folder) {
  const auto tree = runProcess({"/usr/bin/xwininfo", "-root", "-tree", "-display", display}, {}, folder);
  // Takes the first size and position after the class names in brackets, which xwininfo gives
  // relative to the parent window. A position left of or above it is printed with both signs, as
  // in "+-5", hence the optional minus after the plus.
  const std::regex line(R"re("Quorvel": \(.*\)\s+(\d+x\d+\+-?\d+\+-?\d+))re");
  std::smatch match;
  if (!std::regex_search(tree.out, match, line)) return {};
  return match[1];
}

TEST_F(QuorvelAppTest, OnAnXServerWithoutATrayThePanelOpensTopRightAndASecondLaunchShowsIt) {
  EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display().empty());
  auto env = environment("xcb");
  env.push_back("DISPLAY=" + x.display());
  const std::vector<std::string> command{QUORVEL_APP_PATH, "-showPanel", "true", "-apiURL", emulator.url(),
                                         "-stateDir", dir / "state", "-automation", "true"};
  const auto started = std::chrono::steady_clock::now();
  const pid_t app = startProcess(command, env, dir / "app.out", dir / "app.err");
  Stopper stopper{app};
  std::string geometry;
  // The window may be listed for an instant before it has its size and place: wait for both.
  const bool shown = eventually([&] {
    geometry = panelGeometry(x.display(), dir.path());
    return geometry.starts_with("360x") && geometry.ends_with("+904+8");
  }, 5s);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_TRUE(shown) << geometry << "\n" << contents(dir / "app.err");
  // The panel opens by itself 1.0 s after the launch; starting Qt and a loaded
  // machine (the other tests run alongside) take the rest.
  EXPECT_LE(seconds, 3.0) << "the panel opens by itself";
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(geometry, parts, std::regex(R"((\d+)x(\d+)\+(-?\d+)\+(-?\d+))"))) << geometry;
  EXPECT_EQ(parts[1], "360");
  EXPECT_EQ(std::stoi(parts[3]), 1280 - 360 - 16);
  EXPECT_EQ(std::stoi(parts[4]), 8);

  ASSERT_TRUE(eventually([&] { return log().find("panel opened") != std::string::npos; }, 5s));
  const auto opened = [&] {
    const std::string text = log();
    size_t count = 0;
    for (size_t at = text.find("panel opened"); at != std::string::npos; at = text.find("panel opened", at + 1)) ++count;
    return count;
  };
  const size_t before = opened();
  const auto second = runProcess(command, env, dir.path());
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(eventually([&] { return opened() > before; }, 5s)) << "the first instance shows its panel again";
  ::kill(app, SIGTERM);
  EXPECT_EQ(waitProcess(app, dir / "app.out", dir / "app.err").status, 0);
  stopper.pid = -1;
}

// The panel draws its symbols itself: a desktop theme (GTK's, dark) changes
// none of their pixels, though it changes the desktop's palette.
TEST_F(QuorvelAppTest, ADesktopThemeChangesNoneOfThePanelsSymbols) {
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display().empty());
  const struct {
    std::string name;
    std::vector<std::string> theme;
    std::string window;  // the desktop palette's window colour: the theme took hold
  } desktops[] = {
      {"plain", {"QT_QPA_PLATFORMTHEME="}, "#efefef"},
      {"gtk3", {"QT_QPA_PLATFORMTHEME=gtk3", "GTK_THEME=Adwaita:dark"}, "#323232"},
  };
  for (const auto& desktop : desktops) {
    fs::create_directories(dir / desktop.name);
    auto env = environment("xcb");
    env.insert(env.end(), {"DISPLAY=" + x.display(), "NO_AT_BRIDGE=1", "XDG_CURRENT_DESKTOP="});
    env.insert(env.end(), desktop.theme.begin(), desktop.theme.end());
    const auto drawn = runProcess({QUORVEL_SYMBOL_PICTURES_PATH, dir / desktop.name}, env, dir.path());
    ASSERT_EQ(drawn.status, 0) << desktop.name << "\n" << drawn.out << drawn.err;
    EXPECT_NE(drawn.out.find("window " + desktop.window), std::string::npos) << desktop.name << "\n" << drawn.out;
  }
  for (const char* picture : {"settings", "remove", "status"}) {
    for (const char* appearance : {"light", "dark"}) {
      const std::string file = std::string("/") + picture + "-" + appearance + ".png";
      const QImage plain(QString::fromStdString(dir / "plain" + file));
      const QImage themed(QString::fromStdString(dir / "gtk3" + file));
      ASSERT_FALSE(plain.isNull()) << file;
      EXPECT_TRUE(plain.convertToFormat(QImage::Format_ARGB32) == themed.convertToFormat(QImage::Format_ARGB32))
          << file << ": the theme changed the symbol";
    }
  }
}

// A session bus of the test's own, with a StatusNotifierItem watcher on it
// (what KDE's panel or GNOME's AppIndicator extension runs).
class TrayBus {
 public:
  explicit TrayBus(const std::string& folder) : folder_(folder) {
    daemon_ = startProcess({"/usr/bin/dbus-daemon", "--config-file=" QUORVEL_PRIVATE_BUS_CONFIG, "--nofork",
                            "--print-address=1"},
                           {},
                           folder_ + "/bus.out", folder_ + "/bus.err");
    eventually([&] { return contents(folder_ + "/bus.out").find('\n') != std::string::npos; }, 5s);
    address_ = contents(folder_ + "/bus.out");
    address_ = address_.substr(0, address_.find('\n'));
    watcher_ = startProcess({QUORVEL_SNI_WATCHER_PATH}, {"DBUS_SESSION_BUS_ADDRESS=" + address_},
                            folder_ + "/watcher.out", folder_ + "/watcher.err");
    eventually([&] { return contents(folder_ + "/watcher.out").starts_with("ready\n"); }, 5s);
  }
  ~TrayBus() {
    for (const pid_t pid : {watcher_, daemon_}) {
      if (pid > 0 && ::kill(pid, SIGTERM) == 0) waitProcess(pid, "/dev/null", "/dev/null");
    }
  }
  const std::string& address() const { return address_; }
  // The bus names of the items registered so far.
  std::vector<std::string> items() const {
    std::vector<std::string> names;
    std::istringstream lines(contents(folder_ + "/watcher.out"));
    for (std::string line; std::getline(lines, line);) {
      if (line != "ready") names.push_back(line);
    }
    return names;
  }

 private:
  std::string folder_;
  std::string address_;
  pid_t daemon_ = -1;
  pid_t watcher_ = -1;
};

TEST_F(QuorvelAppTest, InAStatusNotifierTrayThePanelOpensOnlyWhenAskedAndNextToThePointer) {
  EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  FileTokenStore(dir / "state").save(emulator.signIn(), emulator.url());
  TrayBus bus(dir.path());
  ASSERT_FALSE(bus.address().empty()) << contents(dir / "bus.err");
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display().empty());
  auto env = environment("xcb");
  std::erase(env, std::string("DBUS_SESSION_BUS_ADDRESS=disabled:"));
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
  env.push_back("DISPLAY=" + x.display());
  const pid_t app = startProcess({QUORVEL_APP_PATH, "-apiURL", emulator.url(), "-stateDir", dir / "state",
                                  "-automation", "true"},
                                 env, dir / "app.out", dir / "app.err");
  Stopper stopper{app};
  ASSERT_TRUE(eventually([&] { return !bus.items().empty(); }, 10s)) << contents(dir / "app.err");
  ASSERT_TRUE(eventually([&] { return log().find("tray icon visible") != std::string::npos; }, 10s)) << log();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(log().find("panel opened"), std::string::npos) << "no panel opens by itself";
  EXPECT_TRUE(panelGeometry(x.display(), dir.path()).empty());

  // A click on the icon in a bottom bar, near the screen's right side.
  const std::vector<std::string> display{"DISPLAY=" + x.display()};
  ASSERT_EQ(runProcess({"/usr/bin/xdotool", "mousemove", "1000", "790"}, display, dir.path()).status, 0);
  const auto activated = runProcess({"/usr/bin/dbus-send", "--session", "--type=method_call", "--dest=" + bus.items().front(),
                                     "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:1000",
                                     "int32:790"},
                                    {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}, dir.path());
  ASSERT_EQ(activated.status, 0) << activated.err;
  std::string geometry;
  std::smatch parts;
  const std::regex form(R"((\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
  const bool placed = eventually([&] {
    geometry = panelGeometry(x.display(), dir.path());
    if (!std::regex_match(geometry, parts, form)) return false;
    return std::stoi(parts[3]) == 1000 - 180 && std::stoi(parts[4]) + std::stoi(parts[2]) == 800 - 4;
  }, 5s);
  EXPECT_TRUE(placed) << geometry << "\n" << log();

  // A second click hides it; "Show Quorvel" in the icon's menu, chosen with
  // the pointer elsewhere on the bar, opens it by the pointer again.
  const std::vector<std::string> onBus{"DBUS_SESSION_BUS_ADDRESS=" + bus.address()};
  const auto hidden = runProcess({"/usr/bin/dbus-send", "--session", "--type=method_call", "--dest=" + bus.items().front(),
                                  "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:1000",
                                  "int32:790"},
                                 onBus, dir.path());
  ASSERT_EQ(hidden.status, 0) << hidden.err;
  const std::string panel = panelWindow(x.display(), dir.path());
  ASSERT_FALSE(panel.empty());
  ASSERT_TRUE(eventually([&] {
    const auto info = runProcess({"/usr/bin/xwininfo", "-id", panel, "-display", x.display()}, {}, dir.path());
    return info.out.find("Map State: IsUnMapped") != std::string::npos;
  }, 5s)) << "the second click hides the panel";
  ASSERT_EQ(runProcess({"/usr/bin/xdotool", "mousemove", "300", "790"}, display, dir.path()).status, 0);
  const auto layout = runProcess({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=" + bus.items().front(),
                                  "/MenuBar", "com.canonical.dbusmenu.GetLayout", "int32:0", "int32:-1", "array:string:"},
                                 onBus, dir.path());
  ASSERT_EQ(layout.status, 0) << layout.err;
  const size_t label = layout.out.find("\"Show Quorvel\"");
  ASSERT_NE(label, std::string::npos) << layout.out;
  const size_t id = layout.out.rfind("int32 ", label);
  ASSERT_NE(id, std::string::npos) << layout.out;
  const std::string entry = layout.out.substr(id + 6, layout.out.find('\n', id) - id - 6);
  const auto chosen = runProcess({"/usr/bin/dbus-send", "--session", "--type=method_call", "--dest=" + bus.items().front(),
                                  "/MenuBar", "com.canonical.dbusmenu.Event", "int32:" + entry, "string:clicked",
                                  "variant:int32:0", "uint32:0"},
                                 onBus, dir.path());
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  const bool byThePointer = eventually([&] {
    geometry = panelGeometry(x.display(), dir.path());
    if (!std::regex_match(geometry, parts, form)) return false;
    return std::stoi(parts[3]) == 300 - 180 && std::stoi(parts[4]) + std::stoi(parts[2]) == 800 - 4;
  }, 5s);
  EXPECT_TRUE(byThePointer) << geometry << "\n" << log();
  ::kill(app, SIGTERM);
  EXPECT_EQ(waitProcess(app, dir / "app.out", dir / "app.err").status, 0);
  stopper.pid = -1;
}

// A HiDPI laptop: at a scale of 2 on a 900-pixel screen the panel of a
// connected computer with five folders fits, and it is a panel, not a window
// the taskbar or the pager lists.
TEST_F(QuorvelAppTest, AtScaleTwoThePanelFitsTheScreenAndStaysOutOfTheTaskbar) {
  EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  FileTokenStore(dir / "state").save(emulator.signIn(), emulator.url());
  for (int i = 0; i < 5; ++i) {
    const std::string folder = photos + "/folder " + std::to_string(i);
    fs::create_directories(folder);
    const auto added = runProcess({QUORVEL_CLI_PATH, "--state-dir", dir / "state", "--api", emulator.url(), "add", folder},
                                  environment("offscreen"), dir.path());
    ASSERT_EQ(added.status, 0) << added.out << added.err;
  }
  Xvfb x(dir.path(), "1440x900x24");
  ASSERT_FALSE(x.display().empty());
  auto env = environment("xcb");
  env.push_back("DISPLAY=" + x.display());
  env.push_back("QT_SCALE_FACTOR=2");
  const pid_t app = startProcess({QUORVEL_APP_PATH, "-showPanel", "true", "-apiURL", emulator.url(), "-stateDir",
                                  dir / "state", "-automation", "true"},
                                 env, dir / "app.out", dir / "app.err");
  Stopper stopper{app};
  std::string geometry;
  std::smatch parts;
  const std::regex form(R"((\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
  ASSERT_TRUE(eventually([&] {
    geometry = panelGeometry(x.display(), dir.path());
    return std::regex_match(geometry, parts, form) && parts[1] == "720";
  }, 10s)) << geometry << "\n" << log() << contents(dir / "app.err");
  // The panel takes its height once the folders are read: five of them make it taller than 400.
  ASSERT_TRUE(eventually([&] {
    geometry = panelGeometry(x.display(), dir.path());
    return std::regex_match(geometry, parts, form) && std::stoi(parts[2]) > 400;
  }, 10s)) << geometry << "\n" << log();
  const int top = std::stoi(parts[4]);
  const int height = std::stoi(parts[2]);
  EXPECT_GE(top, 0) << geometry;
  EXPECT_LE(top + height, 900) << geometry;

  const auto state = runProcess({"/usr/bin/xprop", "-display", x.display(), "-id", panelWindow(x.display(), dir.path()),
                                 "_NET_WM_STATE"},
                                {}, dir.path());
  EXPECT_NE(state.out.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state.out;
  EXPECT_NE(state.out.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << state.out;
  ::kill(app, SIGTERM);
  EXPECT_EQ(waitProcess(app, dir / "app.out", dir / "app.err").status, 0);
  stopper.pid = -1;
}

}  // namespace
}  // namespace quorvel::test
