/*
 * Builds the version and build texts that requests carry, from loosely typed version keys or from
 * a header value. Both sources pass through clean, which accepts or refuses a text but never
 * repairs it. SyncVersion::current feeds the build's own values through fromInfo once and hands
 * out that one object.
 */
#include "service/ClientVersion.h"

#include <string_view>

#include "support/BuildInfo.h"

namespace quorvel {

namespace {

constexpr std::string_view kAllowed = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.+-";
constexpr size_t kMaxLength = 32;

std::optional<std::string> cleanedText(const std::optional<ClientVersion::Info>& info, const std::string& key) {
  if (!info) return std::nullopt;
  const auto found = info->find(key);
  if (found == info->end()) return std::nullopt;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a number
  // stored under the key simply counts as missing.
  if (const auto* text = std::any_cast<std::string>(&found->second)) return ClientVersion::clean(*text);
  if (const auto* text = std::any_cast<const char*>(&found->second); text && *text) {
    return ClientVersion::clean(std::string(*text));
  }
  return std::nullopt;
}

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> ClientVersion::clean(const std::optional<std::string>& text) {
  // Counting bytes is enough: any byte outside ASCII is refused anyway.
  if (!text || text->empty() || text->size() > kMaxLength) return std::nullopt;
  if (text->find_first_not_of(kAllowed) != std::string::npos) return std::nullopt;
  return text;
}

// The fallback is used as given, without passing clean.
ClientVersion ClientVersion::fromInfo(const std::optional<Info>& info, const std::string& fallback) {
  return ClientVersion(cleanedText(info, "CFBundleShortVersionString").value_or(fallback),
                       cleanedText(info, "CFBundleVersion").value_or("0"));
}

std::optional<ClientVersion> ClientVersion::fromHeader(const std::string& header) {
  const auto open = header.rfind('(');
  if (open == std::string::npos || open == 0) return std::nullopt;
  if (header.empty() || header.back() != ')') return std::nullopt;
  // For "1.2 (34)" the bracket is at 4: "1.2 " is trimmed to "1.2", and the two characters from 5
  // give "34". The build is not trimmed, so "1.2 ( 34)" is refused.
  auto version = clean(trimBlanks(header.substr(0, open)));
  auto build = clean(header.substr(open + 1, header.size() - 1 - (open + 1)));
  if (!version || !build) return std::nullopt;
  return ClientVersion(*version, *build);
}

std::string ClientVersion::header() const { return version + " (" + build + ")"; }

const ClientVersion& SyncVersion::current() {
  // A local static is initialized once even when threads race here, so the returned reference
  // stays valid and unchanged.
  static const ClientVersion value = ClientVersion::fromInfo(
      ClientVersion::Info{{"CFBundleShortVersionString", std::string(build::version)},
                          {"CFBundleVersion", std::string(build::number)}},
      fallback);
  return value;
}

}  // namespace quorvel
