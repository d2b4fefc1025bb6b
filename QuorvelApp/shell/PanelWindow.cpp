#include "PanelWindow.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

#include <xcb/xcb.h>

namespace quorvel {

namespace {

constexpr int border = 1;

// Local file and folder paths of a drag; empty when anything in it is not one.
std::vector<std::string> localPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return value;
}

// Asks an X11 window manager to leave the window out of the taskbar and the
// pager. The state is written on the window before it is mapped (the window
// manager reads it then, and drops it when the window is withdrawn); the
// toolkit adds its own states to the ones it finds there.
void skipTaskbarAndPager(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
                               atom(connection, "_NET_WM_STATE_ABOVE")};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 3, states);
  xcb_flush(connection);
}

}  // namespace

PanelWindow::PanelWindow(SyncController& controller, PanelStyle style)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), controller_(controller) {
  setWindowTitle("Quorvel");
  setAcceptDrops(true);
  // The border: the window's own colour around the view.
  QPalette frame = palette();
  frame.setColor(QPalette::Window, style.separator());
  setPalette(frame);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(border, border, border, border);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  view_ = new PanelView(controller, std::move(style), this);
  view_->setPanelWidth(PanelView::width - 2 * border);  // the border is part of the panel's 360 pixels
  layout->addWidget(view_);
  connect(view_, &PanelView::resized, this, [this] {
    adjustSize();
    emit resized();
  });
  adjustSize();
}

void PanelWindow::setHeightLimit(int pixels) { view_->setHeightLimit(pixels - 2 * border); }

void PanelWindow::showEvent(QShowEvent* event) {
  skipTaskbarAndPager(*this);
  QWidget::showEvent(event);
}

void PanelWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Clicking elsewhere hides the panel, but not while the user approves a code in the browser.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
      !controller_.phase().is<Phase::Connecting>()) {
    hide();
  }
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return hide();
  // Return on a focused button presses it (the button takes it first); elsewhere, the panel's default button.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !qobject_cast<QAbstractButton*>(focusWidget())) {
    if (QPushButton* preferred = view_->defaultButton()) return preferred->click();
  }
  QWidget::keyPressEvent(event);
}

void PanelWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (localPaths(event->mimeData()).empty()) return event->ignore();
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void PanelWindow::dropEvent(QDropEvent* event) {
  const auto paths = localPaths(event->mimeData());
  if (paths.empty()) return event->ignore();
  event->setDropAction(Qt::CopyAction);
  event->accept();
  controller_.drop(paths);
  emit dropped();
}

}  // namespace quorvel
