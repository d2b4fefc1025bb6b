#include "PanelPlacement.h"

#include <cmath>

namespace quorvel::PanelPlacement {

bool iconIsVisible(const QRect& icon, const QRect& screen) {
  return icon.isValid() && icon.width() > 0 && !screen.isEmpty() && screen.contains(icon);
}

QPoint place(bool iconVisible, const QRect& icon, const QRect& available, const QSize& size) {
  const int width = size.width();
  double x = 0;
  int top = 0;
  if (iconVisible) {
    x = icon.x() + icon.width() / 2.0 - width / 2.0;
    if (x <= available.left() + 8) x = available.left() + 8;
    x = std::min(x, double(available.left() + available.width() - width - 8));
    // Under a tray at the top, above one at the bottom of the screen.
    const bool bottomBar = icon.center().y() > available.center().y();
    top = bottomBar ? available.top() + available.height() - size.height() - 4 : available.top() + 4;
  } else {
    x = available.left() + available.width() - width - 16;
    top = available.top() + 8;
  }
  return {static_cast<int>(std::lround(x)), top};
}

}  // namespace quorvel::PanelPlacement
