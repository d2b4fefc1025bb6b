#pragma once
// FileTokenStore: one file per service origin in a private folder (0700),
// named "token-" + the origin's key with ":" written "_", holding the token's
// bytes with permissions 0600. A save replaces the file atomically, so a
// reader sees the old or the new token, never a part. Used where no Secret
// Service answers, and for the keys one refuses (FallbackTokenStore). No
// state in memory; safe from any thread.
//
// A key is trusted only from what is the user's own (support/Ownership): the
// folder, and the file itself, opened without following a link and checked
// on what was opened. A key someone else could have put there would send the
// user's photos to their account.

#include <optional>
#include <string>

#include "service/TokenStore.h"

namespace quorvel {

class FileTokenStore : public TokenStore {
 public:
  explicit FileTokenStore(std::string directory) : directory_(std::move(directory)) {}

  // A missing or unreadable file, or anything but a plain file, is no token.
  // Raises SyncError::keyStore (its text one line naming the path and the
  // fix) when the folder or the file is not the user's own, or the file is a
  // symbolic link.
  std::optional<std::string> token(const std::string& url) override;
  // Raises SyncError::keyStore naming the file or folder that could not be
  // written, or the folder that is not the user's own.
  void save(const std::string& token, const std::string& url) override;
  // Never raises.
  void remove(const std::string& url) override;

  // The path of the file that holds the token of `url`.
  std::string pathFor(const std::string& url) const;
  const std::string& directory() const { return directory_; }
  // Why the folder is not the user's own, in one line; none when it is (or is not there yet).
  std::optional<std::string> folderRefusal() const;

 private:
  std::string directory_;
};

}  // namespace quorvel
