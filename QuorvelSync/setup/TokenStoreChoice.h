#pragma once
// The token store every program on this computer uses: the desktop's Secret
// Service when one answers on the session bus, with token files readable only
// by the user in the state folder for the tokens it refuses (FallbackTokenStore);
// otherwise (or when QUORVEL_TOKEN_STORE=file asks for it) those files alone,
// with one log line saying so (`sayOnce`: once per state folder, until a
// Secret Service answers again — for a program that runs again and again).

#include <memory>
#include <string>

#include "service/TokenStore.h"
#include "support/LogFunction.h"

namespace quorvel {

std::shared_ptr<TokenStore> chooseTokenStore(const std::string& stateDir, const LogFunction& log,
                                             bool sayOnce = false);

}  // namespace quorvel
