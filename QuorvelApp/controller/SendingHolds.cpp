#include "SendingHolds.h"

#include "PowerState.h"
#include "Texts.h"
#include "support/Clock.h"

namespace quorvel {

SendingHolds::SendingHolds(Preferences& preferences, ActivityList& activity, Power power, QObject* parent)
    : Published(parent),
      preferences_(preferences),
      activity_(activity),
      power_(std::move(power)),
      userPaused_(preferences.paused()),
      pauseOnBattery_(preferences.pauseOnBattery()),
      pauseOnMetered_(preferences.pauseOnMetered()) {
  lookTimer_.setInterval(power_.lookEveryMs);
  QObject::connect(&lookTimer_, &QTimer::timeout, this, &SendingHolds::powerLookDue);
}

void SendingHolds::setUserPaused(bool paused) {
  update(userPaused_, paused);
  preferences_.setPaused(paused, nowSeconds());
}

void SendingHolds::setPauseOnBattery(bool on) {
  update(pauseOnBattery_, on);
  preferences_.set(PreferenceKey::pauseOnBattery, on);
}

void SendingHolds::setPauseOnMetered(bool on) {
  update(pauseOnMetered_, on);
  preferences_.set(PreferenceKey::pauseOnMetered, on);
}

bool SendingHolds::reread() {
  // Compared before the updates, which make the fields equal to the preferences.
  const bool changed = userPaused_ != preferences_.paused() || pauseOnBattery_ != preferences_.pauseOnBattery() ||
                       pauseOnMetered_ != preferences_.pauseOnMetered();
  update(userPaused_, preferences_.paused());
  update(pauseOnBattery_, preferences_.pauseOnBattery());
  update(pauseOnMetered_, preferences_.pauseOnMetered());
  return changed;
}

bool SendingHolds::lookAtPower() {
  // With the pause on battery turned off, low stays false, so the next look ends a hold that is in
  // force.
  bool low = false;
  if (pauseOnBattery_) {
    const bool powerSaver = power_.saver ? power_.saver() : PowerState::powerSaverProfile();
    low = PowerState::isLow(power_.supplyRoot, powerSaver);
  }
  // Only a change goes further, so repeated looks at a low battery add one line to the activity
  // list.
  if (low == batteryPaused_) return false;
  update(batteryPaused_, low);
  activity_.note(low ? Texts::pausedOnBattery() : Texts::powerIsBack(), false);
  return true;
}

}  // namespace quorvel
