#pragma once
// KnownFiles: the recorded files of one folder, for a walk to compare with
// what it finds. The paths below the folder sit in one buffer with a sorted
// index into it: a rescan of hundreds of thousands of files builds no string
// per file, and looks each one up by binary search.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class KnownFiles {
 public:
  struct File {
    int64_t size;
    double mtime;
    bool hashed;
    bool visited = false;  // the walk saw it
  };

  // `root` without a trailing separator ("/" for the root folder).
  explicit KnownFiles(std::string root);

  // Adds a row, in any order. A path not below the root (only a state made
  // by hand has one) is kept whole: never found, so forgotten after a walk.
  void add(std::string_view path, int64_t size, double mtime, bool hashed);
  // Makes the rows searchable; after the last add.
  void seal();

  // The row of `path`, or nullptr.
  File* find(std::string_view path);
  // Every row with its whole path.
  void forEach(const std::function<void(const std::string& path, const File& file)>& visit) const;
  size_t size() const { return rows_.size(); }

 private:
  struct Row {
    size_t start;     // in names_
    uint32_t length;
    bool outside;     // the whole path, not below the root
    File file;
  };
  static bool before(const Row& a, std::string_view aName, bool bOutside, std::string_view bName);
  std::string_view below(std::string_view path) const;  // the part after root_, or empty
  std::string_view name(const Row& row) const { return std::string_view(names_).substr(row.start, row.length); }

  std::string root_;
  std::string names_;  // the paths with root_ taken off ("/a/b.jpg"), or whole, one after another
  std::vector<Row> rows_;
};

}  // namespace quorvel
