#pragma once
// PanelView: everything the panel shows — a header with the status, then by
// phase the connection screen, the code to approve or the working view
// (folder confirmation, notices, the last pass's counts, the watched folders,
// recent activity), and a footer with the main buttons and the settings
// menu. Its widgets are made once and brought up to date in place after
// each change of the controller, so that an open menu, a pressed button and
// keyboard focus survive; while the controller changes quickly (a pass
// sending), updates come at most every `refreshEveryMs`. What it shows is
// decided by PanelModel; its controls call the controller's operations.
// The middle scrolls when the panel would be taller than its height limit.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PanelModel.h"
#include "PanelStyle.h"
#include "SyncController.h"

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

class PanelView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int width = 360;
  static constexpr int refreshEveryMs = 150;

  PanelView(SyncController& controller, PanelStyle style, QWidget* parent = nullptr);

  // Brings every widget up to date now (otherwise it follows changes by itself).
  void refresh();
  // The most the panel may be tall, in device-independent pixels; the middle scrolls beyond.
  void setHeightLimit(int pixels);
  // Narrower than `width` where a frame around the view takes the rest.
  void setPanelWidth(int pixels);
  // The button Return activates when no button has the focus, if any.
  QPushButton* defaultButton() const;

 signals:
  // "Add a folder…": the shell shows the folder chooser.
  void chooseFoldersRequested();
  void quitRequested();
  // The content changed and may have another height.
  void resized();

 private:
  struct FolderRow {
    QWidget* row = nullptr;
    QLabel* symbol = nullptr;
    QLabel* name = nullptr;
    QLabel* note = nullptr;  // shown while the folder is not there
    QString symbolName;
  };
  struct ActivityRow {
    QWidget* row = nullptr;
    QLabel* time = nullptr;
    QLabel* text = nullptr;
  };

  void scheduleRefresh();
  void build();
  QWidget* makeHeader();
  QWidget* makeSignedOut();
  QWidget* makeConnecting();
  QWidget* makeWorkingView();
  QWidget* makeConfirmation();
  QWidget* makeNotices();
  QWidget* makePassSummary();
  QWidget* makeFolderList();
  QWidget* makeActivity();
  QWidget* makeFooter();
  QToolButton* makeSettingsMenu();
  QMenu* makeUploadSpeedMenu();

  void refreshHeader(const PanelModel& model);
  void refreshSignedOut();
  void refreshConnecting();
  void refreshWorkingView(const PanelModel& model);
  void refreshConfirmation();
  void refreshNotices(const PanelModel& model);
  void refreshPassSummary();
  void refreshFolders();
  FolderRow makeFolderRow(const std::string& path);
  void refreshActivity();
  void refreshFooter();
  void refreshMenu();
  void refreshUploadSpeed();
  void fitHeight();
  // Tab goes through the controls in reading order, top to bottom; the
  // toolkit's own order is the order widgets joined the panel.
  void orderTabs();
  // Gives the focus to the first control of `section`, if it has one.
  void focusFirstIn(QWidget* section);
  int contentWidth() const;

  QLabel* label(const QString& text, const QFont& font, const QColor& color, bool wrap = true);
  QWidget* symbolLine(QLabel*& symbol, QLabel*& text, const QFont& font, const QColor& color);
  QPushButton* button(const QString& text, bool prominent, const std::function<void()>& action);
  QPushButton* link(const QString& text, const std::function<void()>& action);
  QWidget* row(std::initializer_list<QWidget*> items, bool stretch = true);
  QWidget* divider();
  QWidget* column(int spacing, std::initializer_list<QWidget*> items);
  void setText(QLabel* label, const QString& text);
  void setColor(QLabel* label, const QColor& color);
  void setSymbol(QLabel* label, const QString& symbol, const QColor& color, int size);

  SyncController& controller_;
  PanelStyle style_;
  QTimer refreshTimer_;
  QElapsedTimer lastRefresh_;
  int heightLimit_ = 0;  // 0: none
  bool refreshing_ = false;
  bool tabsOutOfOrder_ = true;  // a control joined or moved since the Tab order was set

  // Header.
  QLabel* statusSymbol_ = nullptr;
  QLabel* statusText_ = nullptr;
  QWidget* statusRow_ = nullptr;
  QString statusSymbolName_;
  QColor statusColor_;

  // Middle: one of three sections, in a scroll area.
  QScrollArea* middle_ = nullptr;
  QWidget* middleContent_ = nullptr;
  QWidget* signedOut_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QLabel* signedOutError_ = nullptr;
  QWidget* connecting_ = nullptr;
  QLabel* code_ = nullptr;
  QLabel* connectingWait_ = nullptr;
  QWidget* working_ = nullptr;

  // Working view.
  QWidget* confirmation_ = nullptr;
  QWidget* counting_ = nullptr;
  QLabel* countingText_ = nullptr;
  QWidget* card_ = nullptr;
  QLabel* cardBody_ = nullptr;
  QLabel* cardMore_ = nullptr;
  std::string cardPath_;
  QWidget* notices_ = nullptr;
  QWidget* networkNotice_ = nullptr;
  QLabel* networkText_ = nullptr;
  QWidget* deniedNotice_ = nullptr;
  QLabel* deniedText_ = nullptr;
  std::string deniedPath_;
  QWidget* cloud_ = nullptr;
  QWidget* downloading_ = nullptr;
  QLabel* downloadingText_ = nullptr;
  QLabel* deferredText_ = nullptr;
  QWidget* summary_ = nullptr;
  std::array<QLabel*, 3> summaryLines_{};
  QLabel* noFolder_ = nullptr;
  QScrollArea* folderScroll_ = nullptr;
  QWidget* folderRows_ = nullptr;
  std::map<std::string, FolderRow> folderRowsByPath_;
  std::vector<std::string> shownFolders_;
  QWidget* activityDivider_ = nullptr;
  QWidget* activity_ = nullptr;
  std::array<ActivityRow, 4> activityRows_{};

  // Footer and its menu.
  QPushButton* pauseButton_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* connectedAs_ = nullptr;
  QAction* disconnect_ = nullptr;
  QAction* accountSeparator_ = nullptr;
  QAction* retryRefused_ = nullptr;
  QAction* startAtLogin_ = nullptr;
  QAction* pauseOnBattery_ = nullptr;
  QAction* pauseOnMetered_ = nullptr;
  // The upload speed submenu: its fixed rates by their preference text, and
  // the limit set elsewhere (the tool, the settings file) when it is none of them.
  std::vector<std::pair<QAction*, std::string>> uploadRates_;
  QAction* customUploadLimit_ = nullptr;
};

}  // namespace quorvel
