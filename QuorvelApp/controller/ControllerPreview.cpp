#include "ControllerPreview.h"

#include <QTimer>

#include "Texts.h"
#include "service/FileTokenStore.h"
#include "service/ProductionAPI.h"

namespace quorvel {

std::unique_ptr<SyncController> ControllerPreview::make(const State& state, const std::string& scratchFolder) {
  ControllerSetup setup;
  setup.preferences.override(PreferenceKey::stateDir, scratchFolder);
  setup.preferences.override(PreferenceKey::apiURL, ProductionAPI::current);
  if (state.uploadLimit) setup.preferences.override(PreferenceKey::uploadLimit, *state.uploadLimit);
  setup.tokens = std::make_shared<FileTokenStore>(scratchFolder);
  setup.openUrl = state.openUrl ? state.openUrl : [](const QUrl&) {};
  auto controller = std::make_unique<SyncController>(std::move(setup));
  SyncController& c = *controller;
  c.phase_ = state.phase;
  c.account_ = state.account;
  c.activity_->lines_.assign(state.activity.begin(), state.activity.end());
  c.holds_->userPaused_ = state.phase.is<Phase::Paused>();
  c.holds_->networkHold_ = state.networkHold;
  c.folders_->folders_ = state.folders;
  c.folders_->awaiting_ = state.awaiting;
  c.folders_->counting_ = state.counting;
  c.folders_->denied_ = state.denied;
  c.folders_->missing_ = state.missing;
  c.passes_->downloadingFromCloud_ = state.downloading;
  c.passes_->downloadsDeferred_ = state.deferred;
  c.passes_->waiting_ = state.waiting;
  return controller;
}

void ControllerPreview::growPanel(SyncController& controller) {
  PassStatus& passes = *controller.passes_;
  controller.activity_->lines_.clear();
  passes.update(passes.passSent_, int64_t{0});
  passes.update(passes.passAlreadyThere_, int64_t{0});
  passes.update(passes.passDeletedThere_, int64_t{0});
  // Clearing lines_ directly emits nothing, so the controller's own signal announces the change.
  emit controller.changed();
  // The controller is the timer's context: if it is destroyed within the two seconds, the lambda
  // never runs and its references are not used.
  QTimer::singleShot(2000, &controller, [&controller, &passes] {
    passes.update(passes.passAlreadyThere_, int64_t{42});
    passes.update(passes.passSent_, int64_t{3});
    passes.update(passes.passDeletedThere_, int64_t{1});
    for (int number = 1; number <= 4; ++number) controller.note(Texts::growTestLine(number), false);
  });
}

}  // namespace quorvel
