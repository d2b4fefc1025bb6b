#pragma once
// DeviceLogin: connects this computer to a library without a password. It
// asks the service for a pair of codes, shows the user the short one (and the
// page to approve it on), polls until the approval arrives with a device
// token, saves the token and returns the signed-in user. Saving may wait on
// the user too: a locked keyring asks for its password first.

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "service/APIClient.h"
#include "service/TokenStore.h"

namespace quorvel {

// The device login's timing; tests shorten it or drive the clock themselves.
struct DeviceLoginTiming {
  double lifetime = 900;      // polling ends with `expired` after this long
  double shortestWait = 2;    // lower bound of the wait between polls
  double slowDownStep = 2;    // added to the wait at each "slow_down"
  std::function<void(double seconds, std::stop_token stop)> sleep;  // default: sleepFor
  std::function<double()> now;                                      // default: a monotonic clock
};

class DeviceLogin {
 public:
  using Timing = DeviceLoginTiming;

  DeviceLogin(APIClient api, std::shared_ptr<TokenStore> tokens, Timing timing = {});

  // Told true when the approval has arrived and the token is being saved,
  // and false once it is stored. Must return quickly.
  using Saving = std::function<void(bool saving)>;

  // Runs the whole exchange. `show` gets the codes once, before the first
  // poll, and must return quickly; an approval page that is not an http or
  // https address is never shown (refusedHere, before any poll). Polls wait
  // the service's interval, but never past the code's lifetime: a login ends
  // by then whatever interval the service names. Raises SyncError (expired,
  // denied, transient, signedOut, refused, refusedHere, keyStore) or Cancelled.
  Me run(const std::string& deviceName, const std::function<void(const DeviceStart&)>& show,
         std::stop_token stop = {}, const Saving& saving = {}) const;

 private:
  std::string pollUntilApproved(const DeviceStart& start, const std::stop_token& stop) const;

  APIClient api_;
  std::shared_ptr<TokenStore> tokens_;
  Timing timing_;
};

}  // namespace quorvel
