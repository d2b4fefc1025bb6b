#pragma once
// The JSON records that cross the wire between the client and the library
// service. Keys are written as listed; an absent optional field is left out
// (never null); on input a missing or null optional field is absent, a
// missing or mistyped required one fails the whole answer, unknown keys are
// ignored, and 64-bit integers keep their full range. A number is read only
// when it is a whole number within its field's range: a fraction, one past
// the range of int64_t (1e300) or a negative file size fails the answer,
// checked before any conversion (part sizes and numbers that do not fit the
// file refuse that file's plan alone: checkPlan); a wait in seconds past that
// range is read as the longest, since it is bounded where it is waited. Statuses are read into
// enums here, once: a status this client does not know is `unknown`, with the
// word as received kept for messages, and written back as it came.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Answer of the device-login start.
struct DeviceStart {
  std::string deviceCode;
  std::string userCode;
  std::string verifyUrl;
  int64_t interval = 0;  // seconds; one past the range of int64_t is read as its largest

  // Scheme, host and explicit port of `verifyUrl`; none when it is not a URL with both.
  std::optional<std::string> webOrigin() const;
  bool operator==(const DeviceStart&) const = default;
};

// Answer of one poll of the device login.
struct DeviceClaim {
  enum class Status { pending, slowDown, denied, approved, unknown };
  Status status = Status::unknown;
  std::optional<std::string> token;
  std::string unknownStatus;  // the status as received when it is `unknown`, else empty

  // The status as it travels on the wire.
  std::string statusName() const;
  bool operator==(const DeviceClaim&) const = default;
};

// The signed-in user and the library the client sends to.
struct Me {
  struct User {
    std::string id;
    std::string email;
    std::optional<std::string> name;
    std::optional<std::string> client;
    bool operator==(const User&) const = default;
  };
  User user;
  std::string libraryId;
  bool operator==(const Me&) const = default;
};

// One file offered to the library.
struct PrepareFile {
  std::string sha256;
  int64_t bytes = 0;
  std::string mime;
  std::optional<std::string> name;          // the last path component, at most 255 characters
  std::optional<int64_t> lastModified;      // milliseconds since 1970
  bool operator==(const PrepareFile&) const = default;
};

// The library's answer for one offered file.
struct PrepareResult {
  struct Part {
    int64_t partNumber = 0;
    std::string url;
    bool operator==(const Part&) const = default;
  };
  struct Multipart {
    std::string uploadId;
    int64_t partBytes = 0;
    std::vector<Part> parts;
    bool operator==(const Multipart&) const = default;
  };
  // upload: the library lacks the bytes; duplicate: it holds them already;
  // deletedThere ("forgotten" on the wire): they were deleted there and are not to be sent again unasked.
  enum class Status { upload, duplicate, deletedThere, unknown };
  std::string sha256;
  Status status = Status::unknown;
  std::optional<std::string> mediaId;
  std::optional<std::string> url;
  std::optional<std::map<std::string, std::string>> headers;
  std::optional<Multipart> multipart;
  std::string unknownStatus;  // the status as received when it is `unknown`, else empty

  // The status as it travels on the wire.
  std::string statusName() const;
  bool operator==(const PrepareResult&) const = default;
};

// Body of the completion request.
struct CompleteBody {
  struct Part {
    int64_t partNumber = 0;
    std::string etag;
    bool operator==(const Part&) const = default;
  };
  struct Multipart {
    std::string mediaId;
    std::string uploadId;
    std::vector<Part> parts;
    bool operator==(const Multipart&) const = default;
  };
  std::vector<std::string> mediaIds;
  std::optional<std::vector<Multipart>> multipart;  // left out when there is none
  bool operator==(const CompleteBody&) const = default;
};

// The library's answer for one completed media item.
struct CompleteResult {
  // queued: stored and on its way into the library; digestMismatch: the bytes
  // in storage are not those the digest promised. The library's other
  // refusals (missing parts, a wrong ETag, ...) are `unknown` to the client.
  enum class Status { queued, digestMismatch, unknown };
  std::string mediaId;
  Status status = Status::unknown;
  std::string unknownStatus;  // the status as received when it is `unknown`, else empty

  // The status as it travels on the wire.
  std::string statusName() const;
  bool operator==(const CompleteResult&) const = default;
};

void to_json(nlohmann::json& j, const DeviceStart& value);
void from_json(const nlohmann::json& j, DeviceStart& value);
void to_json(nlohmann::json& j, const DeviceClaim& value);
void from_json(const nlohmann::json& j, DeviceClaim& value);
void to_json(nlohmann::json& j, const Me::User& value);
void from_json(const nlohmann::json& j, Me::User& value);
void to_json(nlohmann::json& j, const Me& value);
void from_json(const nlohmann::json& j, Me& value);
void to_json(nlohmann::json& j, const PrepareFile& value);
void from_json(const nlohmann::json& j, PrepareFile& value);
void to_json(nlohmann::json& j, const PrepareResult::Part& value);
void from_json(const nlohmann::json& j, PrepareResult::Part& value);
void to_json(nlohmann::json& j, const PrepareResult::Multipart& value);
void from_json(const nlohmann::json& j, PrepareResult::Multipart& value);
void to_json(nlohmann::json& j, const PrepareResult& value);
void from_json(const nlohmann::json& j, PrepareResult& value);
void to_json(nlohmann::json& j, const CompleteBody::Part& value);
void from_json(const nlohmann::json& j, CompleteBody::Part& value);
void to_json(nlohmann::json& j, const CompleteBody::Multipart& value);
void from_json(const nlohmann::json& j, CompleteBody::Multipart& value);
void to_json(nlohmann::json& j, const CompleteBody& value);
void from_json(const nlohmann::json& j, CompleteBody& value);
void to_json(nlohmann::json& j, const CompleteResult& value);
void from_json(const nlohmann::json& j, CompleteResult& value);

}  // namespace quorvel
