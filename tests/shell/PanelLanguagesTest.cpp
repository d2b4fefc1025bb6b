// The panel in every language the app speaks: each snapshot case built at the
// panel's width, in the snapshots' style and font, and each text measured
// against the widget that draws it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QTemporaryDir>

#include "ControllerPreview.h"
#include "PanelView.h"
#include "Snapshots.h"
#include "Translations.h"

namespace quorvel::test {
namespace {

// The width a label's text needs: a wrapped label, its widest piece between
// two places where a line may break (between words, and between the
// characters of Japanese and Chinese); another, its whole line.
int neededWidth(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const QString text = label.text();
  if (!label.wordWrap()) return metrics.horizontalAdvance(text);
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  int widest = 0;
  for (qsizetype start = 0, end = breaks.toNextBoundary(); end != -1; start = end, end = breaks.toNextBoundary()) {
    widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
  }
  return widest;
}

// What is wrong with the widgets `view` shows, one line each.
QStringList problems(const PanelView& view, const std::string& where) {
  QStringList found;
  const auto note = [&](const QWidget& widget, const QString& text, const QString& what) {
    found << QString("%1: «%2» %3").arg(QString::fromStdString(where), text, what);
  };
  const QRect panel = view.rect();
  for (const QWidget* widget : view.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if ((!label && !button) || !widget->isVisibleTo(&view)) continue;
    const QString text = label ? label->text() : button->text();
    if (text.isEmpty()) continue;
    const QRect drawn(widget->mapTo(&view, QPoint(0, 0)), widget->size());
    if (!panel.contains(drawn)) note(*widget, text, "goes past the panel's edge");
    if (label && neededWidth(*label) > label->contentsRect().width()) {
      note(*widget, text, QString("needs %1 points, has %2").arg(neededWidth(*label)).arg(label->contentsRect().width()));
    }
    // A button narrower than its text and padding has its text cut.
    if (button && button->sizeHint().width() > button->width()) {
      note(*widget, text, QString("needs %1 points, has %2").arg(button->sizeHint().width()).arg(button->width()));
    }
  }
  return found;
}

TEST(PanelLanguages, EveryTextFitsItsWidgetInEveryLanguage) {
  Snapshots::useFixedLook();
  QStringList found;
  for (const QString& tag : Translations::tags()) {
    const Translations::Choice choice = Translations::of(tag);
    Translations::install(choice);
    QApplication::setLayoutDirection(choice.locale.textDirection());
    for (const Snapshots::Case& c : Snapshots::cases()) {
      QTemporaryDir scratch;
      auto controller = ControllerPreview::make(c.state, scratch.path().toStdString());
      PanelView view(*controller, PanelStyle::light());
      view.setAttribute(Qt::WA_DontShowOnScreen);
      view.show();
      view.refresh();
      ASSERT_EQ(view.QWidget::width(), PanelView::width);
      found << problems(view, tag.toStdString() + " " + c.name);
    }
  }
  Translations::install(Translations::of("en"));
  QApplication::setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

TEST(PanelLanguages, ArabicLaysThePanelOutFromTheRight) {
  const Translations::Choice arabic = Translations::of("ar");
  Translations::install(arabic);
  QApplication::setLayoutDirection(arabic.locale.textDirection());
  QTemporaryDir scratch;
  auto controller = ControllerPreview::make(Snapshots::cases().front().state, scratch.path().toStdString());
  PanelView view(*controller, PanelStyle::light());
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  view.refresh();

  EXPECT_TRUE(view.isRightToLeft());
  QLabel* title = nullptr;
  QLabel* picture = nullptr;
  for (auto* label : view.findChildren<QLabel*>()) {
    if (label->text() == "Quorvel") title = label;
    if (label->size() == QSize(20, 20) && !label->pixmap().isNull()) picture = label;
  }
  ASSERT_NE(title, nullptr);
  ASSERT_NE(picture, nullptr);
  // The header's picture stands on the right, and the product's name, left
  // to right itself, beside it.
  EXPECT_GT(picture->mapTo(&view, QPoint(0, 0)).x(), PanelView::width / 2);
  EXPECT_TRUE(title->alignment() & Qt::AlignRight);
  Translations::install(Translations::of("en"));
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace quorvel::test
