#include "PanelView.h"

#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Symbols.h"
#include "Texts.h"

namespace quorvel {

namespace {

// Applied on all four sides of the panel; contentWidth() subtracts it twice.
constexpr int padding = 16;
constexpr int sectionSpacing = 14;
constexpr int folderListHeight = 104;  // five folders and more scroll in this much
// Unsigned, as it is compared with the size of the folder list.
constexpr size_t scrolledFolders = 5;
// The middle is not cut below this height, even when the height limit would leave it less.
constexpr int smallestMiddle = 48;

// The rounded, orange-tinted card of a folder that waits for the user's OK.
class Card : public QWidget {
 public:
  explicit Card(const QColor& fill) : fill_(fill) {}

 protected:
  // The fill is partly transparent when it comes from cardFill(), so the window colour behind the
  // card shows through.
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

// A folder's row: a click on it, off its remove button (which takes its own clicks), opens the folder.
class FolderRowWidget : public QWidget {
 public:
  explicit FolderRowWidget(std::function<void()> open) : open_(std::move(open)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->setAccepted(event->button() == Qt::LeftButton); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open_();
  }

 private:
  std::function<void()> open_;
};

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString shortPath(const std::string& path) { return Texts::path(SyncController::shortPath(path)); }

// The widgets of `layout` and those within them, in the order the layouts lay them out.
void collectInOrder(QLayout* layout, std::vector<QWidget*>& widgets) {
  if (!layout) return;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QLayout* nested = item->layout()) {
      collectInOrder(nested, widgets);
      continue;
    }
    QWidget* widget = item->widget();
    if (!widget) continue;
    widgets.push_back(widget);
    if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget()) {
      widgets.push_back(scroll->widget());
      collectInOrder(scroll->widget()->layout(), widgets);
    }
    collectInOrder(widget->layout(), widgets);
  }
}

// Wrapped labels grow taller as they get narrower, so their layout must be asked for its height at
// a given width; the plain size hint serves layouts without such items.
int heightOf(QLayout* layout, int width) {
  return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

}  // namespace

PanelView::PanelView(SyncController& controller, PanelStyle style, QWidget* parent)
    : QWidget(parent), controller_(controller), style_(std::move(style)) {
  // Here width is the class's own constant. It hides QWidget::width(), which is why the current
  // width is read with the qualified name elsewhere.
  setFixedWidth(width);
  setPalette(style_.palette());
  setAutoFillBackground(true);
  // The widgets must exist before refresh() below fills them, and before the controller's signal
  // can lead to one.
  build();
  refreshTimer_.setSingleShot(true);
  connect(&refreshTimer_, &QTimer::timeout, this, &PanelView::refresh);
  connect(&controller_, &SyncController::changed, this, &PanelView::scheduleRefresh);
  refresh();
}

void PanelView::scheduleRefresh() {
  // A burst of changes is shown once, and a stream of them (a pass sending) at
  // most every refreshEveryMs.
  if (refreshTimer_.isActive()) return;
  // Before the first refresh the full interval counts as already past, so the wait is 0. After a
  // refresh 30 ms ago the wait is refreshEveryMs - 30; after a long quiet time the difference is
  // negative and becomes 0. Even then the refresh runs from the event loop, not inside the
  // controller's signal.
  const qint64 since = lastRefresh_.isValid() ? lastRefresh_.elapsed() : refreshEveryMs;
  refreshTimer_.start(static_cast<int>(std::max<qint64>(0, refreshEveryMs - since)));
}

void PanelView::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  refreshTimer_.stop();
  lastRefresh_.restart();
  const PanelModel model = PanelModel::of(controller_);
  refreshHeader(model);
  const Phase& phase = controller_.phase();
  QWidget* shown = phase.is<Phase::SignedOut>()    ? signedOut_
                   : phase.is<Phase::Connecting>() ? connecting_
                                                   : working_;
  // The focus in a section that gives way goes to the new section's first
  // control (Qt would move it on to whatever comes next, the footer's last).
  const QWidget* focused = QApplication::focusWidget();
  const bool focusLeaves = focused && shown->isHidden() && middleContent_->isAncestorOf(focused);
  for (QWidget* section : {signedOut_, connecting_, working_}) section->setVisible(section == shown);
  if (!signedOut_->isHidden()) refreshSignedOut();
  if (!connecting_->isHidden()) refreshConnecting();
  if (!working_->isHidden()) refreshWorkingView(model);
  refreshFooter();
  refreshMenu();
  fitHeight();
  if (std::exchange(tabsOutOfOrder_, false)) orderTabs();
  if (focusLeaves) focusFirstIn(shown);
  refreshing_ = false;
}

