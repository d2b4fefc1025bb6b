#include "service/SentBytes.h"

namespace quorvel {

void SentBytes::add(int64_t bytes) {
  if (bytes == 0) return;
  count_.fetch_add(bytes, std::memory_order_relaxed);
  if (whole_) whole_->add(bytes);
}

SentBytes::Attempt::~Attempt() {
  if (!kept_) bytes_.add(-bytes_.count());
}

}  // namespace quorvel
