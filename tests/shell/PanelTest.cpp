// The panel's content and placement, drawn off screen from preview controllers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "AppDelegate.h"
#include "ControllerPreview.h"
#include "PanelPlacement.h"
#include "PanelWindow.h"
#include "PanelView.h"
#include "Snapshots.h"
#include "Symbols.h"
#include "Texts.h"
#include "support/Paths.h"

namespace quorvel::test {
namespace {

// The order of the members matters: the view refers to the controller, and the controller was
// given the scratch folder. They are made from top to bottom and destroyed in reverse, so nothing
// outlives what it uses.
struct Previewed {
  QTemporaryDir scratch;
  std::unique_ptr<SyncController> controller;
  std::unique_ptr<PanelView> view;

  explicit Previewed(const ControllerPreview::State& state)
      : controller(ControllerPreview::make(state, scratch.path().toStdString())),
        view(std::make_unique<PanelView>(*controller, PanelStyle::light())) {}

  // isVisibleTo() asks whether a widget would show if the view did. The view is usually not shown
  // in these tests, so isVisible() would be false throughout. Tool buttons are not collected.
  QStringList texts() const {
    QStringList all;
    // What the panel shows: its widgets are kept, those of other states hidden.
    for (const auto* label : view->findChildren<QLabel*>()) {
      if (label->isVisibleTo(view.get())) all << label->text();
    }
    for (const auto* button : view->findChildren<QPushButton*>()) {
      if (button->isVisibleTo(view.get())) all << button->text();
    }
    return all;
  }
};

// The counts reappear in the expected texts: 3 files and 3000 bytes read as "3 photos and videos
// (3.0 kB)".
FolderInfo waiting(const std::string& path) {
  FolderInfo info;
  info.path = path;
  info.approved = false;
  info.foundFiles = 3;
  info.foundBytes = 3000;
  return info;
}

TEST(Panel, StatusLineByState) {
  using P = Phase;
  const struct {
    std::string name;
    ControllerPreview::State state;
    QString text;
    QString symbol;
    bool attention;
  } cases[] = {
      {"signed out", {P{P::SignedOut{}}}, "Not connected", "exclamationmark.circle", true},
      {"connecting", {P{P::Connecting{"ABCD-EFGH", "https://quorvel.app/device"}}}, "Connecting…", "link", false},
      {"reading", {.phase = P{P::Reading{3, 10}}, .account = "a@b"}, "Reading 3 of 10", "doc.text.magnifyingglass", false},
      {"sending", {.phase = P{P::Sending{12}}, .account = "a@b"}, "Sending, 12 left", "arrow.up.circle", false},
      {"sending, limited",
       {.phase = P{P::Sending{83}}, .account = "a@b", .uploadLimit = "5M"},
       "Sending, 83 left · limited to 5 MB/s", "arrow.up.circle", false},
      {"sending, metered",
       {.phase = P{P::Sending{12}}, .account = "a@b", .networkHold = NetworkHold::expensive},
       "Paused (network)", "pause.circle", false},
      {"idle, metered, a folder waiting",
       {.phase = P{P::Idle{}}, .account = "a@b", .folders = {"/x"}, .awaiting = {waiting("/x")},
        .networkHold = NetworkHold::expensive},
       "Paused (network)", "pause.circle", true},
      {"idle, a folder waiting", {.phase = P{P::Idle{}}, .account = "a@b", .folders = {"/x"}, .awaiting = {waiting("/x")}},
       "Waiting for your OK", "hourglass", true},
      {"idle", {.phase = P{P::Idle{}}, .account = "a@b", .folders = {"/x"}}, "Up to date", "checkmark.circle", false},
      {"no folder", {.phase = P{P::Idle{}}, .account = "a@b"}, "No folder", "checkmark.circle", false},
      {"offline", {.phase = P{P::Offline{"x"}}, .account = "a@b"}, "Offline", "exclamationmark.circle", true},
      {"paused", {.phase = P{P::Paused{}}, .account = "a@b"}, "Paused", "pause.circle", false},
      {"paused, files waiting", {.phase = P{P::Paused{}}, .account = "a@b", .waiting = 12480},
       "Paused — 12,480 files wait", "pause.circle", false},
      {"paused, one file waiting", {.phase = P{P::Paused{}}, .account = "a@b", .waiting = 1}, "Paused — 1 file waits",
       "pause.circle", false},
      {"offline, files waiting", {.phase = P{P::Offline{"x"}}, .account = "a@b", .waiting = 285},
       "Offline — 285 files wait", "exclamationmark.circle", true},
      {"sending, metered, files waiting",
       {.phase = P{P::Sending{12}}, .account = "a@b", .networkHold = NetworkHold::expensive, .waiting = 12},
       "Paused (network) — 12 files wait", "pause.circle", false},
      {"sending: what is left is said already", {.phase = P{P::Sending{12}}, .account = "a@b", .waiting = 12},
       "Sending, 12 left", "arrow.up.circle", false},
  };
  for (const auto& c : cases) {
    Previewed panel(c.state);
    const auto status = PanelModel::statusOf(*panel.controller);
    EXPECT_EQ(status.text, c.text) << c.name;
    EXPECT_EQ(status.symbol, c.symbol) << c.name;
    EXPECT_EQ(status.attention, c.attention) << c.name;
    EXPECT_TRUE(panel.texts().contains(c.text)) << c.name;
  }
}

TEST(Panel, SectionsFollowTheState) {
  using P = Phase;
  {
    Previewed paused({.phase = P{P::Paused{}}, .account = "a@b", .folders = {"/x"}, .networkHold = NetworkHold::expensive});
    EXPECT_FALSE(paused.texts().join("\n").contains("this network is metered"));
    EXPECT_TRUE(paused.texts().contains("Resume"));
  }
  {
    Previewed two({.phase = P{P::Idle{}}, .account = "a@b", .folders = {"/x", "/y"},
                   .awaiting = {waiting("/x"), waiting("/y")}});
    EXPECT_TRUE(two.texts().contains("1 more folder is waiting for your OK."));
    EXPECT_TRUE(
        two.texts().contains("/x holds 3 photos and videos (3.0\u00A0kB). Nothing is sent until you choose."));
  }
  {
    Previewed noAccount({P{P::SignedOut{}}});
    EXPECT_FALSE(noAccount.texts().contains("Pause"));
    EXPECT_FALSE(noAccount.texts().contains("Open Quorvel"));
    EXPECT_TRUE(noAccount.texts().contains("Connect this computer"));
  }
  for (const size_t count : {4u, 5u}) {
    ControllerPreview::State state{.phase = P{P::Idle{}}, .account = "a@b"};
    for (size_t i = 0; i < count; ++i) state.folders.push_back("/f" + std::to_string(i));
    Previewed folders(state);
    const auto* list = folders.view->findChild<QScrollArea*>("folders");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->verticalScrollBarPolicy(), count >= 5 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff) << count;
    EXPECT_EQ(list->height() == 104, count >= 5) << count;
  }
}

TEST(Panel, PlacementUnderTheIconAtThePointerOrInTheCorner) {
  const QRect screen(0, 0, 1920, 1080);
  const QRect topBar(0, 28, 1920, 1052);     // a top bar of 28 pixels
  const QRect bottomBar(0, 0, 1920, 1040);   // a bottom bar of 40 pixels
  const QSize panel(360, 500);
  using A = PanelPlacement::Anchor;
  // The panel is centred on the icon or pointer: 1000 + 12 - 180 = 832. It stays 8 pixels from the
  // side edges: an icon at 1890 would give 1722, which is held to 1920 - 360 - 8 = 1552. It sits 4
  // pixels from the bar, at 28 + 4 = 32 below a top one or 1040 - 500 - 4 = 536 above a bottom
  // one. A panel taller than the screen would start at 400 - 500 - 4 = -104 and is held at 0.
  // Without a tray the gaps are 16 at the right and 8 at the top.
  const struct {
    std::string name;
    A anchor;
    QRect available;
    QPoint corner;
  } cases[] = {
      {"icon in the middle of a top bar", A::icon(QRect(1000, 2, 24, 24)), topBar, QPoint(832, 32)},
      {"icon near the right edge", A::icon(QRect(1890, 2, 24, 24)), topBar, QPoint(1920 - 360 - 8, 32)},
      {"icon near the left edge", A::icon(QRect(4, 2, 24, 24)), topBar, QPoint(8, 32)},
      {"icon in a bottom bar", A::icon(QRect(1000, 1050, 24, 24)), bottomBar, QPoint(832, 1040 - 500 - 4)},
      {"pointer on a top bar (no geometry)", A::pointer(QPoint(1500, 12)), topBar, QPoint(1320, 32)},
      {"pointer on a bottom bar (no geometry)", A::pointer(QPoint(300, 1060)), bottomBar, QPoint(120, 1040 - 500 - 4)},
      {"pointer at the right edge of a bottom bar", A::pointer(QPoint(1919, 1060)), bottomBar,
       QPoint(1920 - 360 - 8, 1040 - 500 - 4)},
      {"a panel taller than the screen stays inside it", A::pointer(QPoint(300, 1060)), QRect(0, 0, 1920, 400),
       QPoint(120, 0)},
      {"no tray at all", A{}, topBar, QPoint(1920 - 360 - 16, 36)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PanelPlacement::place(c.anchor, c.available, panel), c.corner) << c.name;
  }
  EXPECT_TRUE(PanelPlacement::iconIsVisible(QRect(1000, 2, 24, 24), screen));
  EXPECT_FALSE(PanelPlacement::iconIsVisible(QRect(), screen));
  // An icon partly off the screen counts as not visible: 1910 + 24 = 1934 lies beyond the width of
  // 1920.
  EXPECT_FALSE(PanelPlacement::iconIsVisible(QRect(1910, 2, 24, 24), screen));
  // The limit is the available height less 8 pixels: 422 - 8 = 414.
  EXPECT_EQ(PanelPlacement::heightLimit(QRect(0, 28, 720, 422)), 414);
}

TEST(Panel, TrayBadgesAndDimming) {
  using P = Phase;
  using T = PanelModel::BadgeTone;
  // Counts are written out up to 999 and in thousands from 1000 on, so 12480 becomes "12k".
  // Dimming is separate from the badge: the user's pause dims an icon without one, while a metered
  // network dims the icon and leaves its count.
  const struct {
    ControllerPreview::State state;
    PanelModel::Badge badge;
    bool dimmed;
  } cases[] = {
      {{P{P::Sending{12}}}, {"12", T::progress}, false},
      {{P{P::Sending{999}}}, {"999", T::progress}, false},
      {{P{P::Sending{1000}}}, {"1k", T::progress}, false},
      {{P{P::Sending{12480}}}, {"12k", T::progress}, false},
      {{P{P::Offline{"x"}}}, {"!", T::attention}, false},
      {{P{P::SignedOut{}}}, {"!", T::attention}, false},
      {{P{P::Connecting{"A", "https://x"}}}, {QString::fromUtf8("…"), T::progress}, false},
      {{P{P::Idle{}}}, {}, false},
      {{.phase = P{P::Idle{}}, .folders = {"/x"}, .awaiting = {waiting("/x")}}, {"?", T::attention}, false},
      {{P{P::Paused{}}}, {}, true},
      {{.phase = P{P::Sending{3}}, .account = "a@b", .networkHold = NetworkHold::expensive}, {"3", T::progress}, true},
  };
  for (const auto& c : cases) {
    Previewed panel(c.state);
    const PanelModel model = PanelModel::of(*panel.controller);
    EXPECT_EQ(model.badge, c.badge) << c.state.phase.describe();
    EXPECT_EQ(model.dimmed, c.dimmed) << c.state.phase.describe();
  }
}

TEST(Panel, CountsAreGroupedAndReadingGivesWayToSending) {
  // The same number is shortened to "12k" on the tray badge. In the panel there is room for all of
  // it, with its thousands grouped.
  Previewed big({.phase = Phase{Phase::Sending{12480}}, .account = "a@b"});
  EXPECT_TRUE(big.texts().contains("Sending, 12,480 left")) << big.texts().join("|").toStdString();
  EXPECT_EQ(Texts::confirmBody("~/x", 12480, "41 GB"),
            "~/x holds 12,480 photos and videos (41 GB). Nothing is sent until you choose.");
}

TEST(Panel, LinuxMountsGetTheDriveSymbol) {
  // "/mediaX" begins with the letters of "/media" but is another folder, so a comparison of bare
  // prefixes would be wrong. A path that does not exist must give an answer too, and counts as not
  // external.
  const struct {
    std::string path;
    bool external;
  } cases[] = {
      {"/media/ana/CARD/DCIM", true},     {"/run/media/ana/NAS", true}, {"/mnt/photos", true},
      {"/mediaX/photos", false},          {homeDirectory(), false},     {"/nonexistent/folder", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelModel::isExternal(c.path), c.external) << c.path;
  Previewed waitingCard({.phase = Phase{Phase::Idle{}}, .account = "a@b", .folders = {"/media/a/b"},
                         .awaiting = {waiting("/media/a/b")}});
  // This folder lies under /media and waits for confirmation as well; the hourglass wins over the
  // drive symbol.
  EXPECT_EQ(PanelModel::folderSymbol(*waitingCard.controller, "/media/a/b"), "hourglass");
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
  // Each channel is made linear before weighting, since stored colour values do not grow in step
  // with light. Alpha is ignored, so a translucent colour has to go through over() first.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double x = luminance(a);
  const double y = luminance(b);
  // Putting the lighter colour on top makes the order of the arguments irrelevant. The ratio runs
  // from 1 for equal colours to (1 + 0.05) / (0 + 0.05) = 21 for white and black.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Blends by the alpha of the upper colour: white at 0.5 over black gives 0.5 in each channel. The
// lower colour is taken as opaque, and so is the result.
QColor over(const QColor& top, const QColor& below) {
  const double a = top.alphaF();
  return QColor::fromRgbF(a * top.redF() + (1 - a) * below.redF(), a * top.greenF() + (1 - a) * below.greenF(),
                          a * top.blueF() + (1 - a) * below.blueF());
}

TEST(Panel, EveryTextReadsOnItsBackgroundInBothAppearances) {
  for (const PanelStyle& style : {PanelStyle::light(), PanelStyle::darkStyle()}) {
    const QColor card = over(style.cardFill(), style.window);
    const struct {
      std::string pair;
      QColor text;
      QColor background;
      double least;
    } pairs[] = {
        {"text on the window", style.text, style.window, 4.5},
        {"secondary on the window", style.secondary, style.window, 4.5},
        {"attention on the window", style.attention, style.window, 4.5},
        {"links on the window", style.accent, style.window, 4.5},
        {"text on a card", style.text, card, 4.5},
        {"secondary on a card", style.secondary, card, 4.5},
        {"links on a card", style.accent, card, 4.5},
        {"text on a button", style.text, style.button, 4.5},
        {"text on the prominent button", style.onAccent, style.accent, 4.5},
        {"the focus mark on the prominent button", style.onAccent, style.accent, 3.0},
        {"the focus mark of a button", style.accent, style.button, 3.0},
        {"the connection code (large)", style.text, style.window, 3.0},
        {"the scroll bar's thumb on its groove", style.scrollThumb(), style.scrollGroove(), 3.0},
    };
    for (const auto& p : pairs) {
      EXPECT_GE(contrast(p.text, p.background), p.least) << (style.dark ? "dark: " : "light: ") << p.pair;
    }
  }
}

// The strongest contrast a picture drawn on `background` makes with it.
double strongestContrast(const QPixmap& picture, const QColor& background) {
  QImage shown(picture.size(), QImage::Format_RGB32);
  shown.fill(background);
  QPainter(&shown).drawPixmap(0, 0, picture);
  double strongest = 1;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) strongest = std::max(strongest, contrast(shown.pixelColor(x, y), background));
  }
  return strongest;
}

// Every symbol of the panel, in each colour it is drawn in, at the sizes the
// panel draws it, reads on the panel in both appearances; so does the header's picture.
TEST(Panel, EverySymbolReadsOnThePanelInBothAppearances) {
  const QStringList symbols = QDir(":/symbols").entryList({"*.svg"});
  ASSERT_GE(symbols.size(), 10);
  for (const PanelStyle& style : {PanelStyle::light(), PanelStyle::darkStyle()}) {
    const std::string appearance = style.dark ? "dark: " : "light: ";
    for (const QString& file : symbols) {
      const QString name = file.chopped(4);
      for (const QColor& tint : {style.secondary, style.attention, style.text}) {
        for (const int size : {14, 16}) {
          const QPixmap picture = Symbols::pixmap(name, tint, size, 1.0);
          EXPECT_GE(strongestContrast(picture, style.window), 3.0)
              << appearance << name.toStdString() << " in " << tint.name().toStdString() << " at " << size;
        }
      }
    }
    EXPECT_GE(strongestContrast(Symbols::menuIcon(style.headerTint, 20, 1.0), style.window), 3.0) << appearance;
  }
  EXPECT_TRUE(Symbols::icon("gearshape", Qt::black).pixmap(16, QIcon::Normal).toImage() ==
              Symbols::icon("gearshape", Qt::black).pixmap(16, QIcon::Active).toImage())
      << "the pointer over a button does not change its symbol";
}

TEST(Panel, TheTrayIconReadsOnDarkAndLightBars) {
  using T = PanelModel::BadgeTone;
  const struct {
    std::string state;
    PanelModel::Badge badge;
    bool dimmed;
  } states[] = {{"idle", {}, false}, {"sending", {"83", T::progress}, false}, {"offline", {"!", T::attention}, false},
                {"paused", {}, true}};
  for (const auto& state : states) {
    // The bar's colour is not known to the icon, so the one picture has to work on black, near
    // black, near white and white.
    for (const QColor bar : {QColor(0, 0, 0), QColor(0x1d, 0x1d, 0x1d), QColor(0xf0, 0xf0, 0xf0), QColor(255, 255, 255)}) {
      QImage icon = AppDelegate::trayPicture(state.badge, state.dimmed, 44);
      // A format without alpha, filled with the bar's colour first: where the icon is transparent
      // the bar shows through, and the pixels read below are those a user would see.
      QImage shown(icon.size(), QImage::Format_RGB32);
      shown.fill(bar);
      // The painter is a temporary and ends with this statement, so the image is complete when its
      // pixels are read.
      QPainter(&shown).drawImage(0, 0, icon);
      const std::string where = state.state + " on " + bar.name().toStdString();
      // The tile's own colour against the bar, and the glyph against the tile.
      const QColor tile = shown.pixelColor(4, 16);
      EXPECT_GE(contrast(tile, bar), 3.0) << where;
      // Looks for the strongest contrast with the tile in columns 6 to 37 and rows 6 to 21. One
      // pixel that stands out is enough, so this shows that a glyph is there and visible, not that
      // all of it is.
      double glyph = 0;
      for (int y = 6; y < 22; ++y) {
        for (int x = 6; x < 38; ++x) glyph = std::max(glyph, contrast(shown.pixelColor(x, y), tile));
      }
      EXPECT_GE(glyph, 3.0) << where;
    }
  }
  EXPECT_FALSE(AppDelegate::trayIcon({"12k", T::progress}, true).isNull());
}

// A stream of changes while the user is in the middle of something: the
// menu stays open and current, a pressed button's click arrives, the focus stays.
TEST(Panel, ChangesKeepAnOpenMenuAPressedButtonAndTheFocus) {
  QTemporaryDir scratch;
  auto controller = ControllerPreview::make(
      {.phase = Phase{Phase::Sending{40}}, .account = "a@b", .folders = {"/x", "/y"}}, scratch.path().toStdString());
  PanelWindow window(*controller, PanelStyle::light());
  window.show();
  window.activateWindow();
  // Showing and activating take effect through events, so they have to be handled before the focus
  // and the menu are tried.
  QCoreApplication::processEvents();
  // Finds a button by the text it shows now. That text can change, as from Pause to Resume, so the
  // pointers are taken once and used to the end of the test.
  const auto buttonNamed = [&](const QString& text) -> QPushButton* {
    for (auto* button : window.findChildren<QPushButton*>()) {
      if (button->text() == text && button->isVisibleTo(&window)) return button;
    }
    return nullptr;
  };
  QPushButton* pause = buttonNamed("Pause");
  QPushButton* add = buttonNamed("Add a folder…");
  ASSERT_TRUE(pause && add);
  add->setFocus();
  auto* menu = window.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // popup() returns at once. exec() would wait until the menu closes, and the rest of the test
  // could not run.
  menu->popup(QPoint(10, 10));
  QCoreApplication::processEvents();
  ASSERT_TRUE(menu->isVisible());

  // A click needs a press and a release on the same button. If a refresh replaced its widgets
  // between the two, the click would be lost and the pause pointer would dangle.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), pause->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pause, &press);
  // Each note is a change for the panel to take in. Events are handled at every twentieth step, so
  // refreshes happen in the middle of the stream, and the battery setting changes once, halfway.
  for (int i = 0; i < 300; ++i) {
    controller->note(QString("line %1").arg(i), false);
    if (i == 150) controller->setPauseOnBattery(false);
    if (i % 20 == 0) QCoreApplication::processEvents();
  }
  // Waits for two refresh intervals after the last change, so that a refresh that was put off also
  // runs while the button is still down.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2 * PanelView::refreshEveryMs) QCoreApplication::processEvents();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), pause->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pause, &release);

  EXPECT_TRUE(controller->userPaused()) << "the click on Pause arrived";
  EXPECT_TRUE(menu->isVisible());
  QAction* battery = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == "Pause on low battery") battery = action;
  }
  ASSERT_NE(battery, nullptr);
  // The setting was changed on the controller while the menu was open, so the check mark can be
  // current only if the open menu is updated.
  EXPECT_FALSE(battery->isChecked()) << "the open menu shows the current setting";
  EXPECT_EQ(window.focusWidget(), add);
  menu->hide();

  // Return presses the button that has the focus, as Space does.
  pause->setFocus();
  // A QPushButton answers Space by itself, but Return only where it is a default or autoDefault
  // button. The pointer is still the old one, while the button now reads Resume.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(pause, &enter);
  EXPECT_FALSE(controller->userPaused()) << "Return on Resume";
}

