#pragma once
// Cli: the commands of quorvel-sync, run on the same Session the app runs
// on: the state folder, the preferences file, the token store and the service.
// Exit status: 0 success, 1 failure, 2 usage error, 3 not connected.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "LogSink.h"
#include "ProgressLine.h"
#include "folders/FolderIntake.h"
#include "loop/SyncLoop.h"
#include "setup/ControlMessage.h"
#include "setup/Preferences.h"
#include "setup/SenderCommands.h"
#include "setup/Session.h"
#include "support/ThreadSafety.h"

namespace quorvel::cli {

enum ExitStatus { success = 0, failure = 1, usage = 2, notConnected = 3 };

class Cli {
 public:
  Cli(Options options, std::stop_token stop);
  int run();

  static std::string usageText();
  // One command's usage and what it does; the whole usage for an unknown name.
  static std::string commandUsage(const std::string& name);

 private:
  // What a command does beyond reading: it changes the state, or walks the
  // watched folders (which it begins while the state file is checked).
  enum Effect { changesState = 1, walks = 2 };
  // One command: its name, arguments and summary for the help, the options it
  // takes ("--name" alone, "--name=" with a value), how many other words
  // (paths) it takes, what runs it and its effects.
  struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    std::vector<std::string> options;
    size_t fewest;
    size_t most;  // `any` for no limit
    int (Cli::*run)();
    int effects = 0;
  };
  static constexpr size_t any = SIZE_MAX;
  static const std::vector<Command>& commands();
  static const Command* findCommand(const std::string& name);

  // Says what is wrong with the command line in one line, and where the help is.
  int usageError(const std::string& what) const;
  int help();
  // `path` names no watched folder: said as `sync` says it, with the same status.
  int notWatched(const std::string& path) const;
  int login();
  // The account this computer is connected to, as the service says; none
  // without a device key or with one the service no longer knows.
  std::optional<std::string> connectedAccount();
  int logout();
  int status();
  int folders();
  int add();
  int confirm();
  // Adds a folder (FolderIntake::add) with its census shown on the progress line.
  FolderIntake::Outcome withCensusProgress(const std::string& path, const FirstRunGuard& guard);
  int remove();
  int sync();
  int send();
  int retryRefused();
  int why();
  int verify();
  int daemon();
  int runLoop(const std::string& token, const SyncLoop::Timing& timing);
  // Reads the settings file another process changed; whether the loop must
  // start again for them (the pause on metered networks or an interval over
  // `timing` changed).
  bool takeSettings(const SyncLoop::Timing& timing);
  // Since when sending is paused (the `paused` preference); none while it is not.
  std::optional<double> pausedSince() const;
  int config();
  int pause();
  int resume();
  // Pauses or resumes sending: the `paused` preference, which the sender follows.
  int setPaused(bool paused);
  int events();
  // After a change of `key` in Quorvel.conf: says so when it is apiURL and
  // this state folder keeps a service of its own, which the change leaves alone.
  void noteOwnService(const std::string& key);
  // Every preference, its value and where the value comes from.
  std::string configListing() const;
  // What `add` says of one folder; false when it was not added.
  bool reportAdded(const std::string& path, const FolderIntake::Outcome& outcome);
  // Runs `work` with the device token, holding the state folder's run lock as
  // `who`. While another process holds the lock, `forward` (when given) is
  // asked of that process instead.
  int whileSending(const std::string& who, const std::optional<ControlRequest>& forward,
                   const std::function<int(const std::string& token)>& work);

  // The folder relative paths are taken from: the working folder, or the root when it is gone.
  static std::string workingFolder();
  // This command as a request, its paths taken from the working folder: the
  // same for SenderCommands here and for the process that sends.
  ControlRequest request(ControlRequest::Command command, const std::vector<std::string>& paths,
                         bool asJson = false) const;
  // The commands a sending process carries out, with this process's state
  // and `engine` (none for status and retry-refused).
  SenderCommands senderCommands(std::shared_ptr<SyncEngine> engine);
  // Carries out `request` here, its answers on this terminal.
  int runHere(const ControlRequest& request, std::shared_ptr<SyncEngine> engine);
  // Asks the process that holds the run lock to carry out `request`, its
  // answers shown here as they come; none when it does not answer (an older
  // version, or one that is just starting or ending).
  std::optional<int> askSender(const ControlRequest& request);

  // Opens the session; false (said in one line) when `command` would change
  // a state that cannot be written.
  bool open(const Command& command, bool checkBesideWalk);
  // Runs the command; a state file found damaged by the check beside its walk
  // is opened again (set aside and rebuilt) and the command run once more.
  int runOpened(const Command& command);
  int runCaught(const Command& command);
  // The device key; raises what keeps it from being read (a locked keyring says so).
  std::optional<std::string> token();
  StateStore& store() const { return *session_->store(); }
  const std::string& stateDir() const { return session_->stateDir(); }
  // Runs `work` with a progress line that shows the engine's events and carries the log.
  int withProgress(const std::function<int(ProgressLine& line)>& work) EXCLUDES(progressMutex_);
  int failed(const std::exception& error) const;
  void log(const std::string& line) const EXCLUDES(progressMutex_);

  Options options_;
  std::stop_token stop_;
  const LogSink sink_;
  Preferences preferences_;
  std::unique_ptr<Session> session_;
  // The line shown while a command works. Shared: a log line from another
  // thread keeps the one it writes to alive until it has written.
  mutable Mutex progressMutex_;
  std::shared_ptr<ProgressLine> progress_ GUARDED_BY(progressMutex_);
};

}  // namespace quorvel::cli
