#pragma once
// Verification: whether every photo and video of the watched folders made it
// into the library. It walks each folder by the rules of a pass (FolderWalk,
// MediaFiles, .quorvelignore), compares every photo and video with its row in
// the state — size and time, and with `rehash` every byte against the digest
// recorded — and asks the library, in batches of a pass's size through the
// same prepare call, whether it still holds each content the state records
// as sent. What it finds wrong is set right for the next pass, unless the
// request is a dry run: a content the library no longer holds is pending
// again (StateStore::sendAgain), a content it says was deleted there is
// recorded so, and a file whose bytes changed under a kept size and time is
// read again (StateStore::readAgain).
//
// The walk, the rehashing and the questions go on together, a batch at a
// time: what is held at once is one batch, whatever the size of a folder.
//
// Thread safety: a value over the store (a monitor) and a client (a value);
// `run` may be called from several threads at once, and beside a pass.

#include <cstdint>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/LibraryFate.h"
#include "service/APIClient.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

class Verification {
 public:
  struct Request {
    std::vector<std::string> folders;  // watched folders as stored; empty: every one
    bool rehash = false;               // every byte read, and its digest compared
    bool dryRun = false;               // only reported: the state is left as it is
  };

  // A photo or video that is not in the library, and why.
  struct File {
    std::string path;
    LibraryFate fate = LibraryFate::waiting;
    std::string detail;  // the library's refusal, the read's error…; empty when none

    bool operator==(const File&) const = default;
  };

  // A folder that could not be read, or not all of it: what it holds is not all counted.
  struct Folder {
    enum class Problem { missing, accessDenied, incomplete };
    std::string path;
    Problem problem = Problem::missing;
    std::string detail;  // incomplete: the folders below it that could not be listed, and why

    bool operator==(const Folder&) const = default;
  };

  struct Report {
    std::vector<std::string> folders;  // those verified
    // Files by fate; for leftOut and hiddenOrSystem, what the walk stepped
    // over (FolderWalk: a folder counts once, its files not at all).
    std::map<LibraryFate, int64_t> counts;
    std::map<std::string, int64_t> refusals;  // refused files by the library's reason
    std::vector<File> notInLibrary;           // by path: every photo or video not there, unless left out on purpose
    std::vector<Folder> unread;
    int64_t sentAgain = 0;  // files whose content the library had lost: sent again at the next pass
    int64_t readAgain = 0;  // files whose bytes changed: read again at the next pass
    bool dryRun = false;    // then sentAgain and readAgain say what would be

    int64_t count(LibraryFate fate) const;
    // Every photo and video is in the library or left out on purpose, and every folder was read.
    bool complete() const;
  };

  // How far a verification has come, for a progress line.
  struct Tally {
    std::string folder;
    int64_t files = 0;      // photos and videos looked at in it
    int64_t confirmed = 0;  // of them, found in the library
    int64_t bytesRead = 0;  // read to compare their digests (rehash)
  };
  using Progress = std::function<void(const Tally& tally)>;

  Verification(StateStore& store, APIClient api, std::vector<double> retryWaits, LogFunction log);

  // Verifies the folders of `request` against the library `libraryId`.
  // Raises SyncError when the state cannot be read or written or the library
  // cannot be asked (SyncError::signedOut for a key it refuses), Cancelled
  // when `stop` is requested; what was set right until then stays so.
  Report run(const Request& request, const std::string& libraryId, const std::stop_token& stop,
             const Progress& progress = {}) const;

 private:
  class FolderCheck;

  StateStore& store_;
  const APIClient api_;
  const std::vector<double> retryWaits_;
  const LogFunction log_;
};

}  // namespace quorvel
