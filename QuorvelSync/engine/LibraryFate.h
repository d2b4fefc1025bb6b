#pragma once
// LibraryFate: where one file of a watched folder stands with the library,
// as a verification counts it — in the library, on its way there, kept from
// it for a reason, or left out on purpose — in the words the commands use for
// it, and how the state's row of a photo or video tells it. Plain values and
// functions of them: safe from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/Records.h"

namespace quorvel {

enum class LibraryFate {
  inLibrary,         // the library holds its content
  waiting,           // read; its content not sent yet, or to be sent again
  refused,           // the library refused its content
  deletedThere,      // its content was deleted in the library: not sent again unasked
  leftOut,           // a .quorvelignore leaves it out
  notMedia,          // not a photo or video Quorvel takes
  hiddenOrSystem,    // a hidden photo or video or folder, or a system folder (@eaDir, #recycle…)
  beforeStart,       // arrived before its folder was confirmed "from now on"
  unreadable,        // its bytes cannot be read
  changedSinceRead,  // changed since it was read: read again at the next pass
  notReadYet,        // new, or still being written: read at a later pass
  folderWaits,       // its folder waits for confirmation
};

// Every fate, in the order a summary lists them.
inline constexpr std::array<LibraryFate, 12> allLibraryFates{
    LibraryFate::inLibrary,  LibraryFate::waiting,          LibraryFate::refused,        LibraryFate::deletedThere,
    LibraryFate::leftOut,    LibraryFate::notMedia,         LibraryFate::hiddenOrSystem, LibraryFate::beforeStart,
    LibraryFate::unreadable, LibraryFate::changedSinceRead, LibraryFate::notReadYet,     LibraryFate::folderWaits,
};

// The fate's name for scripts ("inLibrary", "waiting", "leftOut"…).
std::string_view fateKey(LibraryFate fate);
// The fate in the words of a sentence: "in the library", "waiting to be sent".
std::string_view fateWords(LibraryFate fate);
// Whether the file is kept out of the library on purpose (the user's rules,
// or what Quorvel never sends), rather than not there yet or held back.
bool leftOutOnPurpose(LibraryFate fate);

// The fate of a photo or video of `size` bytes modified at `mtime` as its
// row in the state tells it (none: no row). A row without a digest or with
// other stamps tells of a file not read yet or changed since; one with a
// digest tells where its content stands (pending and failed contents are
// waiting). That the library still holds a content recorded as sent, and
// that a file without a digest cannot be read, the row cannot tell.
LibraryFate fateOfRecorded(const std::optional<RecordedFile>& row, int64_t size, double mtime);

}  // namespace quorvel
