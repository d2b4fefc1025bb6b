// SyncController: construction, start, the loop's start and stop, the engine, notes.
#include "SyncController.h"

#include <QMetaObject>
#include <QProcess>
#include <QUuid>

#include "Log.h"
#include "Texts.h"
#include "loop/PathMonitor.h"
#include "service/ClientVersion.h"
#include "service/ProductionAPI.h"
#include "setup/ServiceSetup.h"
#include "setup/TokenStoreChoice.h"
#include "support/Cancelled.h"

namespace quorvel {

namespace {

// An absolute URL with a scheme and a host, or none.
std::optional<QUrl> parsedUrl(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
  return url;
}

}  // namespace

SyncController::SyncController(ControllerSetup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      preferences_(setup_.preferences),
      loginItem_(setup_.autostartDir, setup_.launchCommand) {
  preferences_.setWarning(Log::function());
  launchAtLogin_ = loginItem_.isEnabled();

  const auto configuredApi = preferences_.text(PreferenceKey::apiURL);
  const auto apiUrl = parsedUrl(configuredApi);
  stateDir_ = StateFolder::path(preferences_);
  const StateFolder::Opened opened = StateFolder::open(stateDir_, Log::function());
  store_ = opened.store;
  if (opened.notice == StateFolder::Opened::Notice::rebuilt) stateNotice_ = Texts::stateRebuilt();
  if (opened.notice == StateFolder::Opened::Notice::inMemory) stateNotice_ = Texts::stateInMemory();

  tokens_ = setup_.tokens ? setup_.tokens : chooseTokenStore(stateDir_, Log::function());
  const auto chosenApi = apiUrl ? configuredApi : std::nullopt;
  api_ = ServerMove::run(chosenApi.value_or(ProductionAPI::current), *tokens_, *store_, Log::function()).api;
  if (chosenApi && ProductionAPI::isLegacy(*chosenApi)) remember(PreferenceKey::apiURL, api_);

  const auto storedWeb = preferences_.text(PreferenceKey::webURL);
  if (parsedUrl(storedWeb) && ProductionAPI::isLegacyWeb(*storedWeb)) {
    preferences_.set(PreferenceKey::webURL, ProductionAPI::web);
    Log::info("web app is now " + QUrl(QString::fromStdString(ProductionAPI::web)).host().toStdString());
  }

  userPaused_ = preferences_.paused();
  pauseOnBattery_ = preferences_.pauseOnBattery();
  pauseOnMetered_ = preferences_.pauseOnMetered();
  firstRun_ = preferences_.firstRunGuard();
  refreshFolders();

  powerTimer_.setInterval(setup_.powerEveryMs);
  QObject::connect(&powerTimer_, &QTimer::timeout, this, &SyncController::checkPower);
  progressTimer_.setInterval(setup_.progressEveryMs);
  QObject::connect(&progressTimer_, &QTimer::timeout, this, &SyncController::refreshLeft);
  announceTimer_.setSingleShot(true);
  QObject::connect(&announceTimer_, &QTimer::timeout, this, &SyncController::announce);
}

SyncController::~SyncController() {
  // Cancel everything first, then wait: the tasks end sooner together.
  for (const auto& task : {loopTask_, stoppedTask_, loginTask_, resumeTask_}) {
    if (task) task->cancel();
  }
  for (const auto& task : dropTasks_) task->cancel();
  for (const auto& task : retiredTasks_) task->cancel();
  for (const auto& [path, task] : intakeTasks_) task->cancel();
  loopTask_.reset();
  stoppedTask_.reset();
  loginTask_.reset();
  dropTasks_.clear();
  retiredTasks_.clear();
  resumeTask_.reset();
  intakeTasks_.clear();
}

void SyncController::onMain(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void SyncController::openUrl(const QUrl& url) const {
  if (setup_.openUrl) {
    setup_.openUrl(url);
    return;
  }
  if (!QProcess::startDetached("xdg-open", {url.toString(QUrl::FullyEncoded)})) {
    Log::info("! cannot open " + url.toString().toStdString() + ": xdg-open did not start");
  }
}

void SyncController::start() {
  if (stateNotice_) note(*stateNotice_, true);
  try {
    const auto counts = store_->counts();
    const auto refused = counts.byState.find(ContentState::rejected);
    update(refusedCount_, refused == counts.byState.end() ? int64_t{0} : refused->second);
  } catch (const SyncError& error) {
    Log::info("refused files not counted: " + error.description());
  }
  notifications_.install([this](const QUrl& url) { openUrl(url); });
  powerTimer_.start();
  checkPower();
  resume();
}

std::optional<std::string> SyncController::readToken() {
  try {
    return tokens_->token(api_);
  } catch (const SyncError& error) {
    Log::info("the device key cannot be read: " + error.description());
    return std::nullopt;
  }
}

void SyncController::restart() {
  stopLoop();
  update(networkHold_, std::optional<NetworkHold>{});
  if (!account_) {
    runLock_.reset();
    return setPhase({Phase::SignedOut{}});
  }
  const auto token = readToken();
  if (!token) {
    runLock_.reset();
    return setPhase({Phase::SignedOut{}});
  }
  if (userPaused_ || batteryPaused_) {
    runLock_.reset();
    setPhase({Phase::Paused{}});
    Log::info(userPaused_ ? "paused (by hand)" : "paused (battery)");
    return;
  }
  std::vector<std::string> folders;
  try {
    folders = store_->syncableFolders();
  } catch (const SyncError& error) {
    Log::info("folders not read: " + error.description());
  }
  setPhase({Phase::Idle{}});
  if (folders.empty()) {
    runLock_.reset();
    return;
  }
  if (!takeRunLock()) return;
  Log::info("syncing " + std::to_string(folders.size()) + " folder(s)");
  startLoop(*token, folders);
}

// The app sends only while no other program sends from the same state
// folder; the one line saying so is shown once until the lock is ours.
bool SyncController::takeRunLock() {
  if (runLock_) return true;
  // A stopped task may still hold the lock this app took: a second flock of
  // the same file would refuse us, so take that one back.
  auto lock = heldRunLock_.lock();
  if (!lock) lock = std::make_shared<RunLock>(stateDir_, RunLock::appHolder);
  if (lock->held()) {
    heldRunLock_ = lock;
    runLock_ = std::move(lock);
    update(lockRefused_, false);
    return true;
  }
  if (!lockRefused_) note(Texts::daemonSending(RunLock::describe(RunLock::holder(stateDir_))), true);
  update(lockRefused_, true);
  return false;
}

void SyncController::startLoop(const std::string& token, const std::vector<std::string>& folders) {
  const uint64_t generation = ++loopGeneration_;
  auto engine = this->engine(token);
  // While the loop sends, the tool's commands are carried out with its engine.
  setSenderCommands(std::make_shared<const SenderCommands>(SenderCommands::Sender{
      store_, engine, stateDir_, api_,
      [api = api_, token](const std::stop_token& stop) -> std::optional<Me> {
        return ServiceSetup::client(api, token).me(stop);
      },
      Log::function()}));
  auto network = setup_.network ? setup_.network() : std::make_shared<PathMonitor>();
  const bool allowRestricted = !pauseOnMetered_;
  const SyncLoop::Timing timing = setup_.loopTiming;
  auto onHold = [this, generation](std::optional<NetworkHold> hold) {
    onMain([this, generation, hold] {
      if (generation == loopGeneration_) update(networkHold_, hold);
    });
  };
  loopTask_ = std::make_shared<BackgroundTask>(
      "app.quorvel.loop",
      [this, previous = stoppedTask_, engine, network, folders, timing, allowRestricted, onHold, generation,
       lock = runLock_](std::stop_token stop) mutable {
        if (previous) previous->wait();
        previous.reset();
        if (stop.stop_requested()) return;
        SyncLoop loop(*engine, folders, timing, network, allowRestricted, onHold, Log::function());
        try {
          loop.run(stop);
        } catch (const Cancelled&) {
          // stopped by a restart or the end of the app: nothing to tell
        } catch (const SyncError& error) {
          if (error.kind() == SyncError::Kind::signedOut) onMain([this, generation] { loopSignedOut(generation); });
          else Log::info("the loop ended: " + error.description());
        }
      });
}

void SyncController::loopSignedOut(uint64_t generation) {
  if (generation != loopGeneration_) return;
  forgetDevice();
  note(Texts::disconnected(), true);
}

void SyncController::forgetDevice() {
  try {
    tokens_->remove(api_);
  } catch (const SyncError& error) {
    Log::info("the device key cannot be forgotten: " + error.description());
  }
  update(account_, std::optional<std::string>{});
  setPhase({Phase::SignedOut{}});
  // Signed out, this app sends nothing: the daemon or the tool may (once the stopped loop has ended).
  setSenderCommands(nullptr);
  runLock_.reset();
}

std::shared_ptr<const SenderCommands> SyncController::senderCommands() const {
  Lock hold(senderMutex_);
  return senderCommands_;
}

void SyncController::setSenderCommands(std::shared_ptr<const SenderCommands> commands) {
  Lock hold(senderMutex_);
  senderCommands_ = std::move(commands);
}

void SyncController::stopLoop() {
  setSenderCommands(nullptr);
  if (loopTask_) {
    loopTask_->cancel();
    // An earlier stopped task is let go here only once finished: the task
    // that replaced it holds it until then, waiting for it.
    stoppedTask_ = std::move(loopTask_);
    loopTask_.reset();
  }
  stopProgressTimer();
}

std::shared_ptr<SyncEngine> SyncController::engine(const std::string& token) {
  if (engine_ && engine_->first == token) return engine_->second;
  auto engine = ServiceSetup::engine(
      store_, api_, token, Log::function(), [this](const SyncEvent& event) { onMain([this, event] { handle(event); }); },
      std::nullopt, setup_.settleSeconds);
  engine_ = std::pair{token, engine};
  return engine;
}

void SyncController::remember(const std::string& key, const std::string& value) {
  if (preferences_.overridden(PreferenceKey::apiURL)) preferences_.override(key, value);
  else preferences_.set(key, value);
}

QUrl SyncController::webURL() const {
  if (const auto stored = parsedUrl(preferences_.text(PreferenceKey::webURL))) return *stored;
  if (ProductionAPI::sameServer(api_, ProductionAPI::current)) return QUrl(QString::fromStdString(ProductionAPI::web));
  const QUrl api(QString::fromStdString(api_));
  QString host = api.host().isEmpty() ? QUrl(QString::fromStdString(ProductionAPI::web)).host() : api.host();
  if (host.startsWith("api.")) host = host.mid(4);
  QUrl web;
  web.setScheme(api.scheme().isEmpty() ? "https" : api.scheme());
  web.setHost(host);
  // Another server on its own port serves its web app there too.
  web.setPort(api.port());
  return web;
}

QUrl SyncController::libraryURL() const {
  QUrl target = webURL();
  target.setPath(target.path() + (target.path().endsWith('/') ? "" : "/") + "app/library/");
  return target;
}

void SyncController::note(const QString& text, bool error) {
  Log::info((error ? "! " : "") + text.toStdString());
  activity_.push_front(Activity{QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentDateTime(), text,
                                error});
  while (activity_.size() > activityLimit) activity_.pop_back();
  emit changed();
}

}  // namespace quorvel
