#pragma once
// What the trading windows share in their looks: the program's font, a font that keeps fixed
// columns, the date pickers and text colours.

#include <QColor>
#include <QFont>

class QDateEdit;
class QWidget;

namespace qentro::form_style {

// SimSun and its stand-ins at the given pixel size.
QFont SimSun(int pixels);
// The first of those families in which a Chinese character is exactly two columns wide, so that
// fixed-column text lines up; the plain family list when none is.
QFont FixedColumnFont(int pixels);
// A date picker as the dialogs use it: long dates, a drop-down calendar, no input method, and Tab
// leaving it for the next control instead of moving between its day, month and year.
void SetUpDatePicker(QDateEdit* picker);
// Text colour of a label, box or button.
void SetTextColour(QWidget* widget, const QColor& colour);

}  // namespace qentro::form_style
