#pragma once
// ServiceSetup: the library service as every program on this computer talks
// to it — which origin (the apiURL preference or a launch option, moved off
// the legacy origin), a client with the process's shared HTTP client and
// version, the engine with the standard parameters (SyncEngine::Parameters:
// its uploads at once, retry waits, settle time and download limits) and the
// logind activity hold.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/SyncEngine.h"
#include "service/APIClient.h"
#include "service/TokenStore.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel::ServiceSetup {

// The origin to use: `configured` (or the built-in one), after the server
// move of the built-in origins has run against the token store and `store`.
// Another server needs no move, and its token store is not asked for.
std::string origin(const std::optional<std::string>& configured, const std::function<TokenStore&()>& tokens,
                   StateStore& store, const LogFunction& log);

APIClient client(const std::string& api, std::optional<std::string> token);

// `settleSeconds`: the settle time when not the standard one (tests).
// `noteFolder`: where a process that runs again and again (the command-line
// tool) notes what it said once, so that it is not said at every run.
// `throttle`: the rate its uploads keep to; none for as fast as they can.
std::shared_ptr<SyncEngine> engine(std::shared_ptr<StateStore> store, const std::string& api, const std::string& token,
                                   const LogFunction& log, SyncEngine::EventFunction events = {},
                                   const std::optional<std::string>& noteFolder = std::nullopt,
                                   std::optional<double> settleSeconds = std::nullopt,
                                   std::shared_ptr<UploadThrottle> throttle = nullptr);

}  // namespace quorvel::ServiceSetup
