#include "service/Url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace quorvel {

namespace {

bool isSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Bytes from 0x7F up are refused as well, so non-ASCII text has to be percent-encoded before it is
// parsed.
bool isAllowed(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
         c != '{' && c != '|' && c != '}';
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  for (char c : text) {
    if (!isAllowed(c)) return std::nullopt;
  }
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  Url url;
  url.text = std::string(text);
  url.scheme = std::string(text.substr(0, colon));
  for (char c : url.scheme) {
    if (!isSchemeCharacter(c)) return std::nullopt;
  }
  std::string_view rest = text.substr(colon + 1);
  // The fragment goes before the query is looked for: in "a:b#c?d" the "?" belongs to the fragment
  // and the query stays empty.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    url.path = slash == std::string_view::npos ? "" : std::string(rest.substr(slash));
    // User information is dropped up to the last "@", so "user@name@host" gives "host"; only
    // `text` still holds it.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    const auto bracket = authority.rfind(']');
    const auto portColon = authority.rfind(':');
    // A colon inside brackets belongs to an IPv6 address: "[::1]" has no port, "[::1]:8080" has
    // 8080. The brackets stay in the host, as isLoopbackHost expects.
    if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
      host = authority.substr(0, portColon);
      const std::string_view digits = authority.substr(portColon + 1);
      // A bare colon, as in "host:", counts as no port.
      if (!digits.empty()) {
        // Five digits at most keep the sum within an int; "70000" passes here and fails the range
        // check below.
        if (digits.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : digits) {
          if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
          port = port * 10 + (c - '0');
        }
        if (port > 65535) return std::nullopt;
        url.port = port;
      }
    }
    url.host = std::string(host);
  } else {
    url.path = std::string(rest);
  }
  return url;
}

namespace {

bool isLoopbackHost(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  // inet_pton takes only the dotted form: "127.1" or "0x7f.1" are not this computer's.
  return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

bool isWebAddress(const Url& url) {
  return (url.scheme == "http" || url.scheme == "https") && url.host && !url.host->empty();
}

bool mayCarryKey(const Url& url) {
  std::string scheme = url.scheme;
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme == "https") return true;
  return scheme == "http" && url.host && isLoopbackHost(*url.host);
}

std::string Url::origin() const {
  std::string result = scheme + "://" + host.value_or("");
  if (port) result += ":" + std::to_string(*port);
  return result;
}

std::string percentEncodeSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      result += c;
    } else {
      result += '%';
      // The high four bits come first: "/" is 0x2F and becomes "%2F". The unsigned byte keeps both
      // indexes within 0 to 15.
      result += kHex[byte >> 4];
      result += kHex[byte & 0xF];
    }
  }
  return result;
}

}  // namespace quorvel
