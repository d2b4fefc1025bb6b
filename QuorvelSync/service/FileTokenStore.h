#pragma once
// FileTokenStore: one file per service origin in a private folder (0700),
// named "token-" + the origin's key with ":" written "_", holding the token's
// bytes with permissions 0600. A save replaces the file atomically, so a
// reader sees the old or the new token, never a part. Used where no Secret
// Service answers, and for the keys one refuses (FallbackTokenStore). No
// state in memory; safe from any thread.

#include <string>

#include "service/TokenStore.h"

namespace quorvel {

class FileTokenStore : public TokenStore {
 public:
  explicit FileTokenStore(std::string directory) : directory_(std::move(directory)) {}

  // Never raises: an unreadable or missing file is no token.
  std::optional<std::string> token(const std::string& url) override;
  // Raises SyncError::keyStore naming the file or folder that could not be written.
  void save(const std::string& token, const std::string& url) override;
  // Never raises.
  void remove(const std::string& url) override;

  // The path of the file that holds the token of `url`.
  std::string pathFor(const std::string& url) const;
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

}  // namespace quorvel
