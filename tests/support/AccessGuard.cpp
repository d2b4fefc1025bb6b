/*
 * Edits the calling thread's effective capabilities through raw capget and capset calls, where pid
 * 0 in the header means the caller. The guard must therefore be destroyed on the thread that
 * created it.
 */
#include "support/AccessGuard.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace quorvel::test {

namespace {

bool capabilities(cap_user_data_t data) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(cap_user_data_t data) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Both bits lie below 32, so they sit in the first of the two 32-bit words that version 3 uses.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

AccessGuard::AccessGuard() {
  __user_cap_data_struct data[2]{};
  if (!capabilities(data)) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  if ((data[0].effective & kOverrides) == 0) return;
  // The permitted set stays as it was, which is what lets the destructor raise these bits again.
  data[0].effective &= ~kOverrides;
  if (!setCapabilities(data)) throw std::runtime_error("cannot drop file access capabilities");
  dropped_ = true;
}

AccessGuard::~AccessGuard() {
  if (!dropped_) return;
  __user_cap_data_struct data[2]{};
  if (!capabilities(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  setCapabilities(data);
}

void denyAccess(const char* path) {
  if (::chmod(path, 0) != 0) throw std::runtime_error(std::string("chmod failed: ") + path);
}

}  // namespace quorvel::test
