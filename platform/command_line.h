#pragma once
// What the program is told when it starts, and who it is on the desktop.
//
// The program takes one portfolio file to open, and --desktop, with which the desktop's menu
// entry and file manager start it. Started from a menu, the working directory is whatever the
// desktop chose (mostly the home folder), so under --desktop the fee settings file lives in the
// user's data folder instead. Without it the fee settings file stays in the working directory.

#include <QByteArrayList>
#include <QString>
#include <string>

namespace qentro::platform {

// The program's name on the desktop: its desktop entry, icon, metainfo and MIME package, and the
// name of its data folder.
inline const QString kDesktopId = QStringLiteral("org.qentro.Qentro");
// What --version prints: the program as its main window's title names it.
inline const QString kVersionText = QStringLiteral("Qentro 1.5");

// Gives the application its desktop identity: the desktop entry it belongs to (task bars and
// docks find its icon and group its windows by it) and the application name, which names its
// data folder. Sets no display name: under X, Qt would add it to every window title. Call it
// after the application object is made, before anything reads the data folder.
void UseDesktopIdentity();

struct CommandLine {
  bool run = true;   // false: print message and end with exitCode
  int exitCode = 0;  // 0 after --help and --version, 2 after a command line that is wrong
  QString message;   // for standard output when exitCode is 0, for standard error otherwise
  bool desktop = false;
  // The portfolio to open, as ResolvedPath gives it: absolute, in the file system's own bytes
  // (a name that is no valid text in the system's encoding included); empty: none.
  std::string file;
};

// Exit code of a command line that cannot be followed (an unknown option, more than one file).
inline constexpr int kUsageExitCode = 2;

// Reads the program's arguments as the system gave them, bytes and all, the first being the
// program itself (the application object has taken out Qt's own options by then: its argv). A
// relative file name is made absolute against the working directory at once; a file: URL stands
// for its local file.
CommandLine ReadCommandLine(const QByteArrayList& arguments);

// The folder of the program's files for this user under --desktop, by the desktop's rules
// ($XDG_DATA_HOME/org.qentro.Qentro, normally ~/.local/share/org.qentro.Qentro), made when it is
// missing. Whether that worked shows when a file is written there, with the path and the reason.
QString DesktopDataFolder();

}  // namespace qentro::platform
