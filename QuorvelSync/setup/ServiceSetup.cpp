#include "setup/ServiceSetup.h"

#include "service/ClientVersion.h"
#include "service/HttpSession.h"
#include "service/ProductionAPI.h"

namespace quorvel::ServiceSetup {

std::string origin(const std::optional<std::string>& configured, const std::function<TokenStore&()>& tokens,
                   StateStore& store, const LogFunction& log) {
  const std::string api = configured.value_or(ProductionAPI::current);
  // An unset address was replaced by the current built-in one above, so it goes on to the move as
  // well.
  if (!ProductionAPI::sameServer(api, ProductionAPI::current) && !ProductionAPI::isLegacy(api)) return api;
  return ServerMove::run(api, tokens(), store, log).api;
}

APIClient client(const std::string& api, std::optional<std::string> token) {
  return APIClient(api, std::move(token), HttpSession::shared(), SyncVersion::current());
}

std::shared_ptr<SyncEngine> engine(std::shared_ptr<StateStore> store, const std::string& api, const std::string& token,
                                   const LogFunction& log, SyncEngine::EventFunction events,
                                   const std::optional<std::string>& noteFolder, std::optional<double> settleSeconds,
                                   std::shared_ptr<UploadThrottle> throttle) {
  auto keeper = std::make_shared<ProcessActivityKeeper>(
      log, noteFolder ? std::optional<std::string>(*noteFolder + "/no-system-bus.noted") : std::nullopt);
  if (noteFolder) keeper->checkBus();
  SyncEngine::Parameters parameters;
  if (settleSeconds) parameters.settleSeconds = *settleSeconds;
  APIClient uploading = client(api, token);
  uploading.uploadThrottle = std::move(throttle);
  return std::make_shared<SyncEngine>(std::move(store), std::move(uploading), std::move(parameters), std::move(keeper),
                                      log, std::move(events));
}

}  // namespace quorvel::ServiceSetup
