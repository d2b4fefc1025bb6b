// The publisher of the sender's events and its followers' queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "setup/SenderEvents.h"

namespace quorvel::test {
namespace {

using Subscription = SenderEvents::Subscription;

// Long enough never to be what ends a wait that something else must end.
constexpr double kLong = 60;

SenderEvent::Value sent(const std::string& path, int64_t bytes) {
  return SyncEvent{SyncEvent::Sent{path, bytes, ""}};
}

int64_t bytesOf(const SenderEvent& event) {
  return std::get<SyncEvent::Sent>(std::get<SyncEvent>(event.value).value).bytes;
}

// The events queued for `subscription` now, in order, without waiting.
std::vector<SenderEvent> drain(Subscription& subscription) {
  std::vector<SenderEvent> events;
  while (auto event = subscription.next({}, 0)) events.push_back(std::move(*event));
  return events;
}

std::vector<uint64_t> sequencesOf(const std::vector<SenderEvent>& events) {
  std::vector<uint64_t> sequences;
  for (const auto& event : events) sequences.push_back(event.sequence);
  return sequences;
}

TEST(SenderEvents, NumbersEachEventOneMoreAndStampsItToTheMillisecond) {
  double clock = 1'799'084'400.1234;
  SenderEvents events([&clock] { return clock; });
  EXPECT_EQ(events.lastSequence(), 0u);
  const auto subscription = events.subscribe();

  const SenderEvent first = events.publish(SenderEvent::Paused{1});
  clock += 1;
  const SenderEvent second = events.publish(SenderEvent::Resumed{});
  EXPECT_EQ(first.sequence, 1u);
  EXPECT_EQ(second.sequence, 2u);
  EXPECT_EQ(events.lastSequence(), 2u);
  EXPECT_EQ(first.time, 1'799'084'400.123);  // as the line carries it
  EXPECT_EQ(second.time, 1'799'084'401.123);
  EXPECT_EQ(drain(*subscription), (std::vector<SenderEvent>{first, second}));
}

TEST(SenderEvents, LateSubscriberSeesOnlyLaterEvents) {
  SenderEvents events;
  const auto early = events.subscribe();
  events.publish(sent("/a", 1));
  events.publish(sent("/b", 2));
  const auto late = events.subscribe();
  events.publish(sent("/c", 3));

  EXPECT_EQ(sequencesOf(drain(*early)), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(sequencesOf(drain(*late)), (std::vector<uint64_t>{3}));
}

TEST(SenderEvents, HelloComesFirstNumberedWithTheLastEventBeforeIt) {
  SenderEvents events([] { return 100.0; });
  events.publish(SenderEvent::Online{});
  events.publish(SenderEvent::Offline{"down"});
  const SenderEvent::Hello hello{"daemon", 4242, "/s", std::nullopt, "down", std::nullopt};
  const auto subscription = events.subscribe(hello);
  events.publish(SenderEvent::Online{});

  const auto received = drain(*subscription);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], (SenderEvent{2, 100.0, hello}));
  EXPECT_EQ(received[1].sequence, 3u);
}

TEST(SenderEvents, FullQueueDropsTheOldestAndTheGapShows) {
  SenderEvents events({}, 3);
  const auto slow = events.subscribe();
  for (int i = 1; i <= 5; ++i) events.publish(sent("/a", i));
  const auto received = drain(*slow);
  EXPECT_EQ(sequencesOf(received), (std::vector<uint64_t>{3, 4, 5}));
  EXPECT_EQ(bytesOf(received.front()), 3);
}

TEST(SenderEvents, CloseEndsWaitingFollowersAfterWhatWasQueued) {
  SenderEvents events;
  const auto waiting = events.subscribe();
  const auto behind = events.subscribe();
  events.publish(SenderEvent::Stopping{});
  ASSERT_TRUE(waiting->next({}, kLong));  // the Stopping

  auto follower = std::async(std::launch::async, [&] { return waiting->next({}, kLong); });
  events.close();
  ASSERT_EQ(follower.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "close() let it go";
  EXPECT_FALSE(follower.get());
  EXPECT_TRUE(waiting->ended());

  // A follower behind still gets what was queued before the close, then its end.
  EXPECT_FALSE(behind->ended());
  const auto last = behind->next({}, kLong);
  ASSERT_TRUE(last);
  EXPECT_TRUE(std::holds_alternative<SenderEvent::Stopping>(last->value));
  EXPECT_TRUE(behind->ended());
  EXPECT_FALSE(behind->next({}, kLong));

  // After the close: a new follower has ended at once, and nothing reaches anyone.
  EXPECT_TRUE(events.subscribe()->ended());
  EXPECT_EQ(events.publish(SenderEvent::Online{}).sequence, 2u);
  EXPECT_FALSE(behind->next({}, 0));
}

TEST(SenderEvents, WaitEndsOnStopAndOnItsTimeout) {
  SenderEvents events;
  const auto subscription = events.subscribe();
  std::stop_source stop;
  auto follower = std::async(std::launch::async, [&] { return subscription->next(stop.get_token(), kLong); });
  stop.request_stop();
  ASSERT_EQ(follower.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the stop let it go";
  EXPECT_FALSE(follower.get());
  EXPECT_FALSE(subscription->next({}, 0.01));
  EXPECT_FALSE(subscription->ended());
}

TEST(SenderEvents, WaitingFollowerWakesForTheNextEvent) {
  SenderEvents events;
  const auto subscription = events.subscribe();
  auto follower = std::async(std::launch::async, [&] { return subscription->next({}, kLong); });
  events.publish(sent("/a", 7));
  ASSERT_EQ(follower.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto event = follower.get();
  ASSERT_TRUE(event);
  EXPECT_EQ(bytesOf(*event), 7);
}

TEST(SenderEvents, PublishersOnManyThreadsKeepOneOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  SenderEvents events;
  const auto subscription = events.subscribe();
  std::vector<std::vector<uint64_t>> returned(kThreads);
  {
    std::vector<std::jthread> publishers;
    for (int t = 0; t < kThreads; ++t) {
      publishers.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) returned[t].push_back(events.publish(sent(std::to_string(t), i)).sequence);
      });
    }
  }
  const auto received = drain(*subscription);
  ASSERT_EQ(received.size(), size_t{kThreads * kEach});
  std::vector<int64_t> lastOf(kThreads, -1);
  for (size_t k = 0; k < received.size(); ++k) {
    // Every number once, in order: the queue holds them as they were numbered.
    ASSERT_EQ(received[k].sequence, k + 1);
    const auto& event = std::get<SyncEvent::Sent>(std::get<SyncEvent>(received[k].value).value);
    const int t = std::stoi(event.path);
    // Each publisher's events in the order it published them.
    ASSERT_EQ(event.bytes, lastOf[t] + 1);
    lastOf[t] = event.bytes;
  }
  for (const auto& sequences : returned) {
    for (size_t i = 1; i < sequences.size(); ++i) ASSERT_LT(sequences[i - 1], sequences[i]);
  }
}

}  // namespace
}  // namespace quorvel::test
