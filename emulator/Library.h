#pragma once
// Library: the emulated service's data — device codes and tokens, and the
// photo library with its media, uploads in progress and their stored bytes.
// Everything is kept under one data folder (state.sqlite plus files) so that a
// restarted emulator knows what it had. Thread-safe: one lock around the data,
// never held while bytes are hashed or copied.

#include <nlohmann/json.hpp>
#include <openssl/types.h>

#include "LibraryStore.h"
#include "ThreadSafety.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace emulator {

struct Device {
  std::string deviceCode;
  std::string userCode;
  std::string name;
  std::string status;  // "pending", "approved", "denied"
  std::string token;   // set when approved
  double expiresAt = 0;
};

struct Media {
  std::string sha256;
  std::string mediaId;
  int64_t bytes = 0;
  std::string mime;
  std::string name;
  std::string state;  // "uploading", "stored", "forgotten"
  std::string uploadId;  // multipart uploads only
  int64_t partBytes = 0;
  int64_t partCount = 0;
  double storedAt = 0;  // when its bytes arrived (or it was seeded); 0 while uploading
  int64_t lastModified = 0;  // the file's time as offered in prepare, milliseconds since 1970; 0 when none was sent
};

// What prepare decided for one offered file.
struct Offer {
  std::string status;  // "upload", "duplicate", "forgotten", "invalid"
  Media media;
};

class Library {
 public:
  Library(std::string dataDir, int64_t multipartAbove, int64_t partBytes);

  // --- Devices and tokens ---
  Device startDevice(const std::string& name, double lifetimeSeconds, bool approved) EXCLUDES(mutex_);
  // The device of a code still known, or none (unknown, expired or already claimed).
  std::optional<Device> claim(const std::string& deviceCode) EXCLUDES(mutex_);
  bool decide(const std::string& userCode, bool approve) EXCLUDES(mutex_);
  std::vector<Device> pendingDevices() EXCLUDES(mutex_);
  bool tokenValid(const std::string& token) EXCLUDES(mutex_);
  void revoke(const std::string& token) EXCLUDES(mutex_);

  // --- Media ---
  // The most parts an upload is planned in, as in S3: a larger file is "invalid".
  static constexpr int64_t mostParts = 10000;
  // `lastModified` as the client sent it (milliseconds since 1970), 0 when it sent none.
  Offer offer(const std::string& sha256, int64_t bytes, const std::string& mime, const std::string& name,
              int64_t lastModified, bool includeForgotten) EXCLUDES(mutex_);
  std::optional<Media> mediaByDigest(const std::string& sha256) EXCLUDES(mutex_);
  std::optional<Media> mediaById(const std::string& mediaId) EXCLUDES(mutex_);
  std::optional<Media> mediaByUpload(const std::string& uploadId) EXCLUDES(mutex_);
  // Checks the uploaded bytes of a media item against its digest and stores
  // them; for a multipart upload first joins `parts` (number -> ETag). Returns
  // "queued" or why not.
  std::string complete(const std::string& mediaId, const std::optional<std::map<int64_t, std::string>>& parts)
      EXCLUDES(mutex_);
  bool forget(const std::string& sha256) EXCLUDES(mutex_);
  // Loses a content it holds, bytes and record, as a damaged store would:
  // prepare answers "upload" for it again. False when it holds no such content.
  bool lose(const std::string& sha256) EXCLUDES(mutex_);
  // Records contents as already in the library, without their bytes: a
  // library that holds an archive before a benchmark starts. Returns how many
  // were new; invalid entries are skipped.
  int64_t seed(const nlohmann::json& items) EXCLUDES(mutex_);
  nlohmann::json listMedia() EXCLUDES(mutex_);

  // --- Files ---
  // Remembers the SHA-256 of bytes received whole at `path`, so that completing
  // the upload need not read them again (the emulator must never be what a
  // benchmark measures). Forgotten at completion; after a restart, read again.
  void noteReceived(const std::string& path, const std::string& sha256) EXCLUDES(mutex_);
  std::string singleUploadPath(const std::string& mediaId) const;
  std::string partPath(const std::string& uploadId, int64_t partNumber) const;
  std::string mediaPath(const std::string& sha256) const;
  const std::string& signingSecret() const { return secret_; }

  ~Library();

  static bool isDigest(const std::string& text);
  static bool isOwnId(const std::string& text);  // an id this emulator made

 private:
  // The digest noted for `path` (and forgets it), or the digest of the file read again.
  std::string receivedDigest(const std::string& path) EXCLUDES(mutex_);
  void load() EXCLUDES(mutex_);
  void importJson(const std::string& path);
  void keep(const Device& device);  // writes one row of the state file
  void keep(const Media& media);
  std::string newId(const char* prefix);
  std::shared_ptr<Mutex> completionLock(const std::string& mediaId) EXCLUDES(mutex_);

  const std::string dataDir_;
  const int64_t multipartAbove_;
  const int64_t partBytes_;
  std::string secret_;

  Mutex mutex_;
  std::map<std::string, Device> devices_ GUARDED_BY(mutex_);      // by device code
  std::map<std::string, std::string> tokens_ GUARDED_BY(mutex_);  // token -> user id
  std::map<std::string, Media> media_ GUARDED_BY(mutex_);         // by digest
  std::map<std::string, std::shared_ptr<Mutex>> completing_ GUARDED_BY(mutex_);  // by media id
  std::map<std::string, std::string> received_ GUARDED_BY(mutex_);  // path -> SHA-256 of what arrived there
  std::unique_ptr<LibraryStore> store_;  // each change is written as it happens
};

// Bytes as lower-case hexadecimal.
std::string hexOf(const unsigned char* bytes, size_t count);

// A whole number of a request that fits int64_t; none for anything else (a
// fraction, 1e300, text), read without a conversion that could overflow.
std::optional<int64_t> wholeNumber(const nlohmann::json& value);

// A SHA-256 taken piece by piece.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void add(const char* data, size_t length);
  // The digest of everything added, in lower-case hex; ends the digest.
  std::string hex();

 private:
  EVP_MD_CTX* context_;
};

// The SHA-256 of a file's bytes in lower-case hex ("" when it cannot be read).
std::string fileSha256(const std::string& path);

}  // namespace emulator
