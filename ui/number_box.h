#pragma once
// A number box's text read by the text-to-number rule, and the warning for a text that is no
// number: the field's label, "[", the text and the window's tail, "]无效，请输入数字！" or
// "]无效，请输入整数或实数！".

#include <QString>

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

// The box's text (as it shows it) read as a single / as a whole number.
SingleBox ReadSingleBox(const QString& text);
IntBox ReadIntBox(const QString& text);

// How the window asks for a number again.
enum class NumberTail {
  Number,  // "]无效，请输入数字！": the main window, the fee settings, the calculator
  IntegerOrReal,  // "]无效，请输入整数或实数！": the buy and sell dialogs
};

// label + "[" + text + the tail.
QString NoNumberWarning(const QString& label, const QString& text, NumberTail tail);

}  // namespace qentro::ui
