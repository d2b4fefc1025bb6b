/*
 * Works out the panel's corner and height from rectangles alone, with no window or state involved.
 */
#include "PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace quorvel::PanelPlacement {

namespace {

constexpr int sideMargin = 8;
constexpr int barGap = 4;
constexpr int cornerRight = 16;
constexpr int cornerTop = 8;

}  // namespace

// An icon partly off the screen counts as hidden.
bool iconIsVisible(const QRect& icon, const QRect& screen) {
  return icon.isValid() && icon.width() > 0 && !screen.isEmpty() && screen.contains(icon);
}

QPoint place(const Anchor& anchor, const QRect& available, const QSize& size) {
  const int right = available.left() + available.width();
  const int bottom = available.top() + available.height();
  if (anchor.kind == Anchor::Kind::none) {
    return {right - size.width() - cornerRight, available.top() + cornerTop};
  }
  const double middle = anchor.kind == Anchor::Kind::pointer ? anchor.area.x() : anchor.area.x() + anchor.area.width() / 2.0;
  double x = middle - size.width() / 2.0;
  x = std::max(x, double(available.left() + sideMargin));
  // The right margin is applied last and wins. With 1920 pixels available from 0, a panel 360 wide
  // and an icon centred at 1812, x goes from 1632 to 1552.
  x = std::min(x, double(right - size.width() - sideMargin));
  // Under a tray in the upper half of the screen, above one in the lower half.
  const bool bottomBar = anchor.area.center().y() > available.center().y();
  const int top = bottomBar ? bottom - size.height() - barGap : available.top() + barGap;
  return {static_cast<int>(std::lround(x)), std::max(available.top(), top)};
}

// Leaves a gap above and below: 1050 gives 1042.
int heightLimit(const QRect& available) { return std::max(0, available.height() - 2 * barGap); }

}  // namespace quorvel::PanelPlacement