int PanelView::contentWidth() const { return QWidget::width() - 2 * padding; }

// Wrapped texts take a different number of lines at another width, so the height is fitted again.
void PanelView::setPanelWidth(int pixels) {
  if (QWidget::width() == pixels) return;
  setFixedWidth(pixels);
  fitHeight();
}

// A limit of 0 or less means no limit, as fitHeight() reads it.
void PanelView::setHeightLimit(int pixels) {
  if (heightLimit_ == pixels) return;
  heightLimit_ = pixels;
  fitHeight();
}

// Null unless the signed-out section is shown, so a caller must be ready for no button.
QPushButton* PanelView::defaultButton() const {
  return !signedOut_->isHidden() ? connectButton_ : nullptr;
}

// --- Building, once ---

void PanelView::build() {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(padding, padding, padding, padding);
  stack->setSpacing(sectionSpacing);
  stack->addWidget(makeHeader());
  stack->addWidget(divider());

  middleContent_ = column(0, {makeSignedOut(), makeConnecting(), makeWorkingView()});
  middleContent_->setAutoFillBackground(false);
  // The scroll area sizes the content by its height at the panel's width: the
  // minimum a wrapped text reports (at its narrowest) must not count.
  middleContent_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  middle_ = new QScrollArea;
  middle_->setFrameShape(QFrame::NoFrame);
  middle_->setWidgetResizable(true);
  middle_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  middle_->setFocusPolicy(Qt::NoFocus);
  middle_->verticalScrollBar()->setStyleSheet(style_.scrollSheet());
  middle_->setWidget(middleContent_);
  stack->addWidget(middle_);

  stack->addWidget(divider());
  stack->addWidget(makeFooter());
}

QWidget* PanelView::makeHeader() {
  auto* image = new QLabel;
  image->setPixmap(Symbols::menuIcon(style_.headerTint, 20, devicePixelRatioF()));
  image->setFixedSize(20, 20);
  // symbolLine() creates the two labels and stores them through its reference parameters;
  // refreshHeader() fills them later.
  statusRow_ = symbolLine(statusSymbol_, statusText_, PanelStyle::callout(), style_.secondary);
  statusRow_->setAccessibleName(Texts::statusRowName());
  auto* header = new QWidget;
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(image, 0, Qt::AlignVCenter);
  layout->addWidget(column(0, {label(Texts::appName(), PanelStyle::headline(), style_.text, false), statusRow_}), 1);
  return header;
}

QWidget* PanelView::makeSignedOut() {
  // The button and the error label are kept as members: defaultButton() hands out the first, and
  // refreshSignedOut() shows or hides the second.
  connectButton_ = button(Texts::connectButton(), true, [this] { controller_.connect(); });
  signedOutError_ = label({}, PanelStyle::callout(), style_.attention);
  signedOut_ = column(10, {label(Texts::signedOutPitch(), PanelStyle::callout(), style_.text),
                           label(Texts::signedOutHow(), PanelStyle::callout(), style_.secondary),
                           label(Texts::signedOutStartAtLogin(), PanelStyle::callout(), style_.secondary),
                           row({connectButton_}), signedOutError_});
  return signedOut_;
}

QWidget* PanelView::makeConnecting() {
  code_ = label({}, PanelStyle::code(), style_.text, false);
  // Lets the user mark and copy the code with the mouse or the keyboard.
  code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  connectingWait_ = label({}, PanelStyle::callout(), style_.secondary);
  auto* buttons = row({button(Texts::openPageAgain(), false, [this] { controller_.openConnectPage(); }),
                       button(Texts::cancel(), false, [this] { controller_.cancelConnect(); })});
  connecting_ = column(10, {label(Texts::approveThisCode(), PanelStyle::callout(), style_.text), code_, buttons,
                            connectingWait_});
  return connecting_;
}

