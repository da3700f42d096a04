#pragma once
// A label of fixed size that never shows a figure cut. A text wider than the label is drawn at the
// largest pixel size from 11 down to 8 at which it fits. When none fits, the label shows "…" and
// what follows the last digit (the unit: "…元", "…%", "…股") and carries the whole text in its
// tooltip: a cut digit string would read as another number. A text without digits keeps its end
// after the "…". text() stays the whole text the program set.
// A line taller than the label (the stand-in for 宋体 has a taller line than 宋体) is placed by its
// glyphs instead of by its line, so that a label of 宋体's height shows them whole.

#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QString>

class ValueLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ValueLabel(QWidget* parent = nullptr);

  // QLabel's are not virtual; these hide them, so that a text put in through this class has its
  // tooltip at once. A text put in through QLabel gets it when painted or hovered.
  void setText(const QString& text);
  void clear();

  // What is drawn of the text, in which font, starting at which point of the baseline.
  QString ShownText() const;
  QFont ShownFont() const;
  QPoint ShownOrigin() const;

  // The room for the text: the contents rectangle less the margin and the indent, as QLabel
  // counts them.
  QRect TextRoom() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Fitting {
    QString shown;
    QFont font;
    QPoint origin;
    bool cut = false;
  };
  // Recomputed whenever the text, the font, the alignment or the room changed since the last call.
  const Fitting& Fit() const;
  bool Place(const QFont& font, const QString& shown, QPoint& origin) const;
  void UpdateToolTip();

  mutable Fitting fitting_;
  mutable bool fitted_ = false;
  mutable QString fittedText_;
  mutable QFont fittedFont_;
  mutable QRect fittedRoom_;
  mutable Qt::Alignment fittedAlignment_;
};
