#pragma once
// StatusReport: everything `quorvel-sync status` says about one state folder,
// gathered once and written either for people or as JSON for scripts and
// monitoring (jsonVersion numbers the JSON's form; the manual page lists
// every field).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/LastPass.h"
#include "setup/RunLock.h"
#include "setup/SenderActivity.h"
#include "state/Records.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

struct StatusReport {
  // The form of the JSON: one more whenever a field changes its meaning or goes.
  static constexpr int jsonVersion = 2;

  struct Account {
    enum class State {
      connected,
      notConnected,  // no device key, or the service no longer knows it
      offline,       // the service could not be reached, or did not answer in time
      unknown,       // the key cannot be read, or the service refused to say
    };
    State state = State::notConnected;
    std::string email;
    std::string libraryId;
    std::string problem;  // why the account could not be read (offline, unknown); empty otherwise
  };
  // The upload limit of the process that sends (or would send).
  struct Uploads {
    std::string limit;               // as the uploadLimit preference says it; empty for none
    std::optional<int64_t> rateNow;  // bytes per second in force now; none while not limited
    bool timetable = false;          // the limit changes through the day
  };
  struct Folder {
    FolderInfo info;
    bool denied = false;   // the system does not let Quorvel read it
    bool missing = false;  // not there: deleted, or its disk not mounted
    // On a network share: the seconds between two looks at it, besides what
    // inotify tells (FileSystemKind::polled); none when watched alone.
    std::optional<double> polledEvery;
    std::string fileSystem;  // the mount table's type of its file system
    FolderCounts counts{};
    std::optional<double> lastWalk{};  // when its last complete walk began; none before one
  };

  std::string stateDir;
  std::string api;
  Account account;
  std::optional<RunLock::Holder> sender;  // the process holding the run lock, if any
  // What the sender says it does, when it answers itself (the app, the daemon).
  std::optional<SenderActivity::Now> activity;
  bool passRunning = false;  // a pass of the sender runs now
  bool paused = false;                     // the `paused` preference holds the sender
  std::optional<double> pausedSince;       // since when, when known (seconds since 1970)
  Uploads uploads;
  std::optional<LastPass> lastPass;
  std::vector<Folder> folders;
  StateCounts counts;
  std::vector<UnsentContent> unsent;  // newest first, at most `unsentShown`

  static constexpr int unsentShown = 20;

  // Reads the state folder's facts; the account and the sender's activity are the caller's.
  static StatusReport gather(StateStore& store, const std::string& stateDir, const std::string& api,
                             const LogFunction& log, double sharePollEvery);

  std::string text() const;
  std::string json() const;

  // One line of `folders` and `status`: the folder and what keeps it from sending, if anything.
  static std::string folderLine(const Folder& folder);
  // What every command says when this computer has no key for the service at `api`.
  static std::string notConnectedLine(const std::string& api);
  // The watched folders as they stand, those on network shares looked at every `sharePollEvery`.
  static std::vector<Folder> foldersOf(StateStore& store, double sharePollEvery);
  // The folders as `status --json` lists them, alone: `folders --json`.
  static std::string foldersJson(const std::vector<Folder>& folders);
};

}  // namespace quorvel
