#pragma once
// The look that the analysis windows and the About box share: the system font, a fixed dialog
// frame centred on the screen, text colours and the button-face background of a disabled box.

#include <QColor>
#include <QFont>

class QDialog;
class QWidget;

namespace qentro::ui {

// The family list, first to last: 宋体 where it exists, else a monospace face in which a Chinese
// character is exactly two columns wide, so that fixed-column texts line up.
QFont SystemFont(int pixelSize, bool bold = false);

// The first face of that list in which a Chinese character is exactly as wide as two ASCII
// characters at this size (a face that only claims to be monospaced may draw Latin letters at 0.6
// of an em, and the columns of a fixed-column list would drift); the whole list when none is.
QFont FixedColumnFont(int pixelSize);

// Title bar with a close box only, not resizable, the client area of the given size, centred on
// the screen rather than over the owner.
void FixDialogFrame(QDialog& dialog, int clientWidth, int clientHeight);

void SetTextColour(QWidget* widget, const QColor& colour);
void SetBackground(QWidget* widget, const QColor& colour);

// An edit box that is enabled shows the window colour; a disabled one the button face.
void SetBoxEnabled(QWidget* box, bool enabled);

}  // namespace qentro::ui
