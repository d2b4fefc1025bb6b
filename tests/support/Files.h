#pragma once
// Building folder trees for tests: files with given sizes and times.

#include <string>

namespace quorvel::test {

// Writes `size` bytes (a pattern seeded by `seed`) to `path`, creating folders.
void writeSized(const std::string& path, size_t size, unsigned seed = 1);
// Sets the modification time of `path` to `secondsAgo` before now.
void setAge(const std::string& path, double secondsAgo);
// Sets the modification time of `path` to an absolute time (seconds since 1970).
void setModified(const std::string& path, double time);

}  // namespace quorvel::test
