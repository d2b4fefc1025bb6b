// What the sender keeps for `status`: the latest pass's progress over all its
// folders, and the next try only while the service cannot be reached.
#include <gtest/gtest.h>

#include "setup/SenderActivity.h"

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
