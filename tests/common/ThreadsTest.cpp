// Thread names and priorities, as `top -H` and `ps -L` show them.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "support/Threads.h"

namespace quorvel::test {
namespace {

// Runs `body` on a thread of its own, so that the test's thread keeps its name and priority.
void onAThreadOfItsOwn(const std::function<void()>& body) { std::thread(body).join(); }

std::string nameOfThisThread() {
  char name[64] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

int niceOfThisThread() {
  return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(NameThisThread, KeepsWhatLinuxShowsAndTheEndOfTheProductsLabels) {
  const struct {
    std::string label;
    std::string shown;
  } cases[] = {
      {"hash", "hash"},
      {"app.quorvel.abc", "app.quorvel.abc"},  // 15 characters: fits as it is
      {"app.quorvel.sync.fsevents", "q.sync.fsevents"},
      {"app.quorvel.sync.background", "q.sync.backgrou"},
      {"a-long-label-of-another-kind", "a-long-label-of"},
  };
  for (const auto& c : cases) {
    std::string shown;
    onAThreadOfItsOwn([&] {
      nameThisThread(c.label);
      shown = nameOfThisThread();
    });
    EXPECT_EQ(shown, c.shown) << c.label;
  }
}

TEST(LowerThisThreadsPriority, LowersTheCallingThreadAlone) {
  const int before = niceOfThisThread();
  if (before > 10) GTEST_SKIP() << "the tests already run below the priority asked for";
  int lowered = 0;
  onAThreadOfItsOwn([&] {
    lowerThisThreadsPriority();
    lowered = niceOfThisThread();
  });
  EXPECT_EQ(lowered, 10);
  EXPECT_EQ(niceOfThisThread(), before) << "the whole process was lowered";
}

}  // namespace
}  // namespace quorvel::test