// The upload speed submenu shows the limit in force, also one set elsewhere,
// and a choice is kept and in force at once.
TEST(Panel, TheUploadSpeedMenuShowsTheLimitAndSetsAChoice) {
  // A timetable matches none of the fixed speeds, so the menu needs an entry of its own to show
  // what is in force.
  Previewed panel({.phase = Phase{Phase::Sending{40}}, .account = "a@b", .uploadLimit = "08:00,1M 23:00,off"});
  QMenu* speeds = nullptr;
  for (auto* menu : panel.view->findChildren<QMenu*>()) {
    if (menu->title() == "Upload speed") speeds = menu;
  }
  ASSERT_NE(speeds, nullptr);
  // Sends the signal that comes before a menu opens, so the entries are brought up to date without
  // showing it. Hidden entries are left out and "* " marks the checked one.
  const auto shown = [&] {
    emit speeds->aboutToShow();
    QStringList entries;
    for (const auto* action : speeds->actions()) {
      if (action->isVisible()) entries << (action->isChecked() ? "* " : "  ") + action->text();
    }
    return entries;
  };
  EXPECT_EQ(shown(), QStringList({"  No limit", "  1 MB/s", "  5 MB/s", "  10 MB/s", "* Timetable: 08:00,1M 23:00,off"}));

  // The index counts all actions, hidden ones too. The fixed speeds come first, so 2 is "5 MB/s"
  // and 0 is "No limit".
  speeds->actions().at(2)->trigger();
  // A choice has to arrive in three places: the limit of this run, the preference that keeps it,
  // and the rate in force, 5'000'000 bytes per second.
  EXPECT_EQ(panel.controller->uploadLimit().text(), "5M");
  EXPECT_EQ(panel.controller->preferences().text(PreferenceKey::uploadLimit), "5M");
  EXPECT_EQ(panel.controller->uploadRate(), 5'000'000);
  // The timetable entry is gone, since it is shown just while a timetable is the limit.
  EXPECT_EQ(shown(), QStringList({"  No limit", "  1 MB/s", "* 5 MB/s", "  10 MB/s"}));

  speeds->actions().at(0)->trigger();
  EXPECT_EQ(panel.controller->uploadRate(), std::nullopt);
  EXPECT_EQ(shown(), QStringList({"* No limit", "  1 MB/s", "  5 MB/s", "  10 MB/s"}));
}

