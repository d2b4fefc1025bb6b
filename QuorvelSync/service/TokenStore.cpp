/*
 * Names an entry by host and port alone, so http and https addresses of one host share it.
 */
#include "service/TokenStore.h"

#include "service/Url.h"

namespace quorvel {

std::string accountKey(const std::string& url) {
  const auto parsed = Url::parse(url);
  if (!parsed || !parsed->host) return url;
  std::string key = *parsed->host;
  if (parsed->port) key += ":" + std::to_string(*parsed->port);
  return key;
}

}  // namespace quorvel
