// SyncController: low power, pausing by hand, metered networks, start at login, refused files.
#include "Log.h"
#include "SyncController.h"
#include "Texts.h"
#include "service/FileTokenStore.h"
#include "service/ProductionAPI.h"

namespace quorvel {

// Apart from the refused lock, it restarts only when the battery answer changes, so repeated calls
// at a steady power level leave the running work alone.
void SyncController::checkPower() {
  // The daemon may have stopped since the app found the state folder taken.
  if (lockRefused_ && !loopTask_) restart();
  // Stays false while the preference is off, so switching the preference off during a battery
  // pause ends that pause through the comparison below.
  bool low = false;
  if (pauseOnBattery_) {
    const bool powerSaver = setup_.powerSaver ? setup_.powerSaver() : PowerState::powerSaverProfile();
    low = PowerState::isLow(setup_.powerSupplyRoot, powerSaver);
  }
  if (low == batteryPaused_) return;
  update(batteryPaused_, low);
  note(low ? Texts::pausedOnBattery() : Texts::powerIsBack(), false);
  restart();
}

// Pausing retires the drops still under way and forgets them. Resuming only restarts, so those
// files are not picked up again from here.
void SyncController::setUserPaused(bool paused) {
  update(userPaused_, paused);
  preferences_.set(PreferenceKey::paused, paused);
  if (paused) {
    for (auto& task : dropTasks_) retire(task);
    dropTasks_.clear();
  }
  restart();
}

void SyncController::setPauseOnBattery(bool on) {
  update(pauseOnBattery_, on);
  preferences_.set(PreferenceKey::pauseOnBattery, on);
  checkPower();
}

void SyncController::setPauseOnMetered(bool on) {
  update(pauseOnMetered_, on);
  preferences_.set(PreferenceKey::pauseOnMetered, on);
  restart();
}

void SyncController::setLaunchAtLogin(bool on) {
  if (const auto failure = loginItem_.setEnabled(on)) note(Texts::startAtLoginFailed(*failure), true);
  // The switch shows what is really there, not what was asked for.
  update(launchAtLogin_, loginItem_.isEnabled());
}

void SyncController::retryRefused() {
  int64_t count = 0;
  try {
    // If the store throws, count stays 0 and no line is noted, but the restart still happens.
    count = store_->retryRefused();
  } catch (const SyncError& error) {
    Log::info("refused files not retried: " + error.description());
  }
  update(refusedCount_, int64_t{0});
  if (count > 0) note(Texts::tryingRefused(count), false);
  restart();
}

void SyncController::openConnectPage() {
  const auto* connecting = phase_.as<Phase::Connecting>();
  if (!connecting) return;
  // Strict parsing turns a malformed address into an invalid QUrl, and only what the router
  // accepts as a web address is opened.
  const QUrl url(QString::fromStdString(connecting->url), QUrl::StrictMode);
  if (NotificationRouter::isWebAddress(url)) openUrl(url);
}

void SyncController::debugGrow() {
  activity_.clear();
  update(passSent_, int64_t{0});
  update(passAlreadyThere_, int64_t{0});
  update(passForgotten_, int64_t{0});
  emit changed();
  // With this as the context object, Qt drops the call if the controller is destroyed within the
  // two seconds.
  QTimer::singleShot(2000, this, [this] {
    update(passAlreadyThere_, int64_t{42});
    update(passSent_, int64_t{3});
    update(passForgotten_, int64_t{1});
    for (int number = 1; number <= 4; ++number) note(Texts::growTestLine(number), false);
  });
}

std::unique_ptr<SyncController> SyncController::preview(const Preview& state, const std::string& scratchFolder) {
  ControllerSetup setup;
  // The overrides go in before the setup is moved into the constructor, so the controller is built
  // on the scratch folder for both its state and its tokens.
  setup.preferences.override(PreferenceKey::stateDir, scratchFolder);
  setup.preferences.override(PreferenceKey::apiURL, ProductionAPI::current);
  setup.tokens = std::make_shared<FileTokenStore>(scratchFolder);
  auto controller = std::make_unique<SyncController>(std::move(setup));
  SyncController& c = *controller;
  // Fields are assigned directly and not through update(), which suits an object that no view has
  // been given yet.
  c.userPaused_ = state.phase.is<Phase::Paused>();
  c.awaiting_ = state.awaiting;
  c.counting_ = state.counting;
  c.deniedFolders_ = state.denied;
  c.missingFolders_ = state.missing;
  c.networkHold_ = state.networkHold;
  c.downloadingFromCloud_ = state.downloading;
  c.downloadsDeferred_ = state.deferred;
  c.phase_ = state.phase;
  c.account_ = state.account;
  c.folders_ = state.folders;
  c.activity_.assign(state.activity.begin(), state.activity.end());
  return controller;
}

}  // namespace quorvel
