#pragma once
// The token store every program on this computer uses: the desktop's Secret
// Service when one answers on the session bus, with token files readable only
// by the user in the state folder for the tokens it refuses (FallbackTokenStore);
// otherwise (or when QUORVEL_TOKEN_STORE=file asks for it) those files alone,
// with one log line saying so.

#include <memory>
#include <string>

#include "service/TokenStore.h"
#include "support/LogFunction.h"

namespace quorvel {

std::shared_ptr<TokenStore> chooseTokenStore(const std::string& stateDir, const LogFunction& log);

}  // namespace quorvel
