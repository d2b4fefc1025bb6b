#include "support/Threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace quorvel {

void nameThisThread(const std::string& label) {
  constexpr size_t kLimit = 15;
  constexpr std::string_view kDomain = "app.quorvel.";
  std::string name = label;
  if (name.size() > kLimit && name.starts_with(kDomain)) name = "q." + name.substr(kDomain.size());
  name.resize(std::min(name.size(), kLimit));
  pthread_setname_np(pthread_self(), name.c_str());
}

void lowerThisThreadsPriority() {
  // On Linux a nice value set with the thread's own id applies to that thread alone.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, 10);
}

}  // namespace quorvel
