#include "ui/value_label.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QStyle>
#include <QtMath>

namespace {

constexpr int kLargestSmallerSize = 11;
constexpr int kSmallestSize = 8;
const QString kEllipsis = QStringLiteral("…");

int PixelSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// What a text too long for the room shows. After the "…" comes only what follows the last digit,
// so that no cut-off run of digits can pass for a smaller number; a text without digits keeps
// as much of its end as fits.
QString Shortened(const QString& text, const QFont& font, int width) {
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (text.at(i).isDigit()) return kEllipsis + text.mid(i + 1);
  }
  return QFontMetrics(font).elidedText(text, Qt::ElideLeft, width);
}

}  // namespace

ValueLabel::ValueLabel(QWidget* parent) : QLabel(parent) {
  // The whole inside of the frame, less the margin, is room for the text; QLabel would keep half
  // an "x" free beside a frame.
  setIndent(0);
}

void ValueLabel::setText(const QString& text) {
  QLabel::setText(text);
  UpdateToolTip();
}

void ValueLabel::clear() {
  QLabel::clear();
  UpdateToolTip();
}

QString ValueLabel::ShownText() const { return Fit().shown; }
QFont ValueLabel::ShownFont() const { return Fit().font; }
QPoint ValueLabel::ShownOrigin() const { return Fit().origin; }

QRect ValueLabel::TextRoom() const {
  const int m = margin();
  QRect room = contentsRect().adjusted(m, m, -m, -m);
  int indent = this->indent();
  if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(u'x') / 2 - m;
  if (indent > 0) {
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (align & Qt::AlignRight) room.setRight(room.right() - indent);
    if (align & Qt::AlignTop) room.setTop(room.top() + indent);
    if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  }
  return room;
}

bool ValueLabel::Place(const QFont& font, const QString& shown, QPoint& origin) const {
  const QRect room = TextRoom();
  const QFontMetricsF metrics(font);
  // Advances are whole pixels or fractions of them; the slack only absorbs rounding noise.
  const qreal advance = metrics.horizontalAdvance(shown);
  if (advance > room.width() + 1.0 / 64) return false;
  const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
  int x = room.left();
  if (align & Qt::AlignRight)
    x = room.right() + 1 - qCeil(advance - 1.0 / 64);
  else if (align & Qt::AlignHCenter)
    x = room.left() + qFloor((room.width() - advance) / 2);

  const QFontMetrics line(font);
  int baseline = 0;
  if (line.height() <= room.height()) {
    if (align & Qt::AlignTop)
      baseline = room.top() + line.ascent();
    else if (align & Qt::AlignBottom)
      baseline = room.bottom() + 1 - line.descent();
    else
      baseline = room.top() + (room.height() - line.height()) / 2 + line.ascent();
  } else {
    // The line is taller than the room: what must fit are the glyphs themselves.
    const QRectF ink = metrics.tightBoundingRect(shown);
    const int highest = room.top() + qCeil(-ink.top());
    const int lowest = room.bottom() + 1 - qCeil(ink.bottom());
    if (highest > lowest) return false;
    if (align & Qt::AlignTop)
      baseline = highest;
    else if (align & Qt::AlignBottom)
      baseline = lowest;
    else
      baseline = (highest + lowest) / 2;
  }
  origin = QPoint(x, baseline);
  return true;
}

const ValueLabel::Fitting& ValueLabel::Fit() const {
  const QString text = this->text();
  const QFont base = font();
  const QRect room = TextRoom();
  const Qt::Alignment align = alignment();
  if (fitted_ && text == fittedText_ && base == fittedFont_ && room == fittedRoom_ &&
      align == fittedAlignment_)
    return fitting_;
  fitted_ = true;
  fittedText_ = text;
  fittedFont_ = base;
  fittedRoom_ = room;
  fittedAlignment_ = align;

  Fitting result;
  result.font = base;
  result.origin = room.topLeft();
  if (!text.isEmpty()) {
    const int size = PixelSize(base);
    QList<int> sizes{size};
    for (int smaller = qMin(kLargestSmallerSize, size - 1); smaller >= kSmallestSize; --smaller)
      sizes << smaller;
    bool placed = false;
    for (const int candidate : sizes) {
      QFont font = base;
      font.setPixelSize(candidate);
      if (Place(font, text, result.origin)) {
        result.shown = text;
        result.font = font;
        placed = true;
        break;
      }
    }
    if (!placed) {
      result.cut = true;
      for (const QString& shown : {Shortened(text, base, room.width()), kEllipsis}) {
        if (Place(base, shown, result.origin)) {
          result.shown = shown;
          break;
        }
      }
    }
  }
  fitting_ = result;
  return fitting_;
}

void ValueLabel::UpdateToolTip() {
  const QString tip = Fit().cut ? text() : QString();
  if (toolTip() != tip) setToolTip(tip);
}

bool ValueLabel::event(QEvent* event) {
  // The room or the font may have changed since the text was set.
  if (event->type() == QEvent::ToolTip) UpdateToolTip();
  return QLabel::event(event);
}

void ValueLabel::paintEvent(QPaintEvent*) {
  UpdateToolTip();
  QPainter painter(this);
  drawFrame(&painter);
  const Fitting& fitting = Fit();
  if (fitting.shown.isEmpty()) return;
  painter.setClipRect(contentsRect());
  painter.setFont(fitting.font);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Current : QPalette::Disabled, foregroundRole()));
  painter.drawText(fitting.origin, fitting.shown);
}
