#pragma once
// FileList: the files a walk found to be read, kept compactly — every path
// below one root, stored once in a shared buffer without the root, with its
// size, its time and which file the walk saw there. A first scan of a large
// archive lists hundreds of thousands of files; one string object per path
// would cost several times their text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/RegularFile.h"

namespace quorvel {

class FileList {
 public:
  struct File {
    std::string path;
    int64_t size;
    double mtime;
    FileId id;
  };

  // `root` without a trailing separator; every path added lies below it.
  explicit FileList(std::string root);

  // Raises std::logic_error for a path that does not lie below the root.
  void add(std::string_view path, int64_t size, double mtime, FileId id);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Empties the list, keeping the room it took for the next files.
  void clear();
  // The file at `index`, with its whole path.
  File at(size_t index) const;

 private:
  struct Entry {
    size_t end;  // where its path ends in names_ (it starts where the one before ends)
    int64_t size;
    double mtime;
    FileId id;
  };
  std::string root_;
  std::string names_;  // the paths with root_ taken off ("/a/b.jpg"), one after another
  std::vector<Entry> entries_;
};

}  // namespace quorvel