TEST(Panel, ConnectIsTheDefaultButtonWhenSignedOut) {
  Previewed signedOut({Phase{Phase::SignedOut{}}});
  ASSERT_NE(signedOut.view->defaultButton(), nullptr);
  EXPECT_EQ(signedOut.view->defaultButton()->text(), "Connect this computer");
  Previewed working({.phase = Phase{Phase::Idle{}}, .account = "a@b"});
  // With an account connected there is no default button, so Return does not set off an action the
  // user has not picked.
  EXPECT_EQ(working.view->defaultButton(), nullptr);
}

// The panel never grows past its height limit: the middle scrolls, the header and the footer stay.
TEST(Panel, ATallPanelFitsItsLimitWithTheFooterInView) {
  ControllerPreview::State state{.phase = Phase{Phase::Idle{}}, .account = "a@b"};
  // Makes the panel tall in several places at once: a folder list long enough to scroll, four
  // lines of activity and a question about a waiting folder.
  for (int i = 0; i < 5; ++i) state.folders.push_back("/f" + std::to_string(i));
  for (int i = 0; i < 4; ++i) {
    state.activity.push_back({QString::number(i), QDateTime::currentDateTime(), Texts::growTestLine(i), false});
  }
  state.awaiting = {waiting("/f0")};
  Previewed panel(state);
  // The height without a limit, taken first because both the limit and the last check are measured
  // against it.
  const int natural = panel.view->height();
  panel.view->setHeightLimit(natural - 150);
  EXPECT_LE(panel.view->height(), natural - 150);
  // Positions inside the panel are settled once it is shown and its events are handled; before
  // that the rectangles below could be out of date.
  panel.view->show();
  QCoreApplication::processEvents();
  for (const QString& name : {QString("Pause"), QString("Open Quorvel")}) {
    QPushButton* found = nullptr;
    for (auto* button : panel.view->findChildren<QPushButton*>()) {
      if (button->text() == name) found = button;
    }
    ASSERT_NE(found, nullptr) << name.toStdString();
    // A button's position is relative to its parent, so it is mapped to the panel. The whole
    // rectangle has to lie inside, not just its corner.
    const QRect inView(found->mapTo(panel.view.get(), QPoint(0, 0)), found->size());
    EXPECT_TRUE(panel.view->rect().contains(inView)) << name.toStdString();
  }
  // Zero lifts the limit, and the panel has to return to exactly its former height.
  panel.view->setHeightLimit(0);
  EXPECT_EQ(panel.view->height(), natural);
}

