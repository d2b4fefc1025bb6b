#include "engine/LibraryFate.h"

namespace quorvel {

namespace {

struct Words {
  LibraryFate fate;
  std::string_view key;
  std::string_view words;
};

constexpr std::array<Words, allLibraryFates.size()> kWords{{
    {LibraryFate::inLibrary, "inLibrary", "in the library"},
    {LibraryFate::waiting, "waiting", "waiting to be sent"},
    {LibraryFate::refused, "refused", "refused by the library"},
    {LibraryFate::deletedThere, "deletedThere", "deleted in the library"},
    {LibraryFate::leftOut, "leftOut", "left out by .quorvelignore"},
    {LibraryFate::notMedia, "notMedia", "not photos or videos Quorvel takes"},
    {LibraryFate::hiddenOrSystem, "hiddenOrSystem", "hidden, or system folders"},
    {LibraryFate::beforeStart, "beforeStart", "from before the folder was confirmed"},
    {LibraryFate::unreadable, "unreadable", "cannot be read"},
    {LibraryFate::changedSinceRead, "changedSinceRead", "changed since read"},
    {LibraryFate::notReadYet, "notReadYet", "not read yet"},
    {LibraryFate::folderWaits, "folderWaits", "the folder waits for confirmation"},
}};

const Words& wordsOf(LibraryFate fate) {
  for (const auto& words : kWords) {
    if (words.fate == fate) return words;
  }
  return kWords.front();
}

}  // namespace

std::string_view fateKey(LibraryFate fate) { return wordsOf(fate).key; }

std::string_view fateWords(LibraryFate fate) { return wordsOf(fate).words; }

bool leftOutOnPurpose(LibraryFate fate) {
  return fate == LibraryFate::leftOut || fate == LibraryFate::notMedia || fate == LibraryFate::hiddenOrSystem ||
         fate == LibraryFate::beforeStart;
}

LibraryFate fateOfRecorded(const std::optional<RecordedFile>& row, int64_t size, double mtime) {
  if (!row) return LibraryFate::notReadYet;
  const bool sameStamps = row->size == size && row->mtime == mtime;
  if (!row->sha256) return LibraryFate::notReadYet;
  if (!sameStamps) return LibraryFate::changedSinceRead;
  switch (row->state.value_or(ContentState::pending)) {
    case ContentState::done: return LibraryFate::inLibrary;
    case ContentState::pending:
    case ContentState::failed: return LibraryFate::waiting;
    case ContentState::refused: return LibraryFate::refused;
    case ContentState::deletedThere: return LibraryFate::deletedThere;
  }
  return LibraryFate::waiting;
}

}  // namespace quorvel
