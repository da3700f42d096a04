#pragma once
// The help file and its viewer. The file "Qentro.hlp" is looked up by its bare name, first in the
// working directory, then beside the program, then where a package puts it for the program
// (../share/qentro from the program's folder, wherever the package was unpacked). It is UTF-8
// text:
//
//   # Title              a topic, listed in the contents ("## Title" nests it one level deeper)
//   @index 关键字         an index entry for the topic it stands in (several may be given on one
//                        line, separated by ";")
//   any other line       the topic's text, shown as written (line breaks and indentation kept)
//
// Lines between ``` fences are text even when they look like a heading or an index entry. Text
// before the first heading is an untitled opening topic, shown when the viewer opens.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/hook.h"

namespace qentro::platform {

inline const QString kHelpFileName = QStringLiteral("Qentro.hlp");

struct HelpTopic {
  QString title;  // empty for the opening text before the first heading
  int level = 1;  // 1 for "#", 2 for "##", ...
  QStringList lines;
};

struct HelpIndexEntry {
  QString keyword;
  int topic = 0;  // index into HelpDocument::topics
};

struct HelpDocument {
  std::vector<HelpTopic> topics;
  std::vector<HelpIndexEntry> index;  // sorted by keyword, then by topic order
};

HelpDocument ParseHelp(const QString& text);

// The help file's path: the working directory first, then the program's directory, then the
// program's ../share/qentro; empty when it is in none.
QString FindHelpFile();
// The same for the given working directory and program directory.
QString FindHelpFile(const QString& workingDir, const QString& programDir);

// Opens the help file's contents and index in the viewer (one viewer, raised when already open).
// When the file is nowhere, a warning owned by owner says so.
void ShowHelp(QWidget* owner);

// Receives the found file's path instead of the viewer (the lookup and the warning for a missing
// file are not replaced).
using HelpHook = std::function<void(QWidget* owner, const QString& path)>;
HelpHook ReplaceHelpHook(HelpHook hook);
using ScopedHelpHook = ScopedHook<HelpHook, &ReplaceHelpHook>;

}  // namespace qentro::platform
