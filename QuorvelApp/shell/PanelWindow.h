#pragma once
// PanelWindow: the floating panel — a frameless tool window that stays on
// top, 360 pixels wide, as tall as its content up to the screen's available
// height, with a 1-pixel border in the separator colour, created once and
// then only hidden. It is a panel, not a window of its own: the taskbar and
// the pager do not list it. It hides when it loses focus, except while a
// connection code is shown, and takes the files and folders dropped on it
// (trays take none).

#include <QWidget>

#include "PanelView.h"

namespace quorvel {

class PanelWindow : public QWidget {
  Q_OBJECT

 public:
  PanelWindow(SyncController& controller, PanelStyle style);
  PanelView& view() { return *view_; }
  // The most the panel may be tall: the available height of its screen.
  void setHeightLimit(int pixels);

 signals:
  void resized();
  void dropped();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SyncController& controller_;
  PanelView* view_;
};

}  // namespace quorvel