QWidget* PanelView::makeWorkingView() {
  working_ = column(sectionSpacing, {makeConfirmation(), makeNotices(), makePassSummary(), makeFolderList()});
  activityDivider_ = divider();
  // The divider and the activity are added one by one so that refreshActivity() can hide both; a
  // line without a list under it would look like a stray edge.
  working_->layout()->addWidget(activityDivider_);
  working_->layout()->addWidget(makeActivity());
  return working_;
}

QWidget* PanelView::makeConfirmation() {
  // A local pointer is enough: this symbol is drawn once and does not change, and its line owns
  // the label.
  QLabel* symbol = nullptr;
  counting_ = symbolLine(symbol, countingText_, PanelStyle::callout(), style_.secondary);
  setSymbol(symbol, "number", style_.secondary, 14);

  auto* card = new Card(style_.cardFill());
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  cardBody_ = label({}, PanelStyle::callout(), style_.text);
  cardMore_ = label({}, PanelStyle::caption(), style_.secondary);
  layout->addWidget(label(Texts::confirmTitle(), PanelStyle::subheadline(), style_.text));
  layout->addWidget(cardBody_);
  // The click handlers read cardPath_ when they run, not when they are made, so one card serves
  // whichever folder the last refresh put on it. The flag is false to send the photos already
  // there and true to start from now on.
  layout->addWidget(button(Texts::sendThemAll(), true, [this] { controller_.confirmFolder(cardPath_, false); }));
  layout->addWidget(button(Texts::onlyFromNowOn(), false, [this] { controller_.confirmFolder(cardPath_, true); }));
  layout->addWidget(link(Texts::dontWatch(), [this] { controller_.removeFolder(cardPath_); }));
  layout->addWidget(cardMore_);
  card_ = card;
  confirmation_ = column(sectionSpacing, {counting_, card_});
  return confirmation_;
}

QWidget* PanelView::makeNotices() {
  networkText_ = label({}, PanelStyle::callout(), style_.attention);
  // The link switches off the same setting as the menu's entry for metered networks, so it lasts
  // beyond the current pass.
  networkNotice_ =
      column(4, {networkText_, link(Texts::sendAnyway(), [this] { controller_.setPauseOnMetered(false); })});

  deniedText_ = label({}, PanelStyle::callout(), style_.attention);
  deniedNotice_ = column(8, {deniedText_, row({button(Texts::showInFiles(), false,
                                                      [this] { controller_.showInFiles(deniedPath_); }),
                                               button(Texts::checkAgain(), false, [this] { controller_.restart(); })})});

  QLabel* symbol = nullptr;
  downloading_ = symbolLine(symbol, downloadingText_, PanelStyle::callout(), style_.text);
  setSymbol(symbol, "icloud.and.arrow.down", style_.text, 14);
  deferredText_ = label({}, PanelStyle::callout(), style_.secondary);
  cloud_ = column(2, {downloading_, deferredText_});

  // Three notices in one column, so that refreshNotices() can hide the whole section when none of
  // them applies.
  notices_ = column(sectionSpacing, {networkNotice_, deniedNotice_, cloud_});
  return notices_;
}

QWidget* PanelView::makePassSummary() {
  // The labels must be created before the column takes them. Their order is that of the counts in
  // refreshPassSummary(), which pairs the two by index.
  for (auto& line : summaryLines_) line = label({}, PanelStyle::callout(), style_.text);
  summary_ = column(2, {summaryLines_[0], summaryLines_[1], summaryLines_[2]});
  return summary_;
}

QWidget* PanelView::makeFolderList() {
  noFolder_ = label(Texts::noFolderYet(), PanelStyle::callout(), style_.text);
  folderRows_ = column(8, {});
  folderScroll_ = new QScrollArea;
  folderScroll_->setObjectName("folders");
  folderScroll_->setFrameShape(QFrame::NoFrame);
  folderScroll_->setWidgetResizable(true);
  folderScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  folderScroll_->setFocusPolicy(Qt::NoFocus);
  folderScroll_->verticalScrollBar()->setStyleSheet(style_.scrollSheet());
  folderScroll_->setWidget(folderRows_);
  auto* add = button(Texts::addFolder(), false, [this] { emit chooseFoldersRequested(); });
  return column(8, {label(Texts::watchedFolders(), PanelStyle::subheadline(), style_.text), noFolder_, folderScroll_,
                    row({add})});
}

