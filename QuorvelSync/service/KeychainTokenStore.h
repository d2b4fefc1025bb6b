#pragma once
// KeychainTokenStore: device tokens in the desktop's Secret Service (GNOME
// Keyring, KWallet) through libsecret: one item per service origin, found by
// the attributes service (the store's service name) and account (the origin's
// key), labelled "Quorvel (key)". The Secret Service has no "this device only"
// protection: its items never leave the computer, and its collections unlock
// with the user's session. A locked collection is unlocked through the
// desktop's prompt, so any operation may wait for the user; a prompt that is
// dismissed or cannot be shown fails it. Every operation raises
// SyncError::keyStore when the Secret Service refuses it.
//
// Thread safety: one lock serialises every operation of an instance and
// guards its cache of what it has read or written (not recursive).

#include <map>
#include <optional>
#include <string>

#include "service/TokenStore.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class KeychainTokenStore : public TokenStore {
 public:
  explicit KeychainTokenStore(std::string service = "app.quorvel.mac");

  std::optional<std::string> token(const std::string& url) EXCLUDES(lock_) override;
  void save(const std::string& token, const std::string& url) EXCLUDES(lock_) override;
  void remove(const std::string& url) EXCLUDES(lock_) override;
  std::optional<std::string> storedToken(const std::string& url) EXCLUDES(lock_) override;

  // Writes the token of that origin again, so that the item is created anew
  // with the current label. Nothing happens when there is no token.
  void adopt(const std::string& url) EXCLUDES(lock_);

  // Whether a Secret Service answers on the session bus.
  static bool available();

  const std::string& service() const { return service_; }

 private:
  void write(const std::string& token, const std::string& key) REQUIRES(lock_);
  void removeItem(const std::string& key) REQUIRES(lock_);

  const std::string service_;
  Mutex lock_;
  std::map<std::string, std::optional<std::string>> cache_ GUARDED_BY(lock_);
};

}  // namespace quorvel
