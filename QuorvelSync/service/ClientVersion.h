#pragma once
// ClientVersion: the client's version and build as every request names them
// ("User-Agent" carries the version, "X-Client-Version" the header form).
// SyncVersion: the process-wide value, taken from the build's version keys.
// Only short texts of letters, digits, ".", "+" and "-" reach a header.

#include <any>
#include <map>
#include <optional>
#include <string>

namespace quorvel {

struct ClientVersion {
  std::string version;
  std::string build;

  // Takes both texts as they are, without cleaning.
  ClientVersion(std::string version, std::string build) : version(std::move(version)), build(std::move(build)) {}

  // From version keys ("CFBundleShortVersionString", "CFBundleVersion"): each
  // cleaned; a missing, non-text or refused version gives `fallback`, a build "0".
  using Info = std::map<std::string, std::any>;
  static ClientVersion fromInfo(const std::optional<Info>& info, const std::string& fallback);

  // Parses a header value "version (build)" back; none when it does not parse.
  static std::optional<ClientVersion> fromHeader(const std::string& header);

  // `version` + " (" + `build` + ")".
  std::string header() const;
  std::string description() const { return header(); }

  // `text` unchanged when it is 1 to 32 characters of [0-9A-Za-z.+-], else none.
  static std::optional<std::string> clean(const std::optional<std::string>& text);

  bool operator==(const ClientVersion&) const = default;
};

namespace SyncVersion {
// The version used when the build gives none that passes `clean`.
inline constexpr const char* fallback = "0.2.1";
// The process's version, computed once from the build's version and build number.
const ClientVersion& current();
}  // namespace SyncVersion

}  // namespace quorvel
