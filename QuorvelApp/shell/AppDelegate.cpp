#include "AppDelegate.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "ControllerPreview.h"
#include "Log.h"
#include "Symbols.h"
#include "Texts.h"

namespace quorvel {

AppDelegate::AppDelegate(ControllerSetup setup, QObject* parent)
    : QObject(parent), controller_(std::make_unique<SyncController>(std::move(setup))) {}

// The panel is built on a reference to the controller and has no parent, so it is deleted here,
// first. The controller is then ended by hand: as the first member declared it would otherwise go
// last, after shown_ and the other members that the handler of its change signal uses.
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
  // Comes before the first updateIcon(), which returns at once without tray_ and uses
  // pauseAction_, also made here.
  makeTrayIcon();
  // Several changes in one turn of the event loop end in a single redraw: the first arms the zero
  // timer, the others return early. The flag is cleared before updateIcon(), so a change signalled
  // during the update arms a new one.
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

  // Asked a second later, with the event loop running, as the geometry of an icon just shown may
  // not be known yet.
  QTimer::singleShot(1000, this, [this] {
    const bool visible = iconIsVisible();
    Log::info(std::string("tray icon ") + (visible ? "visible" : "hidden (the panel opens in a window)") + " " +
              iconGeometry().toStdString());
    if (!visible) showPanel();
  });
  // Read once: with a keyring, each read may ask it.
  const bool connected = controller_->hasToken();
  if (preferences.flag(PreferenceKey::autoConnect, false) && !connected) controller_->connect();
  // The delays are staggered: the check above may open the panel at 1000 ms, a computer without a
  // token opens it at 1200 ms unless it is already visible, this preference at 1500 ms, and the
  // grow test follows at 3500 ms, when the panel can be there.
  if (preferences.flag(PreferenceKey::showPanel, false)) QTimer::singleShot(1500, this, [this] { showPanel(); });
  if (preferences.flag(PreferenceKey::growTest, false)) {
    QTimer::singleShot(3500, this, [this] { ControllerPreview::growPanel(*controller_); });
  }
  if (const auto folder = preferences.text(PreferenceKey::addFolder); folder && !folder->empty()) {
    controller_->addFolders({*folder});
  }
  // Uses the value read before connect() was called, so a computer that has just begun to connect
  // by autoConnect still gets its panel.
  if (!connected) {
    // A computer that is not connected opens its panel by itself.
    QTimer::singleShot(1200, this, [this] {
      if (!panel_ || !panel_->isVisible()) showPanel();
    });
  }
}

void AppDelegate::makeTrayIcon() {
  tray_ = new QSystemTrayIcon(this);
  trayMenu_.addAction(Texts::showPanel(), this, [this] { showFromTray(); });
  pauseAction_ = trayMenu_.addAction(Texts::pause(), this,
                                     [this] { controller_->setUserPaused(!controller_->userPaused()); });
  trayMenu_.addSeparator();
  trayMenu_.addAction(Texts::quit(), qApp, &QCoreApplication::quit);
  tray_->setContextMenu(&trayMenu_);
  tray_->setIcon(trayIcon({}, false));
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger) return;
    notePointer();
    togglePanel();
  });
  tray_->show();
}

// Every measure follows from the size, so one routine serves all icon sizes. At 44 pixels the tile
// is inset by 2, the glyph by 5 (44 / 8 in whole numbers), which leaves it 34 pixels, and the
// badge's font is 20 pixels high; at 16 the font would be 7 and is raised to 8.
QImage AppDelegate::trayPicture(const PanelModel::Badge& badge, bool dimmed, int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The tile: a blue that keeps 3:1 against black, dark grey, light grey and white bars; grey when dimmed.
  const QRectF tile = QRectF(picture.rect()).adjusted(size / 22.0, size / 22.0, -size / 22.0, -size / 22.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dimmed ? QColor(117, 117, 122) : QColor(26, 115, 232));
  painter.drawRoundedRect(tile, size / 5.0, size / 5.0);
  const int inset = size / 8;
  painter.drawPixmap(inset, inset, Symbols::menuIcon(Qt::white, size - 2 * inset, 1.0));
  if (!badge.text.isEmpty()) {
    QFont font;
    font.setPixelSize(std::max(8, size * 5 / 11));
    font.setBold(true);
    // At least half the picture and at most all of it. At size 22, a text 10 pixels wide gives 10
    // + 4 = 14, so the bubble starts at x = 8; a text of 20 would give 24 and is held to 22.
    const int width = std::min(size, std::max(size / 2, QFontMetrics(font).horizontalAdvance(badge.text) + size / 5));
    const QRectF bubble(size - width, size / 2.0, width, size / 2.0);
    // A white ring parts the bubble from the tile and from a dark bar.
    painter.setPen(QPen(Qt::white, std::max(1.0, size / 22.0)));
    painter.setBrush(badge.tone == PanelModel::BadgeTone::attention ? QColor(179, 71, 0) : QColor(29, 29, 31));
    // The pen is centred on the outline, so half a pixel inwards keeps the one-pixel ring of the
    // small sizes inside the picture.
    painter.drawRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), size / 4.0, size / 4.0);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(bubble, Qt::AlignCenter, badge.text);
  }
  // Drawing has to be finished before the picture is handed out; the painter's own destructor
  // would run only after the return value is made.
  painter.end();
  return picture;
}

