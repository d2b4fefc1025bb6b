#pragma once
// PanelView: everything the panel shows — a header with the status, then by
// phase the connection screen, the code to approve or the working view
// (folder confirmation, notices, the last pass's counts, the watched folders,
// recent activity), and a footer with the main buttons and the settings
// menu. It holds no state of its own: it is rebuilt from the controller after
// each change, and its controls call the controller's operations.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "PanelStyle.h"
#include "SyncController.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace quorvel {

class PanelView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int width = 360;

  PanelView(SyncController& controller, PanelStyle style, QWidget* parent = nullptr);

  void applyStyle(const PanelStyle& style);
  // Builds the content from the controller's state now (otherwise it follows changes by itself).
  void rebuild();

  // The header's status line for a state.
  struct Status {
    QString text;
    QString symbol;
    bool attention = false;
  };
  static Status status(const SyncController& controller);

 signals:
  // "Add a folder…": the shell shows the folder chooser.
  void chooseFoldersRequested();
  void quitRequested();
  // The content was rebuilt and may have another height.
  void rebuilt();

 private:
  void scheduleRebuild();
  QWidget* header();
  QWidget* signedOutSection();
  QWidget* connectingSection(const Phase::Connecting& connecting);
  QWidget* workingView();
  QWidget* confirmation();
  QWidget* notices();
  QWidget* passSummary();
  QWidget* folderList();
  QWidget* folderRow(const std::string& path);
  QWidget* activityList();
  QWidget* footer();
  QWidget* settingsMenu();

  QLabel* label(const QString& text, const QFont& font, const QColor& color, bool wrap = true);
  QWidget* symbolLine(const QString& symbol, const QString& text, const QFont& font, const QColor& color);
  QPushButton* button(const QString& text, bool prominent, const std::function<void()>& action);
  QPushButton* link(const QString& text, const std::function<void()>& action);
  QWidget* divider();
  QWidget* column(int spacing, std::initializer_list<QWidget*> items);

  SyncController& controller_;
  PanelStyle style_;
  QPointer<QWidget> content_;
  bool rebuildPending_ = false;
};

}  // namespace quorvel
