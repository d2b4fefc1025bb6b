#include "engine/FileFate.h"

namespace quorvel {

namespace {

struct Words {
  FileFate fate;
  std::string_view key;
  std::string_view words;
};

constexpr std::array<Words, allFileFates.size()> kWords{{
    {FileFate::inLibrary, "inLibrary", "in the library"},
    {FileFate::waiting, "waiting", "waiting to be sent"},
    {FileFate::refused, "refused", "refused by the library"},
    {FileFate::deletedThere, "deletedThere", "deleted in the library"},
    {FileFate::leftOut, "leftOut", "left out by .quorvelignore"},
    {FileFate::notMedia, "notMedia", "not photos or videos Quorvel takes"},
    {FileFate::hiddenOrSystem, "hiddenOrSystem", "hidden, or system folders"},
    {FileFate::beforeStart, "beforeStart", "from before the folder was confirmed"},
    {FileFate::unreadable, "unreadable", "cannot be read"},
    {FileFate::changedSinceRead, "changedSinceRead", "changed since read"},
    {FileFate::notReadYet, "notReadYet", "not read yet"},
    {FileFate::folderWaits, "folderWaits", "the folder waits for confirmation"},
}};

const Words& wordsOf(FileFate fate) {
  for (const auto& words : kWords) {
    if (words.fate == fate) return words;
  }
  return kWords.front();
}

}  // namespace

std::string_view fateKey(FileFate fate) { return wordsOf(fate).key; }

std::string_view fateWords(FileFate fate) { return wordsOf(fate).words; }

bool leftOutOnPurpose(FileFate fate) {
  return fate == FileFate::leftOut || fate == FileFate::notMedia || fate == FileFate::hiddenOrSystem ||
         fate == FileFate::beforeStart;
}

FileFate fateOfRecorded(const std::optional<RecordedFile>& row, int64_t size, double mtime) {
  if (!row) return FileFate::notReadYet;
  const bool sameStamps = row->size == size && row->mtime == mtime;
  if (!row->sha256) return FileFate::notReadYet;
  if (!sameStamps) return FileFate::changedSinceRead;
  switch (row->state.value_or(ContentState::pending)) {
    case ContentState::done: return FileFate::inLibrary;
    case ContentState::pending:
    case ContentState::failed: return FileFate::waiting;
    case ContentState::refused: return FileFate::refused;
    case ContentState::deletedThere: return FileFate::deletedThere;
  }
  return FileFate::waiting;
}

}  // namespace quorvel
