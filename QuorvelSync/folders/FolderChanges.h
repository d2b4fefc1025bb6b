#pragma once
// FolderChanges: what changed under one watched folder since the last pass,
// and so what the next pass reads of it: the whole tree, or only some of its
// folders — each listed alone (the files directly in it), or read with every
// folder below it (one that is new or was moved in). Paths are as the
// watcher saw them below the watched folder as stored; a pass never trusts
// them as paths but opens each beneath the watched folder again.
//
// Past kMostFolders folders at once, one walk of the tree costs less than
// the folders one by one: the changes become the whole tree.
//
// A plain value; not to be shared between threads without a lock.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvel {

struct FolderChanges {
  static constexpr size_t kMostFolders = 1'000;

  bool whole = false;              // read the whole tree (the rest is then empty)
  std::set<std::string> listed;    // folders whose own files changed
  std::set<std::string> trees;     // folders new or moved in, read with all below them

  static FolderChanges everything() { return FolderChanges{true, {}, {}}; }

  void addListed(const std::string& folder);
  void addTree(const std::string& folder);
  // Takes in what `other` says changed too.
  void add(const FolderChanges& other);
  bool empty() const { return !whole && listed.empty() && trees.empty(); }

  bool operator==(const FolderChanges&) const = default;

 private:
  // Past the bound: the whole tree.
  void bound();
};

// What changed under each watched folder, by the folder as stored.
using ChangedFolders = std::map<std::string, FolderChanges>;

// Each of `folders` to be read whole.
ChangedFolders wholeFolders(const std::vector<std::string>& folders);

}  // namespace quorvel
