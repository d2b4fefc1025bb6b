/*
 * Turns a symbol name into a picture, trying the desktop's icon theme first and falling back to
 * the SVG resource of that name. pixmap() makes that choice, icon() collects its results for two
 * screen scales, and menuIcon() goes straight to the tinted SVG.
 */
#include "Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvel::Symbols {

namespace {

// Read at each drawing: changing it leaves pictures already made as they are.
bool themeIcons = true;

// The freedesktop icon names closest to each symbol.
QString themeName(const QString& name) {
  static const QHash<QString, QString> names{
      {"arrow.up.circle", "go-up"},
      {"exclamationmark.circle", "dialog-warning"},
      {"pause.circle", "media-playback-pause"},
      {"link", "insert-link"},
      {"doc.text.magnifyingglass", "edit-find"},
      {"checkmark.circle", "emblem-ok-symbolic"},
      {"icloud.and.arrow.down", "folder-download"},
      {"externaldrive.connected.to.line.below", "drive-harddisk"},
      {"folder", "folder"},
      {"minus.circle", "list-remove"},
      {"gearshape", "preferences-system"},
  };
  // An unlisted name gives an empty string, which sends pixmap() to the SVG.
  return names.value(name);
}

QPixmap tinted(const QString& resource, const QColor& tint, int size, qreal ratio) {
  QSvgRenderer renderer(resource);
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  if (!renderer.isValid()) return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  // SourceIn keeps the drawing's transparency and replaces its colour, so the fill tints the shape
  // alone.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), tint);
  painter.end();
  // Set after painting, so that the painter works in device pixels: size 16 at ratio 2 is drawn on
  // 32 by 32.
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace

void useThemeIcons(bool use) { themeIcons = use; }

QPixmap pixmap(const QString& name, const QColor& tint, int size, qreal ratio) {
  if (themeIcons) {
    const QString theme = themeName(name);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) {
      // A theme picture keeps its own colours; the tint applies to the SVG alone.
      QPixmap themed = QIcon::fromTheme(theme).pixmap(QSize(size, size), ratio);
      if (!themed.isNull()) return themed;
    }
  }
  return tinted(":/symbols/" + name + ".svg", tint, size, ratio);
}

QIcon icon(const QString& name, const QColor& tint, int size) {
  QIcon icon;
  for (const qreal ratio : {1.0, 2.0}) icon.addPixmap(pixmap(name, tint, size, ratio));
  return icon;
}

QPixmap menuIcon(const QColor& tint, int size, qreal ratio) { return tinted(":/MenuIcon.svg", tint, size, ratio); }

}  // namespace quorvel::Symbols
