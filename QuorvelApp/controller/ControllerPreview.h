#pragma once
// ControllerPreview: controllers that show a state without a server — the
// panel's preview pictures and its tests — and the panel-growth test of the
// growTest launch option. Both set the controller's parts straight, past the
// paths the product takes: nothing here runs in an ordinary launch.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SyncController.h"

namespace quorvel {

class ControllerPreview {
 public:
  // A state to show.
  struct State {
    Phase phase{};
    std::optional<std::string> account{};
    std::vector<std::string> folders{};
    std::vector<Activity> activity{};
    std::vector<FolderInfo> awaiting{};
    std::vector<std::string> counting{};
    std::vector<std::string> denied{};
    std::vector<std::string> missing{};
    std::optional<NetworkHold> networkHold{};
    int64_t downloading = 0;
    int64_t deferred = 0;
    int64_t waiting = 0;  // contents waiting to be sent
    std::function<void(const QUrl&)> openUrl{};  // what the panel asks to open; none: nothing opens
    std::optional<std::string> uploadLimit{};  // as the preference says it
  };

  // A controller showing `state`: it reads no preference, starts nothing, and
  // keeps its state file and tokens in `scratchFolder`, never the user's.
  static std::unique_ptr<SyncController> make(const State& state, const std::string& scratchFolder);

  // The panel must grow: the activity list and the pass's counts are emptied
  // at once, and two seconds later filled again.
  static void growPanel(SyncController& controller);
};

}  // namespace quorvel
