#pragma once
// Symbols: the small pictures of the panel and the tray, by the names the
// panel uses ("folder", "pause.circle", ...). Each is drawn from the
// desktop's icon theme (a freedesktop name) when the app runs, or from our
// own SVG, tinted with the text's colour, when the theme lacks it or when
// only our own pictures may be used (the snapshots, the same on every
// machine).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quorvel::Symbols {

// Our own pictures only (the snapshots); the theme's are tried first otherwise.
void useThemeIcons(bool use);

// The symbol at `size` device-independent pixels, for a screen of `ratio` device pixels each.
QPixmap pixmap(const QString& name, const QColor& tint, int size, qreal ratio);
QIcon icon(const QString& name, const QColor& tint, int size = 16);

// The app's own menu icon, tinted (a monochrome template picture).
QPixmap menuIcon(const QColor& tint, int size, qreal ratio);

}  // namespace quorvel::Symbols
