#include "setup/TokenStoreChoice.h"

#include <cstdlib>

#include "service/FileTokenStore.h"
#include "service/KeychainTokenStore.h"

namespace quorvel {

std::shared_ptr<TokenStore> chooseTokenStore(const std::string& stateDir, const LogFunction& log) {
  const char* choice = std::getenv("QUORVEL_TOKEN_STORE");
  if (choice && std::string(choice) == "file") return std::make_shared<FileTokenStore>(stateDir);
  if (KeychainTokenStore::available()) return std::make_shared<KeychainTokenStore>();
  log("no Secret Service on the session bus: device keys are kept in " + stateDir + " (readable by you only)");
  return std::make_shared<FileTokenStore>(stateDir);
}

}  // namespace quorvel
