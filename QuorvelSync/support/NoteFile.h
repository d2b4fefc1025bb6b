#pragma once
// NoteFile: what a program that runs again and again (the command-line tool)
// says only once per state folder — a notice that holds until something
// changes. A note file marks that it was said; removing it lets the notice be
// said again.

#include <string>

namespace quorvel::NoteFile {

// True the first time for `path`, which is then made; false while it exists.
// Two processes asking at once: one of them gets true. A note that cannot be
// made at all (an unwritable folder) gives true: better said again than never.
bool firstTime(const std::string& path);
// Lets the notice of `path` be said again.
void forget(const std::string& path);

}  // namespace quorvel::NoteFile
