#include "service/WireRecords.h"

#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

#include "service/Url.h"
#include "support/JsonNumber.h"

namespace quorvel {

namespace {

using nlohmann::json;

// at() throws when the key is missing and get_to() when the value has the wrong type; null gets no
// special treatment here.
template <typename T>
void readRequired(const json& j, const char* key, T& field) {
  j.at(key).get_to(field);
}

// Only absence and null are forgiven: a present value of the wrong type still throws. The reset
// matters when a record is read into twice, since an earlier value would otherwise survive.
template <typename T>
void readOptional(const json& j, const char* key, std::optional<T>& field) {
  const auto found = j.find(key);
  if (found == j.end() || found->is_null()) {
    field.reset();
  } else {
    T value;
    found->get_to(value);
    field = std::move(value);
  }
}

[[noreturn]] void badNumber(const json& j, const char* key) {
  throw json::out_of_range::create(406, std::string("\"") + key + "\" is not a whole number in range", &j);
}

// A required whole number of at least `least`; anything else fails the answer
// as a mistyped field does.
void readNumber(const json& j, const char* key, int64_t& field, int64_t least = std::numeric_limits<int64_t>::min()) {
  const auto number = wholeNumber(j.at(key));
  if (!number || number->clamped || number->value < least) badNumber(j, key);
  field = number->value;
}

void readNumber(const json& j, const char* key, std::optional<int64_t>& field) {
  const auto found = j.find(key);
  if (found == j.end() || found->is_null()) {
    field.reset();
    return;
  }
  int64_t value = 0;
  readNumber(j, key, value);
  field = value;
}

// A required count of seconds to wait: one beyond int64_t is the longest,
// since every wait is bounded where it is waited anyway.
void readSeconds(const json& j, const char* key, int64_t& field) {
  const auto number = wholeNumber(j.at(key));
  if (!number) badNumber(j, key);
  field = number->value;
}

// Presence decides, not content: an empty string or an empty map that is set is still written.
template <typename T>
void writeOptional(json& j, const char* key, const std::optional<T>& field) {
  if (field) j[key] = *field;
}

// The words of one status field, each with its member; `unknown` has none.
template <typename Status>
using StatusWord = std::pair<Status, const char*>;
// Behind a type_identity, so that `Status` is deduced from the status member
// alone and a table converts to the span.
template <typename Status>
using StatusWords = std::type_identity_t<std::span<const StatusWord<Status>>>;

// readStatus searches this table by word and statusWord by member. A new status needs a row as
// well as an enum member; without the row its word is read as `unknown`.
constexpr StatusWord<DeviceClaim::Status> kClaimWords[]{
    {DeviceClaim::Status::pending, "pending"},
    {DeviceClaim::Status::slowDown, "slow_down"},
    {DeviceClaim::Status::denied, "denied"},
    {DeviceClaim::Status::approved, "approved"},
};
constexpr StatusWord<PrepareResult::Status> kPrepareWords[]{
    {PrepareResult::Status::upload, "upload"},
    {PrepareResult::Status::duplicate, "duplicate"},
    {PrepareResult::Status::deletedThere, "forgotten"},
};
constexpr StatusWord<CompleteResult::Status> kCompleteWords[]{
    {CompleteResult::Status::queued, "queued"},
    {CompleteResult::Status::digestMismatch, "digest_mismatch"},
};

// Reads the required string `key` into `status`; a word not among `words`
// becomes `unknown`, kept in `unknownWord`. A missing or mistyped field fails
// the answer as any required field does.
template <typename Status>
void readStatus(const json& j, const char* key, StatusWords<Status> words, Status& status,
                std::string& unknownWord) {
  // Read into a local first, so a missing or mistyped field throws before `status` changes. With
  // the claim table "slow_down" gives slowDown, while "later" gives `unknown` with "later" kept.
  std::string word;
  readRequired(j, key, word);
  for (const auto& [member, known] : words) {
    if (word == known) {
      status = member;
      // Clears what an earlier read may have left; a stale word would make equal records compare
      // as different.
      unknownWord.clear();
      return;
    }
  }
  status = Status::unknown;
  unknownWord = std::move(word);
}

// A status without a row falls through to the kept word, so a record just constructed, `unknown`
// with no word, yields an empty string.
template <typename Status>
std::string statusWord(StatusWords<Status> words, Status status, const std::string& unknownWord) {
  for (const auto& [member, known] : words) {
    if (member == status) return known;
  }
  return unknownWord;
}

}  // namespace

std::string DeviceClaim::statusName() const { return statusWord(kClaimWords, status, unknownStatus); }
std::string PrepareResult::statusName() const { return statusWord(kPrepareWords, status, unknownStatus); }
std::string CompleteResult::statusName() const { return statusWord(kCompleteWords, status, unknownStatus); }

std::optional<std::string> DeviceStart::webOrigin() const {
  const auto url = Url::parse(verifyUrl);
  if (!url || url->scheme.empty() || !url->host || url->host->empty()) return std::nullopt;
  return url->origin();
}

void to_json(json& j, const DeviceStart& v) {
  j = json{{"deviceCode", v.deviceCode}, {"userCode", v.userCode}, {"verifyUrl", v.verifyUrl}, {"interval", v.interval}};
}
void from_json(const json& j, DeviceStart& v) {
  readRequired(j, "deviceCode", v.deviceCode);
  readRequired(j, "userCode", v.userCode);
  readRequired(j, "verifyUrl", v.verifyUrl);
  readSeconds(j, "interval", v.interval);
}

void to_json(json& j, const DeviceClaim& v) {
  // A braced list of pairs that start with a string becomes a JSON object, even with a single
  // pair; writeOptional then adds to that object.
  j = json{{"status", v.statusName()}};
  writeOptional(j, "token", v.token);
}
// The token is read independently of the status, so `approved` does not prove that one is present.
void from_json(const json& j, DeviceClaim& v) {
  readStatus(j, "status", kClaimWords, v.status, v.unknownStatus);
  readOptional(j, "token", v.token);
}

void to_json(json& j, const Me::User& v) {
  j = json{{"id", v.id}, {"email", v.email}};
  writeOptional(j, "name", v.name);
  writeOptional(j, "client", v.client);
}
void from_json(const json& j, Me::User& v) {
  readRequired(j, "id", v.id);
  readRequired(j, "email", v.email);
  readOptional(j, "name", v.name);
  readOptional(j, "client", v.client);
}

// The nested user goes through its own overloads, so a missing id or email inside it fails the
// whole record.
void to_json(json& j, const Me& v) { j = json{{"user", v.user}, {"libraryId", v.libraryId}}; }
void from_json(const json& j, Me& v) {
  readRequired(j, "user", v.user);
  readRequired(j, "libraryId", v.libraryId);
}

void to_json(json& j, const PrepareFile& v) {
  j = json{{"sha256", v.sha256}, {"bytes", v.bytes}, {"mime", v.mime}};
  writeOptional(j, "name", v.name);
  writeOptional(j, "lastModified", v.lastModified);
}
void from_json(const json& j, PrepareFile& v) {
  readRequired(j, "sha256", v.sha256);
  readNumber(j, "bytes", v.bytes, 0);
  readRequired(j, "mime", v.mime);
  readOptional(j, "name", v.name);
  readNumber(j, "lastModified", v.lastModified);
}

void to_json(json& j, const PrepareResult::Part& v) { j = json{{"partNumber", v.partNumber}, {"url", v.url}}; }
void from_json(const json& j, PrepareResult::Part& v) {
  readNumber(j, "partNumber", v.partNumber);
  readRequired(j, "url", v.url);
}

void to_json(json& j, const PrepareResult::Multipart& v) {
  j = json{{"uploadId", v.uploadId}, {"partBytes", v.partBytes}, {"parts", v.parts}};
}
void from_json(const json& j, PrepareResult::Multipart& v) {
  readRequired(j, "uploadId", v.uploadId);
  readNumber(j, "partBytes", v.partBytes);
  readRequired(j, "parts", v.parts);
}

// The status is written through statusName(), so a word this client did not know leaves exactly as
// it arrived.
void to_json(json& j, const PrepareResult& v) {
  j = json{{"sha256", v.sha256}, {"status", v.statusName()}};
  writeOptional(j, "mediaId", v.mediaId);
  writeOptional(j, "url", v.url);
  writeOptional(j, "headers", v.headers);
  writeOptional(j, "multipart", v.multipart);
}
// Only the digest and the status are required. Whether `url` or `multipart` is filled is not
// checked against the status, so code that uses them has to test for them.
void from_json(const json& j, PrepareResult& v) {
  readRequired(j, "sha256", v.sha256);
  readStatus(j, "status", kPrepareWords, v.status, v.unknownStatus);
  readOptional(j, "mediaId", v.mediaId);
  readOptional(j, "url", v.url);
  readOptional(j, "headers", v.headers);
  readOptional(j, "multipart", v.multipart);
}

void to_json(json& j, const CompleteBody::Part& v) { j = json{{"partNumber", v.partNumber}, {"etag", v.etag}}; }
void from_json(const json& j, CompleteBody::Part& v) {
  readNumber(j, "partNumber", v.partNumber);
  readRequired(j, "etag", v.etag);
}

void to_json(json& j, const CompleteBody::Multipart& v) {
  j = json{{"mediaId", v.mediaId}, {"uploadId", v.uploadId}, {"parts", v.parts}};
}
void from_json(const json& j, CompleteBody::Multipart& v) {
  readRequired(j, "mediaId", v.mediaId);
  readRequired(j, "uploadId", v.uploadId);
  readRequired(j, "parts", v.parts);
}

void to_json(json& j, const CompleteBody& v) {
  j = json{{"mediaIds", v.mediaIds}};
  // An empty list is left out just like an absent one, so a body holding an empty list reads back
  // with none and no longer compares equal.
  if (v.multipart && !v.multipart->empty()) j["multipart"] = *v.multipart;
}
void from_json(const json& j, CompleteBody& v) {
  readRequired(j, "mediaIds", v.mediaIds);
  // An empty array in the input, by contrast, is kept as a list that is present and empty.
  readOptional(j, "multipart", v.multipart);
}

void to_json(json& j, const CompleteResult& v) { j = json{{"mediaId", v.mediaId}, {"status", v.statusName()}}; }
void from_json(const json& j, CompleteResult& v) {
  readRequired(j, "mediaId", v.mediaId);
  // An unfamiliar word does not throw here, so one unknown refusal does not spoil the reading of a
  // whole list of results.
  readStatus(j, "status", kCompleteWords, v.status, v.unknownStatus);
}

}  // namespace quorvel
