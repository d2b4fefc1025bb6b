#pragma once
// Session: Quorvel on this computer, as the app and the command-line tool
// both run it. From the preferences (launch options laid over them) it opens
// the state folder and its state file, chooses the token store, settles the
// service address (moving a computer off the legacy servers) and keeps what
// follows from them: the client, the engine, the device login, logging out,
// the run lock and the commands a sending process answers for the others.
// The app and the tool decide nothing of this themselves, so they cannot
// answer differently.
//
// Thread safety: everything is fixed at construction except the token store,
// made on first use (the tool's commands that need no key never wake the
// keyring), and the run lock shared by this process's holders; both are
// guarded. Every method may be called from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/SyncEngine.h"
#include "engine/UploadLimit.h"
#include "service/APIClient.h"
#include "service/DeviceLogin.h"
#include "service/TokenStore.h"
#include "service/UploadThrottle.h"
#include "setup/Preferences.h"
#include "setup/RunLock.h"
#include "setup/SenderActivity.h"
#include "setup/SenderCommands.h"
#include "setup/StateFolder.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class Session {
 public:
  struct Options {
    // None: the Secret Service or token files, chosen when first needed.
    std::shared_ptr<TokenStore> tokens;
    // Where a process that runs again and again (the command-line tool) notes
    // what it has said once, so that it is not said at every run.
    bool notesSaidOnce = false;
    // The engine's settle time, when not the standard one.
    std::optional<double> settleSeconds;
    // The time of day a timetable of upload rates is read at (seconds since
    // 1970); none: the computer's clock.
    std::function<double()> clock{};
    // The state file's integrity check runs beside the first reads (a
    // command that walks the folders first); see StateStore::checkFailure.
    bool checkStateBesideReads = false;
  };

  // `preferences` with the launch options laid over them; kept by reference
  // (the session writes back what it learns). Raises SyncError::state only
  // when not even a state in memory opens.
  Session(Preferences& preferences, LogFunction log, Options options);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // An absolute http or https address with a host: what a service address must be.
  static bool isServiceAddress(const std::string& text);

  const std::string& stateDir() const { return stateDir_; }
  // The service's origin, after the move off the legacy servers.
  const std::string& api() const { return api_; }
  const std::shared_ptr<StateStore>& store() const { return store_; }
  // How the state file opened: rebuilt from a damaged one, or in memory for this
  // run (the folder refused too: then no key is read or kept either).
  const StateFolder::Opened& opened() const { return opened_; }
  Preferences& preferences() const { return preferences_; }
  const LogFunction& log() const { return log_; }
  // Whether the service address was given for this run only (a launch option).
  bool apiForThisRunOnly() const;
  // Whether the state folder keeps its own service address (StateFolder): it
  // is not the one the settings file names.
  bool keepsOwnService() const { return keepsOwnService_; }
  // A login that succeeded: the service address of this run is kept for the
  // state folder — as the apiURL preference for the one the settings file
  // names, in its own file for another — so that the next commands and the
  // daemon talk to that service. Raises SyncError::state when the state
  // folder's file cannot be written (or the folder is not the user's own).
  void keepServiceAddress();

  // --- The device key ---
  TokenStore& tokens() EXCLUDES(tokensMutex_);
  std::shared_ptr<TokenStore> tokenStore() EXCLUDES(tokensMutex_);
  // The key of this service; none when there is none or it cannot be read (logged).
  std::optional<std::string> token();
  // Forgets the key: the service signed this computer out. A failure is logged.
  void forgetToken();
  // Logging out, in two steps: the key is forgotten at once (signOff), and
  // the service told afterwards, however long it takes (tellSignedOff) — a
  // connection begun meanwhile is not undone. tellSignedOff raises nothing
  // but Cancelled; the service's answer is only logged.
  std::optional<std::string> signOff();
  void tellSignedOff(const std::optional<std::string>& token, std::stop_token stop = {}) const;
  void logoutAndForget(std::stop_token stop = {}) { tellSignedOff(signOff(), stop); }
  // The folder of the file that keeps this service's key because the keyring
  // refused it; none when the keyring keeps it (or files alone are used).
  std::optional<std::string> keyFileFolder();
  // Writes the key again so that its keyring item carries this build's
  // label; false when there is no keyring to write to. Raises SyncError.
  bool adoptKey();
  // Keeps a value learnt from the service where the service address comes
  // from (the preferences, or the state folder's own address), or for this run
  // only when the service address itself is for this run only.
  void remember(const std::string& key, const std::string& value);

  // --- The upload limit ---
  // The limit every upload of this session keeps to: the uploadLimit
  // preference (none when it cannot be read, said in the log), or what
  // setUploadLimit set since.
  UploadLimit uploadLimit() const EXCLUDES(limitMutex_);
  // A new limit, in force for the uploads running now within a second.
  void setUploadLimit(UploadLimit limit) EXCLUDES(limitMutex_);
  // Reads the settings file again (another program changed it) and applies
  // what holds without a restart: the upload limit, unless a launch option
  // set it for this run.
  void reloadSettings() EXCLUDES(limitMutex_);
  // The rate in force now, for what the status says; none for no limit.
  std::optional<int64_t> uploadRate() const { return throttle_->rate(); }

  // --- Talking to the service ---
  APIClient client(std::optional<std::string> token) const;
  DeviceLogin login(DeviceLoginTiming timing = {});
  // An engine with the standard parameters, its events to `events` and to
  // the followers of this process (activity()).
  std::shared_ptr<SyncEngine> engine(const std::string& token, SyncEngine::EventFunction events = {}) const;

  // --- Sending ---
  // The state folder's run lock for `who`: the one this process already
  // holds, if any (a second lock of the same file would refuse it), else a
  // new try. Check held().
  std::shared_ptr<RunLock> runLock(const std::string& who) EXCLUDES(lockMutex_);
  // What a sending process needs to answer the others' commands. `token`:
  // the key it sends with; none to read it when a command needs it.
  SenderCommands::Sender sender(std::shared_ptr<SyncEngine> engine, std::optional<std::string> token = std::nullopt);
  // What this process does while it sends, for those who follow it (SenderEndpoint).
  const std::shared_ptr<SenderActivity>& activity() const { return activity_; }

 private:
  void moveOffLegacyWeb();

  Preferences& preferences_;
  const LogFunction log_;
  const Options options_;
  const std::string stateDir_;
  const StateFolder::Opened opened_;
  const bool keepsOwnService_;
  const std::shared_ptr<StateStore> store_;
  const std::shared_ptr<SenderActivity> activity_;
  std::string api_;  // set once in the constructor

  Mutex tokensMutex_;
  std::shared_ptr<TokenStore> tokens_ GUARDED_BY(tokensMutex_);
  Mutex lockMutex_;
  std::weak_ptr<RunLock> heldLock_ GUARDED_BY(lockMutex_);
  mutable Mutex limitMutex_;
  UploadLimit limit_ GUARDED_BY(limitMutex_);
  bool limitForThisRun_ = false;  // set in the constructor: a launch option gave the limit
  std::shared_ptr<UploadThrottle> throttle_;  // made in the constructor; its rate is limit_'s
};

}  // namespace quorvel
