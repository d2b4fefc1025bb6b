#pragma once
// PanelStyle: the panel's colours and font ranks, for a light or a dark
// appearance. The snapshots use the two fixed styles, so that they do not
// depend on the desktop's theme; the running app picks the one that matches
// the desktop's palette. The orange of what needs attention and the header
// tints are fixed colours.

#include <QColor>
#include <QFont>
#include <QPalette>

namespace quorvel {

struct PanelStyle {
  bool dark = false;
  QColor window;
  QColor text;
  QColor secondary;
  QColor accent;
  QColor attention;
  QColor headerTint;
  QColor button;
  QColor onAccent;  // the text of a button filled with the accent colour

  static PanelStyle light();
  static PanelStyle darkStyle();
  // The style closest to a palette: dark when its window colour is dark.
  static PanelStyle matching(const QPalette& palette);

  QPalette palette() const;
  QColor cardFill() const;   // attention at 12 % opacity
  QColor separator() const;  // dividers and the panel's border
  // A scroll bar: its groove, a shade off the window, and its thumb, which reads on the groove.
  QColor scrollGroove() const;
  QColor scrollThumb() const;
  QString scrollSheet() const;
  // The panel's buttons, links and tool buttons: their look and a focus mark that can be seen.
  QString buttonSheet() const;
  QString prominentSheet() const;
  QString linkSheet() const;
  QString toolSheet() const;

  // Font ranks (point sizes relative to the panel's 13-point body).
  static QFont headline();
  static QFont callout();
  static QFont subheadline();
  static QFont caption();
  static QFont code();
};

}  // namespace quorvel
