#pragma once
// Symbols: the small pictures of the panel and the tray, by the names the
// panel uses ("folder", "pause.circle", ...): our own SVG (the resource
// symbols/NAME.svg), tinted with the colour the panel gives, which is its
// light or dark style's. The desktop's icon theme is never asked: a theme
// cannot swap a symbol for another picture or a colour that does not read on
// the panel, and the panel looks the same on every desktop.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quorvel::Symbols {

// The symbol at `size` device-independent pixels, for a screen of `ratio`
// device pixels each; transparent when there is no such symbol.
QPixmap pixmap(const QString& name, const QColor& tint, int size, qreal ratio);
// The same for a button, at one and two device pixels per pixel, and as it is
// for the pointer over it and for a selection too (a style would tint it);
// greyed by the style when disabled.
QIcon icon(const QString& name, const QColor& tint, int size = 16);

// The app's own menu icon, tinted (a monochrome template picture).
QPixmap menuIcon(const QColor& tint, int size, qreal ratio);

}  // namespace quorvel::Symbols