QWidget* PanelView::makeActivity() {
  activity_ = column(6, {label(Texts::recentActivity(), PanelStyle::subheadline(), style_.text)});
  // A fixed set of rows, made once and reused: refreshActivity() fills as many as there are
  // entries and hides the rest.
  for (auto& line : activityRows_) {
    line.time = label({}, PanelStyle::caption(), style_.secondary, false);
    line.text = label({}, PanelStyle::callout(), style_.text);
    line.row = new QWidget;
    auto* layout = new QHBoxLayout(line.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(line.time, 0, Qt::AlignTop);
    layout->addWidget(line.text, 1);
    activity_->layout()->addWidget(line.row);
  }
  return activity_;
}

QWidget* PanelView::makeFooter() {
  // The handler asks for the paused state at the click, so one button both pauses and resumes;
  // refreshFooter() changes its words to match.
  pauseButton_ = button(Texts::pause(), false, [this] { controller_.setUserPaused(!controller_.userPaused()); });
  openButton_ = button(Texts::openQuorvel(), false, [this] { controller_.openWeb(); });
  auto* footer = row({pauseButton_, openButton_});
  footer->layout()->addWidget(makeSettingsMenu());
  return footer;
}

QToolButton* PanelView::makeSettingsMenu() {
  auto* gear = new QToolButton;
  // The gear is drawn in a colour of the style, as the panel's palette does not recolour an icon
  // that is already made.
  gear->setIcon(Symbols::icon("gearshape", style_.secondary));
  gear->setPopupMode(QToolButton::InstantPopup);
  gear->setStyleSheet(style_.toolSheet());
  gear->setFocusPolicy(Qt::StrongFocus);
  gear->setAccessibleName(Texts::settings());
  gear->setToolTip(Texts::settings());
  menu_ = new QMenu(gear);
  // A menu is a window of its own: it takes the panel's colours only when given them.
  menu_->setPalette(style_.palette());
  connectedAs_ = menu_->addAction(QString());
  // A disabled entry cannot be chosen: it serves as a line of text that names the account.
  connectedAs_->setEnabled(false);
  disconnect_ = menu_->addAction(Texts::disconnectButton(), this, [this] { controller_.disconnect(); });
  accountSeparator_ = menu_->addSeparator();
  retryRefused_ = menu_->addAction(QString(), this, [this] { controller_.retryRefused(); });
  // Each handler keeps its own copy of the setter, because this lambda and its arguments are gone
  // by the time the user clicks.
  const auto toggle = [this](const QString& title, std::function<void(bool)> set) {
    QAction* action = menu_->addAction(title);
    action->setCheckable(true);
    // A user's click, not a refresh, changes the setting: refreshes block the signal.
    connect(action, &QAction::toggled, this, [set](bool value) { set(value); });
    return action;
  };
  startAtLogin_ = toggle(Texts::startAtLogin(), [this](bool on) { controller_.setLaunchAtLogin(on); });
  pauseOnBattery_ = toggle(Texts::pauseOnLowBattery(), [this](bool on) { controller_.setPauseOnBattery(on); });
  pauseOnMetered_ = toggle(Texts::pauseOnMeteredNetworks(), [this](bool on) { controller_.setPauseOnMetered(on); });
  menu_->addMenu(makeUploadSpeedMenu());
  menu_->addSeparator();
  menu_->addAction(Texts::quit(), this, [this] { emit quitRequested(); });
  gear->setMenu(menu_);
  return gear;
}

QMenu* PanelView::makeUploadSpeedMenu() {
  auto* speeds = new QMenu(Texts::uploadSpeed(), menu_);
  speeds->setPalette(style_.palette());
  // An action group is exclusive by default: choosing one entry clears the mark of the one before.
  auto* choices = new QActionGroup(speeds);
  const auto choice = [&](const QString& title) {
    QAction* action = choices->addAction(title);
    action->setCheckable(true);
    speeds->addAction(action);
    return action;
  };
  // Pairs the words shown with the text that UploadLimit parses. Both must state the same rate, as
  // 1'000'000 and 1M do, and each text must parse, because the handler dereferences the result
  // unchecked.
  for (const auto& [title, limit] : {std::pair{Texts::noUploadLimit(), std::string("off")},
                                     std::pair{Texts::uploadRate(1'000'000), std::string("1M")},
                                     std::pair{Texts::uploadRate(5'000'000), std::string("5M")},
                                     std::pair{Texts::uploadRate(10'000'000), std::string("10M")}}) {
    QAction* action = choice(title);
    // triggered comes from the user's choice and not from setChecked(), so refreshUploadSpeed()
    // can move the mark without setting the limit. The text is copied into the handler, since the
    // loop's variables end with the loop.
    connect(action, &QAction::triggered, this, [this, limit = limit] { controller_.setUploadLimit(*UploadLimit::parse(limit)); });
    uploadRates_.emplace_back(action, limit);
  }
  // Chosen again, the limit set elsewhere stays as it is.
  customUploadLimit_ = choice(QString());
  // The tool may have set a limit since the panel was last refreshed.
  connect(speeds, &QMenu::aboutToShow, this, &PanelView::refreshUploadSpeed);
  return speeds;
}

// --- Refreshing, in place ---

void PanelView::refreshHeader(const PanelModel& model) {
  const QColor color = model.status.attention ? style_.attention : style_.secondary;
  setText(statusText_, model.status.text);
  setColor(statusText_, color);
  // The pixmap is drawn again only when its name or colour has changed, as a header refresh often
  // brings the same symbol.
  if (statusSymbolName_ != model.status.symbol || statusColor_ != color) {
    statusSymbolName_ = model.status.symbol;
    statusColor_ = color;
    setSymbol(statusSymbol_, model.status.symbol, color, 14);
  }
  statusRow_->setAccessibleDescription(model.status.text);
}

void PanelView::refreshSignedOut() {
  const auto& activity = controller_.activity();
  // Only the front entry counts: an error further down the list is not shown here.
  const bool failed = !activity.empty() && activity.front().isError;
  signedOutError_->setVisible(failed);
  if (failed) setText(signedOutError_, activity.front().text);
}

void PanelView::refreshConnecting() {
  const auto* connecting = controller_.phase().as<Phase::Connecting>();
  if (!connecting) return;
  setText(code_, Texts::outside(connecting->code));
  setText(connectingWait_, connecting->savingKey ? Texts::savingKey() : Texts::waitingForApproval());
}

void PanelView::refreshWorkingView(const PanelModel& model) {
  refreshConfirmation();
  refreshNotices(model);
  refreshPassSummary();
  refreshFolders();
  refreshActivity();
}

void PanelView::refreshConfirmation() {
  const auto& awaiting = controller_.awaiting();
  card_->setVisible(!awaiting.empty());
  counting_->setVisible(awaiting.empty() && !controller_.counting().empty());
  if (!counting_->isHidden()) {
    setText(countingText_, Texts::countingPhotos(SyncController::shortPath(controller_.counting().front())));
  }
  // An empty section would still take its share of the spacing.
  confirmation_->setVisible(!card_->isHidden() || !counting_->isHidden());
  if (awaiting.empty()) return;
  const FolderInfo& first = awaiting.front();
  cardPath_ = first.path;
  setText(cardBody_, Texts::confirmBody(SyncController::shortPath(first.path), first.foundFiles.value_or(0),
                                        Texts::byteSize(first.foundBytes.value_or(0))));
  cardMore_->setVisible(awaiting.size() >= 2);
  if (awaiting.size() >= 2) setText(cardMore_, Texts::moreFoldersWaiting(static_cast<int64_t>(awaiting.size()) - 1));
}

void PanelView::refreshNotices(const PanelModel& model) {
  networkNotice_->setVisible(model.networkNotice.has_value());
  if (model.networkNotice) setText(networkText_, *model.networkNotice);
  deniedNotice_->setVisible(model.deniedFolder.has_value());
  if (model.deniedFolder) {
    // Kept for the button that shows the folder in the file manager; it changes together with the
    // text above that button.
    deniedPath_ = *model.deniedFolder;
    setText(deniedText_, Texts::deniedNotice(SyncController::shortPath(deniedPath_)));
  }
  const int64_t downloading = controller_.downloadingFromCloud();
  const int64_t deferred = controller_.downloadsDeferred();
  cloud_->setVisible(downloading > 0 || deferred > 0);
  downloading_->setVisible(downloading > 0);
  if (downloading > 0) setText(downloadingText_, Texts::downloading(downloading));
  deferredText_->setVisible(deferred > 0);
  if (deferred > 0) setText(deferredText_, Texts::downloadsWaiting(deferred));
  // Hidden as a whole when empty, so that the column around it leaves no double gap.
  notices_->setVisible(model.networkNotice || model.deniedFolder || !cloud_->isHidden());
}

void PanelView::refreshPassSummary() {
  // Each count goes with the function that words it. Counts of 12, 0 and 3 show the first and
  // third lines and hide the second; three zeros hide the whole summary.
  const std::array<std::pair<int64_t, QString (*)(int64_t)>, 3> lines{{
      {controller_.passSent(), &Texts::summarySent},
      {controller_.passAlreadyThere(), &Texts::summaryAlreadyThere},
      {controller_.passDeletedThere(), &Texts::summaryDeletedBefore},
  }};
  bool any = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& [count, words] = lines[i];
    summaryLines_[i]->setVisible(count > 0);
    if (count > 0) setText(summaryLines_[i], words(count));
    any = any || count > 0;
  }
  summary_->setVisible(any);
}

