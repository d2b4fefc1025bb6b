/*
 * Sends lines to syslog on the caller's thread and queues them for a detached thread that appends
 * them to the log file. info() makes the text printable and posts it; run() takes the oldest line,
 * writes it through append() with the mutex released, then counts it in done_. flush() compares
 * that count with posted_. The mutex guards the queue, the file name and both counts.
 */
#include "Log.h"

#include <sys/stat.h>
#include <syslog.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <thread>
#include <utility>

#include "support/Paths.h"
#include "support/Text.h"
#include "support/ThreadSafety.h"
#include "support/Threads.h"

namespace quorvel::Log {

namespace {

// One writer thread for the whole process. It is never torn down: lines
// logged while the process ends still find it, and flush() empties it first.
class Writer {
 public:
  Writer() : file_(defaultFile()) {
    openlog("quorvel", LOG_PID, LOG_USER);
    std::thread([this] { run(); }).detach();
  }

  void post(std::string text) EXCLUDES(mutex_) {
    Lock hold(mutex_);
    lines_.push_back(std::move(text));
    ++posted_;
    wake_.notify_all();
  }

  void flush() EXCLUDES(mutex_) {
    Lock hold(mutex_);
    // Fixed on entry, so lines posted during the wait do not prolong it: with 7 posted and 5 done,
    // flush() returns after the seventh.
    const unsigned long long target = posted_;
    written_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return done_ >= target; });
  }

  std::string use(const std::string& path) EXCLUDES(mutex_) {
    Lock hold(mutex_);
    // The path is looked up as a line is taken from the queue, so lines still queued go to the new
    // file; call flush() first to keep them in the old one.
    return std::exchange(file_, path);
  }

 private:
  void run() EXCLUDES(mutex_) {
    nameThisThread("app.quorvel.log");
    Lock hold(mutex_);
    for (;;) {
      wake_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return !lines_.empty(); });
      const std::string text = std::move(lines_.front());
      lines_.pop_front();
      // Copied under the mutex, because use() may replace file_ during the unlocked write.
      const std::string path = file_;
      hold.unlock();
      append(path, text);
      hold.lock();
      // Counted only after append() returns, so that flush() cannot end while the line is still
      // being written.
      ++done_;
      written_.notify_all();
    }
  }

  Mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::deque<std::string> lines_ GUARDED_BY(mutex_);
  std::string file_ GUARDED_BY(mutex_);
  unsigned long long posted_ GUARDED_BY(mutex_) = 0;
  unsigned long long done_ GUARDED_BY(mutex_) = 0;
};

Writer& writer() {
  static Writer* instance = new Writer();
  return *instance;
}

}  // namespace

std::string defaultFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string base = state && *state ? state : homeDirectory() + "/.local/state";
  return base + "/Quorvel/Quorvel.log";
}

std::string useFile(const std::string& path) { return writer().use(path); }

std::string rotatedName(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot in a folder name is no extension: /a.b/log becomes /a.b/log.1.log, while /a/x.log
  // becomes /a/x.1.log.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".1.log";
  return path.substr(0, dot) + ".1.log";
}

std::string stamp() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local {};
  localtime_r(&now.tv_sec, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  char zone[48];
  const long offset = local.tm_gmtoff;
  if (offset == 0) {
    std::snprintf(zone, sizeof zone, "Z");
  } else {
    // The sign is set apart so that the division works on a positive number: -12600 seconds give
    // 210 minutes and "-03:30".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s.%03ld%s", date, now.tv_nsec / 1'000'000, zone);
  return text;
}

void append(const std::string& path, const std::string& text) {
  const std::string line = stamp() + "  " + text + "\n";
  try {
    makeDirectories(parentPath(path), 0700);
  } catch (const std::exception&) {
    // An unwritable log folder: the line is in the system log only.
  }
  struct stat info {};
  // Tested before writing, so the line that crosses the limit stays and the next one moves the
  // file. The earlier rotated file is replaced: one is kept at most.
  if (::stat(path.c_str(), &info) == 0 && info.st_size > rotateAbove) {
    const std::string rotated = rotatedName(path);
    std::remove(rotated.c_str());
    std::rename(path.c_str(), rotated.c_str());
  }
  // "a" appends, and "e" keeps the descriptor from being inherited by programs the app starts.
  if (std::FILE* file = std::fopen(path.c_str(), "ae")) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

void info(const std::string& line) {
  try {
    // Paths and answers from outside may hold control characters: a file
    // name must not be able to forge a line of its own.
    const std::string text = printable(line);
    // The first call opens the system log with the app's identifier, so it must come before
    // syslog().
    Writer& instance = writer();
    // Passed as an argument and not as the format, so a percent sign in a file name is harmless.
    syslog(LOG_INFO, "%s", text.c_str());
    instance.post(text);
  } catch (const std::exception& error) {
    // Out of memory or threads: the line is lost, and that is all.
    syslog(LOG_WARNING, "a log line was lost: %s", error.what());
  }
}

LogFunction function() {
  return [](const std::string& line) { info(line); };
}

void flush() { writer().flush(); }

}  // namespace quorvel::Log
