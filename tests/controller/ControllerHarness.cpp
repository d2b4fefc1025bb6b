#include "ControllerHarness.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Log.h"
#include "support/Files.h"

namespace quorvel::test {

ControllerTest::ControllerTest() {
  std::filesystem::create_directories(photos);
  std::filesystem::create_directories(power);
  tokens = std::make_shared<FileTokenStore>(dir / "tokens");
  option("apiURL", emulator.url());
  option("stateDir", dir / "state");
  setup.tokens = tokens;
  setup.network = [this] { return network; };
  setup.powerSupplyRoot = power;
  setup.powerSaver = [] { return false; };
  setup.autostartDir = dir / "autostart";
  setup.openUrl = [this](const QUrl& url) { opened.push_back(url); };
  setup.notify = [this](const Announcement& announcement) { announcements.push_back(announcement); };
  setup.build = "7";
  setup.loopTiming.quietFor = 0.2;
  setup.loopTiming.tick = 0.05;
  setup.loopTiming.watcherLatency = 0.1;
  setup.loopTiming.settleRecheck = 0.5;
  setup.loginTiming.shortestWait = 0.05;
  setup.settleSeconds = 0;
  setup.powerEveryMs = 100;
  setup.progressEveryMs = 50;
  setup.announceAfterMs = 1'500;
  setup.announceAfterAutomationMs = 300;
}

ControllerTest::~ControllerTest() {
  // The controller has to go first: phases is declared after it and would be destroyed before it,
  // while the callbacks still write there.
  controller.reset();
  QCoreApplication::processEvents();
}

SyncController& ControllerTest::make() {
  controller = std::make_unique<SyncController>(setup);
  // Starting with the current phase keeps phases.back() valid in the handler, which adds a phase
  // only when its description differs from the last one.
  phases = {controller->phase().describe()};
  QObject::connect(controller.get(), &SyncController::changed, [this] {
    const std::string now = controller->phase().describe();
    if (phases.back() != now) phases.push_back(now);
  });
  return *controller;
}

bool ControllerTest::passedThrough(const std::string& prefix) const {
  return std::any_of(phases.begin(), phases.end(), [&](const std::string& phase) { return phase.starts_with(prefix); });
}

SyncController& ControllerTest::connected() {
  tokens->save(emulator.signIn(), emulator.url());
  make().start();
  EXPECT_TRUE(eventuallyWithEvents([&] { return controller->account().has_value(); }))
      << "the connection check did not end";
  return *controller;
}

std::string ControllerTest::photo(const std::string& name, size_t size, unsigned seed) {
  const std::string path = photos + "/" + name;
  writeSized(path, size, seed);
  setAge(path, 60);
  return path;
}

std::vector<std::string> ControllerTest::lines() const {
  std::vector<std::string> texts;
  for (const auto& line : controller->activity()) texts.push_back(line.text.toStdString());
  return texts;
}

bool ControllerTest::hasLine(const std::string& text) const {
  const auto all = lines();
  return std::find(all.begin(), all.end(), text) != all.end();
}

void ControllerTest::battery(const std::string& status, long long now, long long full) {
  const std::string folder = power + "/BAT0";
  writeFile(folder + "/type", "Battery\n");
  writeFile(folder + "/status", status + "\n");
  writeFile(folder + "/energy_now", std::to_string(now) + "\n");
  writeFile(folder + "/energy_full", std::to_string(full) + "\n");
}

std::string logText() {
  // Flushing first brings lines still on their way into the file; a file that cannot be opened
  // gives an empty text.
  Log::flush();
  std::ifstream file(std::string(std::getenv("HOME")) + "/log/Quorvel.log");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace quorvel::test
