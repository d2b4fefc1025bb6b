// The bytes of a sending as the progress line and the sender's followers
// show them: sent of the total, the rate over the last seconds, the time left.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "setup/ByteProgress.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Figures = ByteProgress::Figures;

// A sending on a clock the test moves.
struct Sending {
  ByteProgress::Clock::time_point now{};
  ByteProgress progress;

  void toSend(int64_t bytes) { progress.event(SyncEvent{SyncEvent::ToSend{1, bytes}}, now); }
  // `bytes` told every quarter of a second for `seconds`, as the engine tells them.
  void upload(int64_t bytesPerSecond, int seconds) {
    for (int i = 0; i < seconds * 4; ++i) {
      now += 250ms;
      progress.event(SyncEvent{SyncEvent::Uploading{bytesPerSecond / 4}}, now);
    }
  }
  Figures figures() const { return progress.figures(now); }
};

TEST(ByteProgress, TheRateIsOfTheLastSecondsNotSinceTheStart) {
  Sending sending;
  sending.toSend(20'000'000);
  sending.upload(1'000'000, 10);
  EXPECT_EQ(sending.figures(), (Figures{10'000'000, 20'000'000, 1'000'000, 10}));
  // The limit lowered: within the window the rate and the time left follow it.
  sending.upload(250'000, 6);
  EXPECT_EQ(sending.figures(), (Figures{11'500'000, 20'000'000, 250'000, 34}));
}

TEST(ByteProgress, NoRateBeforeASecondNorWhileNothingGoes) {
  Sending sending;
  sending.toSend(3'000);
  sending.now += 500ms;
  sending.progress.event(SyncEvent{SyncEvent::Uploading{1'000}}, sending.now);
  EXPECT_EQ(sending.figures(), (Figures{1'000, 3'000, std::nullopt, std::nullopt}));
  EXPECT_EQ(sending.figures().text(), "1.0 kB of 3.0 kB sent");
  // A second in, the rate is known and the time left rounded up.
  sending.upload(1'200, 1);
  EXPECT_EQ(sending.figures(), (Figures{2'200, 3'000, 1'466, 1}));
  // Stalled longer than the window: no rate to promise anything with.
  sending.now += ByteProgress::rateOver + 1s;
  EXPECT_EQ(sending.figures(), (Figures{2'200, 3'000, std::nullopt, std::nullopt}));
}

TEST(ByteProgress, AfterASilenceTheRateCountsFromTheBytesThatEndIt) {
  Sending sending;
  sending.toSend(10'000'000);
  sending.now += 30s;  // the files are read, the library asked
  sending.upload(2'000'000, 2);
  EXPECT_EQ(sending.figures().bytesPerSecond, 2'000'000);
}

TEST(ByteProgress, WhatNeedsNoSendingLeavesTheTotalAndWhatFailedIsTakenBack) {
  Sending sending;
  sending.toSend(1'000);
  sending.toSend(500);
  sending.progress.event(SyncEvent{SyncEvent::Checked{1, 0, 500}}, sending.now);
  sending.progress.event(SyncEvent{SyncEvent::Uploading{800}}, sending.now);
  EXPECT_EQ(sending.figures().totalBytes, 1'000);
  EXPECT_FALSE(sending.progress.settled());
  // The upload fails: its bytes are taken back and its size leaves the total.
  sending.progress.event(SyncEvent{SyncEvent::Uploading{-800}}, sending.now);
  sending.progress.event(SyncEvent{SyncEvent::Failed{"/a.jpg", "reset", 1'000}}, sending.now);
  EXPECT_EQ(sending.figures(), (Figures{0, 0, std::nullopt, std::nullopt}));
  EXPECT_TRUE(sending.progress.settled());
  EXPECT_EQ(sending.figures().text(), "0 bytes sent");
  // Counts heard out of order never show more sent than there is to send.
  sending.progress.event(SyncEvent{SyncEvent::Uploading{300}}, sending.now);
  EXPECT_EQ(sending.figures().totalBytes, 300);
}

}  // namespace
}  // namespace quorvel