// The service's texts are drawn as plain text — never as rich text, never
// with their control characters — and an address's "&" is no shortcut mark.
TEST(Panel, TheServiceTextsAreDrawnPlain) {
  using P = Phase;
  Previewed connecting({P{P::Connecting{"<b>ABCD</b>\x1b[2J", "https://quorvel.app/device"}}});
  EXPECT_TRUE(connecting.texts().contains("<b>ABCD</b>\\x1B[2J")) << connecting.texts().join("|").toStdString();
  for (const auto* label : connecting.view->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
  Previewed connected({P{P::Idle{}}, std::string("a&b<i>c</i>@example.org")});
  connected.view->refresh();
  const QMenu* menu = connected.view->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().front()->text(), "Connected as a&&b<i>c</i>@example.org.");
}

// A panel that changes its section takes the height of the new one, as a
// panel made for that state would.
TEST(Panel, AChangeOfSectionGivesTheNewSectionsHeight) {
  using P = Phase;
  QTemporaryDir scratch;
  auto controller = ControllerPreview::make({P{P::Connecting{"ABCD-EFGH", "https://quorvel.app/device"}}},
                                            scratch.path().toStdString());
  PanelWindow window(*controller, PanelStyle::light());
  window.show();
  QCoreApplication::processEvents();
  controller->cancelConnect();
  // Refreshes directly instead of waiting for the next interval, so the height is compared after
  // the change of section.
  window.view().refresh();
  Previewed signedOut({P{P::SignedOut{}}});
  // Wrapped text gets taller as it gets narrower, so heights can be compared only at equal widths.
  signedOut.view->setPanelWidth(window.view().QWidget::width());
  EXPECT_EQ(window.view().height(), signedOut.view->height());
}

