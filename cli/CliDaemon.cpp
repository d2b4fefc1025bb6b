// The daemon: `quorvel-sync run`, a LoopSupervisor over the approved folders
// until SIGINT, SIGTERM or SIGHUP. While it sends, it carries out the commands run
// beside it (`send`, `sync`, `status`, `retry-refused`, `verify`, and the news that
// `add`, `confirm` or `remove` changed the folder list) on its control
// socket, with its own engine.
#include "Cli.h"

#include <cmath>
#include <condition_variable>
#include <cstdlib>

#include "ConsoleOutput.h"
#include "service/ClientVersion.h"
#include "setup/LoopSupervisor.h"
#include "support/Clock.h"
#include "support/Text.h"
#include "support/ThreadSafety.h"

namespace quorvel::cli {

namespace {

// What wakes the daemon's command besides a signal: the service signed this
// computer out (the supervisor has stopped; the command ends), or the
// settings changed elsewhere (read on the command's own thread). Told from
// the supervisor's threads, waited for on the command's.
class Wake {
 public:
  enum class Why { stopped, signedOut, settingsChanged };

  void tellSignedOut() EXCLUDES(mutex_) {
    {
      Lock hold(mutex_);
      signedOut_ = true;
    }
    woken_.notify_all();
  }
  void tellSettingsChanged() EXCLUDES(mutex_) {
    {
      Lock hold(mutex_);
      settingsChanged_ = true;
    }
    woken_.notify_all();
  }
  // Waits for either, or for `stop`; a change of the settings is taken (told
  // again, it wakes again). Signed out wins over both.
  Why next(const std::stop_token& stop) EXCLUDES(mutex_) {
    Lock hold(mutex_);
    if (!woken_.wait(hold.forWait(), stop, [&]() REQUIRES(mutex_) { return signedOut_ || settingsChanged_; })) {
      return Why::stopped;
    }
    if (signedOut_) return Why::signedOut;
    settingsChanged_ = false;
    return Why::settingsChanged;
  }
  bool signedOut() EXCLUDES(mutex_) {
    Lock hold(mutex_);
    return signedOut_;
  }

 private:
  Mutex mutex_;
  std::condition_variable_any woken_;
  bool signedOut_ GUARDED_BY(mutex_) = false;
  bool settingsChanged_ GUARDED_BY(mutex_) = false;
};

// Reads the "--name SECONDS" pairs the command line was checked to hold:
// --rescan and --quiet are laid over the preferences for this run, --tick
// goes into `timing`. Returns what is wrong with a value, empty when all are
// numbers above 0.
std::string readTimings(const std::vector<std::string>& arguments, Preferences& preferences,
                        SyncLoop::Timing& timing) {
  for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string& text = arguments[i + 1];
    const auto value = Preferences::parseSeconds(text);
    if (!value) return "option " + arguments[i] + " needs a number of seconds above 0, not \"" + text + "\"";
    if (arguments[i] == "--rescan") preferences.override(PreferenceKey::rescanInterval, text);
    else if (arguments[i] == "--quiet") preferences.override(PreferenceKey::quietPeriod, text);
    else timing.tick = *value;
  }
  return {};
}

// The intervals as the log says them.
std::string describe(const SyncLoop::Timing& timing) {
  return "rescan every " + secondsText(timing.rescanEvery) + " s, quiet period " + secondsText(timing.quietFor) +
         " s, shares looked at every " + secondsText(timing.sharePollEvery) + " s";
}

}  // namespace

int Cli::daemon() {
  SyncLoop::Timing timing;
  if (const std::string error = readTimings(options_.arguments, preferences_, timing); !error.empty()) {
    return usageError(error);
  }
  return whileSending(RunLock::daemonHolder, std::nullopt,
                      [&](const std::string& token) { return runLoop(token, timing); });
}

bool Cli::takeSettings(const SyncLoop::Timing& timing) {
  const bool pausedOnMetered = preferences_.pauseOnMetered();
  const SyncLoop::Timing before = LoopSupervisor::timingFrom(preferences_, timing);
  preferences_.reload(Preferences::load(Preferences::defaultPath(), [this](const std::string& line) { log(line); }));
  const SyncLoop::Timing after = LoopSupervisor::timingFrom(preferences_, timing);
  if (after != before) log("settings changed: " + describe(after));
  if (preferences_.pauseOnMetered() != pausedOnMetered) {
    log(preferences_.pauseOnMetered() ? "settings changed: sending waits on metered networks"
                                      : "settings changed: sending goes on on metered networks");
  }
  return after != before || preferences_.pauseOnMetered() != pausedOnMetered;
}

std::optional<double> Cli::pausedSince() const {
  if (!preferences_.paused()) return std::nullopt;
  return preferences_.pausedSince().value_or(nowSeconds());
}

int Cli::runLoop(const std::string& token, const SyncLoop::Timing& timing) {
  log("quorvel-sync " + SyncVersion::current().header() + " sending from " + stateDir() + " to " + session_->api());

  Wake wake;
  LoopSupervisor supervisor(*session_, {RunLock::daemonHolder, timing, {}, 2},
                            {[this](std::optional<NetworkHold> hold) {
                               if (hold) log(std::string("sending waits: the network is ") + describe(*hold));
                             },
                             [] {}, [&] { wake.tellSignedOut(); }, [&] { wake.tellSettingsChanged(); }});
  // The lock of this command (whileSending) is the one the supervisor holds.
  // While it sends, the supervisor answers the commands run beside the
  // daemon, with the loop's engine (an engine keeps the contents in flight
  // per instance, so that a `send` and a pass never send one content twice).
  const auto engine = session_->engine(token);
  supervisor.hold(pausedSince());
  if (supervisor.start(engine, token) != LoopSupervisor::Started::yes) {
    printErr("Another Quorvel process began sending from " + printable(stateDir()) + ".\n");
    return failure;
  }

  // Until SIGINT, SIGTERM or SIGHUP, or the service signs this computer out.
  while (wake.next(stop_) == Wake::Why::settingsChanged) {
    if (takeSettings(timing)) supervisor.start(engine, token);  // the running loop is replaced
    supervisor.hold(pausedSince());
  }
  supervisor.stop();
  supervisor.wait();
  if (wake.signedOut()) {
    printErr("This computer was disconnected from the web. Connect it again to keep sending "
             "(run `quorvel-sync login`).\n");
    return notConnected;
  }
  log("stopped");
  return success;
}

}  // namespace quorvel::cli