QIcon AppDelegate::trayIcon(const PanelModel::Badge& badge, bool dimmed) {
  QIcon icon;
  // Each size is drawn on its own, so that the badge stays legible instead of being scaled down
  // from a larger picture.
  for (const int size : {16, 22, 24, 32, 44, 48, 64}) icon.addPixmap(QPixmap::fromImage(trayPicture(badge, dimmed, size)));
  return icon;
}

// The default shown_ has no badge and is not dimmed, which matches the icon set by makeTrayIcon();
// the first call therefore replaces the icon only if the state asks for another. Pausing is
// offered only while there is an account.
void AppDelegate::updateIcon() {
  if (!tray_) return;
  const PanelModel model = PanelModel::of(*controller_);
  if (model.badge != shown_.badge || model.dimmed != shown_.dimmed) tray_->setIcon(trayIcon(model.badge, model.dimmed));
  if (model.tooltip != shown_.tooltip) tray_->setToolTip(model.tooltip);
  shown_ = model;
  pauseAction_->setText(controller_->userPaused() ? Texts::resume() : Texts::pause());
  pauseAction_->setVisible(controller_->account().has_value());
}

void AppDelegate::notePointer() {
  // A tray that gives no geometry: the panel hangs from where the user clicked
  // the icon, or the entry of its menu, which such a tray opens by the icon.
  if (!tray_->geometry().isValid()) activatedAt_ = QCursor::pos();
}

void AppDelegate::showFromTray() {
  notePointer();
  showPanel();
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
  // Placed before it is shown, so it does not appear elsewhere and jump. This runs on each call,
  // as the icon or the screen may have changed since the last.
  placePanel();
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  QTimer::singleShot(300, this, [this] { logPanelFrame("opened"); });
}

bool AppDelegate::iconIsVisible() const {
  if (!tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  const QRect icon = tray_->geometry();
  // A StatusNotifierItem tray shows the icon without telling where.
  if (!icon.isValid()) return true;
  // An icon whose centre lies on no screen is tested against the primary one, where it fails
  // unless it lies wholly inside.
  const QScreen* screen = QGuiApplication::screenAt(icon.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen && PanelPlacement::iconIsVisible(icon, screen->geometry());
}

QString AppDelegate::iconGeometry() const {
  const QRect icon = tray_ ? tray_->geometry() : QRect();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QString tray = !QSystemTrayIcon::isSystemTrayAvailable() ? "none"
                       : icon.isValid()                         ? "embedded"
                                                                 : "status notifier (no geometry)";
  // The right end is left + width, because QRect::right() is one less: an icon at 100 that is 22
  // wide reads 100…122.
  return QString("icon x=%1…%2 screen w=%3 tray=%4")
      .arg(icon.left())
      .arg(icon.left() + icon.width())
      .arg(screen ? screen->geometry().width() : 0)
      .arg(tray);
}

// The icon's geometry wins, then the last click, else no anchor, which means the corner.
// activatedAt_ is not cleared, so a panel opened later from the menu hangs from that click too.
PanelPlacement::Anchor AppDelegate::anchor() const {
  if (!iconIsVisible()) return {};
  const QRect icon = tray_->geometry();
  if (icon.isValid()) return PanelPlacement::Anchor::icon(icon);
  if (activatedAt_) return PanelPlacement::Anchor::pointer(*activatedAt_);
  return {};
}

void AppDelegate::placePanel() {
  if (!panel_) return;
  const PanelPlacement::Anchor from = anchor();
  QScreen* screen = from.kind == PanelPlacement::Anchor::Kind::none ? nullptr
                                                                      : QGuiApplication::screenAt(from.area.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // The limit is set before size() is read below, since it may change the panel's height and with
  // it the place.
  panel_->setHeightLimit(PanelPlacement::heightLimit(available));
  const QPoint corner = PanelPlacement::place(from, available, panel_->size());
  // A panel already in place is not moved, so the calls made on each resize cost nothing then.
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
  // One pixel of overlap is tolerated: with the available area starting at 30, a frame at 29
  // passes and one at 28 is marked.
  if (frame.top() < available.top() - 1) line += " — OVER THE TOP BAR";
  Log::info(line.toStdString());
}

void AppDelegate::chooseFolders() {
  // The desktop's own dialog where the platform theme offers one (a portal, GTK).
  QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Without a pictures folder on disk the dialog starts in the home folder.
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
  QFileDialog dialog(nullptr, Texts::chooseFoldersTitle(), start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setLabelText(QFileDialog::Accept, Texts::chooseFoldersButton());
  // Qt's own dialog, where no other is offered, takes several folders at once.
  for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  // exec() runs an event loop of its own, so timers and controller changes are still handled while
  // the dialog is open. Cancelling adds nothing, but the panel comes back either way.
  const bool chosen = dialog.exec() == QDialog::Accepted;
  if (chosen) {
    std::vector<std::string> folders;
    for (const QString& folder : dialog.selectedFiles()) folders.push_back(folder.toStdString());
    controller_->addFolders(folders);
  }
  // The panel hid while the dialog had the focus: show it again, with the new folder or its confirmation.
  showPanel();
}

}  // namespace quorvel
