// SyncController: low power, pausing by hand, metered networks, start at login, refused files.
#include "Log.h"
#include "SyncController.h"
#include "Texts.h"

namespace quorvel {

void SyncController::checkPower() {
  // The daemon may have stopped since the app found the state folder taken.
  if (lockRefused_ && !loopTask_) restart();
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
    count = store_->retryRefused();
  } catch (const SyncError& error) {
    Log::info("refused files not retried: " + error.description());
  }
  update(refusedCount_, int64_t{0});
  if (count > 0) note(Texts::tryingRefused(count), false);
  restart();
}

}  // namespace quorvel
