#include "ui/number_box.h"

#include "core/numtext.h"
#include "platform/text.h"

namespace qentro::ui {

SingleBox ReadSingleBox(const QString& text) {
  if (text.isEmpty()) return {};
  try {
    return {BoxStatus::Number, TextToSingle(platform::FromQString(text))};
  } catch (const ConversionError&) {
    return {BoxStatus::NoNumber, 0};
  }
}

IntBox ReadIntBox(const QString& text) {
  if (text.isEmpty()) return {};
  try {
    return {BoxStatus::Number, TextToInt(platform::FromQString(text))};
  } catch (const ConversionError&) {
    return {BoxStatus::NoNumber, 0};
  }
}

QString NoNumberWarning(const QString& label, const QString& text, NumberTail tail) {
  return label + QLatin1Char('[') + text +
         (tail == NumberTail::Number ? QStringLiteral("]无效，请输入数字！")
                                     : QStringLiteral("]无效，请输入整数或实数！"));
}

}  // namespace qentro::ui
