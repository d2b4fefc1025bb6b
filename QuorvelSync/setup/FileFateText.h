#pragma once
// FileFateText: a FileFate in plain words, as `quorvel-sync why` says it —
// one paragraph that names the path, says what becomes of it and why, and
// what the user can do about it when anything.
//
// Paths are shown short (~ for the home folder) and times in local time to
// the minute; the text is not yet made printable (the caller does that) and
// ends without a line break. A function of plain values: callable from any thread.

#include <string>

#include "setup/FileFate.h"

namespace quorvel::FileFateText {

std::string describe(const FileFate& fate);

}  // namespace quorvel::FileFateText
