#pragma once
// A temporary folder for one test, removed with everything in it at the end.

#include <string>

namespace quorvel::test {

class TempDir {
 public:
  // Under the system's temporary folder, or under `base` when it is a folder
  // (such as /dev/shm, a folder in memory); the system's folder otherwise.
  explicit TempDir(const std::string& base = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Writes `bytes` to `path`, creating missing folders.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace quorvel::test
