#include "service/DeviceLogin.h"

#include <algorithm>

#include "service/Url.h"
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
  // The page is opened in the browser or copied from the terminal: anything
  // but a web address (a file, a script, control characters) is refused.
  const auto page = Url::parse(start.verifyUrl);
  if (!page || !isWebAddress(*page)) {
    throw SyncError::refusedHere("the service gave an unusable address for the approval page");
  }
  show(start);
  const std::string token = pollUntilApproved(start, stop);
  if (saving) saving(true);
  tokens_->save(token, api_.baseURL);
  if (saving) saving(false);
  APIClient signedIn = api_;
  signedIn.token = token;
  return signedIn.me(stop);
}

std::string DeviceLogin::pollUntilApproved(const DeviceStart& start, const std::stop_token& stop) const {
  const double deadline = timing_.now() + timing_.lifetime;
  double wait = std::max(static_cast<double>(start.interval), timing_.shortestWait);
  for (;;) {
    const double left = deadline - timing_.now();
    if (left <= 0) throw SyncError::expired();
    // The service names the wait, as it names a Retry-After, and it is bounded
    // the same way: by the moment waiting stops mattering. No wait outlasts
    // the code: at its expiry the last poll goes out, then the login ends.
    timing_.sleep(std::min(wait, left), stop);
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
        wait += timing_.slowDownStep;
        continue;
      case DeviceClaim::Status::denied:
        throw SyncError::denied();
      case DeviceClaim::Status::approved:
        if (!claim.token) throw SyncError::transient("approved without a token");
        return *claim.token;
      case DeviceClaim::Status::unknown:
        break;
    }
    throw SyncError::transient("unexpected status " + claim.statusName());
  }
}

}  // namespace quorvel
