#include "support/Ownership.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace quorvel::Ownership {

namespace {

// Whether `gid` is the effective user's private group: the user's primary
// group, named after the user, with no other member.
bool isPrivateGroup(gid_t gid) {
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> userBuffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
  passwd user{};
  passwd* foundUser = nullptr;
  if (::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 || !foundUser) {
    return false;
  }
  if (user.pw_gid != gid) return false;
  const long groupHint = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  // A group with many members needs more room than the hint: grown until it fits.
  std::vector<char> groupBuffer(groupHint > 0 ? static_cast<size_t>(groupHint) : 16384);
  group entry{};
  group* found = nullptr;
  int error = 0;
  while ((error = ::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &found)) == ERANGE) {
    groupBuffer.resize(groupBuffer.size() * 2);
  }
  if (error != 0 || !found || std::strcmp(entry.gr_name, user.pw_name) != 0) return false;
  for (char** member = entry.gr_mem; member && *member; ++member) {
    if (std::strcmp(*member, user.pw_name) != 0) return false;
  }
  return true;
}

}  // namespace

std::optional<Problem> problem(const struct stat& info) {
  if (info.st_uid != ::geteuid()) return Problem::ownedByAnother;
  if ((info.st_mode & S_IWOTH) != 0) return Problem::writableByOthers;
  if ((info.st_mode & S_IWGRP) != 0 && !isPrivateGroup(info.st_gid)) return Problem::writableByOthers;
  return std::nullopt;
}

std::string refusal(Problem problem, const std::string& path, const std::string& ownerFix) {
  if (problem == Problem::ownedByAnother) return path + " is owned by another user; " + ownerFix;
  return path + " is writable by others; chmod go-w " + path;
}

std::optional<std::string> refusal(const std::string& path, const std::string& ownerFix) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  const auto found = problem(info);
  if (!found) return std::nullopt;
  return refusal(*found, path, ownerFix);
}

}  // namespace quorvel::Ownership
