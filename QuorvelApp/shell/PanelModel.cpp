#include "PanelModel.h"

#include <sys/stat.h>

#include <algorithm>

#include "Texts.h"
#include "support/Paths.h"

namespace quorvel {

namespace {

// Strictly below the root, and by whole names: "/mnt/a" is under "/mnt", while "/mnt" and
// "/mnt2/a" are not. The size test comes first and keeps the index in range.
bool isUnder(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

bool isAwaiting(const SyncController& c, const std::string& path) {
  return std::any_of(c.awaiting().begin(), c.awaiting().end(), [&](const FolderInfo& info) { return info.path == path; });
}

}  // namespace

PanelModel PanelModel::of(const SyncController& c) {
  PanelModel model;
  model.status = statusOf(c);
  model.badge = badgeOf(c);
  model.dimmed = c.phase().is<Phase::Paused>() || c.isHeldByNetwork();
  model.tooltip = Texts::appName() + " — " + model.status.text;
  // The notice is left out while the user or the battery pauses, since another network would not
  // start the sending then.
  if (c.networkHold() && !c.userPaused() && !c.batteryPaused()) {
    model.networkNotice = *c.networkHold() == NetworkHold::expensive ? Texts::meteredNotice() : Texts::lowDataNotice();
  }
  if (!c.deniedFolders().empty()) model.deniedFolder = c.deniedFolders().front();
  return model;
}

PanelModel::Status PanelModel::statusOf(const SyncController& c) {
  const Phase& phase = c.phase();
  // While nothing is sent, the status says how much waits.
  const auto waiting = [&c](const QString& status) { return Texts::statusWithWaiting(status, c.waiting()); };
  if (phase.is<Phase::Connecting>()) return {Texts::statusConnecting(), "link", false};
  if (const auto* reading = phase.as<Phase::Reading>()) {
    return {Texts::statusReading(reading->done, reading->total), "doc.text.magnifyingglass", false};
  }
  if (const auto* sending = phase.as<Phase::Sending>()) {
    if (c.isHeldByNetwork()) return {waiting(Texts::statusHeldByNetwork()), "pause.circle", false};
    if (const auto rate = c.uploadRate()) return {Texts::statusSendingLimited(sending->left, *rate), "arrow.up.circle", false};
    return {Texts::statusSending(sending->left), "arrow.up.circle", false};
  }
  if (phase.is<Phase::Offline>()) return {waiting(Texts::statusOffline()), "exclamationmark.circle", true};
  if (phase.is<Phase::SignedOut>()) return {Texts::statusNotConnected(), "exclamationmark.circle", true};
  if (phase.is<Phase::Idle>()) {
    if (c.isHeldByNetwork()) return {waiting(Texts::statusHeldByNetwork()), "pause.circle", !c.awaiting().empty()};
    if (!c.awaiting().empty()) return {Texts::statusWaitingForOk(), "hourglass", true};
    if (!c.folders().empty()) return {Texts::statusUpToDate(), "checkmark.circle", false};
    return {Texts::statusNoFolder(), "checkmark.circle", false};
  }
  if (c.batteryPaused() && !c.userPaused()) return {waiting(Texts::statusPausedBattery()), "pause.circle", false};
  return {waiting(Texts::statusPaused()), "pause.circle", false};
}

// A sending count hides the "?" of a waiting folder, which shows again once the phase changes.
// Reading has no badge of its own.
PanelModel::Badge PanelModel::badgeOf(const SyncController& c) {
  const Phase& phase = c.phase();
  if (phase.is<Phase::Connecting>()) return {QString::fromUtf8("…"), BadgeTone::progress};
  if (const auto* sending = phase.as<Phase::Sending>()) return {shortCount(sending->left), BadgeTone::progress};
  if (phase.is<Phase::Offline>() || phase.is<Phase::SignedOut>()) return {"!", BadgeTone::attention};
  // A folder waiting for the user's OK sends nothing until then: the icon asks for a look.
  if (!c.awaiting().empty()) return {"?", BadgeTone::attention};
  return {};
}

// Cuts rather than rounds: 999 stays "999", 1999 gives "1k" and 12500 gives "12k".
QString PanelModel::shortCount(int64_t count) {
  if (count < 1000) return QString::number(count);
  return QString::number(count / 1000) + "k";
}

QString PanelModel::folderSymbol(const SyncController& c, const std::string& path) {
  // Missing goes first, so a folder that is both missing and awaiting shows as missing.
  if (folderMissing(c, path)) return "exclamationmark.circle";
  if (isAwaiting(c, path)) return "hourglass";
  return isExternal(path) ? "externaldrive.connected.to.line.below" : "folder";
}

bool PanelModel::folderMissing(const SyncController& c, const std::string& path) {
  return std::find(c.missingFolders().begin(), c.missingFolders().end(), path) != c.missingFolders().end();
}

// The path alone decides for the usual mount roots, so a disk that is not mounted still counts as
// external. Elsewhere the device numbers are compared, and a folder that cannot be read by stat
// counts as not external.
bool PanelModel::isExternal(const std::string& path) {
  for (const char* root : {"/media", "/run/media", "/mnt"}) {
    if (isUnder(path, root)) return true;
  }
  struct stat folder {};
  struct stat home {};
  if (::stat(path.c_str(), &folder) != 0 || ::stat(homeDirectory().c_str(), &home) != 0) return false;
  return folder.st_dev != home.st_dev;
}

}  // namespace quorvel