// Tab goes top to bottom, as the panel reads: the folders' buttons in their
// order, then "Add a folder…", then the footer.
TEST(Panel, TabFollowsTheReadingOrder) {
  QTemporaryDir scratch;
  const std::string home = homeDirectory();
  auto controller = ControllerPreview::make(
      {.phase = Phase{Phase::Idle{}}, .account = "a@b", .folders = {home + "/A", home + "/B", home + "/C"}},
      scratch.path().toStdString());
  PanelWindow window(*controller, PanelStyle::light());
  window.show();
  QCoreApplication::processEvents();
  QStringList order;
  QWidget* first = window.view().nextInFocusChain();
  for (QWidget* widget = first; order.size() < 50; widget = widget->nextInFocusChain()) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()) {
      const auto* button = qobject_cast<QAbstractButton*>(widget);
      order << (button && !button->text().isEmpty() ? button->text() : widget->accessibleName());
    }
    if (widget->nextInFocusChain() == first) break;
  }
  EXPECT_EQ(order.join(" | ").toStdString(),
            "Stop watching ~/A | Stop watching ~/B | Stop watching ~/C | Add a folder… | Pause | Open Quorvel | Settings");
}

// When the section that has the focus gives way to another, the focus goes to
// the new section's first control, not to the footer's last.
TEST(Panel, TheFocusMovesOnToTheSectionShownNext) {
  QTemporaryDir scratch;
  auto controller = ControllerPreview::make({Phase{Phase::Connecting{"ABCD-EFGH", "https://quorvel.app/device"}}},
                                            scratch.path().toStdString());
  PanelWindow window(*controller, PanelStyle::light());
  window.show();
  window.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.isActiveWindow());
  QPushButton* again = nullptr;
  for (auto* button : window.findChildren<QPushButton*>()) {
    if (button->text() == "Open the page again") again = button;
  }
  ASSERT_NE(again, nullptr);
  again->setFocus();
  controller->cancelConnect();
  window.view().refresh();
  const auto* focused = qobject_cast<QPushButton*>(window.focusWidget());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->text().toStdString(), "Connect this computer");
}

