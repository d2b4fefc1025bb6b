#pragma once
// SenderCommands: the commands carried out by the process that sends from a
// state folder — `send`, `sync`, `status`, `retry-refused` and `verify` — with what
// each prints and the exit status it ends with. The command-line tool runs
// them itself when it takes the run lock; while another process holds the
// lock (the daemon), that process runs them for the tool on its control
// socket (ControlServer), with its own engine and store. The request is the
// same ControlRequest either way, and so are the answers, the exit status
// and the progress line.
//
// Exit statuses: ControlAnswer::success, failure, usage, notConnected. A
// SyncError ends the command with its description on the standard error;
// Cancelled and other exceptions are raised to the caller, who says
// "Stopped." or the error (as the tool and ControlServer both do).
//
// Thread safety: run may be called from several threads at once (the control
// socket serves each client on a thread of its own); the engine and the store
// are monitors.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/SyncEngine.h"
#include "service/WireRecords.h"
#include "setup/CommandOutput.h"
#include "setup/ControlMessage.h"
#include "setup/ControlServer.h"
#include "setup/SenderActivity.h"
#include "setup/StatusReport.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

class SenderCommands {
 public:
  // Who this computer is connected as, asked of the service within
  // `deadline` seconds; none when it has no device key. Raises SyncError
  // (transient when the deadline passed).
  using AccountReader = std::function<std::optional<Me>(const std::stop_token& stop, double deadline)>;

  // The seconds status waits for the service unless the request says otherwise.
  static constexpr double standardStatusTimeout = 5;

  // What a sending process has.
  struct Sender {
    std::shared_ptr<StateStore> store;
    // The engine that sends from the state folder: in the daemon, the one its
    // loop uses, since an engine keeps the contents in flight per instance (a
    // second one could send a content twice). Needed by send, sync and verify only.
    std::shared_ptr<SyncEngine> engine;
    std::string stateDir;
    std::string api;
    AccountReader account;
    LogFunction log;
    // The upload limit in force, for status.
    std::function<StatusReport::Uploads()> uploads{};
    // Whether sending is paused (and since when, when known): status says
    // so, and send and sync send nothing while it is.
    std::function<bool(std::optional<double>& since)> paused{};
    // Seconds between two looks at a folder on a network share, for status.
    std::function<double()> sharePollEvery{};
    // Asks the sender's loop for a pass that sends what is due now: what a
    // command put back to be sent goes without waiting for the rescan.
    std::function<void()> sendDue{};
    // What the sender does, for status: the app's and the daemon's; none
    // when the tool runs the command itself.
    std::shared_ptr<SenderActivity> activity{};
  };

  explicit SenderCommands(Sender sender);

  // Carries out `request` (`show`, `events` and the notices of changes are
  // the SenderEndpoint's, not among these commands: a usage error),
  // writing what it says to `output`; returns its exit status.
  int run(const ControlRequest& request, CommandOutput& output, std::stop_token stop) const;
  // The same for a request that came over the control socket: answered on
  // `reply`, cancelled when the client goes away.
  int answer(const ControlRequest& request, ControlReply& reply) const;

  // `path` taken from `directory` when it is relative, "." and ".." written
  // out: how a request names the files and folders of a command line, so that
  // the process that carries it out finds them wherever it runs.
  static std::string absoluteIn(const std::string& directory, const std::string& path);
  // A usage error of `command` as the tool says it, here and in the process
  // that sends: "quorvel-sync: " and `what` on one line, where the help is on
  // the next (the whole help after "help"); both lines end with a line feed.
  static std::string usageText(const std::string& command, const std::string& what);
  // The usage error of `command` for a path that names no watched folder: a
  // file is to be sent, anything else added first.
  static std::string notWatchedText(const std::string& command, const std::string& path);
  // The exit status a command ends with after `error`.
  static int statusAfter(const SyncError& error);
  // What a command says of `error`, in one line, and what the layer below
  // said (libcurl's message) on the next when `verbose`.
  static std::string errorText(const SyncError& error, bool verbose);

 private:
  int send(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const;
  int sync(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const;
  int status(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const;
  // The account as the service says it within `deadline` seconds.
  StatusReport::Account account(double deadline, const std::stop_token& stop) const;
  int retryRefused(CommandOutput& output) const;
  int verify(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const;
  // The watched folders a request names, as stored; none, said as `command`'s
  // usage error, when one is not watched.
  std::optional<std::vector<std::string>> watchedFolders(const ControlRequest& request, CommandOutput& output) const;
  // Prints what a pass did, naming the files in `notDone` (refused or failed);
  // success only when everything asked for was done.
  static int reportPass(const SyncReport& report, const std::vector<DroppedFile>& notDone, CommandOutput& output);
  // Says that sending is paused and returns true when it is.
  bool saidPaused(CommandOutput& output) const;
  SyncEngine& engine() const;

  Sender sender_;
};

}  // namespace quorvel
