#pragma once
// Byte counts as a file manager shows sizes: decimal units (1 kB = 1000 bytes).

#include <cstdint>
#include <string>

namespace quorvel {

// "0 bytes", "1 byte", "999 bytes", "12 kB", "1.2 MB", "3.45 GB".
std::string byteCount(int64_t bytes);

}  // namespace quorvel
