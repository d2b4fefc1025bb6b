#include "LogSink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/Clock.h"
#include "support/LogFunction.h"
#include "support/Text.h"

namespace quorvel::cli {

namespace {

const char* priorityOf(LogLevel level) {
  switch (level) {
    case LogLevel::error: return "<3>";
    case LogLevel::warning: return "<4>";
    case LogLevel::info: break;
  }
  return "<6>";
}

}  // namespace

bool LogSink::stderrIsJournal() {
  const char* named = std::getenv("JOURNAL_STREAM");
  if (!named) return false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char end = 0;
  if (std::sscanf(named, "%llu:%llu%c", &device, &inode, &end) != 2) return false;
  struct stat stream {};
  if (::fstat(STDERR_FILENO, &stream) != 0) return false;
  return stream.st_dev == device && stream.st_ino == inode;
}

std::string LogSink::format(std::string_view line, double now) const {
  if (journal_) return priorityOf(levelOf(line)) + printable(withoutLevel(line));
  return localTime(now, "%Y-%m-%d %H:%M:%S") + " " + printable(line);
}

}  // namespace quorvel::cli
