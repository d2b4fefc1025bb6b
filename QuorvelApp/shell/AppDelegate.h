#pragma once
// AppDelegate: the app's shell. It runs the launch sequence, owns the tray
// icon and the panel, keeps the icon in step with the controller (a badge
// with the count while sending, "!" offline or signed out, "…" while
// connecting, the status as tooltip, dimmed while paused or held by the
// network), and places the panel under the icon — or, where no tray shows
// the icon, in the top-right corner, opening it by itself.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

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

  // The tray icon's picture for a state: the menu icon with its badge, dimmed or not.
  static QIcon trayIcon(const QString& badge, bool dimmed, const QColor& tint);
  // The badge of a state: the count while sending, "!" offline or signed out, "…" while connecting.
  static QString badge(const SyncController& controller);

 private:
  void makeTrayIcon();
  void updateIcon();
  bool iconIsVisible() const;
  QString iconGeometry() const;
  void placePanel();
  void logPanelFrame(const QString& word);
  void chooseFolders();

  std::unique_ptr<SyncController> controller_;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu trayMenu_;
  QAction* pauseAction_ = nullptr;
  QPointer<PanelWindow> panel_;
  bool iconUpdatePending_ = false;
};

}  // namespace quorvel