void PanelView::refreshFolders() {
  const auto& folders = controller_.folders();
  noFolder_->setVisible(folders.empty());
  folderScroll_->setVisible(!folders.empty());
  for (auto it = folderRowsByPath_.begin(); it != folderRowsByPath_.end();) {
    if (std::find(folders.begin(), folders.end(), it->first) != folders.end()) {
      ++it;
      continue;
    }
    delete it->second.row;
    it = folderRowsByPath_.erase(it);
  }
  auto* layout = static_cast<QVBoxLayout*>(folderRows_->layout());
  for (size_t i = 0; i < folders.size(); ++i) {
    auto found = folderRowsByPath_.find(folders[i]);
    if (found == folderRowsByPath_.end()) found = folderRowsByPath_.emplace(folders[i], makeFolderRow(folders[i])).first;
    FolderRow& line = found->second;
    if (layout->indexOf(line.row) != static_cast<int>(i)) {
      layout->removeWidget(line.row);
      layout->insertWidget(static_cast<int>(i), line.row);
      tabsOutOfOrder_ = true;
      // Shown now: a widget added to a panel on screen would otherwise show only
      // later, after the panel has measured its height without it.
      line.row->show();
    }
    const QString symbol = PanelModel::folderSymbol(controller_, folders[i]);
    if (symbol != line.symbolName) {
      line.symbolName = symbol;
      const bool missing = PanelModel::folderMissing(controller_, folders[i]);
      setSymbol(line.symbol, symbol, missing ? style_.attention : style_.secondary, 16);
      line.note->setVisible(missing);
      line.symbol->setToolTip(missing ? Texts::folderMissing(SyncController::shortPath(folders[i])) : QString());
    }
  }
  const bool scrolls = folders.size() >= scrolledFolders;
  folderScroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (scrolls) folderScroll_->setFixedHeight(folderListHeight);
}

