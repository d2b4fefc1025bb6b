#include "Library.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace emulator {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The text is twice as long as the byte count asked for. A failing random source throws, so no
// predictable id or token is ever handed out in its place.
std::string randomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("no random bytes");
  }
  return hexOf(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// Needs at least 16 hex digits, as each of the eight letters uses up two. The pair "1f" is 31, and
// 31 % 20 = 11 picks 'P'. The result has the form XXXX-XXXX, and decide compares it exactly, dash
// included.
std::string userCodeFrom(const std::string& hex) {
  static constexpr char kLetters[] = "BCDFGHJKLMNPQRSTVWXZ";
  std::string code;
  for (size_t i = 0; i < 8; ++i) {
    code += kLetters[std::stoi(hex.substr(i * 2, 2), nullptr, 16) % 20];
    if (i == 3) code += '-';
  }
  return code;
}

json toJson(const Device& d) {
  return {{"deviceCode", d.deviceCode}, {"userCode", d.userCode}, {"name", d.name},
          {"status", d.status},         {"token", d.token},       {"expiresAt", d.expiresAt}};
}

// These keys are also the ones load reads back and listMedia gives out, so a key renamed here must
// be renamed there too, and rows already written would still carry the old one.
json toJson(const Media& m) {
  return {{"sha256", m.sha256},       {"mediaId", m.mediaId},     {"bytes", m.bytes},
          {"mime", m.mime},           {"name", m.name},           {"state", m.state},
          {"uploadId", m.uploadId},   {"partBytes", m.partBytes}, {"partCount", m.partCount},
          {"storedAt", m.storedAt}, {"lastModified", m.lastModified}};
}

}  // namespace

std::string hexOf(const unsigned char* bytes, size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < count; ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 0xF];
  }
  return hex;
}

std::optional<int64_t> wholeNumber(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  if (!value.is_number_float()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::trunc(number) != number || number >= 0x1p63 || number < -0x1p63) {
    return std::nullopt;
  }
  return static_cast<int64_t>(number);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

void Sha256::add(const char* data, size_t length) { EVP_DigestUpdate(context_, data, length); }

// SHA-256 gives 32 bytes, hence 64 hex digits, the length isDigest asks for. Nothing may be added
// once the digest is finished.
std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_, digest, &length);
  return hexOf(digest, length);
}

std::string fileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  Sha256 digest;
  std::vector<char> chunk(1 << 20);
  // The last read usually comes up short and ends the loop, so gcount, not the chunk size, says
  // how much to add. A file of 2.5 MiB goes in as 1, 1 and 0.5 MiB.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.gcount() > 0) digest.add(chunk.data(), static_cast<size_t>(in.gcount()));
  }
  return digest.hex();
}

void Library::noteReceived(const std::string& path, const std::string& sha256) {
  Lock hold(mutex_);
  received_[path] = sha256;
}

std::string Library::receivedDigest(const std::string& path) {
  std::string digest;
  {
    Lock hold(mutex_);
    if (auto found = received_.find(path); found != received_.end()) {
      digest = found->second;
      received_.erase(found);
    }
  }
  return digest.empty() ? fileSha256(path) : digest;
}

Library::Library(std::string dataDir, int64_t multipartAbove, int64_t partBytes)
    : dataDir_(std::move(dataDir)), multipartAbove_(multipartAbove), partBytes_(partBytes) {
  for (const char* sub : {"media", "uploads", "parts"}) fs::create_directories(fs::path(dataDir_) / sub);
  load();
}

Library::~Library() = default;

bool Library::isDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool Library::isOwnId(const std::string& text) {
  // "m" or "u" followed by 24 hex digits: nothing else ever reaches a file path.
  return text.size() == 25 && (text[0] == 'm' || text[0] == 'u') &&
         text.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
}

// Twelve bytes give 24 hex digits, which with a one-letter prefix make the 25 characters isOwnId
// expects.
std::string Library::newId(const char* prefix) { return prefix + randomHex(12); }

void Library::load() {
  const bool fresh = !fs::exists(fs::path(dataDir_) / "state.sqlite");
  Lock hold(mutex_);  // only the constructor calls it, but the maps it fills are guarded
  store_ = std::make_unique<LibraryStore>((fs::path(dataDir_) / "state.sqlite").string());
  const fs::path older = fs::path(dataDir_) / "state.json";
  if (fresh && fs::exists(older)) importJson(older.string());
  secret_ = store_->secret();
  if (secret_.empty()) {
    secret_ = randomHex(32);
    store_->setSecret(secret_);
  }
  for (const auto& [code, d] : store_->devices()) {
    devices_[code] = Device{d["deviceCode"], d["userCode"], d["name"], d["status"], d["token"], d["expiresAt"]};
  }
  tokens_ = store_->tokens();
  for (const auto& [digest, m] : store_->media()) {
    media_[digest] = Media{m["sha256"], m["mediaId"],  m["bytes"],     m["mime"],
                           m["name"],   m["state"],    m["uploadId"],  m["partBytes"],
                           m["partCount"], m.value("storedAt", 0.0), m.value("lastModified", int64_t{0})};
  }
}

