// SyncController: connecting this computer, the connection check at start, disconnecting, the web pages.
#include <algorithm>
#include <functional>

#include "Log.h"
#include "NotificationRouter.h"
#include "SyncController.h"
#include "Texts.h"
#include "service/ClientVersion.h"
#include "setup/DeviceName.h"
#include "support/Cancelled.h"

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
  DeviceLogin login = session_->login(setup_.loginTiming);
  const std::string name = deviceName(setup_.machineInfo);
  loginTask_ = std::make_shared<BackgroundTask>("app.quorvel.login", [this, login, name, generation](std::stop_token stop) {
    runLogin(login, name, generation, stop);
  });
}

// On the login task's thread. The session is a monitor, and api_ never changes after construction.
void SyncController::runLogin(const DeviceLogin& login, const std::string& name, uint64_t generation,
                              std::stop_token stop) {
  // What an older connection (cancelled, or replaced by a new one) reports is ignored.
  const auto whileCurrent = [this, generation](std::function<void()> work) {
    onMain([this, generation, work = std::move(work)] {
      if (generation == loginGeneration_) work();
    });
  };
  const auto show = [&](const DeviceStart& start) { whileCurrent([this, start] { showCode(start); }); };
  const auto saving = [&](bool saving) { whileCurrent([this, saving] { showSavingKey(saving); }); };
  try {
    const Me me = login.run(name, show, stop, saving);
    whileCurrent([this, me, keyFolder = session_->keyFileFolder()] {
      loginTask_.reset();
      if (keyFolder) note(Texts::keyKeptInFile(shortPath(*keyFolder)), false);
      loggedIn(me);
    });
  } catch (const Cancelled&) {
    whileCurrent([this] { setPhase({Phase::SignedOut{}}); });
  } catch (const std::exception& error) {
    // The user's line is plain; the cause, with its error codes, goes to the log.
    Log::info("the connection failed: " + std::string(error.what()));
    whileCurrent([this, text = Texts::describe(error)] {
      setPhase({Phase::SignedOut{}});
      activity_->noteConnectionError(text);
    });
  }
}

void SyncController::loggedIn(const Me& me) {
  activity_->forgetConnectionErrors();
  update(account_, std::optional(me.user.email));
  remember(PreferenceKey::lastAccount, me.user.email);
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
      remember(PreferenceKey::webURL, *origin);
    }
  }
  // The login shows only an http or https page (DeviceLogin); it is opened only as one all the same.
  setPhase({Phase::Connecting{start.userCode, start.verifyUrl}});
  Log::info("connection code " + start.userCode);
  if (preferences_.automation()) return;
  const QUrl url(QString::fromStdString(start.verifyUrl), QUrl::StrictMode);
  if (NotificationRouter::isWebAddress(url)) openUrl(url);
  else Log::info("! approval page not opened: not a web address");
}

void SyncController::showSavingKey(bool saving) {
  const auto* connecting = phase_.as<Phase::Connecting>();
  if (!connecting) return;
  if (saving) Log::info("approved: saving the device key");
  Phase::Connecting next = *connecting;
  next.savingKey = saving;
  setPhase({next});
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
  resumeLoginGeneration_ = loginGeneration_;
  resumeTask_ = std::make_shared<BackgroundTask>(
      "app.quorvel.resume",
      [this, session = session_.get(), build, adopt](std::stop_token stop) {
        const std::optional<std::string> token = session->token();
        if (!token) return onMain([this] { resumed(std::nullopt, std::nullopt, std::nullopt); });
        if (adopt) {
          std::optional<std::string> failure;
          bool adopted = false;
          try {
            adopted = session->adoptKey();
          } catch (const std::exception& error) {
            failure = error.what();
          }
          if (adopted || failure) onMain([this, build, failure] { keyAdopted(build, failure); });
        }
        try {
          const Me me = session->client(token).me(stop);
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
  ++connectionChecksAnswered_;
  // Reading a locked keyring can wait on its prompt: a connection started
  // meanwhile decides the phase and the account itself.
  if (loginGeneration_ != resumeLoginGeneration_) return Log::info("connection check overtaken by a connection");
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
  stopDrops();
  engine_.reset();
  // The key is forgotten at once; telling the service is not awaited, its outcome only logged.
  const auto token = session_->signOff();
  if (token) {
    keepUntilFinished(std::make_shared<BackgroundTask>(
        "app.quorvel.logout",
        [session = session_.get(), token](std::stop_token stop) { session->tellSignedOff(token, stop); }));
  }
  forgetAccount();
}

void SyncController::openWeb() {
  const QUrl target = libraryURL();
  if (!NotificationRouter::isWebAddress(target)) return Log::info("! web library not opened: not a web address");
  openUrl(target);
}

void SyncController::openConnectPage() {
  const auto* connecting = phase_.as<Phase::Connecting>();
  if (!connecting) return;
  const QUrl url(QString::fromStdString(connecting->url), QUrl::StrictMode);
  if (NotificationRouter::isWebAddress(url)) openUrl(url);
}

}  // namespace quorvel
