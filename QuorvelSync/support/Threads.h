#pragma once
// Thread helpers: names and priorities as the system shows them.

#include <string>

namespace quorvel {

// Names the calling thread. Linux keeps 15 characters of a thread's name, so a
// longer label in the product's reverse-domain form loses its "app.quorvel."
// for "q." ("app.quorvel.sync.fsevents" shows as "q.sync.fsevents"); any other
// long label is cut.
void nameThisThread(const std::string& label);

// Lowers the calling thread's scheduling priority (nice 10), for background
// work that must not compete with the user's.
void lowerThisThreadsPriority();

}  // namespace quorvel
