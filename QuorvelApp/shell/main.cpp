// quorvel: the tray app. Launch options override a preference for one run:
// quorvel -key value (snapshot, autoConnect, showPanel, growTest, addFolder,
// or any preference such as apiURL, stateDir, automation); LaunchArguments
// checks them.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QSocketNotifier>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "AppDelegate.h"
#include "LaunchArguments.h"
#include "Log.h"
#include "SettingsWriter.h"
#include "SingleInstance.h"
#include "Snapshots.h"
#include "Translations.h"
#include "service/ClientVersion.h"
#include "setup/StateFolder.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  if (::write(signalPipe[1], &byte, 1) < 0) {
    // Nothing more can be done in a signal handler.
  }
}

// SIGTERM and SIGINT end the app through its event loop, so that it ends cleanly.
void quitOnSignals(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// A Wayland client cannot place its own windows: where XWayland is there, the
// panel goes through it so that it lands under its icon.
void preferX11UnderWayland() {
  if (std::getenv("QT_QPA_PLATFORM")) return;
  if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  // The device key lives in this process's memory: no core dump may write it
  // to disk, and no other process of the user may read it through /proc or
  // ptrace. Said before anything reads the key.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  std::vector<std::string> arguments(argv, argv + argc);
  // Answered before anything starts: no display, no second instance asked to show itself.
  const auto checked = LaunchArguments::check(arguments);
  switch (checked.request) {
    case LaunchArguments::Request::version:
      std::cout << "quorvel " << SyncVersion::current().header() << "\n";
      return 0;
    case LaunchArguments::Request::help:
      std::cout << LaunchArguments::helpText();
      return 0;
    case LaunchArguments::Request::wrong:
      std::cerr << "quorvel: " << checked.problem << "\nTry 'quorvel --help'.\n";
      return 2;
    case LaunchArguments::Request::run:
      break;
  }
  Preferences preferences = appPreferences(Preferences::defaultPath(), arguments);
  const auto snapshot = preferences.text(PreferenceKey::snapshot);
  if (snapshot && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  preferX11UnderWayland();
  if (const std::string missing = LaunchArguments::missingDisplay(arguments); !missing.empty()) {
    std::cerr << missing << "\n";
    return 1;
  }

  auto starting = std::make_unique<LaunchArguments::QtStart>();
  QApplication app(argc, argv);
  starting.reset();
  QApplication::setApplicationName("Quorvel");
  QApplication::setDesktopFileName("app.quorvel.Quorvel");
  QApplication::setQuitOnLastWindowClosed(false);
  const Translations::Choice language = Translations::fromEnvironment();
  Translations::install(language);
  // Arabic lays the panel, the menus and the dialogs out from the right.
  QApplication::setLayoutDirection(language.locale.textDirection());
  // Every window's icon: the panel, the folder chooser, any message.
  QApplication::setWindowIcon(QIcon(":/install/quorvel.svg"));

  if (snapshot) {
    Snapshots::useFixedLook();
    Snapshots::render(*snapshot, language.tag);
    return 0;
  }

  SingleInstance instance(StateFolder::path(preferences));
  if (!instance.claim()) return 0;

  ControllerSetup setup;
  setup.preferences = std::move(preferences);
  setup.launchCommand = QCoreApplication::applicationFilePath().toStdString();
  // Web pages and folders open as the desktop opens them (through its portal where there is one).
  setup.openUrl = [](const QUrl& url) {
    if (!QDesktopServices::openUrl(url)) Log::info("! cannot open " + url.toString().toStdString());
  };
  AppDelegate delegate(std::move(setup));
  QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::showPanel);
  quitOnSignals(app);
  delegate.launch();
  const int status = app.exec();
  instance.stop();  // no request to show reaches the panel once it is gone
  Log::info("quit");
  Log::flush();
  return status;
}
