#include "setup/TokenStoreChoice.h"

#include <cstdlib>

#include "service/FallbackTokenStore.h"
#include "service/FileTokenStore.h"
#include "service/KeychainTokenStore.h"

namespace quorvel {

std::shared_ptr<TokenStore> chooseTokenStore(const std::string& stateDir, const LogFunction& log) {
  auto files = std::make_shared<FileTokenStore>(stateDir);
  const char* choice = std::getenv("QUORVEL_TOKEN_STORE");
  if (choice && std::string(choice) == "file") return files;
  if (KeychainTokenStore::available()) {
    return std::make_shared<FallbackTokenStore>(std::make_shared<KeychainTokenStore>(), std::move(files), log);
  }
  log("no Secret Service on the session bus: device keys are kept in " + stateDir + " (readable by you only)");
  return files;
}

}  // namespace quorvel
