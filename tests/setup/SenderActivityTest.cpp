// What the sender keeps for `status` and what its followers hear of its
// uploads' bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "setup/SenderActivity.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;
using Progress = SenderEvent::Progress;

// The sender's activity on a clock the test moves, and one follower of it.
struct Followed {
  SenderActivity::Clock::time_point now{};
  SenderActivity activity{"/state", nullptr, [this] { return now; }};
  std::shared_ptr<SenderEvents::Subscription> follower = activity.follow();

  void engine(decltype(SyncEvent::value) value) { activity.engineEvent(SyncEvent{std::move(value)}); }
  // What the follower got since the last look, after its hello.
  std::vector<SenderEvent::Value> heard() {
    std::vector<SenderEvent::Value> values;
    while (auto event = follower->next({}, 0)) {
      if (!std::holds_alternative<SenderEvent::Hello>(event->value)) values.push_back(event->value);
    }
    return values;
  }
};

TEST(SenderActivity, TheBytesGoOutAsProgressAFewTimesASecondAndTheLastBeforeWhatFollows) {
  Followed followed;
  followed.engine(SyncEvent::ToSend{1, 3'000});
  // Counts come faster than followers are told.
  for (const auto at : {100ms, 200ms, 300ms, 400ms, 450ms}) {
    followed.now = SenderActivity::Clock::time_point(at);
    followed.engine(SyncEvent::Uploading{100});
  }
  const SyncEvent::Sent sent{"/p/a.jpg", 3'000, "2026-12-25"};
  followed.engine(sent);
  EXPECT_EQ(followed.heard(), (std::vector<SenderEvent::Value>{
                                  SyncEvent{SyncEvent::ToSend{1, 3'000}},
                                  Progress{100, 3'000, std::nullopt, std::nullopt},
                                  Progress{300, 3'000, std::nullopt, std::nullopt},
                                  Progress{500, 3'000, std::nullopt, std::nullopt},  // held back until the Sent
                                  SyncEvent{sent},
                              }));
  // The last bytes go out at once, and a later sending counts from nothing.
  followed.now = SenderActivity::Clock::time_point(1s);
  followed.engine(SyncEvent::Uploading{2'500});
  followed.engine(SyncEvent::ToSend{1, 10});
  EXPECT_EQ(followed.heard(), (std::vector<SenderEvent::Value>{
                                  Progress{3'000, 3'000, 3'000, std::nullopt},
                                  SyncEvent{SyncEvent::ToSend{1, 10}},
                              }));
  EXPECT_EQ(followed.activity.progress(), (Progress{0, 10, std::nullopt, std::nullopt}));
  // That sending stops before its end: what it left is no longer to send, and the next counts from nothing.
  followed.engine(SyncEvent::Unsent{10});
  EXPECT_EQ(followed.heard(), (std::vector<SenderEvent::Value>{Progress{0, 0, std::nullopt, std::nullopt}}));
  followed.engine(SyncEvent::ToSend{1, 20});
  EXPECT_EQ(followed.activity.progress(), (Progress{0, 20, std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace quorvel::test

// What the sender keeps for `status`: the latest pass's progress over all its
// folders, and the next try only while the service cannot be reached.
namespace quorvel {
namespace {

TEST(SenderActivity, ThePassProgressSumsItsFoldersAndStartsAgainWithTheNextPass) {
  SenderActivity activity("/state");
  using Counts = SenderActivity::PassCounts;
  EXPECT_EQ(activity.now().pass, Counts{});
  activity.engineEvent({SyncEvent::PassStarted{}});
  activity.engineEvent({SyncEvent::Reading{"/a", 1, 4}});
  activity.engineEvent({SyncEvent::Reading{"/a", 4, 4}});
  activity.engineEvent({SyncEvent::Reading{"/b", 2, 10}});
  activity.engineEvent({SyncEvent::ToSend{5, 5000}});
  activity.engineEvent({SyncEvent::Sent{"/a/1.jpg", 1000, "2026-12-25"}});
  activity.engineEvent({SyncEvent::Checked{2, 1}});
  EXPECT_EQ(activity.now().pass, (Counts{6, 14, 4, 5, 1000, 5000}));
  activity.engineEvent({SyncEvent::PassStarted{}});
  activity.engineEvent({SyncEvent::Reading{"/b", 0, 1}});
  EXPECT_EQ(activity.now().pass, (Counts{0, 1, 0, 0, 0, 0})) << "the folders of the pass before are not counted";
}

TEST(SenderActivity, TheNextTryIsSaidOnlyWhileOffline) {
  SenderActivity activity("/state");
  activity.nextTry(1'700'000'060);
  EXPECT_EQ(activity.now().nextTry, std::nullopt) << "a failure that was not the service's";
  activity.engineEvent({SyncEvent::PassFailed{SyncError::unreachable("no network", "")}});
  activity.nextTry(1'700'000'120);
  EXPECT_EQ(activity.now().hello.offline, "no network");
  EXPECT_EQ(activity.now().nextTry, 1'700'000'120);
  activity.engineEvent({SyncEvent::PassFinished{}});
  EXPECT_EQ(activity.now().hello.offline, std::nullopt);
  activity.engineEvent({SyncEvent::PassFailed{SyncError::unreachable("no network", "")}});
  EXPECT_EQ(activity.now().nextTry, std::nullopt) << "the try before the service came back is forgotten";
}

}  // namespace
}  // namespace quorvel
