/*
 * Chooses fonts from one ordered family list and sets up shared widget behaviour. FixedColumnFont
 * tries the installed families in turn, measuring each with KeepsColumns, and falls back to
 * SimSun's whole list. SetUpDatePicker installs a filter that catches Tab inside the picker and
 * resends it to the window.
 */
#include "ui/form_style.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QStringList>

#include "platform/date.h"

namespace qentro::form_style {

namespace {

const QStringList& Families() {
  static const QStringList families = {QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                       QStringLiteral("WenQuanYi Micro Hei Mono"),
                                       QStringLiteral("Noto Sans Mono CJK SC")};
  return families;
}

// The column is the mean advance of fifteen ASCII samples. Each must match it within 0.01 pixel
// and each Chinese sample must match twice it: with a column of 8, a character of 16 passes and
// one of 15.5 fails.
bool KeepsColumns(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString ascii = QStringLiteral("0123456789.+-% ");
  const QString chinese = QStringLiteral("股票名称年月日");
  const qreal column = metrics.horizontalAdvance(ascii) / ascii.size();
  // A font without any width would pass both comparisons below, since zero equals twice zero.
  if (column <= 0) return false;
  for (const QChar c : ascii)
    if (qAbs(metrics.horizontalAdvance(c) - column) > 0.01) return false;
  for (const QChar c : chinese)
    if (qAbs(metrics.horizontalAdvance(c) - 2 * column) > 0.01) return false;
  return true;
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
    // A picker that is itself the window would get the key back through this filter, without end.
    if (window == nullptr || window == picker_) return false;
    QKeyEvent forward(QEvent::KeyPress, key->key(), key->modifiers());
    QCoreApplication::sendEvent(window, &forward);
    Q_UNUSED(watched);
    // The press is used up here, so the picker does not also move to its next date section.
    return true;
  }

 private:
  QDateEdit* picker_;
};

}  // namespace

QFont SimSun(int pixels) {
  QFont font;
  font.setFamilies(Families());
  font.setPixelSize(pixels);
  return font;
}

QFont FixedColumnFont(int pixels) {
  for (const QString& family : Families()) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont font;
    font.setFamilies({family});
    font.setPixelSize(pixels);
    if (KeepsColumns(font)) return font;
  }
  return SimSun(pixels);
}

void SetUpDatePicker(QDateEdit* picker) {
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(platform::LongDateFormat());
  picker->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Owned by the picker and deleted with it.
  auto* filter = new TabLeavesPicker(picker);
  picker->installEventFilter(filter);
  // The key presses land on the picker's inner box.
  for (QWidget* inner : picker->findChildren<QWidget*>()) inner->installEventFilter(filter);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

}  // namespace qentro::form_style
