#pragma once
// The program speaks Simplified Chinese whatever the desktop's language: the locale of China for
// every widget (the date picker's calendar, numbers Qt formats) and Qt's own Chinese texts for
// the parts of Qt that the program shows as they are (the file choosers, the edit boxes' context
// menus). Called once at start-up, before the first window is made; tests and demo programs call
// it to see the windows as the program shows them.

#include <QString>

namespace qentro::platform {

// Makes Chinese (China) the default locale and loads Qt's Chinese translation from Qt's
// translations folder. False when that translation is not installed: the texts of Qt's own
// dialogs then stay as Qt has them, which is no error. Calling it again changes nothing.
bool UseChineseLanguage();

// The same with the translation looked for in folder (tests).
bool UseChineseLanguage(const QString& folder);

}  // namespace qentro::platform
