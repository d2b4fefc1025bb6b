#pragma once
// SendingHolds: what holds sending back — the user's pause, low power (unless
// the user turned the pause on battery off) and a metered or low-data network
// (the loop reports one; the user may send anyway). The user's choices are
// kept in the preferences. The power is looked at regularly: the holds say
// when a look is due, and the controller looks (lookAtPower) along with its
// own periodic checks.

#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include "ActivityList.h"
#include "Published.h"
#include "loop/NetworkSignal.h"
#include "setup/Preferences.h"

namespace quorvel {

class SendingHolds : public Published {
  Q_OBJECT

 public:
  struct Power {
    std::string supplyRoot;      // sysfs power_supply
    std::function<bool()> saver;  // none: the power profile on the system bus
    int lookEveryMs = 60'000;
  };

  SendingHolds(Preferences& preferences, ActivityList& activity, Power power, QObject* parent = nullptr);

  bool userPaused() const { return userPaused_; }
  bool batteryPaused() const { return batteryPaused_; }
  bool pauseOnBattery() const { return pauseOnBattery_; }
  bool pauseOnMetered() const { return pauseOnMetered_; }
  const std::optional<NetworkHold>& networkHold() const { return networkHold_; }
  // Paused by hand or by low power: no loop runs.
  bool paused() const { return userPaused_ || batteryPaused_; }
  // Sending waits for the network (metered), and neither a pause nor the power holds it.
  bool isHeldByNetwork() const { return networkHold_ && !paused(); }

  void setUserPaused(bool paused);
  void setPauseOnBattery(bool on);
  void setPauseOnMetered(bool on);
  // The user's choices as the preferences hold them now (another program
  // changed them); whether any changed.
  bool reread();
  void setNetworkHold(std::optional<NetworkHold> hold) { update(networkHold_, hold); }

  // From now on a look at the power is due every `lookEveryMs`.
  void startLooking() { lookTimer_.start(); }
  // Whether the power hold came or went with this look (the activity list says which).
  bool lookAtPower();

 signals:
  void powerLookDue();

 private:
  friend class ControllerPreview;

  Preferences& preferences_;
  ActivityList& activity_;
  Power power_;
  bool userPaused_;
  bool batteryPaused_ = false;
  bool pauseOnBattery_;
  bool pauseOnMetered_;
  std::optional<NetworkHold> networkHold_;
  QTimer lookTimer_;
};

}  // namespace quorvel
