#pragma once
// Thread helpers: names and priorities as the system shows them.

#include <string>

namespace quorvel {

// Names the calling thread. Linux keeps 15 characters of a thread's name, so
// longer labels keep their last 15 (the most specific part).
void nameThisThread(const std::string& label);

// Lowers the calling thread's scheduling priority (nice 10), for background
// work that must not compete with the user's.
void lowerThisThreadsPriority();

}  // namespace quorvel