// A data folder of an older emulator: its whole state moves into the state file once.
void Library::importJson(const std::string& path) {
  std::ifstream in(path);
  const json state = json::parse(in);
  store_->transaction([&] {
    store_->setSecret(state.at("secret").get<std::string>());
    for (const auto& d : state.value("devices", json::array())) store_->putDevice(d["deviceCode"], d);
    for (const auto& [token, user] : state.value("tokens", std::map<std::string, std::string>{})) {
      store_->putToken(token, user);
    }
    for (const auto& m : state.value("media", json::array())) store_->putMedia(m["sha256"], m);
  });
  // Renamed only after the transaction has gone through. If parsing or writing throws, the older
  // file keeps its name and contents.
  fs::rename(path, path + ".imported");
}

void Library::keep(const Device& device) { store_->putDevice(device.deviceCode, toJson(device)); }
void Library::keep(const Media& media) { store_->putMedia(media.sha256, toJson(media)); }

Device Library::startDevice(const std::string& name, double lifetimeSeconds, bool approved) {
  Lock hold(mutex_);
  const std::string hex = randomHex(16);
  Device device{"d" + hex, userCodeFrom(hex), name, approved ? "approved" : "pending", "", now() + lifetimeSeconds};
  if (approved) {
    device.token = "t" + randomHex(24);
    tokens_[device.token] = "user-1";
    store_->putToken(device.token, "user-1");
  }
  devices_[device.deviceCode] = device;
  keep(device);
  return device;
}

std::optional<Device> Library::claim(const std::string& deviceCode) {
  Lock hold(mutex_);
  auto found = devices_.find(deviceCode);
  if (found == devices_.end()) return std::nullopt;
  if (found->second.expiresAt < now()) {
    store_->dropDevice(deviceCode);
    devices_.erase(found);
    return std::nullopt;
  }
  Device device = found->second;
  if (device.status != "pending") {
    store_->dropDevice(deviceCode);
    devices_.erase(found);  // an answer is given once; the code is then spent
  }
  return device;
}

bool Library::decide(const std::string& userCode, bool approve) {
  Lock hold(mutex_);
  for (auto& [code, device] : devices_) {
    if (device.userCode != userCode || device.status != "pending") continue;
    device.status = approve ? "approved" : "denied";
    if (approve) {
      device.token = "t" + randomHex(24);
      tokens_[device.token] = "user-1";
      store_->putToken(device.token, "user-1");
    }
    keep(device);
    return true;
  }
  return false;
}

std::vector<Device> Library::pendingDevices() {
  Lock hold(mutex_);
  std::vector<Device> pending;
  for (const auto& [code, device] : devices_) {
    if (device.status == "pending" && device.expiresAt >= now()) pending.push_back(device);
  }
  return pending;
}

bool Library::tokenValid(const std::string& token) {
  Lock hold(mutex_);
  return tokens_.count(token) > 0;
}

void Library::revoke(const std::string& token) {
  Lock hold(mutex_);
  tokens_.erase(token);
  store_->dropToken(token);
}

Offer Library::offer(const std::string& sha256, int64_t bytes, const std::string& mime, const std::string& name,
                     int64_t lastModified, bool includeForgotten) {
  const bool inParts = bytes > multipartAbove_;
  const int64_t partCount = bytes > 0 ? (bytes - 1) / partBytes_ + 1 : 0;
  if (!isDigest(sha256) || bytes <= 0 || (inParts && partCount > mostParts)) return {"invalid", {}};
  Lock hold(mutex_);
  auto found = media_.find(sha256);
  if (found != media_.end()) {
    Media& media = found->second;
    if (media.state == "stored") return {"duplicate", media};
    if (media.state == "forgotten" && !includeForgotten) return {"forgotten", media};
    if (media.state == "uploading" && media.bytes == bytes) {
      // Resumes the same upload. The file's time is the one offered last: it
      // is the time the client counts the file under once it is sent.
      media.lastModified = lastModified;
      keep(media);
      return {"upload", media};
    }
  }
  Media media{sha256, newId("m"), bytes, mime, name, "uploading", "", 0, 0, 0, lastModified};
  if (inParts) {
    media.uploadId = newId("u");
    media.partBytes = partBytes_;
    media.partCount = partCount;
  }
  media_[sha256] = media;
  keep(media);
  return {"upload", media};
}

std::optional<Media> Library::mediaByDigest(const std::string& sha256) {
  Lock hold(mutex_);
  const auto found = media_.find(sha256);
  if (found == media_.end()) return std::nullopt;
  return found->second;
}

