#include "service/FallbackTokenStore.h"

#include "state/SyncError.h"

namespace quorvel {

FallbackTokenStore::FallbackTokenStore(std::shared_ptr<KeychainTokenStore> keyring,
                                       std::shared_ptr<FileTokenStore> files, LogFunction log)
    : keyring_(std::move(keyring)), files_(std::move(files)), log_(std::move(log)) {}

std::optional<std::string> FallbackTokenStore::token(const std::string& url) {
  if (auto kept = files_->token(url)) return kept;
  return keyring_->token(url);
}

std::optional<std::string> FallbackTokenStore::storedToken(const std::string& url) {
  // The file store holds nothing in memory, so its token is already a fresh read; the keyring
  // needs storedToken to get past its cache.
  if (auto kept = files_->token(url)) return kept;
  return keyring_->storedToken(url);
}

void FallbackTokenStore::save(const std::string& token, const std::string& url) {
  try {
    keyring_->save(token, url);
  } catch (const SyncError& refusal) {
    // Returning here matters: the removal below would delete the file that keepInFile has just
    // written.
    return keepInFile(token, url, refusal);
  }
  // An older token left in a file would be read before the keyring's.
  files_->remove(url);
}

void FallbackTokenStore::keepInFile(const std::string& token, const std::string& url, const SyncError& refusal) {
  const std::string why = "the keyring did not keep the device key of " + accountKey(url) + " (" + refusal.text() + ")";
  try {
    files_->save(token, url);
  } catch (const SyncError& error) {
    log_("!! " + why + ", nor could a file: " + error.text());
    throw;
  }
  log_(why + ": it is kept in " + files_->directory() + " instead, readable by you only");
}

void FallbackTokenStore::remove(const std::string& url) {
  files_->remove(url);
  keyring_->remove(url);
}

void FallbackTokenStore::adopt(const std::string& url) {
  // Returning early also leaves the keyring untouched, so no prompt can come from it.
  if (keptInFile(url)) return;
  keyring_->adopt(url);
}

bool FallbackTokenStore::keptInFile(const std::string& url) { return files_->token(url).has_value(); }

}  // namespace quorvel
