#pragma once
// The SyncError a piece of work raises, for tests that compare it whole.

#include <functional>

#include "state/SyncError.h"

namespace quorvel::test {

// Runs `work` and returns the SyncError it raised; records a test failure
// (and returns a placeholder) when it raised none.
SyncError syncErrorOf(const std::function<void()>& work);

}  // namespace quorvel::test
