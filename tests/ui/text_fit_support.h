#pragma once
// Whether a label shows its text whole, measured with the label's own font against the room QLabel
// gives the text, and where a label that fits its text to its room puts the glyphs.

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QRectF>
#include <QStyle>
#include <QtMath>

#include "ui/value_label.h"

namespace test {

inline int PixelSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The room QLabel gives its text: the contents less the margin and, on the aligned side, the
// indent (beside a frame, half an "x" less the margin when no indent is set).
inline QRect Room(const QLabel* label) {
  const int m = label->margin();
  QRect room = label->contentsRect().adjusted(m, m, -m, -m);
  int indent = label->indent();
  if (indent < 0 && label->frameWidth() > 0)
    indent = QFontMetrics(label->font()).horizontalAdvance(u'x') / 2 - m;
  if (indent > 0) {
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (align & Qt::AlignRight) room.setRight(room.right() - indent);
    if (align & Qt::AlignTop) room.setTop(room.top() + indent);
    if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  }
  return room;
}

// Where the glyphs of text land in a plain label, which centres its line in the room (or puts it at
// the top or bottom) and draws at a whole-pixel baseline; in label coordinates.
inline QRectF PlainLabelInk(const QLabel* label, const QString& text) {
  const QRect room = Room(label);
  const QFontMetricsF metrics(label->font());
  qreal top = room.top() + (room.height() - metrics.height()) / 2;
  if (label->alignment() & Qt::AlignTop) top = room.top();
  if (label->alignment() & Qt::AlignBottom) top = room.bottom() + 1 - metrics.height();
  const int baseline = qRound(top + metrics.ascent());
  QRectF ink = metrics.tightBoundingRect(text);
  ink.moveTop(ink.top() + baseline);
  ink.moveLeft(room.left());
  ink.setWidth(metrics.horizontalAdvance(text));
  return ink;
}

// Where the glyphs of what a ValueLabel shows land, in label coordinates.
inline QRectF ShownInk(const ValueLabel* label) {
  const QFontMetricsF metrics(label->ShownFont());
  QRectF ink = metrics.tightBoundingRect(label->ShownText());
  ink.translate(0, label->ShownOrigin().y());
  ink.moveLeft(label->ShownOrigin().x());
  ink.setWidth(metrics.horizontalAdvance(label->ShownText()));
  return ink;
}

// Whether the ink lies within the rectangle (whole pixels, as the glyphs are drawn).
inline bool Holds(const QRect& area, const QRectF& ink) {
  return ink.isEmpty() || QRectF(area).contains(ink);
}

}  // namespace test
