#pragma once
// ProductionAPI: the built-in origins of the library service and its web app,
// under the current name and the legacy one (the same server, renamed).
// ServerMove: run at every start, moves a computer set up against the legacy
// origin to the current one — the device token to the current origin's key,
// and the state's account binding — so that nothing is sent again.

#include <memory>
#include <string>

#include "service/TokenStore.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

namespace ProductionAPI {

inline const std::string current = "https://api.quorvel.app";
inline const std::string legacy = "https://api.quorvel.net";
inline const std::string web = "https://quorvel.app";
inline const std::string legacyWeb = "https://quorvel.net";

// Whether `a` names the origin `b`: same scheme and host (case aside), same
// explicit port or none, and `a` has no path beyond "/".
bool sameServer(const std::string& a, const std::string& b);
inline bool isLegacy(const std::string& url) { return sameServer(url, legacy); }
inline bool isLegacyWeb(const std::string& url) { return sameServer(url, legacyWeb); }

}  // namespace ProductionAPI

namespace ServerMove {

struct Outcome {
  std::string api;            // the service origin to use from now on
  bool keyMoved = false;      // the device token sits under the current origin's key
  bool stateRebound = false;  // the state's binding was moved to the current origin
  bool operator==(const Outcome&) const = default;
};

// Never raises: every failure is logged and leaves its flag false.
Outcome run(const std::string& api, TokenStore& tokens, StateStore& store, const LogFunction& log);

// Moves the token from `from`'s key to `to`'s, never deleting the old one
// before the new one reads back intact and never overwriting a different
// token. Returns whether the token now sits under `to` alone. Raises the
// token store's errors.
bool moveKey(const std::string& from, const std::string& to, TokenStore& tokens, const LogFunction& log);

}  // namespace ServerMove
}  // namespace quorvel
