#include "AppDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "Log.h"
#include "PanelPlacement.h"
#include "Symbols.h"
#include "Texts.h"

namespace quorvel {

AppDelegate::AppDelegate(ControllerSetup setup, QObject* parent)
    : QObject(parent), controller_(std::make_unique<SyncController>(std::move(setup))) {}

AppDelegate::~AppDelegate() {
  delete panel_;
  controller_.reset();
}

void AppDelegate::launch() {
  Preferences& preferences = controller_->preferences();
  if (!preferences.flag(PreferenceKey::iconPlaced, false)) {
    // Linux trays keep their own order: there is no position to ask for.
    preferences.set(PreferenceKey::iconPlaced, true);
    Log::info("tray icon placed (first launch)");
  }
  makeTrayIcon();
  connect(controller_.get(), &SyncController::changed, this, [this] {
    if (iconUpdatePending_) return;
    iconUpdatePending_ = true;
    QTimer::singleShot(0, this, [this] {
      iconUpdatePending_ = false;
      updateIcon();
    });
  });
  updateIcon();
  controller_->start();

  QTimer::singleShot(1000, this, [this] {
    const bool visible = iconIsVisible();
    Log::info(std::string("tray icon ") + (visible ? "visible" : "hidden (the panel opens in a window)") + " " +
              iconGeometry().toStdString());
    if (!visible) showPanel();
  });
  if (preferences.flag(PreferenceKey::autoConnect, false)) controller_->connect();
  if (preferences.flag(PreferenceKey::showPanel, false)) QTimer::singleShot(1500, this, [this] { showPanel(); });
  if (preferences.flag(PreferenceKey::growTest, false)) {
    QTimer::singleShot(3500, this, [this] { controller_->debugGrow(); });
  }
  if (const auto folder = preferences.text(PreferenceKey::addFolder); folder && !folder->empty()) {
    controller_->addFolders({*folder});
  }
  if (!controller_->hasToken()) {
    // A computer that is not connected opens its panel by itself.
    QTimer::singleShot(1200, this, [this] {
      if (!panel_ || !panel_->isVisible()) showPanel();
    });
  }
}

void AppDelegate::makeTrayIcon() {
  tray_ = new QSystemTrayIcon(this);
  trayMenu_.addAction(Texts::showPanel(), this, [this] { showPanel(); });
  pauseAction_ = trayMenu_.addAction(Texts::pause(), this,
                                     [this] { controller_->setUserPaused(!controller_->userPaused()); });
  trayMenu_.addSeparator();
  trayMenu_.addAction(Texts::quit(), qApp, &QCoreApplication::quit);
  tray_->setContextMenu(&trayMenu_);
  tray_->setIcon(trayIcon({}, false, QApplication::palette().color(QPalette::WindowText)));
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) togglePanel();
  });
  tray_->show();
}

QString AppDelegate::badge(const SyncController& c) {
  const Phase& phase = c.phase();
  if (phase.is<Phase::Connecting>()) return QString::fromUtf8("…");
  if (const auto* sending = phase.as<Phase::Sending>()) return QString::number(sending->left);
  if (phase.is<Phase::Offline>() || phase.is<Phase::SignedOut>()) return "!";
  return {};
}