std::optional<Media> Library::mediaById(const std::string& mediaId) {
  Lock hold(mutex_);
  for (const auto& [digest, media] : media_) {
    if (media.mediaId == mediaId) return media;
  }
  return std::nullopt;
}

std::optional<Media> Library::mediaByUpload(const std::string& uploadId) {
  Lock hold(mutex_);
  for (const auto& [digest, media] : media_) {
    if (!media.uploadId.empty() && media.uploadId == uploadId) return media;
  }
  return std::nullopt;
}

std::shared_ptr<Mutex> Library::completionLock(const std::string& mediaId) {
  Lock hold(mutex_);
  auto& lock = completing_[mediaId];
  if (!lock) lock = std::make_shared<Mutex>();
  return lock;
}

std::string Library::complete(const std::string& mediaId, const std::optional<std::map<int64_t, std::string>>& parts) {
  // Two completions of one upload (a killed client's and its restarted one's)
  // run one after the other: the second finds the first's outcome.
  const auto lock = completionLock(mediaId);
  Lock serial(*lock);
  const auto media = mediaById(mediaId);
  if (!media) return "unknown";
  std::error_code exists;
  if (media->state == "stored") return fs::exists(mediaPath(media->sha256), exists) ? "queued" : "not_uploaded";
  if (media->state != "uploading") return media->state;

  std::string assembled = singleUploadPath(mediaId);
  std::string digest;
  if (!media->uploadId.empty()) {
    if (!parts || static_cast<int64_t>(parts->size()) != media->partCount) return "parts_missing";
    // The whole file's digest is taken while the parts are joined: one pass over the bytes.
    std::ofstream out(assembled, std::ios::binary | std::ios::trunc);
    Sha256 whole;
    for (const auto& [number, etag] : *parts) {
      const std::string path = partPath(media->uploadId, number);
      std::ifstream in(path, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      if (!in || "\"" + receivedDigest(path).substr(0, 32) + "\"" != etag) return "etag_mismatch";
      const std::string data = bytes.str();
      whole.add(data.data(), data.size());
      out << data;
    }
    digest = whole.hex();
  } else {
    digest = receivedDigest(assembled);
  }
  std::error_code ec;
  if (!fs::exists(assembled, ec)) return "not_uploaded";
  if (static_cast<int64_t>(fs::file_size(assembled, ec)) != media->bytes || digest != media->sha256) {
    fs::remove(assembled, ec);
    return "digest_mismatch";
  }
  fs::rename(assembled, mediaPath(media->sha256), ec);
  if (ec || !fs::exists(mediaPath(media->sha256), exists)) return "not_uploaded";  // never stored without its bytes
  if (!media->uploadId.empty()) fs::remove_all(fs::path(dataDir_) / "parts" / media->uploadId, ec);

  Lock hold(mutex_);
  auto& stored = media_[media->sha256];
  stored.state = "stored";
  stored.storedAt = now();
  stored.uploadId.clear();
  keep(stored);
  return "queued";
}

bool Library::forget(const std::string& sha256) {
  Lock hold(mutex_);
  auto found = media_.find(sha256);
  if (found == media_.end()) return false;
  found->second.state = "forgotten";
  std::error_code ec;
  fs::remove(mediaPath(sha256), ec);
  keep(found->second);
  return true;
}

bool Library::lose(const std::string& sha256) {
  Lock hold(mutex_);
  const auto found = media_.find(sha256);
  if (found == media_.end() || found->second.state != "stored") return false;
  std::error_code ec;
  fs::remove(mediaPath(sha256), ec);
  store_->dropMedia(sha256);
  media_.erase(found);
  return true;
}

int64_t Library::seed(const json& items) {
  Lock hold(mutex_);
  int64_t added = 0;
  store_->transaction([&]() REQUIRES(mutex_) {
    for (const auto& item : items) {
      if (!item.is_object()) continue;
      const std::string sha256 = item.value("sha256", "");
      const int64_t bytes = wholeNumber(item.value("bytes", json())).value_or(0);
      if (!isDigest(sha256) || bytes <= 0 || media_.count(sha256)) continue;
      Media media{sha256, newId("m"), bytes, item.value("mime", "application/octet-stream"), item.value("name", ""),
                  "stored", "", 0, 0, now()};
      media_[sha256] = media;
      keep(media);
      ++added;
    }
  });
  return added;
}

json Library::listMedia() {
  Lock hold(mutex_);
  json list = json::array();
  for (const auto& [digest, media] : media_) list.push_back(toJson(media));
  return list;
}

std::string Library::singleUploadPath(const std::string& mediaId) const {
  return (fs::path(dataDir_) / "uploads" / mediaId).string();
}

std::string Library::partPath(const std::string& uploadId, int64_t partNumber) const {
  return (fs::path(dataDir_) / "parts" / uploadId / std::to_string(partNumber)).string();
}

std::string Library::mediaPath(const std::string& sha256) const {
  return (fs::path(dataDir_) / "media" / sha256).string();
}

}  // namespace emulator
