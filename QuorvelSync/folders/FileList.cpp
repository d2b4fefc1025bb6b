#include "folders/FileList.h"

#include <stdexcept>

namespace quorvel {

// The root folder itself is kept as "", so that its paths keep their one "/".
FileList::FileList(std::string root) : root_(root == "/" ? std::string() : std::move(root)) {}

void FileList::add(std::string_view path, int64_t size, double mtime, FileId id) {
  if (!(path.size() > root_.size() + 1 && path.starts_with(root_) && path[root_.size()] == '/')) {
    throw std::logic_error("not below the list's root: " + std::string(path));
  }
  names_.append(path.substr(root_.size()));
  entries_.push_back(Entry{names_.size(), size, mtime, id});
}

void FileList::clear() {
  names_.clear();
  entries_.clear();
}

FileList::File FileList::at(size_t index) const {
  const size_t start = index == 0 ? 0 : entries_[index - 1].end;
  const Entry& entry = entries_[index];
  const std::string_view name(names_.data() + start, entry.end - start);
  return File{root_ + std::string(name), entry.size, entry.mtime, entry.id};
}

}  // namespace quorvel