QIcon AppDelegate::trayIcon(const QString& badge, bool dimmed, const QColor& tint) {
  QIcon icon;
  for (const int size : {22, 32, 44, 64}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (dimmed) painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, Symbols::menuIcon(tint, size, 1.0));
    if (!badge.isEmpty()) {
      // A small round badge in the lower right corner, readable on light and dark bars.
      QFont font;
      font.setPixelSize(std::max(8, size * 5 / 11));
      font.setBold(true);
      const QString text = badge.size() > 3 ? badge.left(2) + "+" : badge;
      const int width = std::max(size / 2, QFontMetrics(font).horizontalAdvance(text) + size / 6);
      const QRect bubble(size - width, size / 2, width, size / 2);
      painter.setOpacity(1.0);
      painter.setPen(Qt::NoPen);
      painter.setBrush(badge == "!" ? QColor(201, 94, 0) : QColor(0, 102, 204));
      painter.drawRoundedRect(bubble, size / 4.0, size / 4.0);
      painter.setPen(Qt::white);
      painter.setFont(font);
      painter.drawText(bubble, Qt::AlignCenter, text);
    }
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

void AppDelegate::updateIcon() {
  if (!tray_) return;
  const bool dimmed = controller_->phase().is<Phase::Paused>() || controller_->isHeldByNetwork();
  const QColor tint = QApplication::palette().color(QPalette::WindowText);
  tray_->setIcon(trayIcon(badge(*controller_), dimmed, tint));
  tray_->setToolTip(Texts::appName() + " — " + PanelView::status(*controller_).text);
  pauseAction_->setText(controller_->userPaused() ? Texts::resume() : Texts::pause());
  pauseAction_->setVisible(controller_->account().has_value());
}

void AppDelegate::togglePanel() {
  if (!panel_ || !panel_->isVisible()) return showPanel();
  panel_->hide();
}

void AppDelegate::showPanel() {
  if (!panel_) {
    panel_ = new PanelWindow(*controller_, PanelStyle::matching(QApplication::palette()));
    connect(panel_, &PanelWindow::resized, this, [this] { placePanel(); });
    connect(panel_, &PanelWindow::dropped, this, [this] { showPanel(); });
    connect(&panel_->view(), &PanelView::chooseFoldersRequested, this, [this] { chooseFolders(); });
    connect(&panel_->view(), &PanelView::quitRequested, qApp, &QCoreApplication::quit);
  }
  placePanel();
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  QTimer::singleShot(300, this, [this] { logPanelFrame("opened"); });
}

bool AppDelegate::iconIsVisible() const {
  if (!tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  const QRect icon = tray_->geometry();
  const QScreen* screen = QGuiApplication::screenAt(icon.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen && PanelPlacement::iconIsVisible(icon, screen->geometry());
}

QString AppDelegate::iconGeometry() const {
  const QRect icon = tray_ ? tray_->geometry() : QRect();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return QString("icon x=%1…%2 screen w=%3 tray=%4")
      .arg(icon.left())
      .arg(icon.left() + icon.width())
      .arg(screen ? screen->geometry().width() : 0)
      .arg(QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "none");
}

void AppDelegate::placePanel() {
  if (!panel_) return;
  const bool visible = iconIsVisible();
  const QRect icon = tray_ ? tray_->geometry() : QRect();
  QScreen* screen = visible ? QGuiApplication::screenAt(icon.center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QPoint corner = PanelPlacement::place(visible, icon, screen->availableGeometry(), panel_->size());
  if (panel_->pos() != corner) panel_->move(corner);
}

void AppDelegate::logPanelFrame(const QString& word) {
  if (!panel_) return;
  const QRect frame = panel_->frameGeometry();
  const QScreen* screen = panel_->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  QString line = QString("panel %1: x %2…%3 y %4…%5 of available y %6…%7")
                     .arg(word)
                     .arg(frame.left())
                     .arg(frame.left() + frame.width())
                     .arg(frame.top())
                     .arg(frame.top() + frame.height())
                     .arg(available.top())
                     .arg(available.top() + available.height());
  if (frame.top() < available.top() - 1) line += " — OVER THE TOP BAR";
  Log::info(line.toStdString());
}

void AppDelegate::chooseFolders() {
  // Several folders at once and no files: Qt's own dialog allows both.
  QFileDialog dialog(nullptr, Texts::chooseFoldersMessage());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setLabelText(QFileDialog::Accept, Texts::chooseFoldersButton());
  for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (dialog.exec() != QDialog::Accepted) return;
  std::vector<std::string> folders;
  for (const QString& folder : dialog.selectedFiles()) folders.push_back(folder.toStdString());
  controller_->addFolders(folders);
}

}  // namespace quorvel
