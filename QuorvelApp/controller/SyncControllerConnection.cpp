// SyncController: connecting this computer, the connection check at start, disconnecting, the web library.
#include "Log.h"
#include "SyncController.h"
#include "Texts.h"
#include "service/ClientVersion.h"
#include "service/KeychainTokenStore.h"
#include "setup/DeviceName.h"
#include "setup/ServiceSetup.h"

namespace quorvel {

void SyncController::retire(std::shared_ptr<BackgroundTask> task) {
  if (!task) return;
  task->cancel();
  keepUntilFinished(std::move(task));
}

void SyncController::keepUntilFinished(std::shared_ptr<BackgroundTask> task) {
  // Let go only once finished, so that the main thread never waits for one.
  std::erase_if(retiredTasks_, [](const auto& retired) { return retired->finished(); });
  retiredTasks_.push_back(std::move(task));
}

void SyncController::connect() {
  retire(std::exchange(loginTask_, nullptr));
  const uint64_t generation = ++loginGeneration_;
  DeviceLogin login(ServiceSetup::client(api_, std::nullopt), tokens_, setup_.loginTiming);
  const std::string name = deviceName(setup_.machineInfo);
  loginTask_ = std::make_shared<BackgroundTask>("app.quorvel.login", [this, login, name, generation](std::stop_token stop) {
    const auto show = [this, generation](const DeviceStart& start) {
      onMain([this, generation, start] {
        if (generation == loginGeneration_) showCode(start);
      });
    };
    try {
      const Me me = login.run(name, show, stop);
      onMain([this, generation, me] {
        if (generation != loginGeneration_) return;
        loginTask_.reset();
        loggedIn(me);
      });
    } catch (const Cancelled&) {
      onMain([this, generation] {
        if (generation == loginGeneration_) setPhase({Phase::SignedOut{}});
      });
    } catch (const std::exception& error) {
      const QString text = describe(error);
      onMain([this, generation, text] {
        if (generation != loginGeneration_) return;
        setPhase({Phase::SignedOut{}});
        note(text, true);
      });
    }
  });
}

void SyncController::loggedIn(const Me& me) {
  update(account_, std::optional(me.user.email));
  preferences_.set(PreferenceKey::lastAccount, me.user.email);
  note(Texts::connectedAs(me.user.email), false);
  if (!preferences_.automation() && !preferences_.flag(PreferenceKey::askedLaunchAtLogin, false)) {
    // Start at login is turned on once, after the first connection, and never again.
    preferences_.set(PreferenceKey::askedLaunchAtLogin, true);
    setLaunchAtLogin(true);
  }
  restart();
}

void SyncController::showCode(const DeviceStart& start) {
  if (const auto origin = start.webOrigin()) {
    if (NotificationRouter::isWebAddress(QUrl(QString::fromStdString(*origin)))) {
      preferences_.set(PreferenceKey::webURL, *origin);
    }
  }
  const QUrl url(QString::fromStdString(start.verifyUrl), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return;
  setPhase({Phase::Connecting{start.userCode, start.verifyUrl}});
  Log::info("connection code " + start.userCode);
  if (preferences_.automation()) return;
  if (NotificationRouter::isWebAddress(url)) openUrl(url);
  else Log::info("! approval page not opened: not a web address");
}

void SyncController::cancelConnect() {
  ++loginGeneration_;
  retire(std::exchange(loginTask_, nullptr));
  setPhase({Phase::SignedOut{}});
}

void SyncController::resume() {
  const std::string build = setup_.build.empty() ? SyncVersion::current().build : setup_.build;
  const bool adopt = preferences_.text(PreferenceKey::keyAdoptedByBuild) != build;
  retire(std::exchange(resumeTask_, nullptr));
  resumeTask_ = std::make_shared<BackgroundTask>(
      "app.quorvel.resume", [this, tokens = tokens_, api = api_, build, adopt](std::stop_token stop) {
        std::optional<std::string> token;
        try {
          token = tokens->token(api);
        } catch (const SyncError& error) {
          Log::info("the device key cannot be read: " + error.description());
        }
        if (!token) return onMain([this] { resumed(std::nullopt, std::nullopt, std::nullopt); });
        if (auto* keychain = dynamic_cast<KeychainTokenStore*>(tokens.get()); keychain && adopt) {
          std::optional<std::string> failure;
          try {
            keychain->adopt(api);
          } catch (const std::exception& error) {
            failure = error.what();
          }
          onMain([this, build, failure] { keyAdopted(build, failure); });
        }
        try {
          const Me me = ServiceSetup::client(api, token).me(stop);
          onMain([this, token, me] { resumed(token, me, std::nullopt); });
        } catch (const SyncError& error) {
          onMain([this, token, error] { resumed(token, std::nullopt, error); });
        }
      });
}

void SyncController::keyAdopted(const std::string& build, const std::optional<std::string>& failure) {
  if (failure) return Log::info("! key not adopted: " + *failure);
  preferences_.set(PreferenceKey::keyAdoptedByBuild, build);
  Log::info("key adopted by build " + build);
}

void SyncController::resumed(const std::optional<std::string>& token, const std::optional<Me>& me,
                             const std::optional<SyncError>& failure) {
  if (!token) return setPhase({Phase::SignedOut{}});
  if (me) {
    update(account_, std::optional(me->user.email));
    return restart();
  }
  if (failure && failure->kind() == SyncError::Kind::signedOut) {
    forgetDevice();
    return note(Texts::disconnected(), true);
  }
  // Unreachable: carry on with the account last seen; the loop reaches the service when it can.
  update(account_, preferences_.text(PreferenceKey::lastAccount));
  restart();
}

void SyncController::disconnect() {
  stopLoop();
  for (auto& task : dropTasks_) retire(task);
  dropTasks_.clear();
  engine_.reset();
  const auto token = readToken();
  if (token) {
    // Telling the service is not awaited; its outcome is only logged.
    keepUntilFinished(std::make_shared<BackgroundTask>("app.quorvel.logout", [api = api_, token](std::stop_token stop) {
      try {
        ServiceSetup::client(api, token).logout(stop);
      } catch (const SyncError& error) {
        Log::info("the service was not told of the logout: " + error.description());
      }
    }));
  }
  forgetDevice();
}

void SyncController::openWeb() {
  const QUrl target = libraryURL();
  if (!NotificationRouter::isWebAddress(target)) return Log::info("! web library not opened: not a web address");
  openUrl(target);
}

}  // namespace quorvel
