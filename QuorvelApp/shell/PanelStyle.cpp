#include "PanelStyle.h"

#include <QFontDatabase>

namespace quorvel {

namespace {

QFont sized(double points, QFont::Weight weight = QFont::Normal) {
  QFont font;
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

}  // namespace

PanelStyle PanelStyle::light() {
  return {false,
          QColor(246, 246, 246),
          QColor(29, 29, 31),
          QColor(110, 110, 115),
          QColor(0, 102, 204),
          QColor(201, 94, 0),
          QColor(47, 95, 107),
          QColor(255, 255, 255)};
}

PanelStyle PanelStyle::darkStyle() {
  return {true,
          QColor(40, 40, 42),
          QColor(236, 236, 238),
          QColor(160, 160, 166),
          QColor(88, 166, 255),
          QColor(255, 159, 10),
          QColor(127, 176, 188),
          QColor(64, 64, 68)};
}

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
