#pragma once
// Url: the parts of an absolute URL as written (RFC 3986 generic syntax),
// without decoding or case changes, for the few questions the client asks of
// an address: its scheme, host, explicit port and path.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct Url {
  std::string scheme;          // as written ("https")
  std::optional<std::string> host;  // as written, percent-encoded form kept; none without "//"
  std::optional<int> port;     // only when written explicitly
  std::string path;            // as written, may be empty
  std::string query;           // without "?"
  std::string text;            // the whole text

  // Parses an absolute URL; none when `text` has no scheme, holds blanks or
  // control characters, or has a malformed port.
  static std::optional<Url> parse(std::string_view text);

  // Scheme, "://", host and, when written, ":" and port.
  std::string origin() const;
};

// Whether `url` is a web page's address: http or https, with a host. Only
// such an address from the service is shown to the user or opened.
bool isWebAddress(const Url& url);

// Whether the device key may be sent to the service at `url`: over https, or
// over plain http only to this computer (127.0.0.0/8, ::1, localhost) — a key
// sent in the clear to another host could be read on the way.
bool mayCarryKey(const Url& url);

// Percent-encodes everything but unreserved characters, for one path segment.
std::string percentEncodeSegment(std::string_view segment);

}  // namespace quorvel
