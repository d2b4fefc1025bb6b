/*
 * Makes a uniquely named folder that lives as long as its object, and gives tests small helpers to
 * write, read and look for files.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel::test {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& base) {
  std::error_code ec;
  const fs::path under = !base.empty() && fs::is_directory(base, ec) ? fs::path(base) : fs::temp_directory_path();
  std::string pattern = (under / "quorvel-test-XXXXXX").string();
  // mkdtemp replaces the six X's inside the string itself, so pattern holds the real name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore permissions that a test took away, so that everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Done before the iterator advances, because advancing is what opens this folder. Links are
    // left out since is_directory follows them, and the change would land on a target perhaps
    // outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace quorvel::test
