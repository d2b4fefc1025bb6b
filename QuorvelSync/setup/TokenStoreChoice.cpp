#include "setup/TokenStoreChoice.h"

#include <cstdlib>

#include "service/FallbackTokenStore.h"
#include "service/FileTokenStore.h"
#include "service/KeychainTokenStore.h"
#include "support/NoteFile.h"

namespace quorvel {

std::shared_ptr<TokenStore> chooseTokenStore(const std::string& stateDir, const LogFunction& log, bool sayOnce) {
  auto files = std::make_shared<FileTokenStore>(stateDir);
  const char* choice = std::getenv("QUORVEL_TOKEN_STORE");
  if (choice && std::string(choice) == "file") return files;
  const std::string note = stateDir + "/no-secret-service.noted";
  if (KeychainTokenStore::available()) {
    if (sayOnce) NoteFile::forget(note);  // a later loss is worth saying again
    return std::make_shared<FallbackTokenStore>(std::make_shared<KeychainTokenStore>(), std::move(files), log);
  }
  // Said only of a folder the keys can be kept in: one that is not the user's own keeps none.
  if (const auto refused = files->folderRefusal()) {
    log("!! no Secret Service on the session bus, and device keys are not kept in files: " + *refused);
  } else if (!sayOnce || NoteFile::firstTime(note)) {
    log("no Secret Service on the session bus: device keys are kept in " + stateDir + " (readable by you only)");
  }
  return files;
}

}  // namespace quorvel
