#include "ui/Main.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/command_line.h"
#include "platform/locale.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/fee_settings_file.h"
#include "ui/cost.h"
#include "ui/pictures.h"
#ifdef QENTRO_STARTUP_PROBE
#include "bench/startup_probe.h"
#endif

namespace {

// An error that no handler caught ends the command that raised it and is reported in an error
// box; the program, and the user's unsaved portfolio, go on.
class Application final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      qentro::platform::Error(activeWindow(), QString::fromLocal8Bit(error.what()));
    }
    return false;
  }
};

// The fee settings file: by its bare name in the working directory, or, when the desktop started
// the program, in the user's data folder, which does not depend on where the desktop started it.
std::string CostFileFor(const qentro::platform::CommandLine& line) {
  if (!line.desktop) return qentro::kCostFileName;
  const QDir folder(qentro::platform::DesktopDataFolder());
  return qentro::platform::PathFromQString(
      folder.filePath(QString::fromLatin1(qentro::kCostFileName)));
}

// Help, the version, or why the command line cannot be followed.
int Finish(const qentro::platform::CommandLine& line) {
  std::fputs(line.message.toLocal8Bit().constData(), line.exitCode == 0 ? stdout : stderr);
  return line.exitCode;
}

}  // namespace

int main(int argc, char* argv[]) {
  Application app(argc, argv);
  qentro::platform::UseDesktopIdentity();
  // Before the first window: widgets take the language they are made in.
  qentro::platform::UseChineseLanguage();
  const qentro::platform::CommandLine line =
      qentro::platform::ReadCommandLine(QCoreApplication::arguments());
  if (!line.run) return Finish(line);
  qentro::ui::UseProgramPictures();
  TForm1 form;
  // Created after the main window: its creation loads Cost.cst, or writes the defaults, and
  // reports a file it cannot read or write.
  TFormCost cost(&form, CostFileFor(line));
  form.SetFeeSettings(&cost);
#ifdef QENTRO_STARTUP_PROBE
  StartupProbe probe(&form);
#endif
  form.show();
  // A file given on the command line opens as Select user opens it, over the shown window.
  if (!line.file.isEmpty())
    QTimer::singleShot(0, &form, [&form, file = line.file] { form.OpenGivenFile(file); });
  return app.exec();
}