// A click on a folder's row opens the folder; its remove button keeps its own click.
TEST(Panel, AClickOnAFolderRowOpensIt) {
  QTemporaryDir scratch;
  std::vector<QUrl> opened;
  const std::string folder = scratch.path().toStdString() + "/Pictures";
  auto controller = ControllerPreview::make({.phase = Phase{Phase::Idle{}}, .account = "a@b", .folders = {folder},
                                             .openUrl = [&](const QUrl& url) { opened.push_back(url); }},
                                            scratch.path().toStdString() + "/state");
  PanelWindow window(*controller, PanelStyle::light());
  window.show();
  QCoreApplication::processEvents();
  const auto click = [](QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
  };
  QLabel* name = nullptr;
  for (auto* label : window.findChildren<QLabel*>()) {
    if (label->text() == scratch.path() + "/Pictures") name = label;
  }
  ASSERT_NE(name, nullptr);
  click(name);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(folder)));
  EXPECT_TRUE(opened[0].isLocalFile());

  QToolButton* remove = nullptr;
  for (auto* button : window.findChildren<QToolButton*>()) {
    if (button->accessibleName().startsWith("Stop watching")) remove = button;
  }
  ASSERT_NE(remove, nullptr);
  bool removed = false;
  QObject::connect(remove, &QToolButton::clicked, [&] { removed = true; });
  click(remove);
  EXPECT_TRUE(removed);
  EXPECT_EQ(opened.size(), 1u) << "the remove button's click opens nothing";
}

