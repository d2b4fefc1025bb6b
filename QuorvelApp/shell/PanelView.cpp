#include "PanelView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "Symbols.h"
#include "Texts.h"
#include "support/ByteCount.h"

namespace quorvel {

namespace {

constexpr int padding = 16;
constexpr int sectionSpacing = 14;
constexpr int innerWidth = PanelView::width - 2 * padding;

// The rounded, orange-tinted card of a folder that waits for the user's OK.
class Card : public QWidget {
 public:
  Card(const QColor& fill, QWidget* parent = nullptr) : QWidget(parent), fill_(fill) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(rect(), 8, 8);
  }

 private:
  QColor fill_;
};

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

bool contains(const std::vector<FolderInfo>& infos, const std::string& path) {
  return std::any_of(infos.begin(), infos.end(), [&](const FolderInfo& info) { return info.path == path; });
}

}  // namespace

PanelView::PanelView(SyncController& controller, PanelStyle style, QWidget* parent)
    : QWidget(parent), controller_(controller), style_(std::move(style)) {
  setFixedWidth(width);
  setAcceptDrops(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  applyStyle(style_);
  connect(&controller_, &SyncController::changed, this, &PanelView::scheduleRebuild);
  rebuild();
}

void PanelView::applyStyle(const PanelStyle& style) {
  style_ = style;
  setPalette(style_.palette());
  setAutoFillBackground(true);
  if (content_) rebuild();
}

void PanelView::scheduleRebuild() {
  // A burst of changes is shown once, after the controller is done with it.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuildPending_ = false;
    rebuild();
  });
}

void PanelView::rebuild() {
  auto* content = new QWidget(this);
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(padding, padding, padding, padding);
  stack->setSpacing(sectionSpacing);
  stack->addWidget(header());
  stack->addWidget(divider());
  const Phase& phase = controller_.phase();
  if (phase.is<Phase::SignedOut>()) stack->addWidget(signedOutSection());
  else if (const auto* connecting = phase.as<Phase::Connecting>()) stack->addWidget(connectingSection(*connecting));
  else stack->addWidget(workingView());
  stack->addWidget(divider());
  stack->addWidget(footer());

  if (content_) content_->deleteLater();
  layout()->addWidget(content);
  content_ = content;
  content->setFixedWidth(width);
  const int height = stack->hasHeightForWidth() ? stack->heightForWidth(width) : stack->sizeHint().height();
  content->setFixedHeight(height);
  setFixedHeight(height);
  emit rebuilt();
}

PanelView::Status PanelView::status(const SyncController& c) {
  const Phase& phase = c.phase();
  if (phase.is<Phase::Connecting>()) return {Texts::statusConnecting(), "link", false};
  if (const auto* reading = phase.as<Phase::Reading>()) {
    return {Texts::statusReading(reading->done, reading->total), "doc.text.magnifyingglass", false};
  }
  if (const auto* sending = phase.as<Phase::Sending>()) {
    if (c.isHeldByNetwork()) return {Texts::statusHeldByNetwork(), "pause.circle", false};
    return {Texts::statusSending(sending->left), "arrow.up.circle", false};
  }
  if (phase.is<Phase::Offline>()) return {Texts::statusOffline(), "exclamationmark.circle", true};
  if (phase.is<Phase::SignedOut>()) return {Texts::statusNotConnected(), "exclamationmark.circle", true};
  if (phase.is<Phase::Idle>()) {
    if (c.isHeldByNetwork()) return {Texts::statusHeldByNetwork(), "pause.circle", !c.awaiting().empty()};
    if (!c.awaiting().empty()) return {Texts::statusWaitingForOk(), "hourglass", true};
    if (!c.folders().empty()) return {Texts::statusUpToDate(), "checkmark.circle", false};
    return {Texts::statusNoFolder(), "checkmark.circle", false};
  }
  if (c.batteryPaused() && !c.userPaused()) return {Texts::statusPausedBattery(), "pause.circle", false};
  return {Texts::statusPaused(), "pause.circle", false};
}

