#pragma once
// Small path helpers shared by the state, the folders and the token stores.

#include <string>
#include <sys/types.h>

namespace quorvel {

// The user's home folder: $HOME, else the password database's entry.
std::string homeDirectory();

// Creates `path` and every missing parent; folders created here get `mode`
// (existing ones are left as they are). Raises std::filesystem::filesystem_error.
void makeDirectories(const std::string& path, mode_t mode);

// `path` as users read it: the home folder written "~" ("~/Pictures").
std::string shortPath(const std::string& path);

// `path` without its last component ("" for a bare name, "/" for a file at the root).
std::string parentPath(const std::string& path);

}  // namespace quorvel
