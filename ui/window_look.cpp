#include "ui/window_look.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include "platform/date.h"

namespace qentro::ui {

namespace {

// 宋体 and its stand-in, the one list every window's font comes from. A stand-in must keep 宋体's
// metrics, a Chinese character one em and a digit or Latin letter half an em, or the fixed-size
// panels cut amounts and the fixed-column lists drift; a CJK face that draws Latin at 0.6 em, as
// some "Mono" ones do, does not belong here.
const QStringList& Families() {
  static const QStringList families = {QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                       QStringLiteral("Noto Sans Mono CJK SC")};
  return families;
}

bool KeepsColumns(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal ascii = metrics.horizontalAdvance(QStringLiteral("0123456789.-+% ABCabc"));
  const qreal chinese = metrics.horizontalAdvance(QStringLiteral("股票名称买入价格盈亏比日期年月"));
  return ascii > 0 && qAbs(chinese - ascii * 30 / 21) < 0.5;
}

// Hands Tab and Shift+Tab on a date picker to its window, which moves the focus on.
class TabLeavesPicker final : public QObject {
 public:
  explicit TabLeavesPicker(QDateEdit* picker) : QObject(picker), picker_(picker) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QWidget* window = picker_->window();
    if (window == nullptr || window == picker_) return false;
    QKeyEvent forward(QEvent::KeyPress, key->key(), key->modifiers());
    QCoreApplication::sendEvent(window, &forward);
    Q_UNUSED(watched);
    return true;
  }

 private:
  QDateEdit* picker_;
};

// The system font as a style sheet rule for every widget ("* { font: ... }").
QString SystemFontRule(int pixelSize) {
  QStringList quoted;
  for (const QString& family : Families()) quoted << u'"' + family + u'"';
  return QStringLiteral("* { font: %1px %2; }")
      .arg(pixelSize)
      .arg(quoted.join(QStringLiteral(", ")));
}

}  // namespace

QFont SystemFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies(Families());
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void UseSystemFontSheet(QWidget* window, int pixelSize) {
  window->setStyleSheet(SystemFontRule(pixelSize) + u' ' + window->styleSheet());
}

QFont FixedColumnFont(int pixelSize) {
  for (const QString& family : Families()) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont font = SystemFont(pixelSize);
    font.setFamilies({family});
    if (KeepsColumns(font)) return font;
  }
  return SystemFont(pixelSize);
}

void CenterOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetBoxEnabled(QWidget* box, bool enabled) {
  box->setEnabled(enabled);
  const QPalette standard = box->style()->standardPalette();
  QPalette palette = box->palette();
  palette.setColor(QPalette::All, QPalette::Base,
                   standard.color(enabled ? QPalette::Base : QPalette::Button));
  box->setPalette(palette);
}

void SetUpDatePicker(QDateEdit* picker) {
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(platform::LongDateFormat());
  picker->setAttribute(Qt::WA_InputMethodEnabled, false);
  auto* filter = new TabLeavesPicker(picker);
  picker->installEventFilter(filter);
  // The key presses land on the picker's inner box.
  for (QWidget* inner : picker->findChildren<QWidget*>()) inner->installEventFilter(filter);
}

}  // namespace qentro::ui