QWidget* PanelView::header() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* image = new QLabel;
  image->setPixmap(Symbols::menuIcon(style_.headerTint, 20, devicePixelRatioF()));
  image->setFixedSize(20, 20);
  layout->addWidget(image, 0, Qt::AlignVCenter);
  const Status now = status(controller_);
  const QColor color = now.attention ? style_.attention : style_.secondary;
  layout->addWidget(column(0, {label(Texts::appName(), PanelStyle::headline(), style_.text, false),
                               symbolLine(now.symbol, now.text, PanelStyle::callout(), color)}),
                    1);
  return row;
}

QWidget* PanelView::signedOutSection() {
  auto* section = column(10, {label(Texts::signedOutPitch(), PanelStyle::callout(), style_.text),
                              label(Texts::signedOutHow(), PanelStyle::callout(), style_.secondary),
                              label(Texts::signedOutStartAtLogin(), PanelStyle::callout(), style_.secondary),
                              button(Texts::connectButton(), true, [this] { controller_.connect(); })});
  const auto& activity = controller_.activity();
  if (!activity.empty() && activity.front().isError) {
    section->layout()->addWidget(label(activity.front().text, PanelStyle::callout(), style_.attention));
  }
  return section;
}

QWidget* PanelView::connectingSection(const Phase::Connecting& connecting) {
  auto* code = label(text(connecting.code), PanelStyle::code(), style_.text, false);
  code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(button(Texts::openPageAgain(), false, [this] { controller_.openConnectPage(); }));
  row->addWidget(button(Texts::cancel(), false, [this] { controller_.cancelConnect(); }));
  row->addStretch();
  return column(10, {label(Texts::approveThisCode(), PanelStyle::callout(), style_.text), code, buttons,
                     label(Texts::waitingForApproval(), PanelStyle::callout(), style_.secondary)});
}

QWidget* PanelView::workingView() {
  auto* view = new QWidget;
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(sectionSpacing);
  for (QWidget* part : {confirmation(), notices(), passSummary()}) {
    if (part) layout->addWidget(part);
  }
  layout->addWidget(folderList());
  if (!controller_.activity().empty()) {
    layout->addWidget(divider());
    layout->addWidget(activityList());
  }
  return view;
}

QWidget* PanelView::confirmation() {
  const auto& awaiting = controller_.awaiting();
  if (awaiting.empty()) {
    if (controller_.counting().empty()) return nullptr;
    return symbolLine("number", Texts::countingPhotos(SyncController::shortPath(controller_.counting().front())),
                      PanelStyle::callout(), style_.secondary);
  }
  const FolderInfo& first = awaiting.front();
  const std::string path = first.path;
  auto* card = new Card(style_.cardFill());
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  layout->addWidget(label(Texts::confirmTitle(), PanelStyle::subheadline(), style_.text));
  layout->addWidget(label(Texts::confirmBody(SyncController::shortPath(path), first.foundFiles.value_or(0),
                                             byteCount(first.foundBytes.value_or(0))),
                          PanelStyle::callout(), style_.text));
  layout->addWidget(button(Texts::sendThemAll(), true, [this, path] { controller_.confirmFolder(path, false); }));
  layout->addWidget(button(Texts::onlyFromNowOn(), false, [this, path] { controller_.confirmFolder(path, true); }));
  layout->addWidget(link(Texts::dontWatch(), [this, path] { controller_.removeFolder(path); }));
  if (awaiting.size() >= 2) {
    layout->addWidget(label(Texts::moreFoldersWaiting(static_cast<int64_t>(awaiting.size()) - 1),
                            PanelStyle::caption(), style_.secondary));
  }
  return card;
}

