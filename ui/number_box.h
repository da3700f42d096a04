#pragma once
// A number box's text read by the text-to-number rule, and the warning for a text that is no
// number: the field's label, "[", the text and the window's tail, "]无效，请输入数字！" or
// "]无效，请输入整数或实数！".

#include <QString>

#include "core/money.h"

namespace qentro::ui {

// What a box holds.
enum class BoxStatus {
  Empty,
  NoNumber,  // a text the rule does not read as a number (of the kind asked for)
  Number,
};

struct SingleBox {
  BoxStatus status = BoxStatus::Empty;
  float value = 0;  // the text's value rounded to single precision
};

struct IntBox {
  BoxStatus status = BoxStatus::Empty;
  int value = 0;  // a whole number in the 32-bit range
};

struct ValueBox {
  BoxStatus status = BoxStatus::Empty;
  long double value = 0;  // as the rule in force holds the text
};
struct CountBox {
  BoxStatus status = BoxStatus::Empty;
  long long value = 0;
};

// The box's text (as it shows it) read as a single / as a whole number.
SingleBox ReadSingleBox(const QString& text);
IntBox ReadIntBox(const QString& text);
// The box's text read as a price (TextToPrice: under today's rule at most three decimals) or as
// an amount (TextToAmount) under rule; under the classic rule both are ReadSingleBox.
ValueBox ReadPriceBox(FeeRule rule, const QString& text);
ValueBox ReadAmountBox(FeeRule rule, const QString& text);
// The box's text read as a whole number of any size up to 64 bits.
CountBox ReadCountBox(const QString& text);

// How the window asks for a number again.
enum class NumberTail {
  Number,  // "]无效，请输入数字！": the main window, the fee settings, the calculator
  IntegerOrReal,  // "]无效，请输入整数或实数！": the buy and sell dialogs
};

// label + "[" + text + the tail.
QString NoNumberWarning(const QString& label, const QString& text, NumberTail tail);

}  // namespace qentro::ui
