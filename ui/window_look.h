#pragma once
// The look that the analysis windows and the About box share: the system font, the font of
// fixed-column lists, text colours and the button-face background of a disabled box.

#include <QColor>
#include <QFont>

class QWidget;

namespace qentro::ui {

// The system font at this size: 宋体 where it exists, else the CJK faces that stand in for it,
// in the order of the program's family list.
QFont SystemFont(int pixelSize, bool bold = false);

// The first face of that list in which a Chinese character is exactly as wide as two ASCII
// characters at this size (a face that only claims to be monospaced may draw Latin letters at 0.6
// of an em, and the columns of a fixed-column list would drift); the whole list when none is.
QFont FixedColumnFont(int pixelSize);

void SetTextColour(QWidget* widget, const QColor& colour);
void SetBackground(QWidget* widget, const QColor& colour);

// An edit box that is enabled shows the window colour; a disabled one the button face.
void SetBoxEnabled(QWidget* box, bool enabled);

}  // namespace qentro::ui