QWidget* PanelView::notices() {
  std::vector<QWidget*> parts;
  if (controller_.networkHold() && !controller_.userPaused() && !controller_.batteryPaused()) {
    const QString notice =
        *controller_.networkHold() == NetworkHold::expensive ? Texts::meteredNotice() : Texts::lowDataNotice();
    parts.push_back(column(4, {label(notice, PanelStyle::callout(), style_.attention),
                               link(Texts::sendAnyway(), [this] { controller_.setPauseOnMetered(false); })}));
  }
  if (!controller_.deniedFolders().empty()) {
    const std::string folder = controller_.deniedFolders().front();
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(button(Texts::showInFiles(), false, [this, folder] { controller_.showInFiles(folder); }));
    row->addWidget(button(Texts::checkAgain(), false, [this] { controller_.restart(); }));
    row->addStretch();
    parts.push_back(column(
        8, {label(Texts::deniedNotice(SyncController::shortPath(folder)), PanelStyle::callout(), style_.attention),
            buttons}));
  }
  const int64_t downloading = controller_.downloadingFromCloud();
  const int64_t deferred = controller_.downloadsDeferred();
  if (downloading > 0 || deferred > 0) {
    auto* cloud = column(2, {});
    if (downloading > 0) {
      cloud->layout()->addWidget(
          symbolLine("icloud.and.arrow.down", Texts::downloading(downloading), PanelStyle::callout(), style_.text));
    }
    if (deferred > 0) {
      cloud->layout()->addWidget(label(Texts::downloadsWaiting(deferred), PanelStyle::callout(), style_.secondary));
    }
    parts.push_back(cloud);
  }
  if (parts.empty()) return nullptr;
  auto* all = column(sectionSpacing, {});
  for (QWidget* part : parts) all->layout()->addWidget(part);
  return all;
}

QWidget* PanelView::passSummary() {
  const int64_t sent = controller_.passSent();
  const int64_t already = controller_.passAlreadyThere();
  const int64_t forgotten = controller_.passForgotten();
  if (sent + already + forgotten < 1) return nullptr;
  auto* summary = column(2, {});
  if (sent > 0) summary->layout()->addWidget(label(Texts::summarySent(sent), PanelStyle::callout(), style_.text));
  if (already > 0) {
    summary->layout()->addWidget(label(Texts::summaryAlreadyThere(already), PanelStyle::callout(), style_.text));
  }
  if (forgotten > 0) {
    summary->layout()->addWidget(label(Texts::summaryDeletedBefore(forgotten), PanelStyle::callout(), style_.text));
  }
  return summary;
}

QWidget* PanelView::folderList() {
  auto* section = column(8, {label(Texts::watchedFolders(), PanelStyle::subheadline(), style_.text)});
  const auto& folders = controller_.folders();
  if (folders.empty()) {
    section->layout()->addWidget(label(Texts::noFolderYet(), PanelStyle::callout(), style_.text));
  } else {
    auto* rows = column(8, {});
    for (const auto& folder : folders) rows->layout()->addWidget(folderRow(folder));
    if (folders.size() >= 5) {
      auto* scroll = new QScrollArea;
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      scroll->setFixedHeight(104);
      scroll->setWidget(rows);
      section->layout()->addWidget(scroll);
    } else {
      section->layout()->addWidget(rows);
    }
  }
  auto* add = button(Texts::addFolder(), false, [this] { emit chooseFoldersRequested(); });
  auto* addRow = new QWidget;
  auto* row = new QHBoxLayout(addRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(add);
  row->addStretch();
  section->layout()->addWidget(addRow);
  return section;
}

QWidget* PanelView::folderRow(const std::string& path) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  const QString symbol = contains(controller_.awaiting(), path) ? "hourglass"
                         : path.starts_with("/Volumes/")        ? "externaldrive.connected.to.line.below"
                                                                : "folder";
  auto* image = new QLabel;
  image->setPixmap(Symbols::pixmap(symbol, style_.secondary, 16, devicePixelRatioF()));
  layout->addWidget(image);
  const QString shortPath = text(SyncController::shortPath(path));
  const int room = innerWidth - 16 - 20 - 2 * 6 - 16;  // symbol, button, spacing, a scroll bar's room
  auto* name = label(QFontMetrics(PanelStyle::callout()).elidedText(shortPath, Qt::ElideMiddle, room),
                     PanelStyle::callout(), style_.text, false);
  name->setToolTip(text(path));
  layout->addWidget(name, 1);
  auto* remove = new QToolButton;
  remove->setAutoRaise(true);
  remove->setIcon(Symbols::icon("minus.circle", style_.secondary));
  remove->setToolTip(Texts::stopWatchingTip());
  connect(remove, &QToolButton::clicked, this, [this, path] { controller_.removeFolder(path); });
  layout->addWidget(remove);
  return row;
}

