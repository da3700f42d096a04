#pragma once
// The program's own pictures, drawn for it and rendered into its resources when it is built: one
// per command and per button, each with the greyed, faded look of a disabled control, and the
// program's icon.

#include <QIcon>
#include <QString>

namespace qentro::ui {

// The picture called name ("save", "ok", ...) at every size it was rendered at, each also at twice
// that size for high-density screens, normal and disabled. Null for a name without a picture.
QIcon Picture(const QString& name);

// The program's icon, 16 to 256 pixels: every window's icon and the About box's picture.
QIcon ProgramIcon();

// Gives every window the program's icon, and has the style's own pictures (message box icons,
// the menu bar's overflow arrow) read when they are first shown instead of at start-up, where
// reading one loads every image-format plugin installed and may search the desktop's icon theme.
// Called once, after the application object is made and before any window.
void UseProgramPictures();

}  // namespace qentro::ui
