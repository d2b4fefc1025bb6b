#pragma once
// Where the panel goes: under the tray icon when the icon can be seen, else
// in the top-right corner of the screen's available area. Pure functions of
// geometry (y grows downwards, as Qt measures), so that a table can test them.

#include <QPoint>
#include <QRect>

namespace quorvel::PanelPlacement {

// The icon counts as visible when the tray reports a geometry for it that
// lies entirely within the screen (Linux screens report no camera housing).
bool iconIsVisible(const QRect& icon, const QRect& screen);

// The panel's top-left corner for a panel of `size`; `available` is the
// screen without its panels and docks. Under an icon in a top bar, above one
// in a bottom bar, 8 pixels inside the screen's sides.
QPoint place(bool iconVisible, const QRect& icon, const QRect& available, const QSize& size);

}  // namespace quorvel::PanelPlacement
