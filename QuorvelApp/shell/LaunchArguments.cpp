#include "LaunchArguments.h"

#include <sys/stat.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "Texts.h"
#include "Translations.h"
#include "setup/Preferences.h"

namespace quorvel::LaunchArguments {

namespace {

// Qt's own command-line options, which QApplication takes for itself.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "session",  "display",            "name",          "title",   "geometry",        "style",       "stylesheet"};
// These take no value, so check() does not skip the word after them.
constexpr std::array<std::string_view, 5> kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool among(const auto& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Qt accepts its options with one dash or two.
std::string_view qtName(std::string_view word) {
  // Both "-style" and "--style" become "style", and "--" becomes an empty name. The word must not
  // be empty, or substr(1) throws; check() passes only words of two characters or more.
  if (word.starts_with("--")) word.remove_prefix(1);
  return word.substr(1);
}

// The platform Qt will use: the -platform option, else QT_QPA_PLATFORM.
std::string platformOf(const std::vector<std::string>& arguments) {
  // Stops one short of the end so that the value after the option exists; a last "-platform"
  // without one is passed over.
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-platform" || arguments[i] == "--platform") return arguments[i + 1];
  }
  const char* variable = std::getenv("QT_QPA_PLATFORM");
  return variable ? variable : "";
}

// A relative name is looked up in XDG_RUNTIME_DIR: "wayland-0" with /run/user/1000 becomes
// /run/user/1000/wayland-0. This only tests that a socket file is there; nothing connects to it.
bool waylandSocketThere() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display) return false;
  std::string path = display;
  if (path[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// In the user's language, though Qt has not started.
std::string needsDesktop() { return Translations::early(Texts::needsDesktopText).toStdString(); }

// What Qt said while it started, held by the one QtStart there is.
std::vector<std::string> heldLines;

void holdWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const std::string text = message.toStdString();
  if (type != QtFatalMsg) {
    heldLines.push_back(text);
    return;
  }
  // Qt ends here (it would abort): for want of a display, say so in one line.
  if (text.find("platform plugin") != std::string::npos) {
    std::cerr << needsDesktop() << "\n";
  } else {
    for (const auto& line : heldLines) std::cerr << line << "\n";
    std::cerr << text << "\n";
  }
  std::_Exit(1);
}

}  // namespace

QtStart::QtStart() : previous_(qInstallMessageHandler(&holdWhileStarting)) {}

QtStart::~QtStart() {
  // The old handler must be back before the lines are passed on: otherwise each qWarning would
  // append to heldLines while the loop walks it. The "%s" keeps percent signs in a message from
  // being read as formats.
  qInstallMessageHandler(previous_);
  // Qt started: what it said on the way was not about a missing display.
  for (const auto& line : heldLines) qWarning("%s", line.c_str());
  heldLines.clear();
}

// For "-paused true" the loop accepts the first word and steps over the second. Values are not
// looked at, so one may begin with a dash. A lone "-" counts as an unexpected word.
Checked check(const std::vector<std::string>& arguments) {
  if (arguments.size() == 2 && arguments[1] == "--version") return {Request::version, {}};
  if (arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) return {Request::help, {}};
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    const bool option = word.size() > 1 && word[0] == '-';
    if (!option) return {Request::wrong, "unexpected word \"" + word + "\": the options are -key value"};
    if (word == "--version" || word == "--help" || word == "-h") {
      return {Request::wrong, word + " goes alone on the command line"};
    }
    if (among(kQtFlags, qtName(word))) continue;
    // Qt's options may have one dash or two, preferences only one: "--paused" is unknown.
    const bool valued = among(kQtOptionsWithValue, qtName(word)) ||
                        (word[1] != '-' && PreferenceKey::known(word.substr(1)));
    if (!valued) return {Request::wrong, "unknown option " + word};
    if (i + 1 >= arguments.size()) return {Request::wrong, "option " + word + " needs a value"};
    ++i;
  }
  return {Request::run, {}};
}

std::string helpText() {
  return "usage: quorvel [-key value]...\n"
         "       quorvel --version | --help\n"
         "The Quorvel tray app. Each -key value holds for this run only:\n"
         "  -showPanel true       open the panel at start\n"
         "  -autoConnect true     connect this computer at start, if it is not\n"
         "  -addFolder PATH       watch a folder\n"
         "  -snapshot FOLDER      draw the app's pictures into FOLDER and quit (no display needed)\n"
         "  -apiURL URL           the library service's address\n"
         "  -stateDir DIR         the folder of the state file and the log\n"
         "  -paused, -pauseOnBattery, -pauseOnMetered, -automation true|false, and the other\n"
         "  preferences of ~/.config/Quorvel/Quorvel.conf by their names; Qt's own options too.\n"
         "On a server, without a desktop, use quorvel-sync.\n";
}

std::string missingDisplay(const std::vector<std::string>& arguments) {
  const std::string platform = platformOf(arguments);
  const char* display = std::getenv("DISPLAY");
  const bool x11Named = display && *display;
  bool named = true;
  if (platform.starts_with("xcb")) {
    named = x11Named;
  } else if (platform.starts_with("wayland")) {
    named = waylandSocketThere();
  } else if (platform.empty()) {
    // Qt's own choice: Wayland where its socket is there, else X11.
    named = waylandSocketThere() || x11Named;
  }
  return named ? "" : needsDesktop();
}

}  // namespace quorvel::LaunchArguments
