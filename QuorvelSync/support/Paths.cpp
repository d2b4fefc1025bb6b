/*
 * Finds the home folder, creates folder chains and takes paths apart as plain strings.
 * makeDirectories climbs with parentPath to the first folder that exists and creates the missing
 * ones on the way back down.
 */
#include "support/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvel {

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

void makeDirectories(const std::string& path, mode_t mode) {
  namespace fs = std::filesystem;
  if (path.empty()) return;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return;
  const std::string parent = parentPath(path);
  if (!parent.empty() && parent != path) makeDirectories(parent, mode);
  // EEXIST passes because another process may create the folder after the check above; the test
  // below still rejects a plain file of that name.
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
    throw fs::filesystem_error("cannot create folder", path, std::error_code(errno, std::generic_category()));
  }
  if (!fs::is_directory(path, ec)) {
    throw fs::filesystem_error("cannot create folder", path, std::make_error_code(std::errc::not_a_directory));
  }
}

std::string shortPath(const std::string& path) {
  const std::string home = homeDirectory();
  // The added "/" keeps a home of /home/a from matching /home/ab; a home of "/" is not shortened.
  if (home.size() > 1 && (path == home || path.starts_with(home + "/"))) return "~" + path.substr(home.size());
  return path;
}

std::string parentPath(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return trimmed.substr(0, slash);
}

}  // namespace quorvel