PanelView::FolderRow PanelView::makeFolderRow(const std::string& path) {
  FolderRow line;
  line.symbol = new QLabel;
  const int room = contentWidth() - 16 - 24 - 2 * 6 - 16;  // symbol, button, spacing, a scroll bar's room
  auto* name = label(QFontMetrics(PanelStyle::callout()).elidedText(shortPath(path), Qt::ElideMiddle, room),
                     PanelStyle::callout(), style_.text, false);
  const auto polled = controller_.sharePollSeconds(path);
  name->setToolTip(polled ? text(path) + "\n" + Texts::folderPolled(static_cast<int>(*polled)) : text(path));
  line.name = name;
  line.note = label(Texts::folderMissingNote(), PanelStyle::caption(), style_.attention);
  line.note->hide();
  auto* remove = new QToolButton;
  remove->setIcon(Symbols::icon("minus.circle", style_.secondary));
  remove->setStyleSheet(style_.toolSheet());
  remove->setFocusPolicy(Qt::StrongFocus);
  remove->setToolTip(Texts::stopWatchingTip());
  remove->setAccessibleName(Texts::stopWatching(SyncController::shortPath(path)));
  remove->setAccessibleDescription(Texts::stopWatchingTip());
  connect(remove, &QToolButton::clicked, this, [this, path] { controller_.removeFolder(path); });
  line.row = new FolderRowWidget([this, path] { controller_.openFolder(path); });
  auto* layout = new QHBoxLayout(line.row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(line.symbol);
  layout->addWidget(column(0, {name, line.note}), 1);
  layout->addWidget(remove);
  return line;
}

void PanelView::refreshActivity() {
  const auto& activity = controller_.activity();
  activityDivider_->setVisible(!activity.empty());
  activity_->setVisible(!activity.empty());
  for (size_t i = 0; i < activityRows_.size(); ++i) {
    ActivityRow& line = activityRows_[i];
    line.row->setVisible(i < activity.size());
    if (i >= activity.size()) continue;
    const Activity& entry = activity[i];
    setText(line.time, QLocale().toString(entry.date.time(), QLocale::ShortFormat));
    setText(line.text, entry.text);
    setColor(line.text, entry.isError ? style_.attention : style_.text);
  }
}

void PanelView::refreshFooter() {
  // Pausing and opening the web page need an account; the settings button stays, so that the app
  // can be quit without one.
  const bool account = controller_.account().has_value();
  pauseButton_->setVisible(account);
  openButton_->setVisible(account);
  pauseButton_->setText(controller_.userPaused() ? Texts::resume() : Texts::pause());
}

void PanelView::refreshMenu() {
  const auto& account = controller_.account();
  connectedAs_->setVisible(account.has_value());
  // A menu entry reads "&" as the mark of its shortcut key: the address's own is doubled.
  if (account) connectedAs_->setText(Texts::connectedAs(*account).replace('&', "&&"));
  disconnect_->setVisible(account.has_value());
  accountSeparator_->setVisible(account.has_value());
  const int64_t refused = controller_.refusedCount();
  retryRefused_->setVisible(refused > 0);
  if (refused > 0) retryRefused_->setText(Texts::retryRefusedEntry(refused));
  for (const auto& [action, on] : {std::pair{startAtLogin_, controller_.launchAtLogin()},
                                   std::pair{pauseOnBattery_, controller_.pauseOnBattery()},
                                   std::pair{pauseOnMetered_, controller_.pauseOnMetered()}}) {
    const QSignalBlocker quiet(action);
    action->setChecked(on);
  }
  refreshUploadSpeed();
}

void PanelView::refreshUploadSpeed() {
  const UploadLimit limit = controller_.uploadLimit();
  const auto rate = limit.plainRate();
  bool preset = false;
  for (const auto& [action, text] : uploadRates_) {
    // Rates are compared, not texts, so a limit written in another way still marks its preset. A
    // limit without a single rate matches none of them.
    const bool chosen = limit.unlimited() ? text == "off" : rate && UploadLimit::parse(text)->plainRate() == rate;
    action->setChecked(chosen);
    preset = preset || chosen;
  }
  // The extra entry appears only for a limit outside the presets: a rate of 2'000'000 is shown as
  // a rate, a timetable by its text.
  customUploadLimit_->setVisible(!preset);
  customUploadLimit_->setChecked(!preset);
  if (!preset) {
    customUploadLimit_->setText(rate ? Texts::uploadRate(*rate) : Texts::uploadTimetable(limit.text()));
  }
}

void PanelView::fitHeight() {
  // The middle takes what its content needs, up to what the height limit leaves it.
  // Sizes are measured as drawn: with the style sheets of the buttons applied,
  // and anew: a section shown or hidden a moment ago only asked its layout to
  // update later, and the layouts keep the heights they measured before.
  ensurePolished();
  for (auto* child : middleContent_->findChildren<QWidget*>()) child->updateGeometry();
  for (auto* nested : middleContent_->findChildren<QLayout*>()) nested->invalidate();
  middleContent_->layout()->invalidate();
  // The list comes first, because its height is part of the content measured next.
  if (folderScroll_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
    folderScroll_->setFixedHeight(std::max(0, heightOf(folderRows_->layout(), contentWidth())));
  }
  const int content = heightOf(middleContent_->layout(), contentWidth());
  // The middle first gets its full height, so that total is what the panel would need without a
  // limit.
  middle_->setFixedHeight(content);
  int total = heightOf(layout(), QWidget::width());
  // The scroll bar is shown only when the middle is cut: left to itself, a
  // scroll bar that once appeared narrows the content, which then needs it.
  const bool cut = heightLimit_ > 0 && total > heightLimit_;
  middle_->setVerticalScrollBarPolicy(cut ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (cut) {
    // Takes the excess off the middle; header and footer keep their size. With a limit of 600, a
    // total of 700 and a content of 500, the middle gets 400. With a content of 120 it would get
    // 20 and is held at 48, so the panel ends up 28 over the limit.
    middle_->setFixedHeight(std::max(smallestMiddle, content - (total - heightLimit_)));
    total = heightOf(layout(), QWidget::width());
  }
  // The height can match without being fixed yet, so the minimum is checked too. Returning here
  // keeps resized() for real changes.
  if (total == height() && minimumHeight() == total) return;
  setFixedHeight(total);
  emit resized();
}

void PanelView::focusFirstIn(QWidget* section) {
  std::vector<QWidget*> widgets;
  collectInOrder(section->layout(), widgets);
  for (QWidget* widget : widgets) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(this) && widget->isEnabled()) {
      return widget->setFocus(Qt::TabFocusReason);
    }
  }
}

