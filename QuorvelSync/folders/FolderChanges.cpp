#include "folders/FolderChanges.h"

namespace quorvel {

void FolderChanges::addListed(const std::string& folder) {
  if (whole) return;
  listed.insert(folder);
  bound();
}

void FolderChanges::addTree(const std::string& folder) {
  if (whole) return;
  trees.insert(folder);
  bound();
}

void FolderChanges::add(const FolderChanges& other) {
  if (whole) return;
  if (other.whole) {
    *this = everything();
    return;
  }
  listed.insert(other.listed.begin(), other.listed.end());
  trees.insert(other.trees.begin(), other.trees.end());
  bound();
}

void FolderChanges::bound() {
  if (listed.size() + trees.size() > kMostFolders) *this = everything();
}

ChangedFolders wholeFolders(const std::vector<std::string>& folders) {
  ChangedFolders changes;
  for (const auto& folder : folders) changes[folder] = FolderChanges::everything();
  return changes;
}

}  // namespace quorvel
