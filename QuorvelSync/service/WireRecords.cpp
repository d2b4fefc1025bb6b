#include "service/WireRecords.h"

#include "service/Url.h"

namespace quorvel {

namespace {

using nlohmann::json;

template <typename T>
void required(const json& j, const char* key, T& field) {
  j.at(key).get_to(field);
}

template <typename T>
void optional(const json& j, const char* key, std::optional<T>& field) {
  const auto found = j.find(key);
  if (found == j.end() || found->is_null()) {
    field.reset();
  } else {
    field = found->template get<T>();
  }
}

template <typename T>
void put(json& j, const char* key, const std::optional<T>& field) {
  if (field) j[key] = *field;
}

}  // namespace

std::optional<std::string> DeviceStart::webOrigin() const {
  const auto url = Url::parse(verifyUrl);
  if (!url || url->scheme.empty() || !url->host || url->host->empty()) return std::nullopt;
  return url->origin();
}

void to_json(json& j, const DeviceStart& v) {
  j = json{{"deviceCode", v.deviceCode}, {"userCode", v.userCode}, {"verifyUrl", v.verifyUrl}, {"interval", v.interval}};
}
void from_json(const json& j, DeviceStart& v) {
  required(j, "deviceCode", v.deviceCode);
  required(j, "userCode", v.userCode);
  required(j, "verifyUrl", v.verifyUrl);
  required(j, "interval", v.interval);
}

void to_json(json& j, const DeviceClaim& v) {
  j = json{{"status", v.status}};
  put(j, "token", v.token);
}
void from_json(const json& j, DeviceClaim& v) {
  required(j, "status", v.status);
  optional(j, "token", v.token);
}

void to_json(json& j, const Me::User& v) {
  j = json{{"id", v.id}, {"email", v.email}};
  put(j, "name", v.name);
  put(j, "client", v.client);
}
void from_json(const json& j, Me::User& v) {
  required(j, "id", v.id);
  required(j, "email", v.email);
  optional(j, "name", v.name);
  optional(j, "client", v.client);
}

void to_json(json& j, const Me& v) { j = json{{"user", v.user}, {"libraryId", v.libraryId}}; }
void from_json(const json& j, Me& v) {
  required(j, "user", v.user);
  required(j, "libraryId", v.libraryId);
}

void to_json(json& j, const PrepareFile& v) {
  j = json{{"sha256", v.sha256}, {"bytes", v.bytes}, {"mime", v.mime}};
  put(j, "name", v.name);
  put(j, "lastModified", v.lastModified);
}
void from_json(const json& j, PrepareFile& v) {
  required(j, "sha256", v.sha256);
  required(j, "bytes", v.bytes);
  required(j, "mime", v.mime);
  optional(j, "name", v.name);
  optional(j, "lastModified", v.lastModified);
}

void to_json(json& j, const PrepareResult::Part& v) { j = json{{"partNumber", v.partNumber}, {"url", v.url}}; }
void from_json(const json& j, PrepareResult::Part& v) {
  required(j, "partNumber", v.partNumber);
  required(j, "url", v.url);
}

void to_json(json& j, const PrepareResult::Multipart& v) {
  j = json{{"uploadId", v.uploadId}, {"partBytes", v.partBytes}, {"parts", v.parts}};
}
void from_json(const json& j, PrepareResult::Multipart& v) {
  required(j, "uploadId", v.uploadId);
  required(j, "partBytes", v.partBytes);
  required(j, "parts", v.parts);
}

void to_json(json& j, const PrepareResult& v) {
  j = json{{"sha256", v.sha256}, {"status", v.status}};
  put(j, "mediaId", v.mediaId);
  put(j, "url", v.url);
  put(j, "headers", v.headers);
  put(j, "multipart", v.multipart);
}
void from_json(const json& j, PrepareResult& v) {
  required(j, "sha256", v.sha256);
  required(j, "status", v.status);
  optional(j, "mediaId", v.mediaId);
  optional(j, "url", v.url);
  optional(j, "headers", v.headers);
  optional(j, "multipart", v.multipart);
}

void to_json(json& j, const CompleteBody::Part& v) { j = json{{"partNumber", v.partNumber}, {"etag", v.etag}}; }
void from_json(const json& j, CompleteBody::Part& v) {
  required(j, "partNumber", v.partNumber);
  required(j, "etag", v.etag);
}

void to_json(json& j, const CompleteBody::Multipart& v) {
  j = json{{"mediaId", v.mediaId}, {"uploadId", v.uploadId}, {"parts", v.parts}};
}
void from_json(const json& j, CompleteBody::Multipart& v) {
  required(j, "mediaId", v.mediaId);
  required(j, "uploadId", v.uploadId);
  required(j, "parts", v.parts);
}

void to_json(json& j, const CompleteBody& v) {
  j = json{{"mediaIds", v.mediaIds}};
  if (v.multipart && !v.multipart->empty()) j["multipart"] = *v.multipart;
}
void from_json(const json& j, CompleteBody& v) {
  required(j, "mediaIds", v.mediaIds);
  optional(j, "multipart", v.multipart);
}

void to_json(json& j, const CompleteResult& v) { j = json{{"mediaId", v.mediaId}, {"status", v.status}}; }
void from_json(const json& j, CompleteResult& v) {
  required(j, "mediaId", v.mediaId);
  required(j, "status", v.status);
}

}  // namespace quorvel
