#pragma once
// Ownership: whether a file or folder whose contents Quorvel trusts (the state
// folder, a token file, the settings file) is the user's own: owned by the
// effective user and writable by no one else. What another user may write
// could hand Quorvel their device key (the user's photos would go to their
// account) or a service address of their choosing. Group write is allowed
// only for the user's private group — the file's group is the user's primary
// group, bears the user's name and lists no other member (Debian's scheme) —
// so that what Quorvel made under a umask of 002 stays the user's own.
//
// The functions may be called from any thread.

#include <sys/stat.h>

#include <optional>
#include <string>

namespace quorvel::Ownership {

enum class Problem {
  ownedByAnother,    // its owner is not the effective user
  writableByOthers,  // others, or a group that is not the user's private one, may write it
};

// What keeps `info` from being the user's own; none when it is.
std::optional<Problem> problem(const struct stat& info);

// One line naming `path`, what is wrong and the fix: "`path` is owned by
// another user; `ownerFix`", or "`path` is writable by others; chmod go-w `path`".
std::string refusal(Problem problem, const std::string& path, const std::string& ownerFix);

// The same for what `path` names, links followed: the line, or none when it
// is the user's own or nothing is there.
std::optional<std::string> refusal(const std::string& path, const std::string& ownerFix);

}  // namespace quorvel::Ownership
