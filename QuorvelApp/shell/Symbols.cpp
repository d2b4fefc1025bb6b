#include "Symbols.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvel::Symbols {

namespace {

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

QPixmap pixmap(const QString& name, const QColor& tint, int size, qreal ratio) {
  return tinted(":/symbols/" + name + ".svg", tint, size, ratio);
}

QIcon icon(const QString& name, const QColor& tint, int size) {
  QIcon icon;
  for (const qreal ratio : {1.0, 2.0}) {
    const QPixmap picture = pixmap(name, tint, size, ratio);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
      for (const QIcon::State state : {QIcon::Off, QIcon::On}) icon.addPixmap(picture, mode, state);
    }
  }
  return icon;
}

QPixmap menuIcon(const QColor& tint, int size, qreal ratio) { return tinted(":/MenuIcon.svg", tint, size, ratio); }

}  // namespace quorvel::Symbols
