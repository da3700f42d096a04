#pragma once
// What the trading windows share in their looks: the program's font, a font that keeps fixed
// columns, and the fixed dialog frame.

#include <QColor>
#include <QFont>

class QDialog;
class QWidget;

namespace qentro::form_style {

// SimSun and its stand-ins at the given pixel size.
QFont SimSun(int pixels);
// The first of those families in which a Chinese character is exactly two columns wide, so that
// fixed-column text lines up; the plain family list when none is.
QFont FixedColumnFont(int pixels);
// A fixed-size dialog frame (title bar and close box only), centred on the screen rather than
// over the owner.
void FixDialogFrame(QDialog& dialog, int clientWidth, int clientHeight);
// Text colour of a label, box or button.
void SetTextColour(QWidget* widget, const QColor& colour);

}  // namespace qentro::form_style
