#include "setup/Session.h"

#include "folders/SharePoller.h"
#include "service/FallbackTokenStore.h"
#include "service/FileTokenStore.h"
#include "service/KeychainTokenStore.h"
#include "service/ProductionAPI.h"
#include "service/Url.h"
#include "setup/ServiceSetup.h"
#include "setup/TokenStoreChoice.h"
#include "support/Clock.h"

namespace quorvel {

namespace {

StateStore::Options storeOptions(const Session::Options& options) {
  StateStore::Options store;
  store.checkBesideReads = options.checkStateBesideReads;
  return store;
}

// The configured address when it is an absolute address with a host; none
// (the built-in service) otherwise, said once in the log naming `where` it was found.
std::optional<std::string> usableApi(const std::optional<std::string>& configured, const std::string& where,
                                     const LogFunction& log) {
  if (!configured) return std::nullopt;
  if (Session::isServiceAddress(*configured)) return configured;
  log("! " + where + " is not a web address (\"" + *configured + "\"): the built-in service is used");
  return std::nullopt;
}

// The uploadLimit preference; no limit, said in the log, when it cannot be read.
UploadLimit configuredLimit(const Preferences& preferences, const LogFunction& log) {
  const auto text = preferences.text(PreferenceKey::uploadLimit);
  if (!text) return {};
  std::string why;
  if (auto limit = UploadLimit::parse(*text, &why)) return *limit;
  log("! the uploadLimit preference is not a limit (" + why + "): uploads are not limited");
  return {};
}

}  // namespace

bool Session::isServiceAddress(const std::string& text) {
  const auto url = Url::parse(text);
  return url && isWebAddress(*url);
}

Session::Session(Preferences& preferences, LogFunction log, Options options)
    : preferences_(preferences),
      log_(std::move(log)),
      options_(std::move(options)),
      stateDir_(StateFolder::path(preferences_)),
      opened_(StateFolder::open(stateDir_, log_, storeOptions(options_))),
      keepsOwnService_(!StateFolder::namedBySettings(preferences_, stateDir_)),
      store_(opened_.store),
      activity_(std::make_shared<SenderActivity>(stateDir_)),
      tokens_(options_.tokens) {
  if (keepsOwnService_ && opened_.notice != StateFolder::Opened::Notice::refused) {
    const auto kept = StateFolder::ownService(stateDir_, log_);
    if (kept) preferences_.takeFromStateFolder(PreferenceKey::apiURL, *kept);
  }
  const bool own = preferences_.source(PreferenceKey::apiURL) == Preferences::Source::stateFolder;
  const auto configured = usableApi(preferences_.text(PreferenceKey::apiURL),
                                    own ? "the service address in " + StateFolder::serviceFile(stateDir_)
                                        : std::string("the apiURL preference"),
                                    log_);
  api_ = ServiceSetup::origin(configured, [this]() -> TokenStore& { return tokens(); }, *store_, log_);
  // A computer set up against the legacy server keeps the new address from now on.
  if (configured && ProductionAPI::isLegacy(*configured)) remember(PreferenceKey::apiURL, api_);
  moveOffLegacyWeb();
  limit_ = configuredLimit(preferences_, log_);
  limitForThisRun_ = preferences_.overridden(PreferenceKey::uploadLimit);
  throttle_ = std::make_shared<UploadThrottle>([this, clock = options_.clock ? options_.clock : nowSeconds] {
    Lock hold(limitMutex_);
    return limit_.rateAtTime(clock());
  });
}

UploadLimit Session::uploadLimit() const {
  Lock hold(limitMutex_);
  return limit_;
}

void Session::reloadSettings() {
  if (limitForThisRun_) return;
  const Preferences fresh = Preferences::load(Preferences::defaultPath(), log_);
  UploadLimit limit = configuredLimit(fresh, log_);
  // Every save of the settings file comes here: only a new limit is news.
  if (limit.text() == uploadLimit().text()) return;
  log_("settings changed: uploads " + (limit.unlimited() ? std::string("not limited") : "limited to " + limit.text()));
  setUploadLimit(std::move(limit));
}

void Session::setUploadLimit(UploadLimit limit) {
  {
    Lock hold(limitMutex_);
    limit_ = std::move(limit);
  }
  // Called after the lock is released, since the throttle's rate function takes the same mutex.
  throttle_->rateChanged();
}

void Session::moveOffLegacyWeb() {
  const auto storedWeb = preferences_.text(PreferenceKey::webURL);
  // Only a stored, well-formed legacy address is replaced; an unset one stays unset.
  if (!storedWeb || !isServiceAddress(*storedWeb) || !ProductionAPI::isLegacyWeb(*storedWeb)) return;
  remember(PreferenceKey::webURL, ProductionAPI::web);
  log_("web app is now " + ProductionAPI::web);
}

bool Session::apiForThisRunOnly() const { return preferences_.overridden(PreferenceKey::apiURL); }

// The reference outlives the temporary pointer because tokens_ keeps the store and, once set, is
// not replaced.
TokenStore& Session::tokens() { return *tokenStore(); }

std::shared_ptr<TokenStore> Session::tokenStore() {
  Lock hold(tokensMutex_);
  if (tokens_) return tokens_;
  // A state folder that is not the user's own keeps no key: its files refuse
  // every read and save with the line that says why, and the keyring is not
  // asked either, so that nothing shows this computer connected on it.
  if (opened_.notice == StateFolder::Opened::Notice::refused) tokens_ = std::make_shared<FileTokenStore>(stateDir_);
  else tokens_ = chooseTokenStore(stateDir_, log_, options_.notesSaidOnce);
  return tokens_;
}

std::optional<std::string> Session::token() {
  try {
    return tokens().token(api_);
  } catch (const SyncError& error) {
    log_("!! the device key cannot be read: " + error.description());
    return std::nullopt;
  }
}

void Session::forgetToken() {
  try {
    tokens().remove(api_);
  } catch (const SyncError& error) {
    log_("!! the device key cannot be forgotten: " + error.description());
  }
}

std::optional<std::string> Session::signOff() {
  // Read before the removal: tellSignedOff needs the key to log out with after the store has
  // forgotten it.
  const auto key = token();
  forgetToken();
  return key;
}

void Session::tellSignedOff(const std::optional<std::string>& token, std::stop_token stop) const {
  if (!token) return;
  try {
    client(token).logout(stop);
  } catch (const SyncError& error) {
    log_("! the service was not told of the logout: " + error.description());
  }
}

std::optional<std::string> Session::keyFileFolder() {
  // The cast gives null for another kind of store, which then reads as no key file.
  auto* fallback = dynamic_cast<FallbackTokenStore*>(tokenStore().get());
  if (!fallback || !fallback->keptInFile(api_)) return std::nullopt;
  return fallback->fileFolder();
}

bool Session::adoptKey() {
  const auto store = tokenStore();
  if (auto* fallback = dynamic_cast<FallbackTokenStore*>(store.get())) {
    fallback->adopt(api_);
    return true;
  }
  if (auto* keychain = dynamic_cast<KeychainTokenStore*>(store.get())) {
    keychain->adopt(api_);
    return true;
  }
  return false;
}

void Session::remember(const std::string& key, const std::string& value) {
  // What a launch option's server says belongs to that run, not to the computer's settings.
  if (apiForThisRunOnly()) return preferences_.override(key, value);
  if (key != PreferenceKey::apiURL || preferences_.source(key) != Preferences::Source::stateFolder) {
    return preferences_.set(key, value);
  }
  preferences_.takeFromStateFolder(key, value);
  try {
    StateFolder::keepOwnService(stateDir_, value);
  } catch (const SyncError& error) {
    log_("! the new service address is kept for this run only: " + error.description());
  }
}

void Session::keepServiceAddress() {
  if (!keepsOwnService_) return preferences_.set(PreferenceKey::apiURL, api_);
  if (opened_.notice == StateFolder::Opened::Notice::refused) throw SyncError::state(opened_.error);
  StateFolder::keepOwnService(stateDir_, api_);
}

APIClient Session::client(std::optional<std::string> token) const { return ServiceSetup::client(api_, std::move(token)); }

// The client carries no key, as the login is what obtains one; the token store goes along with it.
DeviceLogin Session::login(DeviceLoginTiming timing) { return DeviceLogin(client(std::nullopt), tokenStore(), timing); }

std::shared_ptr<SyncEngine> Session::engine(const std::string& token, SyncEngine::EventFunction events) const {
  // Whoever follows this process while it sends hears every event of its engine.
  auto toFollowers = [activity = activity_, events = std::move(events)](const SyncEvent& event) {
    activity->engineEvent(event);
    if (events) events(event);
  };
  return ServiceSetup::engine(store_, api_, token, log_, std::move(toFollowers),
                              options_.notesSaidOnce ? std::optional(stateDir_) : std::nullopt,
                              options_.settleSeconds, throttle_);
}

std::shared_ptr<RunLock> Session::runLock(const std::string& who) {
  Lock hold(lockMutex_);
  // Only a weak pointer is kept, so the lock is released when its last holder drops it. While it
  // lives, a new `who` is not written: the first name stays.
  if (auto held = heldLock_.lock()) return held;
  auto lock = std::make_shared<RunLock>(stateDir_, who);
  // A failed try is returned but not remembered, so the next call tries the file again.
  if (lock->held()) heldLock_ = lock;
  return lock;
}

SenderCommands::Sender Session::sender(std::shared_ptr<SyncEngine> engine, std::optional<std::string> token) {
  auto account = [this, token](const std::stop_token& stop, double deadline) -> std::optional<Me> {
    const auto key = token ? token : this->token();
    if (!key) return std::nullopt;
    APIClient asked = client(key);
    asked.callDeadline = deadline;
    return asked.me(stop);
  };
  SenderCommands::Sender sender{store_, std::move(engine), stateDir_, api_, std::move(account), log_};
  sender.uploads = [this] {
    const UploadLimit limit = uploadLimit();
    return StatusReport::Uploads{limit.unlimited() ? "" : limit.text(), uploadRate(), !limit.unlimited() && !limit.plainRate()};
  };
  // Read afresh: the settings file is where every program pauses and resumes.
  sender.paused = [this](std::optional<double>& since) {
    const Preferences now = Preferences::load(Preferences::defaultPath(), log_);
    since = now.pausedSince();
    return now.paused();
  };
  // Read afresh too: this process's own preferences are reloaded on its main thread meanwhile.
  sender.sharePollEvery = [this] {
    const Preferences now = Preferences::load(Preferences::defaultPath(), log_);
    return now.seconds(PreferenceKey::sharePollInterval).value_or(SharePoller::standardEverySeconds);
  };
  return sender;
}

}  // namespace quorvel
