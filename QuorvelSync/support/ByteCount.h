#pragma once
// Byte counts as a file manager shows sizes: decimal units (1 kB = 1000 bytes).

#include <cstdint>
#include <string>

namespace quorvel {

// "0 bytes", "1 byte", "999 bytes", "12.3 kB", "1.2 MB", "3.5 GB", as GLib's g_format_size writes them.
std::string byteCount(int64_t bytes);

}  // namespace quorvel
