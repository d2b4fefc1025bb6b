/*
 * Runs a login in which the user approves a code elsewhere. run hands the codes to the caller,
 * then blocks in pollUntilApproved until a token or an exception comes out; only a token leads on
 * to the save and the signed-in request.
 */
#include "service/DeviceLogin.h"

#include <algorithm>

#include "state/SyncError.h"
#include "support/Wait.h"

namespace quorvel {

DeviceLogin::DeviceLogin(APIClient api, std::shared_ptr<TokenStore> tokens, Timing timing)
    : api_(std::move(api)), tokens_(std::move(tokens)), timing_(std::move(timing)) {
  if (!timing_.sleep) timing_.sleep = sleepFor;
  if (!timing_.now) timing_.now = monotonicSeconds;
}

Me DeviceLogin::run(const std::string& deviceName, const std::function<void(const DeviceStart&)>& show,
                    std::stop_token stop, const Saving& saving) const {
  const DeviceStart start = api_.startDevice(deviceName, stop);
  show(start);
  const std::string token = pollUntilApproved(start, stop);
  if (saving) saving(true);
  tokens_->save(token, api_.baseURL);
  if (saving) saving(false);
  // The token goes into a copy, so api_ stays as it was. It is already stored here, and stays
  // stored if me fails.
  APIClient signedIn = api_;
  signedIn.token = token;
  return signedIn.me(stop);
}

std::string DeviceLogin::pollUntilApproved(const DeviceStart& start, const std::stop_token& stop) const {
  const double deadline = timing_.now() + timing_.lifetime;
  double wait = std::max(static_cast<double>(start.interval), timing_.shortestWait);
  for (;;) {
    // Tested before the sleep, so a last poll can come late: with a lifetime of 900 and a wait of
    // 5, a check at 898 still polls at about 903.
    if (timing_.now() >= deadline) throw SyncError::expired();
    timing_.sleep(wait, stop);
    DeviceClaim claim;
    try {
      claim = api_.pollDevice(start.deviceCode, stop);
    } catch (const SyncError& error) {
      if (error.kind() == SyncError::Kind::refused && error.status() == 404) throw SyncError::expired();
      if (error.kind() == SyncError::Kind::transient) continue;  // passing trouble: poll again
      throw;
    }
    switch (claim.status) {
      case DeviceClaim::Status::pending:
        continue;
      case DeviceClaim::Status::slowDown:
        // The longer wait lasts: two such answers turn 5 seconds into 9.
        wait += timing_.slowDownStep;
        continue;
      case DeviceClaim::Status::denied:
        throw SyncError::denied();
      case DeviceClaim::Status::approved:
        // Thrown outside the try block, so this transient error ends the login.
        if (!claim.token) throw SyncError::transient("approved without a token");
        return *claim.token;
      case DeviceClaim::Status::unknown:
        break;
    }
    throw SyncError::transient("unexpected status " + claim.statusName());
  }
}

}  // namespace quorvel
