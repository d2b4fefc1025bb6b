#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "setup/PassProgress.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Clock = PassProgress::Clock;

// A progress line on a clock the test moves, with every line it showed.
struct Shown {
  Clock::time_point now{};
  std::vector<std::string> lines;
  // Both functions hold this object's address, so a Shown has to stay where it was made and must
  // not be copied or moved.
  PassProgress progress{[this](const std::string& line) { lines.push_back(line); }, [this] { return now; }};
};

SyncEvent reading(int64_t done, int64_t total, const std::string& folder = "/data/photos") {
  return SyncEvent{SyncEvent::Reading{folder, done, total}};
}

TEST(PassProgress, ShowsAPhaseAtOnceAndOtherwiseAtMostEveryTenthOfASecond) {
  Shown shown;
  shown.progress.event(reading(0, 3));
  shown.progress.event(reading(1, 3));  // at the same moment: not drawn again
  shown.now += PassProgress::redrawEvery;
  shown.progress.event(reading(2, 3));
  shown.progress.event(reading(3, 3));
  shown.progress.event(SyncEvent{SyncEvent::ToSend{2, 2000}});  // a new phase: at once
  shown.progress.event(reading(0, 1, "/data/card"));  // another folder: at once
  EXPECT_EQ(shown.lines, (std::vector<std::string>{
                             "Reading 0 of 3 files in /data/photos",
                             "Reading 2 of 3 files in /data/photos",
                             "Sending 0 of 2, 0 bytes of 2.0 kB sent",
                             "Read 0 of 1 file; sending 0 of 2, 0 bytes of 2.0 kB sent",
                         }));
}

TEST(PassProgress, SendingSaysTheBytesAsTheyGoItsSpeedAndTheTimeLeft) {
  Shown shown;
  shown.progress.event(reading(2, 2));
  shown.progress.event(SyncEvent{SyncEvent::ToSend{3, 3000}});
  for (int i = 0; i < 4; ++i) {
    shown.now += 250ms;
    shown.progress.event(SyncEvent{SyncEvent::Uploading{100}});
  }
  EXPECT_EQ(shown.lines.back(), "Sending 0 of 3, 400 bytes of 3.0 kB sent, 400 bytes/s, about 7 s left");
  shown.now += 250ms;
  shown.progress.event(SyncEvent{SyncEvent::Uploading{600}});
  shown.progress.event(SyncEvent{SyncEvent::Sent{"/data/photos/a.jpg", 1000, "2026-12-25"}});
  EXPECT_EQ(shown.progress.text(), "Sending 1 of 3, 1.0 kB of 3.0 kB sent, 800 bytes/s, about 3 s left");
  // What the library already holds needs no sending: nothing is left.
  shown.now += 250ms;
  shown.progress.event(SyncEvent{SyncEvent::Checked{2, 0, 2000}});
  EXPECT_EQ(shown.lines.back(), "Sending 3 of 3, 1.0 kB of 1.0 kB sent, 666 bytes/s");
}

TEST(PassProgress, ACensusCountsWhatItFound) {
  Shown shown;
  shown.progress.counting("/data/card", 5, 12'000);
  EXPECT_EQ(shown.lines, std::vector<std::string>{"Counting photos and videos in /data/card: 5 (12.0 kB) so far"});
}

TEST(PassProgress, FinishClearsOnlyALineThatWasShown) {
  Shown shown;
  shown.progress.finish();
  EXPECT_TRUE(shown.lines.empty()) << "nothing to clear";
  shown.progress.event(reading(0, 0));
  EXPECT_TRUE(shown.lines.empty()) << "an empty folder says nothing";
  shown.progress.event(reading(0, 1));
  shown.progress.finish();
  // A second finish in a row must add nothing: the expected lines hold a single clearing.
  shown.progress.finish();
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"Reading 0 of 1 file in /data/photos", ""}));
}

}  // namespace
}  // namespace quorvel
