/*
 * Turns the text of an input box into a status and a value, so that callers can tell an empty box
 * from a wrong entry without catching exceptions. Conversion errors end here as NoNumber;
 * ReadCountBox uses Qt's own parser, which reports failure through a flag.
 */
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

namespace {

// Shared by the price and amount boxes: read is the conversion with the fee rule already bound,
// called only for text that is not empty.
template <typename Read>
ValueBox ReadValue(const QString& text, Read read) {
  if (text.isEmpty()) return {};
  try {
    return {BoxStatus::Number, read(platform::FromQString(text))};
  } catch (const ConversionError&) {
    return {BoxStatus::NoNumber, 0};
  }
}

}  // namespace

ValueBox ReadPriceBox(FeeRule rule, const QString& text) {
  return ReadValue(text, [rule](const std::string& t) { return TextToPrice(rule, t); });
}

ValueBox ReadAmountBox(FeeRule rule, const QString& text) {
  return ReadValue(text, [rule](const std::string& t) { return TextToAmount(rule, t); });
}

CountBox ReadCountBox(const QString& text) {
  if (text.isEmpty()) return {};
  bool ok = false;
  // A number beyond 64 bits, such as 9223372036854775808, also clears ok and gives NoNumber.
  const long long value = text.toLongLong(&ok);
  // The number rule's whole numbers: digits with an optional sign, no blanks inside.
  if (!ok) return {BoxStatus::NoNumber, 0};
  return {BoxStatus::Number, value};
}

QString NoNumberWarning(const QString& label, const QString& text, NumberTail tail) {
  return label + QLatin1Char('[') + text +
         (tail == NumberTail::Number ? QStringLiteral("]无效，请输入数字！")
                                     : QStringLiteral("]无效，请输入整数或实数！"));
}

}  // namespace qentro::ui
