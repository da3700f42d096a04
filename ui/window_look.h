#pragma once
// The look that the windows share: the system font, the font of
// fixed-column lists, text colours, date pickers and the button-face background of a disabled box.

#include <QColor>
#include <QFont>
#include <QString>

class QDateEdit;
class QWidget;

namespace qentro::ui {

// The system font at this size: 宋体 where it exists, else the CJK faces that stand in for it,
// in the order of the program's family list.
QFont SystemFont(int pixelSize, bool bold = false);

// Puts the same font, as a style sheet rule for every widget ("* { font: ... }"), in front of the
// window's own style sheet, for a window whose style sheet must carry it: a style sheet reaches
// the message boxes the window owns, which do not take the window's font otherwise.
void UseSystemFontSheet(QWidget* window, int pixelSize);

// The first face of that list in which a Chinese character is exactly as wide as two ASCII
// characters at this size (a face that only claims to be monospaced may draw Latin letters at 0.6
// of an em, and the columns of a fixed-column list would drift); the whole list when none is.
QFont FixedColumnFont(int pixelSize);

void SetTextColour(QWidget* widget, const QColor& colour);
// Moves window, laid out at its size, to the middle of its screen's available area.
void CenterOnScreen(QWidget* window);
void SetBackground(QWidget* widget, const QColor& colour);

// A date picker as the dialogs use it: long dates, a drop-down calendar, no input method, and Tab
// leaving it for the next control instead of moving between its day, month and year.
void SetUpDatePicker(QDateEdit* picker);

// An edit box that is enabled shows the window colour; a disabled one the button face.
void SetBoxEnabled(QWidget* box, bool enabled);

}  // namespace qentro::ui
