// SyncController: construction, the parts, start, the loop's start and stop, the engine, the run lock, the holds.
#include "SyncController.h"

#include <QProcess>

#include "Log.h"
#include "Texts.h"
#include "folders/FileSystemKind.h"
#include "service/ProductionAPI.h"
#include "support/Paths.h"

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
    : Published(parent),
      setup_(std::move(setup)),
      preferences_(setup_.preferences),
      loginItem_(setup_.autostartDir, setup_.launchCommand) {
  preferences_.setWarning(Log::function());
  launchAtLogin_ = loginItem_.isEnabled();

  session_ = std::make_unique<Session>(preferences_, Log::function(),
                                       Session::Options{setup_.tokens, false, setup_.settleSeconds});
  const auto notice = session_->opened().notice;
  if (notice == StateFolder::Opened::Notice::rebuilt) stateNotice_ = Texts::stateRebuilt();
  if (notice == StateFolder::Opened::Notice::inMemory) stateNotice_ = Texts::stateInMemory();
  if (notice == StateFolder::Opened::Notice::refused) stateNotice_ = Texts::notYourOwn(session_->opened().error);
  api_ = session_->api();
  stateDir_ = session_->stateDir();
  store_ = session_->store();
  makeSupervisor();
  makeParts();
}

void SyncController::makeSupervisor() {
  // The supervisor calls from its own thread, only for its current start;
  // the generation also drops what a stopped start queued before it stopped.
  const auto whileCurrent = [this](std::function<void()> work) {
    onMain([this, generation = loopGeneration_.load(), work = std::move(work)] {
      if (generation == loopGeneration_) work();
    });
  };
  supervisor_ = std::make_unique<LoopSupervisor>(
      *session_, LoopSupervisor::Setup{RunLock::appHolder, setup_.loopTiming, setup_.network, 2},
      LoopSupervisor::Listener{
          [this, whileCurrent](std::optional<NetworkHold> hold) {
            whileCurrent([this, hold] { holds_->setNetworkHold(hold); });
          },
          // Changes seen by the state folder's watch, here or in another process, sending or not.
          [this] { onMain([this] { folderListChanged(); }); },
          [this, whileCurrent] { whileCurrent([this] { loopSignedOut(); }); },
          [this] { onMain([this] { settingsChangedElsewhere(); }); }});
}

void SyncController::makeParts() {
  activity_ = std::make_unique<ActivityList>();
  announcer_ = std::make_unique<Announcer>(
      preferences_.automation() ? setup_.announceAfterAutomationMs : setup_.announceAfterMs,
      [this] { return libraryURL(); }, setup_.notify);
  holds_ = std::make_unique<SendingHolds>(
      preferences_, *activity_, SendingHolds::Power{setup_.powerSupplyRoot, setup_.powerSaver, setup_.powerEveryMs});
  folders_ = std::make_unique<WatchedFolders>(
      store_, preferences_.firstRunGuard(), *activity_,
      WatchedFolders::Links{[this] { foldersChanged(); }, [this] { return dropSender(); },
                            [this](const QUrl& url) { openUrl(url); },
                            [this](const std::vector<std::string>& files) {
                              if (!lockRefused_ || !account_) return false;
                              sendThere(files);
                              return true;
                            }});
  passes_ = std::make_unique<PassStatus>(
      store_,
      PassStatus::StatusLine{[this]() -> const Phase& { return phase_; }, [this](Phase phase) { setPhase(phase); },
                             [this] { return resting(); }},
      *activity_, *announcer_, *folders_, setup_.progressEveryMs);
  for (Published* part : std::initializer_list<Published*>{activity_.get(), holds_.get(), folders_.get(), passes_.get()}) {
    QObject::connect(part, &Published::changed, this, &Published::changed);
  }
  QObject::connect(holds_.get(), &SendingHolds::powerLookDue, this, &SyncController::checkPower);
}

SyncController::~SyncController() {
  // Cancel everything first, then wait: the tasks end sooner together.
  supervisor_->stop();
  for (const auto& task : {loginTask_, resumeTask_, followTask_}) {
    if (task) task->cancel();
  }
  for (const auto& task : retiredTasks_) task->cancel();
  folders_->cancelTasks();
  supervisor_->wait();
  supervisor_.reset();  // its watch calls no more
  loginTask_.reset();
  followTask_.reset();
  retiredTasks_.clear();
  resumeTask_.reset();
  // A drop's engine reports to this controller up to its end: wait for the
  // folders' tasks while the controller is still whole.
  passes_.reset();
  folders_.reset();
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
  if (const auto& refused = preferences_.refusal()) note(Texts::notYourOwn(*refused), true);
  if (stateNotice_) note(*stateNotice_, true);
  passes_->recount();
  announcer_->listenForClicks([this](const QUrl& url) { openUrl(url); });
  holds_->startLooking();
  checkPower();
  resume();
}

std::optional<std::string> SyncController::readToken() { return session_->token(); }

void SyncController::restart() {
  stopLoop();
  holds_->setNetworkHold(std::nullopt);
  if (!account_) return setPhase({Phase::SignedOut{}});
  const auto token = readToken();
  if (!token) return setPhase({Phase::SignedOut{}});
  if (holds_->paused()) {
    passes_->recount();
    setPhase({Phase::Paused{}});
    Log::info(holds_->userPaused() ? "paused (by hand)" : "paused (battery)");
    return;
  }
  std::vector<std::string> folders;
  try {
    folders = store_->syncableFolders();
  } catch (const SyncError& error) {
    Log::info("folders not read: " + error.description());
  }
  setPhase({Phase::Idle{}});
  // Without a folder to send the app holds nothing: the tool may send meanwhile.
  if (folders.empty()) return;
  startLoop(*token);
}

