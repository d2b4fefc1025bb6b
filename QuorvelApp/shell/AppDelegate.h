#pragma once
// AppDelegate: the app's shell. It runs the launch sequence, owns the tray
// icon and the panel, keeps the icon in step with the controller (PanelModel
// decides its badge, dimming and tooltip), and places the panel under the
// icon, or at the pointer where the tray gives no geometry — or, where there
// is no tray at all, in the top-right corner, opening it by itself.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>

#include "PanelModel.h"
#include "PanelPlacement.h"
#include "PanelWindow.h"
#include "SyncController.h"

namespace quorvel {

class AppDelegate : public QObject {
  Q_OBJECT

 public:
  explicit AppDelegate(ControllerSetup setup, QObject* parent = nullptr);
  ~AppDelegate() override;

  // The launch sequence: the tray icon, the controller's start, the launch options.
  void launch();
  void togglePanel();
  void showPanel();
  SyncController& controller() { return *controller_; }
  PanelWindow* panel() { return panel_; }

  // The tray icon for a state: the menu icon's glyph in white on a filled
  // tile of its own, which reads on dark and light bars alike, grey when
  // dimmed, with its badge in the lower right corner.
  static QIcon trayIcon(const PanelModel::Badge& badge, bool dimmed);
  static QImage trayPicture(const PanelModel::Badge& badge, bool dimmed, int size);

 private:
  void makeTrayIcon();
  // Where the pointer is, for a tray that does not tell where its icon is.
  void notePointer();
  // "Show Quorvel" in the tray icon's menu: the panel opens where a click on the icon opens it.
  void showFromTray();
  void updateIcon();
  bool iconIsVisible() const;
  QString iconGeometry() const;
  PanelPlacement::Anchor anchor() const;
  void placePanel();
  void logPanelFrame(const QString& word);
  void chooseFolders();

  std::unique_ptr<SyncController> controller_;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu trayMenu_;
  QAction* pauseAction_ = nullptr;
  QPointer<PanelWindow> panel_;
  bool iconUpdatePending_ = false;
  std::optional<QPoint> activatedAt_;  // the pointer at the last click on an icon without geometry, or its menu
  PanelModel shown_;                   // what the icon shows now
};

}  // namespace quorvel
