/*
 * Keeps the recorded files of one folder as small rows that point into a single text buffer. Rows
 * are added first, then sorted once by seal(), and only then can find() search them. The walk can
 * change a row through the pointer find() returns, and forEach() passes on the rows with those
 * changes.
 */
#include "folders/KnownFiles.h"

#include <algorithm>

namespace quorvel {

// The root folder itself is kept as "", so that its paths keep their one "/".
KnownFiles::KnownFiles(std::string root) : root_(root == "/" ? std::string() : std::move(root)) {}

std::string_view KnownFiles::below(std::string_view path) const {
  // With root "/a", "/a/b.jpg" gives "/b.jpg", while "/a", "/a/" and "/ab/c" give nothing.
  if (path.size() <= root_.size() + 1 || !path.starts_with(root_) || path[root_.size()] != '/') return {};
  return path.substr(root_.size());
}

void KnownFiles::add(std::string_view path, int64_t size, double mtime, bool hashed) {
  const std::string_view rest = below(path);
  const std::string_view kept = rest.empty() ? path : rest;
  // Stores an offset, not a view, since names_ may move as it grows.
  rows_.push_back(Row{names_.size(), static_cast<uint32_t>(kept.size()), rest.empty(), File{size, mtime, hashed}});
  names_.append(kept);
}

// Rows below the root first, then by name.
bool KnownFiles::before(const Row& a, std::string_view aName, bool bOutside, std::string_view bName) {
  return a.outside != bOutside ? bOutside : aName < bName;
}

void KnownFiles::seal() {
  std::sort(rows_.begin(), rows_.end(),
            [this](const Row& a, const Row& b) { return before(a, name(a), b.outside, name(b)); });
}

KnownFiles::File* KnownFiles::find(std::string_view path) {
  const std::string_view rest = below(path);
  if (rest.empty()) return nullptr;
  const auto found = std::lower_bound(rows_.begin(), rows_.end(), rest, [this](const Row& row, std::string_view key) {
    return before(row, name(row), false, key);
  });
  // lower_bound gives the first row not before the key, which may be another name.
  return found != rows_.end() && !found->outside && name(*found) == rest ? &found->file : nullptr;
}

void KnownFiles::forEach(const std::function<void(const std::string& path, const File& file)>& visit) const {
  std::string path;
  for (const auto& row : rows_) {
    path.assign(row.outside ? std::string_view() : std::string_view(root_));
    path.append(name(row));
    visit(path, row.file);
  }
}

}  // namespace quorvel
