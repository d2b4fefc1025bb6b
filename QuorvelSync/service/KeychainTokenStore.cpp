/*
 * Keeps tokens as libsecret items behind a cache keyed by accountKey. Public operations take the
 * lock and then use removeItem and write, which expect it to be held. The cache changes to a new
 * value only after the keyring call has succeeded, so a failed call is never remembered as a
 * result.
 */
#include "service/KeychainTokenStore.h"

#include <libsecret/secret.h>

#include "state/SyncError.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

const SecretSchema* schema() {
  static const SecretSchema value = {
      "app.quorvel.mac",
      // Items are found by service and account alone, whoever wrote them.
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &value;
}

// Takes ownership of a GError and makes the key store's error of it. The
// message, domain and code are for the log: a dismissed prompt
// (g-io-error-quark 19) reads apart from a locked collection
// (secret-error 2) or a missing one.
SyncError failure(const char* what, GError* error) {
  // The text is copied out before g_error_free releases the message it comes from.
  const std::string detail = std::string(error->message ? error->message : "") + " (" +
                             g_quark_to_string(error->domain) + " " + std::to_string(error->code) + ")";
  g_error_free(error);
  return SyncError::keyStore(std::string("keyring ") + what + " failed: " + detail);
}

}  // namespace

KeychainTokenStore::KeychainTokenStore(std::string service) : service_(std::move(service)) {}

bool KeychainTokenStore::available() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (error) g_error_free(error);
  if (!service) return false;
  g_object_unref(service);
  return true;
}

std::optional<std::string> KeychainTokenStore::token(const std::string& url) {
  const std::string key = accountKey(url);
  Lock hold(lock_);
  // An entry without a value is a hit too: a token found missing is not looked up again until a
  // save or storedToken replaces that entry.
  if (auto cached = cache_.find(key); cached != cache_.end()) return cached->second;

  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", service_.c_str(),
                                                          "account", key.c_str(), nullptr);
  // Throws before the cache is filled, so the next call asks the keyring again.
  if (error) throw failure("read", error);
  std::optional<std::string> token;
  if (value) {
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // Copied by length while value still owns the bytes; the unref below may free them.
    std::string text(bytes ? bytes : "", bytes ? length : 0);
    secret_value_unref(value);
    // Bytes that are not valid UTF-8 count as no token, and are cached as such.
    if (Utf8::isValid(text)) token = std::move(text);
  }
  cache_[key] = token;
  return token;
}

void KeychainTokenStore::save(const std::string& token, const std::string& url) {
  const std::string key = accountKey(url);
  Lock hold(lock_);
  // A write that fails may already have deleted the old item: the cache must not answer it.
  cache_.erase(key);
  write(token, key);
  cache_[key] = token;
}

void KeychainTokenStore::remove(const std::string& url) {
  const std::string key = accountKey(url);
  Lock hold(lock_);
  removeItem(key);
  cache_[key] = std::nullopt;
}

std::optional<std::string> KeychainTokenStore::storedToken(const std::string& url) {
  {
    // The inner block releases the lock before token takes it again, as the lock is not recursive.
    Lock hold(lock_);
    cache_.erase(accountKey(url));
  }
  return token(url);
}

void KeychainTokenStore::adopt(const std::string& url) {
  // Called before the lock is taken, because token locks for itself.
  const auto current = token(url);
  if (!current) return;
  const std::string key = accountKey(url);
  Lock hold(lock_);
  cache_.erase(key);
  write(*current, key);
  cache_[key] = current;
}

void KeychainTokenStore::removeItem(const std::string& key) {
  GError* error = nullptr;
  // Finding no matching item sets no error, so a first save passes through here as well.
  secret_password_clear_sync(schema(), nullptr, &error, "service", service_.c_str(), "account", key.c_str(), nullptr);
  if (error) throw failure("delete", error);
}

void KeychainTokenStore::write(const std::string& token, const std::string& key) {
  // If the removal fails, its exception ends the write before anything new is stored.
  removeItem(key);
  GError* error = nullptr;
  SecretValue* value = secret_value_new(token.data(), static_cast<gssize>(token.size()), "text/plain");
  const std::string label = "Quorvel (" + key + ")";
  secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error,
                                    "service", service_.c_str(), "account", key.c_str(), nullptr);
  // Released before the error check, since the throw would otherwise skip it.
  secret_value_unref(value);
  if (error) throw failure("write", error);
}

}  // namespace quorvel
