#pragma once
// The one pair of conversions between model text (code page 936 bytes) and the user interface's
// QString, and between file paths in the system's encoding and QString.

#include <QString>
#include <exception>
#include <string>

namespace qentro::platform {

// Code page 936 bytes to QString. Bytes that are no code page 936 text are left out.
QString ToQString(const std::string& gbk);
// QString to code page 936 bytes. A character code page 936 cannot hold becomes "?"; the input
// controls never let one in, so this only happens to text that did not come from the user.
std::string FromQString(const QString& text);

// Whether every character of text has a code page 936 encoding that reads back as itself.
bool IsRepresentable(const QString& text);
// Length of text in code page 936 bytes (a Chinese character counts two); a character code page
// 936 cannot hold counts one, as the "?" it would become.
int Cp936Length(const QString& text);

// Paths are kept in the system's file name encoding (QFile::encodeName / decodeName).
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

// The text of an error, for a message box: a ModelError's what() is code page 936 like all model
// text; any other error's (the system's, with paths in its file name encoding, and the standard
// library's) is in the locale's encoding.
QString ErrorText(const std::exception& error);

}  // namespace qentro::platform
