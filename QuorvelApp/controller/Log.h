#pragma once
// Log: the app's one diagnostic channel. Every line of the app and of the
// sync library objects it owns goes to the system log (syslog, identifier
// "quorvel", which journald collects) and to a plain-text file the user can
// send with a report: $XDG_STATE_HOME/Quorvel/Quorvel.log (folder 0700, it
// names the user's files), moved to Quorvel.1.log once above 5,000,000 bytes.
//
// Log::info never blocks its caller on the file and never throws: lines are
// written by one writer thread, in the order of the calls, and a file that
// cannot be written only loses the file's copy of the line.

#include <string>

#include "support/LogFunction.h"

namespace quorvel {

namespace Log {

void info(const std::string& text);
// Log::info as a function for the library objects.
LogFunction function();

// Waits until every line logged so far is in the file (or was dropped).
void flush();

// The log file: the default below unless `useFile` chose another one (tests,
// and the app's launch before its first line). useFile returns the file used until then.
std::string defaultFile();
std::string useFile(const std::string& path);

// The file's size limit: above it, the next line first moves the file aside.
inline constexpr long long rotateAbove = 5'000'000;
// Quorvel.log -> Quorvel.1.log
std::string rotatedName(const std::string& path);
// Appends one stamped line to `path`, rotating first when needed; every
// failure is ignored. What the writer thread does for each line.
void append(const std::string& path, const std::string& text);
// "2025-06-03T14:05:09.123+02:00": local time with milliseconds and the offset.
std::string stamp();

}  // namespace Log

}  // namespace quorvel