void SyncController::folderListChanged() {
  folders_->refresh();
  // An app that sends nothing for want of a folder starts once it has one;
  // one that sends, or shows another that does, goes on as it is.
  if (!supervisor_->started() && !lockRefused_ && account_ && !holds_->paused()) restart();
}

void SyncController::foldersChanged() {
  // A running loop is replaced by the supervisor; one that should start or stop is decided here.
  bool anyFolder = false;
  try {
    anyFolder = !store_->syncableFolders().empty();
  } catch (const SyncError& error) {
    Log::info("folders not read: " + error.description());
  }
  if (supervisor_->started() && anyFolder) return supervisor_->foldersChanged();
  restart();
}

// The app sends only while no other program sends from the same state
// folder; the one line saying so is shown once until the lock is ours.
void SyncController::startLoop(const std::string& token) {
  ++loopGeneration_;
  if (supervisor_->start(engine(token), token) == LoopSupervisor::Started::sendingElsewhere) {
    // Not a fault: the panel shows that sender's work as its own.
    if (!lockRefused_) note(Texts::daemonSending(RunLock::holder(stateDir_)), false);
    update(lockRefused_, true);
    followSender();
    return;
  }
  update(lockRefused_, false);
  retire(std::exchange(followTask_, nullptr));
}

void SyncController::loopSignedOut() {
  // The supervisor has forgotten the key and let the run lock go.
  forgetAccount();
  note(Texts::disconnected(), true);
}

void SyncController::forgetDevice() {
  session_->forgetToken();
  forgetAccount();
}

void SyncController::forgetAccount() {
  // Signed out, this app sends nothing: the daemon or the tool may (once the stopped loop has ended).
  stopLoop();
  update(account_, std::optional<std::string>{});
  setPhase({Phase::SignedOut{}});
}

std::shared_ptr<const SenderCommands> SyncController::senderCommands() const { return supervisor_->commands(); }

bool SyncController::loopRunning() const { return supervisor_->started(); }

void SyncController::stopLoop() {
  ++loopGeneration_;
  supervisor_->stop();
  passes_->stopRefreshing();
}

std::shared_ptr<SyncEngine> SyncController::engine(const std::string& token) {
  if (engine_ && engine_->first == token) return engine_->second;
  auto engine = session_->engine(token, [this](const SyncEvent& event) { onMain([this, event] { handle(event); }); });
  engine_ = std::pair{token, engine};
  return engine;
}

void SyncController::remember(const std::string& key, const std::string& value) { session_->remember(key, value); }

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

std::string SyncController::shortPath(const std::string& path) { return quorvel::shortPath(path); }

PassStatus::Resting SyncController::resting() const {
  if (holds_->paused()) return PassStatus::Resting::paused;
  return account_ ? PassStatus::Resting::idle : PassStatus::Resting::untouched;
}

std::optional<WatchedFolders::DropSender> SyncController::dropSender() {
  const auto token = account_ ? readToken() : std::nullopt;
  if (!token) {
    note(Texts::connectFirst(), true);
    return std::nullopt;
  }
  // A drop sends, so it needs the state folder's run lock like a pass: the
  // loop's when one runs, or one of its own for the time of the drop.
  auto lock = session_->runLock(RunLock::appHolder);
  if (!lock->held()) {
    note(Texts::daemonSending(RunLock::holder(stateDir_)), true);
    return std::nullopt;
  }
  return WatchedFolders::DropSender{engine(*token), lock};
}

void SyncController::stopDrops() {
  for (auto& task : folders_->takeDrops()) retire(std::move(task));
}

void SyncController::checkPower() {
  // The daemon may have stopped since the app found the state folder taken.
  if (lockRefused_ && !supervisor_->started()) restart();
  if (holds_->lookAtPower()) restart();
}

void SyncController::setUserPaused(bool paused) {
  holds_->setUserPaused(paused);
  if (paused) stopDrops();
  restart();
}

void SyncController::setPauseOnBattery(bool on) {
  holds_->setPauseOnBattery(on);
  checkPower();
}

void SyncController::setPauseOnMetered(bool on) {
  holds_->setPauseOnMetered(on);
  restart();
}

void SyncController::setLaunchAtLogin(bool on) {
  if (const auto failure = loginItem_.setEnabled(on)) note(Texts::startAtLoginFailed(*failure), true);
  // The switch shows what is really there, not what was asked for.
  update(launchAtLogin_, loginItem_.isEnabled());
}

void SyncController::takeSettingsFile() {
  session_->reloadSettings();
  settingsChangedElsewhere();
}

std::optional<double> SyncController::sharePollSeconds(const std::string& folder) const {
  if (!FileSystemKind::of(folder).polled()) return std::nullopt;
  return LoopSupervisor::timingFrom(preferences_, setup_.loopTiming).sharePollEvery;
}

void SyncController::settingsChangedElsewhere() {
  const SyncLoop::Timing timing = LoopSupervisor::timingFrom(preferences_, setup_.loopTiming);
  preferences_.reload(Preferences::load(Preferences::defaultPath(), Log::function()));
  emit changed();  // the upload limit shows at once
  // New intervals: the loop starts again with them.
  const bool retimed = LoopSupervisor::timingFrom(preferences_, setup_.loopTiming) != timing;
  if (!holds_->reread() && !retimed) return;
  holds_->lookAtPower();
  restart();
}

void SyncController::setUploadLimit(const UploadLimit& limit) {
  preferences_.set(PreferenceKey::uploadLimit, limit.text());
  session_->setUploadLimit(limit);
  Log::info("uploads " + (limit.unlimited() ? std::string("not limited") : "limited to " + limit.text()));
  emit changed();
}

void SyncController::retryRefused() {
  passes_->retryRefused();
  restart();
}

}  // namespace quorvel
