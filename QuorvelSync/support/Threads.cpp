#include "support/Threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvel {

void nameThisThread(const std::string& label) {
  constexpr size_t kLimit = 15;
  const std::string name = label.size() > kLimit ? label.substr(label.size() - kLimit) : label;
  pthread_setname_np(pthread_self(), name.c_str());
}

void lowerThisThreadsPriority() {
  // On Linux a nice value set with the thread's own id applies to that thread alone.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, 10);
}

}  // namespace quorvel
