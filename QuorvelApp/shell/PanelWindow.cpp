#include "PanelWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace quorvel {

namespace {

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

}  // namespace

PanelWindow::PanelWindow(SyncController& controller, PanelStyle style)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), controller_(controller) {
  setWindowTitle("Quorvel");
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  view_ = new PanelView(controller, std::move(style), this);
  layout->addWidget(view_);
  connect(view_, &PanelView::rebuilt, this, [this] {
    adjustSize();
    emit resized();
  });
  adjustSize();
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
  if (event->key() == Qt::Key_Escape) hide();
  else QWidget::keyPressEvent(event);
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
