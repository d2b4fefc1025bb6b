#pragma once
// A SyncController on a temporary home against a real emulator: file tokens,
// a network the test drives, a sysfs fixture for the power, short intervals.

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SyncController.h"
#include "service/FileTokenStore.h"
#include "support/EmulatorProcess.h"
#include "support/FakeNetwork.h"
#include "support/QtEventually.h"
#include "support/TempDir.h"

namespace quorvel::test {

using namespace std::chrono_literals;

// Everything the app has logged to its file so far in this test run.
std::string logText();

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest();
  ~ControllerTest() override;

  // The setup a controller gets; tests change it before make().
  ControllerSetup setup;
  EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  TempDir dir;
  std::string photos = dir / "photos";
  std::string power = dir / "power";
  std::shared_ptr<FileTokenStore> tokens;
  std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
  std::vector<QUrl> opened;  // what the controller asked the browser to open
  std::vector<Announcement> announcements;  // what the controller announced, in order
  std::unique_ptr<SyncController> controller;
  std::vector<std::string> phases;  // every phase the controller went through, in order

  bool passedThrough(const std::string& prefix) const;
  // What the app logged since this test began.
  std::string testLog() const { return logText().substr(logStart_); }

  // Lays a launch option over the preferences.
  void option(const std::string& key, const std::string& value) { setup.preferences.override(key, value); }
  SyncController& make();
  // make(), a token for the emulator, start(): connected and idle.
  SyncController& connected();
  // A photo of `size` bytes, old enough to be read at once.
  std::string photo(const std::string& name, size_t size, unsigned seed);
  // The activity texts, newest first.
  std::vector<std::string> lines() const;
  bool hasLine(const std::string& text) const;
  // The battery of the sysfs fixture.
  void battery(const std::string& status, long long now, long long full);

 private:
  size_t logStart_ = logText().size();
};

}  // namespace quorvel::test
