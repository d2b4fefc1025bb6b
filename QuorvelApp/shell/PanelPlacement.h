#pragma once
// Where the panel goes. Pure functions of geometry (y grows downwards, as Qt
// measures), so that a table can test them.
//
// A tray that embeds its icons (XEmbed) tells where the icon is: the panel
// hangs under it (or above it, in a bottom bar). A StatusNotifierItem tray
// (KDE, GNOME with its AppIndicator extension, most Wayland desktops) tells
// nothing: the panel then hangs from the pointer where the user clicked, on
// the edge of the screen the tray is on. Only with no tray at all does the
// panel go to the top-right corner.

#include <QPoint>
#include <QRect>

namespace quorvel::PanelPlacement {

struct Anchor {
  enum class Kind { icon, pointer, none };
  Kind kind = Kind::none;
  QRect area;  // the icon's geometry, or a 1×1 rectangle at the pointer

  static Anchor icon(const QRect& geometry) { return {Kind::icon, geometry}; }
  static Anchor pointer(const QPoint& at) { return {Kind::pointer, QRect(at, QSize(1, 1))}; }
};

// An icon geometry a tray reported counts when it lies entirely within the screen.
bool iconIsVisible(const QRect& icon, const QRect& screen);

// The panel's top-left corner for a panel of `size`; `available` is the
// screen without its panels and docks. Under an anchor in the upper half of
// the screen, above one in the lower half, 8 pixels inside the screen's
// sides; in the top-right corner without an anchor. Always inside `available`.
QPoint place(const Anchor& anchor, const QRect& available, const QSize& size);

// The most the panel may be tall on a screen with this available area.
int heightLimit(const QRect& available);

}  // namespace quorvel::PanelPlacement
