#pragma once
// Money as the windows show it: "%.2f元", with the system's two-decimal rounding.

#include <QString>

namespace qentro::ui {

// "%.2f元" of value; signedForm puts "+" in front of a value of 0 or more (a negative one shows
// its "-" anyway), as a profit or loss is shown.
QString MoneyText(long double value, bool signedForm = false);

}  // namespace qentro::ui
