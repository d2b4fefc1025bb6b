// The panel's content and placement, drawn off screen from preview controllers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include "AppDelegate.h"
#include "PanelPlacement.h"
#include "PanelWindow.h"
#include "PanelView.h"
#include "Snapshots.h"

namespace quorvel::test {
namespace {

struct Previewed {
  QTemporaryDir scratch;
  std::unique_ptr<SyncController> controller;
  std::unique_ptr<PanelView> view;

  explicit Previewed(const SyncController::Preview& state)
      : controller(SyncController::preview(state, scratch.path().toStdString())),
        view(std::make_unique<PanelView>(*controller, PanelStyle::light())) {}

  QStringList texts() const {
    QStringList all;
    for (const auto* label : view->findChildren<QLabel*>()) all << label->text();
    for (const auto* button : view->findChildren<QPushButton*>()) all << button->text();
    return all;
  }
};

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
    SyncController::Preview state;
    QString text;
    QString symbol;
    bool attention;
  } cases[] = {
      {"signed out", {P{P::SignedOut{}}}, "Not connected", "exclamationmark.circle", true},
      {"connecting", {P{P::Connecting{"ABCD-EFGH", "https://quorvel.app/device"}}}, "Connecting…", "link", false},
      {"reading", {.phase = P{P::Reading{3, 10}}, .account = "a@b"}, "Reading 3 of 10", "doc.text.magnifyingglass", false},
      {"sending", {.phase = P{P::Sending{12}}, .account = "a@b"}, "Sending, 12 left", "arrow.up.circle", false},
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
  };
  for (const auto& c : cases) {
    Previewed panel(c.state);
    const auto status = PanelView::status(*panel.controller);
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
    EXPECT_TRUE(two.texts().contains("1 more folders are waiting for your OK."));
    EXPECT_TRUE(two.texts().contains("/x holds 3 photos and videos (3.0 kB). Nothing is sent until you choose."));
  }
  {
    Previewed noAccount({P{P::SignedOut{}}});
    EXPECT_FALSE(noAccount.texts().contains("Pause"));
    EXPECT_FALSE(noAccount.texts().contains("Open Quorvel"));
    EXPECT_TRUE(noAccount.texts().contains("Connect this computer"));
  }
  for (const size_t count : {4u, 5u}) {
    SyncController::Preview state{.phase = P{P::Idle{}}, .account = "a@b"};
    for (size_t i = 0; i < count; ++i) state.folders.push_back("/f" + std::to_string(i));
    Previewed folders(state);
    EXPECT_EQ(folders.view->findChildren<QScrollArea*>().size(), count >= 5 ? 1u : 0u) << count;
  }
}

TEST(Panel, PlacementUnderTheIconOrInTheCorner) {
  const QRect screen(0, 0, 1920, 1080);
  const QRect available(0, 28, 1920, 1052);  // a top bar of 28 pixels
  const QSize panel(360, 500);
  const struct {
    std::string name;
    bool visible;
    QRect icon;
    QPoint corner;
  } cases[] = {
      {"middle of a top bar", true, QRect(1000, 2, 24, 24), QPoint(832, 32)},
      {"near the right edge", true, QRect(1890, 2, 24, 24), QPoint(1920 - 360 - 8, 32)},
      {"near the left edge", true, QRect(4, 2, 24, 24), QPoint(8, 32)},
      {"bottom bar", true, QRect(1000, 1050, 24, 24), QPoint(832, 28 + 1052 - 500 - 4)},
      {"no tray", false, QRect(), QPoint(1920 - 360 - 16, 36)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PanelPlacement::place(c.visible, c.icon, c.name == "bottom bar" ? QRect(0, 28, 1920, 1052) : available, panel),
              c.corner)
        << c.name;
  }
  EXPECT_TRUE(PanelPlacement::iconIsVisible(QRect(1000, 2, 24, 24), screen));
  EXPECT_FALSE(PanelPlacement::iconIsVisible(QRect(), screen));
  EXPECT_FALSE(PanelPlacement::iconIsVisible(QRect(1910, 2, 24, 24), screen));
}

TEST(Panel, TrayBadges) {
  using P = Phase;
  const struct {
    SyncController::Preview state;
    QString badge;
  } cases[] = {
      {{P{P::Sending{12}}}, "12"},
      {{P{P::Offline{"x"}}}, "!"},
      {{P{P::SignedOut{}}}, "!"},
      {{P{P::Connecting{"A", "https://x"}}}, "…"},
      {{P{P::Idle{}}}, ""},
      {{P{P::Paused{}}}, ""},
  };
  for (const auto& c : cases) {
    Previewed panel(c.state);
    EXPECT_EQ(AppDelegate::badge(*panel.controller), c.badge);
  }
  EXPECT_FALSE(AppDelegate::trayIcon("12", true, Qt::black).isNull());
}

}  // namespace
}  // namespace quorvel::test


namespace quorvel::test {
namespace {

// Only local files and folders may be dropped on the panel.
TEST(Panel, DropsTakeLocalFilesOnly) {
  QTemporaryDir scratch;
  auto controller = SyncController::preview({Phase{Phase::SignedOut{}}}, scratch.path().toStdString());
  PanelWindow window(*controller, PanelStyle::light());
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
  files.setUrls({QUrl::fromLocalFile(scratch.path() + "/photo.jpg")});
  EXPECT_TRUE(accepted(files));

  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &drop);
  ASSERT_FALSE(controller->activity().empty());
  EXPECT_EQ(controller->activity().front().text, "Connect this computer first.");
}

}  // namespace
}  // namespace quorvel::test
