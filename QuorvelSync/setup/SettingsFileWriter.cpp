#include "setup/SettingsFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "setup/SettingsFile.h"
#include "state/SyncError.h"
#include "support/Paths.h"
#include "support/ReplaceFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

// How long QSettings takes a lock to be abandoned, and how long we wait for one.
constexpr time_t kStaleSeconds = 30;
constexpr auto kLockWait = 5s;

SyncError cannotWrite(const std::string& path, int error) {
  return SyncError::state("cannot write " + path + ": " + std::strerror(error));
}

std::string hostName() {
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// The program's name as Qt reads it for another process: the file name of its executable.
std::string programName() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "quorvel-sync" : exe.filename().string();
}

// Whether the lock file was left behind: older than QSettings allows, or
// made on this computer by a process that is gone — and held by no one.
bool abandoned(const std::string& lockPath) {
  struct stat status {};
  if (::stat(lockPath.c_str(), &status) != 0) return errno == ENOENT;
  std::ifstream file(lockPath);
  std::string pid, program, host;
  std::getline(file, pid);
  std::getline(file, program);
  std::getline(file, host);
  const bool old = std::time(nullptr) - status.st_mtime > kStaleSeconds;
  const bool gone = host == hostName() && !pid.empty() && ::kill(std::atoi(pid.c_str()), 0) != 0 && errno == ESRCH;
  if (!old && !gone) return false;
  // Qt keeps an flock on the lock file it holds: one we cannot take is alive.
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// QLockFile's lock on `path`: "path.lock", made exclusively, naming its holder.
class LockFile {
 public:
  explicit LockFile(std::string path) : path_(std::move(path)) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while ((fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) < 0) {
      if (errno != EEXIST) throw cannotWrite(path_, errno);
      if (abandoned(path_)) {
        ::unlink(path_.c_str());
        continue;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        throw SyncError::state(path_ + " is held by another program that writes the settings");
      }
      std::this_thread::sleep_for(50ms);
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);
    const std::string holder = std::to_string(::getpid()) + "\n" + programName() + "\n" + hostName() + "\n";
    if (::write(fd_, holder.data(), holder.size()) != static_cast<ssize_t>(holder.size())) {
      // The lock holds without its text; another writer only waits longer to take it over.
    }
  }
  ~LockFile() {
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

std::vector<std::string> physicalLines(std::string_view contents) {
  std::vector<std::string> lines;
  std::istringstream stream{std::string(contents)};
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool continues(const std::string& line) {
  size_t backslashes = 0;
  while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The key a line sets, when it sets one.
std::optional<std::string> keyOf(const std::string& line) {
  const std::string text = trimmed(line);
  if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[') return std::nullopt;
  const auto equals = text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return SettingsFile::unescapeKey(trimmed(text.substr(0, equals)));
}

std::string readAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (errno == ENOENT) return {};
    throw SyncError::state("cannot read " + path + ": " + std::strerror(errno));
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace

std::string SettingsFileWriter::encode(std::string_view text) {
  std::string out = text.starts_with('@') ? "@" : "";
  bool quotes = false;
  bool hexBefore = false;  // a hex digit after a \x escape would be read as part of it
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ';' || c == ',' || c == '=') quotes = true;
    if (hexBefore && std::isxdigit(byte)) {
      out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
      continue;
    }
    hexBefore = false;
    static constexpr std::string_view special = "\a\b\f\n\r\t\v\"\\";
    static constexpr std::string_view written = "abfnrtv\"\\";
    if (const auto at = special.find(c); at != std::string_view::npos) {
      out += std::string("\\") + written[at];
    } else if (byte < 0x20 || byte == 0x7f) {
      out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
      hexBefore = true;
    } else {
      out += c;  // UTF-8 as it stands, as QSettings writes it
    }
  }
  if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = "\"" + out + "\"";
  return out;
}

std::string SettingsFileWriter::withValue(std::string_view contents, const std::string& key,
                                          const std::optional<std::string>& value) {
  const std::vector<std::string> lines = physicalLines(contents);
  std::vector<std::string> out;
  std::string section;
  bool topLevelSeen = false;   // a [General] header, or keys before any header
  std::optional<size_t> endOfTopLevel;  // where a new key of the top level goes in `out`
  bool written = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string text = trimmed(lines[i]);
    if (!text.empty() && text[0] == '[') {
      section = SettingsFile::unescapeKey(text.substr(1, text.find(']') - 1));
      if (section == "General") topLevelSeen = true;
      out.push_back(lines[i]);
      continue;
    }
    const bool topLevel = section.empty() || section == "General";
    size_t last = i;  // the key's value may go on over lines ending in a backslash
    while (last + 1 < lines.size() && continues(lines[last])) ++last;
    if (topLevel && keyOf(lines[i]) == key) {
      if (!written && value) out.push_back(key + "=" + *value);
      written = true;
      i = last;
      continue;
    }
    for (size_t j = i; j <= last; ++j) out.push_back(lines[j]);
    if (topLevel && !text.empty()) {
      topLevelSeen = true;
      endOfTopLevel = out.size();
    }
    i = last;
  }
  if (!written && value) {
    const std::string line = key + "=" + *value;
    if (topLevelSeen && endOfTopLevel) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(*endOfTopLevel), line);
    } else if (topLevelSeen) {
      // A [General] header with nothing under it yet.
      for (size_t at = 0; at < out.size(); ++at) {
        if (trimmed(out[at]) == "[General]") {
          out.insert(out.begin() + static_cast<std::ptrdiff_t>(at) + 1, line);
          break;
        }
      }
    } else {
      std::vector<std::string> head{"[General]", line};
      if (!out.empty()) head.emplace_back();
      out.insert(out.begin(), head.begin(), head.end());
    }
  }
  std::string joined;
  for (const auto& line : out) joined += line + "\n";
  return joined;
}

void SettingsFileWriter::set(const std::string& path, const std::string& key, const std::string& text) {
  change(path, key, encode(text));
}

void SettingsFileWriter::remove(const std::string& path, const std::string& key) { change(path, key, std::nullopt); }

void SettingsFileWriter::change(const std::string& path, const std::string& key,
                                const std::optional<std::string>& value) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    try {
      makeDirectories(path.substr(0, slash), 0700);
    } catch (const std::filesystem::filesystem_error& error) {
      throw cannotWrite(error.path1().string(), error.code().value());
    }
  }
  const LockFile lock(path + ".lock");
  const std::string contents = withValue(readAll(path), key, value);
  struct stat status {};
  const mode_t mode = ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0644;
  if (const auto failure = replaceFile(path, contents, mode)) throw cannotWrite(failure->path, failure->error);
  // The umask made the new file; an existing one keeps what it had.
  ::chmod(path.c_str(), mode);
}

}  // namespace quorvel
