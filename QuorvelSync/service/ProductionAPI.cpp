/*
 * Recognises the service under its legacy or current address and carries what is stored under the
 * legacy one over to the current one. run first settles whether the configured address is this
 * server at all, then moves the device key through moveKey, then rebinds the local state. The two
 * steps fail independently: an exception in one is logged and the other still runs. A run on the
 * current address repeats both, so a move left unfinished is tried again.
 */
#include "service/ProductionAPI.h"

#include <algorithm>
#include <cctype>

#include "service/Url.h"
#include "support/Text.h"

namespace quorvel {

namespace {

std::string hostOf(const std::string& url) {
  const auto parsed = Url::parse(url);
  return parsed && parsed->host ? *parsed->host : std::string();
}

}  // namespace

bool ProductionAPI::sameServer(const std::string& a, const std::string& b) {
  const auto left = Url::parse(a);
  const auto right = Url::parse(b);
  if (!left || !right) return false;
  const auto host = [](const Url& url) { return url.host ? std::optional(lowercased(*url.host)) : std::nullopt; };
  // Ports compare as written, so an address with ":443" does not match the same https address
  // without it. Only the path of `a` is looked at, so the arguments are not interchangeable.
  return lowercased(left->scheme) == lowercased(right->scheme) && host(*left) == host(*right) && left->port == right->port &&
         (left->path.empty() || left->path == "/");
}

bool ServerMove::moveKey(const std::string& from, const std::string& to, TokenStore& tokens, const LogFunction& log) {
  const auto key = tokens.token(from);
  if (!key || key->empty()) return false;
  if (const auto there = tokens.storedToken(to)) {
    if (*there != *key) {
      log("a different device key is already under " + hostOf(to) + "; kept it, left the one under " + hostOf(from));
      return false;
    }
    tokens.remove(from);
    log("device key already under " + hostOf(to) + "; removed the copy under " + hostOf(from));
    return true;
  }
  tokens.save(*key, to);
  // A missing entry differs from the key too, so a lost write and an altered one both end here,
  // while the copy under `from` is still untouched.
  if (tokens.storedToken(to) != key) {
    try {
      tokens.remove(to);
    } catch (const std::exception& error) {
      log("! the unreadable device key under " + hostOf(to) + " could not be removed: " + error.what());
    }
    throw SyncError::keyStore("the key read back under " + hostOf(to) + " is not the one written");
  }
  try {
    // A failure here loses nothing: the next call finds equal keys under both and tries this
    // removal again.
    tokens.remove(from);
  } catch (const std::exception& error) {
    log("device key copied to " + hostOf(to) + "; the copy under " + hostOf(from) +
        " could not be removed yet: " + error.what());
    return true;
  }
  log("device key moved from " + hostOf(from) + " to " + hostOf(to));
  return true;
}

ServerMove::Outcome ServerMove::run(const std::string& api, TokenStore& tokens, StateStore& store,
                                    const LogFunction& log) {
  using namespace ProductionAPI;
  const bool fromLegacy = sameServer(api, legacy);
  if (!fromLegacy && !sameServer(api, current)) return Outcome{api, false, false};

  Outcome outcome{current, false, false};
  if (fromLegacy) log("API " + hostOf(legacy) + " is now " + hostOf(current) + " (same server)");
  try {
    outcome.keyMoved = moveKey(legacy, current, tokens, log);
  } catch (const std::exception& error) {
    log("! device key not moved to " + hostOf(current) + ": " + error.what());
  }
  // sameServer accepts both spellings, so the binding is looked for under each; the first success
  // or error ends the search.
  for (const std::string& form : {legacy, legacy + "/"}) {
    try {
      if (store.rebindServer(form, current)) {
        outcome.stateRebound = true;
        break;
      }
    } catch (const std::exception& error) {
      log("! local state not rebound to " + hostOf(current) + ": " + error.what());
      break;
    }
  }
  if (outcome.stateRebound) {
    log("local state now bound to " + hostOf(current) + "; what was already sent is not sent again");
  }
  return outcome;
}

}  // namespace quorvel
