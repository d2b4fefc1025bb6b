#include "PanelStyle.h"

#include <QFontDatabase>

namespace quorvel {

namespace {

// No family is set, so the font keeps the application's default one; points may be fractional.
QFont sized(double points, QFont::Weight weight = QFont::Normal) {
  QFont font;
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

}  // namespace

// The values are matched to the fields by position, in the order the struct declares them:
// reordering the fields would swap colours without a compile error.
PanelStyle PanelStyle::light() {
  return {false,
          QColor(246, 246, 246),
          QColor(29, 29, 31),
          QColor(99, 99, 102),
          QColor(0, 98, 196),
          QColor(169, 83, 0),
          QColor(47, 95, 107),
          QColor(255, 255, 255),
          QColor(255, 255, 255)};
}

PanelStyle PanelStyle::darkStyle() {
  return {true,
          QColor(40, 40, 42),
          QColor(236, 236, 238),
          QColor(168, 168, 174),
          QColor(88, 166, 255),
          QColor(255, 159, 10),
          QColor(127, 176, 188),
          QColor(64, 64, 68),
          QColor(28, 28, 30)};
}

// lightness() runs from 0 to 255. The two styles map to themselves: a window of 246 gives light(),
// one of (40, 40, 42) has a lightness of 41 and gives darkStyle().
PanelStyle PanelStyle::matching(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128 ? darkStyle() : light();
}

QPalette PanelStyle::palette() const {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::Base, window);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  p.setColor(QPalette::Link, accent);
  p.setColor(QPalette::PlaceholderText, secondary);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Light, button.lighter(115));
  p.setColor(QPalette::Midlight, button);
  p.setColor(QPalette::Mid, secondary);
  p.setColor(QPalette::Dark, secondary.darker(130));
  p.setColor(QPalette::Shadow, QColor(0, 0, 0));
  // setColor() without a group writes all groups, so the Disabled colours must come after the
  // general ones or they would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::WindowText, secondary);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, secondary);
  p.setColor(QPalette::Disabled, QPalette::Text, secondary);
  return p;
}

QColor PanelStyle::cardFill() const {
  QColor fill = attention;
  fill.setAlphaF(0.12);
  return fill;
}

// A factor under 100 makes lighter() darken. In both styles the line thus moves from the secondary
// text colour towards the window: a brightness of 102 rises to about 163 in light, 174 falls to
// about 104 in dark.
QColor PanelStyle::separator() const { return secondary.lighter(dark ? 60 : 160); }

QColor PanelStyle::scrollGroove() const { return dark ? window.lighter(130) : window.darker(106); }

QColor PanelStyle::scrollThumb() const { return secondary; }

QString PanelStyle::scrollSheet() const {
  return QString("QScrollBar:vertical { background: %1; width: 10px; margin: 0; border-radius: 5px; }"
                 "QScrollBar::handle:vertical { background: %2; min-height: 24px; border-radius: 4px; margin: 1px; }"
                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                 "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(scrollGroove().name(), scrollThumb().name());
}

QString PanelStyle::buttonSheet() const {
  // The focus border is one pixel wider and the padding one pixel smaller, so the button keeps its
  // size: 1 + 5 = 2 + 4 and 1 + 12 = 2 + 11. name() drops any alpha, so the colours used here must
  // be opaque.
  return QString("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 5px 12px; }"
                 "QPushButton:hover { border-color: %4; }"
                 "QPushButton:pressed { background: %3; }"
                 "QPushButton:focus { border: 2px solid %5; padding: 4px 11px; }")
      .arg(button.name(), text.name(), separator().name(), secondary.name(), accent.name());
}

QString PanelStyle::prominentSheet() const {
  // The focus mark is a ring in the button's text colour inside its edge: it
  // stands out from the accent as the text does.
  return QString("QPushButton { background: %1; color: %2; border: 2px solid %1; border-radius: 6px; "
                 "padding: 4px 11px; font-weight: 600; }"
                 "QPushButton:pressed { background: %3; border-color: %3; }"
                 "QPushButton:focus { border-color: %2; }")
      .arg(accent.name(), onAccent.name(), accent.darker(120).name());
}

QString PanelStyle::linkSheet() const {
  // The border is there from the start, only transparent, so gaining the focus recolours it and
  // moves nothing.
  return QString("QPushButton { color: %1; text-decoration: underline; border: 2px solid transparent; "
                 "border-radius: 3px; padding: 0 1px; text-align: left; background: transparent; }"
                 "QPushButton:focus { border-color: %1; }")
      .arg(accent.name());
}

QString PanelStyle::toolSheet() const {
  return QString("QToolButton { border: 2px solid transparent; border-radius: 5px; padding: 1px; background: transparent; }"
                 "QToolButton:hover { border-color: %1; }"
                 "QToolButton:focus { border-color: %2; }"
                 "QToolButton::menu-indicator { image: none; }")
      .arg(separator().name(), accent.name());
}

QFont PanelStyle::headline() { return sized(10.5, QFont::Bold); }
QFont PanelStyle::callout() { return sized(9.5); }
QFont PanelStyle::subheadline() { return sized(9, QFont::DemiBold); }
QFont PanelStyle::caption() { return sized(8); }
QFont PanelStyle::code() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(21);
  font.setWeight(QFont::DemiBold);
  return font;
}

}  // namespace quorvel