TEST(Panel, IconOnlyButtonsHaveNames) {
  // The name has to say which folder the button acts on, and gives it in the short form, with "~"
  // for the home folder.
  Previewed panel({.phase = Phase{Phase::Idle{}}, .account = "a@b", .folders = {homeDirectory() + "/Pictures/Import"}});
  QStringList names;
  for (const auto* button : panel.view->findChildren<QToolButton*>()) names << button->accessibleName();
  EXPECT_TRUE(names.contains("Stop watching ~/Pictures/Import")) << names.join("|").toStdString();
  EXPECT_TRUE(names.contains("Settings"));
}

}  // namespace
}  // namespace quorvel::test


namespace quorvel::test {
namespace {

// Only local files and folders may be dropped on the panel.
TEST(Panel, DropsTakeLocalFilesOnly) {
  QTemporaryDir scratch;
  auto controller = ControllerPreview::make({Phase{Phase::SignedOut{}}}, scratch.path().toStdString());
  PanelWindow window(*controller, PanelStyle::light());
  // Sends the event straight to the window, so no real drag is needed. The answer is whether the
  // window accepted it.
  const auto accepted = [&](QMimeData& data) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    return enter.isAccepted();
  };
  QMimeData text;
  text.setText("hello");
  EXPECT_FALSE(accepted(text));
  QMimeData web;
  web.setUrls({QUrl("https://example.org/photo.jpg")});
  EXPECT_FALSE(accepted(web));
  QMimeData files;
  // No such file is made: accepting the drag depends on the address being local, not on the file
  // being there.
  files.setUrls({QUrl::fromLocalFile(scratch.path() + "/photo.jpg")});
  EXPECT_TRUE(accepted(files));

  // Nobody is signed in, so the drop leads to a line of activity that says what to do first.
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &drop);
  // front() on an empty list is undefined, so the test stops here if nothing was noted.
  ASSERT_FALSE(controller->activity().empty());
  EXPECT_EQ(controller->activity().front().text, "Connect this computer first.");
}

}  // namespace
}  // namespace quorvel::test
