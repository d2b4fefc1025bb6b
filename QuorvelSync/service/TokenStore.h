#pragma once
// TokenStore: where the device token of each service origin is kept. An
// entry is named by accountKey of the origin, so one computer holds one token
// per server. Implementations: KeychainTokenStore (the Secret Service),
// FileTokenStore (files in a private folder) and FallbackTokenStore (the
// first, and the second for the keys the first refuses).

#include <optional>
#include <string>

namespace quorvel {

// The key of a service origin: its host as written, and ":" + port when the
// port is written; the whole text when the URL has no host.
std::string accountKey(const std::string& url);

class TokenStore {
 public:
  virtual ~TokenStore() = default;

  // The token of that origin, or none. Every operation raises SyncError::keyStore.
  virtual std::optional<std::string> token(const std::string& url) = 0;
  // Stores or replaces the token of that origin.
  virtual void save(const std::string& token, const std::string& url) = 0;
  // Removes the token of that origin; removing one that is not there succeeds.
  virtual void remove(const std::string& url) = 0;
  // The token as stored right now, past anything kept in memory.
  virtual std::optional<std::string> storedToken(const std::string& url) { return token(url); }
};

}  // namespace quorvel