void PanelView::orderTabs() {
  std::vector<QWidget*> widgets;
  collectInOrder(layout(), widgets);
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
    if (previous && previous->nextInFocusChain() != widget) setTabOrder(previous, widget);
    previous = widget;
  }
}

// --- Small parts ---

QLabel* PanelView::label(const QString& text, const QFont& font, const QColor& color, bool wrap) {
  auto* label = new QLabel(text);
  label->setFont(font);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  // A label aligns by its own text's direction: a path or the product's name
  // alone would stand on the left of a right-to-left panel.
  if (isRightToLeft()) label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  setColor(label, color);
  return label;
}

void PanelView::setText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

void PanelView::setColor(QLabel* label, const QColor& color) {
  // Setting a palette makes the label update itself, so an equal colour is left alone.
  if (label->palette().color(QPalette::WindowText) == color) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

void PanelView::setSymbol(QLabel* label, const QString& symbol, const QColor& color, int size) {
  // Drawn for the screen's pixel ratio, so the symbol stays sharp on a scaled display.
  label->setPixmap(Symbols::pixmap(symbol, color, size, devicePixelRatioF()));
}

// Hands both labels back through the references, so the caller can keep them as members. The
// symbol stays at the top when the words wrap.
QWidget* PanelView::symbolLine(QLabel*& symbol, QLabel*& words, const QFont& font, const QColor& color) {
  symbol = new QLabel;
  words = label({}, font, color);
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(symbol, 0, Qt::AlignTop);
  layout->addWidget(words, 1);
  return line;
}

QPushButton* PanelView::button(const QString& text, bool prominent, const std::function<void()>& action) {
  // Made without a parent, like the other small parts; the layout it is added to gives it one, and
  // with that an owner.
  auto* button = new QPushButton(text);
  button->setFont(PanelStyle::callout());
  button->setStyleSheet(prominent ? style_.prominentSheet() : style_.buttonSheet());
  // Return and Enter press the button that has the focus, as Space does.
  button->setAutoDefault(true);
  button->setFocusPolicy(Qt::StrongFocus);
  connect(button, &QPushButton::clicked, this, [action] { action(); });
  return button;
}

QPushButton* PanelView::link(const QString& text, const std::function<void()>& action) {
  auto* link = new QPushButton(text);
  link->setFont(PanelStyle::callout());
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(style_.linkSheet());
  link->setAutoDefault(true);
  // Keeps the link as wide as its words, so that the empty space beside it neither reacts to
  // clicks nor lies inside the focus ring.
  link->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  connect(link, &QPushButton::clicked, this, [action] { action(); });
  return link;
}

QWidget* PanelView::row(std::initializer_list<QWidget*> items, bool stretch) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (QWidget* item : items) layout->addWidget(item);
  // The stretch takes the spare width, so the items keep to the left at their own size.
  if (stretch) layout->addStretch();
  return line;
}

QWidget* PanelView::divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(QString("background: %1; border: none;").arg(style_.separator().name()));
  return line;
}

// The margins are 0 so that nested columns line up with the panel's edge, and spacing is set by
// each caller. An empty list is allowed: makeFolderList() fills its column later.
QWidget* PanelView::column(int spacing, std::initializer_list<QWidget*> items) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* item : items) layout->addWidget(item);
  return column;
}

}  // namespace quorvel
