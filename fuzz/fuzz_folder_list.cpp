// The list of watched folders beside the state file, as a rebuild reads it
// when the state file cannot be read: anyone who can write the state folder
// may have written it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/FolderListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const quorvel::FolderListFile list("/state/mac-app.sqlite");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto folders = list.parse(text, quorvel::silentLog());
  if (!folders) return 0;
  // What is read back is written again unchanged, every byte of every path.
  const auto again = list.parse(quorvel::FolderListFile::encode(*folders), quorvel::silentLog());
  if (!again || *again != *folders) __builtin_trap();
  return 0;
}
