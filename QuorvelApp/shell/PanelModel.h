#pragma once
// PanelModel: what the panel and the tray icon show for the controller's
// state — the status line and its symbol, the icon's badge and dimming, which
// notice the panel carries and the symbol of each folder. The decisions live
// here, apart from the widgets, so that the panel only draws them and the
// tray reads the same answers.

#include <QString>

#include <optional>
#include <string>

#include "SyncController.h"

namespace quorvel {

struct PanelModel {
  struct Status {
    QString text;
    QString symbol;
    bool attention = false;
    bool operator==(const Status&) const = default;
  };

  enum class BadgeTone { progress, attention };
  struct Badge {
    QString text;  // empty: no badge
    BadgeTone tone = BadgeTone::progress;
    bool operator==(const Badge&) const = default;
  };

  Status status;
  Badge badge;
  bool dimmed = false;
  QString tooltip;
  std::optional<QString> networkNotice;      // sending waits for another network
  std::optional<std::string> deniedFolder;   // the first folder the system keeps closed
  bool operator==(const PanelModel&) const = default;

  static PanelModel of(const SyncController& controller);

  static Status statusOf(const SyncController& controller);
  static Badge badgeOf(const SyncController& controller);
  // A count as a badge fits it: up to 999 as is, then "1k", "12k", …
  static QString shortCount(int64_t count);
  // The symbol of a watched folder's row.
  static QString folderSymbol(const SyncController& controller, const std::string& path);
  // The folder is not there (deleted, or its disk not mounted): its row says so.
  static bool folderMissing(const SyncController& controller, const std::string& path);
  // A folder on a removable or network disk: under /media, /run/media or /mnt,
  // or on another file system than the home folder.
  static bool isExternal(const std::string& path);
};

}  // namespace quorvel