QWidget* PanelView::activityList() {
  auto* list = column(6, {label(Texts::recentActivity(), PanelStyle::subheadline(), style_.text)});
  const auto& activity = controller_.activity();
  for (size_t i = 0; i < activity.size() && i < 4; ++i) {
    const Activity& line = activity[i];
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QString time = QLocale::system().toString(line.date.time(), QLocale::ShortFormat);
    layout->addWidget(label(time, PanelStyle::caption(), style_.secondary, false), 0, Qt::AlignTop);
    layout->addWidget(label(line.text, PanelStyle::callout(), line.isError ? style_.attention : style_.text), 1);
    list->layout()->addWidget(row);
  }
  return list;
}

QWidget* PanelView::footer() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  if (controller_.account()) {
    const bool paused = controller_.userPaused();
    layout->addWidget(button(paused ? Texts::resume() : Texts::pause(), false,
                             [this, paused] { controller_.setUserPaused(!paused); }));
    layout->addWidget(button(Texts::openQuorvel(), false, [this] { controller_.openWeb(); }));
  }
  layout->addStretch();
  layout->addWidget(settingsMenu());
  return row;
}

QWidget* PanelView::settingsMenu() {
  auto* gear = new QToolButton;
  gear->setAutoRaise(true);
  gear->setIcon(Symbols::icon("gearshape", style_.secondary));
  gear->setPopupMode(QToolButton::InstantPopup);
  gear->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  auto* menu = new QMenu(gear);
  if (const auto& account = controller_.account()) {
    menu->addAction(Texts::connectedAs(*account))->setEnabled(false);
    menu->addAction(Texts::disconnectButton(), this, [this] { controller_.disconnect(); });
    menu->addSeparator();
  }
  if (const int64_t refused = controller_.refusedCount(); refused > 0) {
    menu->addAction(Texts::retryRefusedEntry(refused), this, [this] { controller_.retryRefused(); });
  }
  const auto toggle = [&](const QString& title, bool on, std::function<void(bool)> set) {
    QAction* action = menu->addAction(title);
    action->setCheckable(true);
    action->setChecked(on);
    connect(action, &QAction::toggled, this, [set](bool value) { set(value); });
  };
  toggle(Texts::startAtLogin(), controller_.launchAtLogin(), [this](bool on) { controller_.setLaunchAtLogin(on); });
  toggle(Texts::pauseOnLowBattery(), controller_.pauseOnBattery(), [this](bool on) { controller_.setPauseOnBattery(on); });
  toggle(Texts::pauseOnMeteredNetworks(), controller_.pauseOnMetered(),
         [this](bool on) { controller_.setPauseOnMetered(on); });
  menu->addSeparator();
  menu->addAction(Texts::quit(), this, [this] { emit quitRequested(); });
  gear->setMenu(menu);
  return gear;
}

QLabel* PanelView::label(const QString& text, const QFont& font, const QColor& color, bool wrap) {
  auto* label = new QLabel(text);
  label->setFont(font);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

QWidget* PanelView::symbolLine(const QString& symbol, const QString& text, const QFont& font, const QColor& color) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* image = new QLabel;
  image->setPixmap(Symbols::pixmap(symbol, color, 14, devicePixelRatioF()));
  layout->addWidget(image, 0, Qt::AlignTop);
  layout->addWidget(label(text, font, color), 1);
  return row;
}

QPushButton* PanelView::button(const QString& text, bool prominent, const std::function<void()>& action) {
  auto* button = new QPushButton(text);
  button->setFont(PanelStyle::callout());
  if (prominent) {
    button->setStyleSheet(QString("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                                  "padding: 6px 12px; font-weight: 600; }")
                              .arg(style_.accent.name()));
  }
  connect(button, &QPushButton::clicked, this, [action] { action(); });
  return button;
}

QPushButton* PanelView::link(const QString& text, const std::function<void()>& action) {
  auto* link = new QPushButton(text);
  link->setFont(PanelStyle::callout());
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(QString("QPushButton { color: %1; text-decoration: underline; border: none; padding: 0; "
                              "text-align: left; background: transparent; }")
                          .arg(style_.accent.name()));
  connect(link, &QPushButton::clicked, this, [action] { action(); });
  auto* row = link;
  row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return row;
}

QWidget* PanelView::divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(QString("background: %1; border: none;").arg(style_.secondary.lighter(style_.dark ? 60 : 160).name()));
  return line;
}

QWidget* PanelView::column(int spacing, std::initializer_list<QWidget*> items) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* item : items) layout->addWidget(item);
  return column;
}

}  // namespace quorvel
