#pragma once
// Building folder trees for tests: files with given sizes and times; and a
// look at whether a call left a descriptor open.

#include <string>

namespace quorvel::test {

// Writes `size` bytes (a pattern seeded by `seed`) to `path`, creating folders.
void writeSized(const std::string& path, size_t size, unsigned seed = 1);
// Sets the modification time of `path` to `secondsAgo` before now.
void setAge(const std::string& path, double secondsAgo);
// Sets the modification time of `path` to an absolute time (seconds since 1970).
void setModified(const std::string& path, double time);
// The descriptor the next open gets: the same before and after a call means the call leaked none.
int nextDescriptor();

}  // namespace quorvel::test
