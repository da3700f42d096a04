// Shows the program's save or open chooser for user files, in the program's language, for looking
// at it on a real display: file_chooser save|open. The chosen path is printed.

#include <QApplication>
#include <cstdio>
#include <optional>

#include "platform/file_dialog.h"
#include "platform/locale.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qentro::platform::UseChineseLanguage();
  const bool open = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("open");
  const std::optional<QString> chosen =
      open ? qentro::platform::ChooseOpenFile(nullptr) : qentro::platform::ChooseSaveFile(nullptr);
  std::printf("%s\n", chosen ? qPrintable(*chosen) : "(cancelled)");
  return 0;
}
