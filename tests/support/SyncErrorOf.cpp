/*
 * Catches SyncError alone, so an exception of another type passes through to the caller.
 */
#include "support/SyncErrorOf.h"

#include <gtest/gtest.h>

namespace quorvel::test {

SyncError syncErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const SyncError& error) {
    return error;
  }
  // Records the failure without leaving the function.
  ADD_FAILURE() << "no SyncError was raised";
  return SyncError::transient("(none)");
}

}  // namespace quorvel::test
