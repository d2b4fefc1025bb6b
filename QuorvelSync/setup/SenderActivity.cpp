#include "setup/SenderActivity.h"

#include <unistd.h>

#include <algorithm>
#include <type_traits>

namespace quorvel {

namespace {

const FolderInfo* findFolder(const std::vector<FolderInfo>& folders, const std::string& path) {
  const auto found = std::find_if(folders.begin(), folders.end(), [&](const FolderInfo& folder) { return folder.path == path; });
  return found == folders.end() ? nullptr : &*found;
}

}  // namespace

SenderActivity::SenderActivity(std::string stateDir, std::shared_ptr<SenderEvents> events,
                               std::function<Clock::time_point()> now)
    : stateDir_(std::move(stateDir)), events_(events ? std::move(events) : std::make_shared<SenderEvents>()),
      now_(std::move(now)) {}

void SenderActivity::publish(SenderEvent::Value value) {
  // What a follower hears next comes after the bytes that went out before it.
  if (progressHeld_ && !std::holds_alternative<SenderEvent::Progress>(value)) publishProgress(now_());
  events_->publish(std::move(value));
}

bool SenderActivity::countBytes(const SyncEvent& event) {
  const auto now = now_();
  // A sending that begins with nothing outstanding counts from nothing.
  if (std::holds_alternative<SyncEvent::ToSend>(event.value) && bytes_.settled()) bytes_.restart();
  bytes_.event(event, now);
  const bool unsent = std::holds_alternative<SyncEvent::Unsent>(event.value);
  if (!unsent && !std::holds_alternative<SyncEvent::Uploading>(event.value)) return false;
  if (unsent || !progressAt_ || now - *progressAt_ >= progressEvery || bytes_.settled()) publishProgress(now);
  else progressHeld_ = true;
  return true;
}

void SenderActivity::publishProgress(Clock::time_point now) {
  progressHeld_ = false;
  progressAt_ = now;
  events_->publish(bytes_.figures(now));
}

ByteProgress::Figures SenderActivity::progress() const {
  Lock hold(mutex_);
  return bytes_.figures(now_());
}

void SenderActivity::sending(const std::string& who) {
  Lock hold(mutex_);
  who_ = who;
}

void SenderActivity::engineEvent(const SyncEvent& event) {
  Lock hold(mutex_);
  if (countBytes(event)) return;
  publish(SenderEvent::Value{event});
  count(event);
  if (const auto* failed = std::get_if<SyncEvent::PassFailed>(&event.value)) {
    if (failed->error.kind() == SyncError::Kind::transient && !offline_) {
      offline_ = failed->error.description();
      publish(SenderEvent::Offline{*offline_});
    }
    return;
  }
  const auto* finished = std::get_if<SyncEvent::PassFinished>(&event.value);
  if (!finished) return;
  nextTry_.reset();
  if (std::exchange(offline_, std::nullopt)) publish(SenderEvent::Online{});
  std::set<std::string> missing(finished->report.missingFolders.begin(), finished->report.missingFolders.end());
  for (const auto& path : missing) {
    if (!missing_.contains(path)) publish(SenderEvent::FolderMissing{path});
  }
  missing_ = std::move(missing);
}

void SenderActivity::networkHold(const std::optional<NetworkHold>& hold) {
  Lock lock(mutex_);
  std::optional<std::string> held;
  if (hold) held = std::string("the network is ") + describe(*hold);
  if (held == held_) return;
  held_ = held;
  if (held) publish(SenderEvent::Held{*held});
  else publish(SenderEvent::Released{});
}

void SenderActivity::paused(const std::optional<double>& since) {
  Lock hold(mutex_);
  if (since.has_value() == pausedSince_.has_value()) return;
  pausedSince_ = since;
  if (since) publish(SenderEvent::Paused{*since});
  else publish(SenderEvent::Resumed{});
}

void SenderActivity::folders(const std::vector<FolderInfo>& folders) {
  Lock hold(mutex_);
  if (folders_) {
    for (const auto& folder : folders) {
      const FolderInfo* before = findFolder(*folders_, folder.path);
      if (before && before->approved == folder.approved) continue;
      if (folder.approved) publish(SenderEvent::FolderAdded{folder.path});
      else publish(SenderEvent::FolderWaiting{folder.path});
    }
    for (const auto& folder : *folders_) {
      if (!findFolder(folders, folder.path)) publish(SenderEvent::FolderRemoved{folder.path});
    }
  }
  folders_ = folders;
}

void SenderActivity::count(const SyncEvent& event) {
  std::visit(
      [this](const auto& value) REQUIRES(mutex_) {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, SyncEvent::PassStarted>) {
          pass_ = {};
          reading_.clear();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Reading>) {
          reading_[value.folder] = {value.done, value.total};
          pass_.read = pass_.toRead = 0;
          for (const auto& [folder, counts] : reading_) {
            pass_.read += counts.first;
            pass_.toRead += counts.second;
          }
        } else if constexpr (std::is_same_v<Event, SyncEvent::ToSend>) {
          pass_.toSend += value.count;
          pass_.toSendBytes += value.bytes;
        } else if constexpr (std::is_same_v<Event, SyncEvent::Sent>) {
          pass_.sent += 1;
          pass_.sentBytes += value.bytes;
        } else if constexpr (std::is_same_v<Event, SyncEvent::Checked>) {
          pass_.sent += value.alreadyThere + value.deletedThere;
        }
      },
      event.value);
}

void SenderActivity::nextTry(double at) {
  Lock hold(mutex_);
  nextTry_ = at;
}

void SenderActivity::stopping() {
  Lock hold(mutex_);
  publish(SenderEvent::Stopping{});
}

std::shared_ptr<SenderEvents::Subscription> SenderActivity::follow() {
  Lock hold(mutex_);
  // Under the lock: no event falls between what the hello says and the first one followed.
  return events_->subscribe(hello());
}

SenderEvent::Hello SenderActivity::hello() const {
  return SenderEvent::Hello{who_, static_cast<int64_t>(::getpid()), stateDir_, pausedSince_, offline_, held_};
}

SenderActivity::Now SenderActivity::now() const {
  Lock hold(mutex_);
  return Now{hello(), pass_, offline_ ? nextTry_ : std::nullopt, bytes_.figures(now_())};
}

}  // namespace quorvel
