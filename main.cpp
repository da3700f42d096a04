#include "ui/Main.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/application.h"
#include "platform/command_line.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "storage/fee_settings_file.h"
#include "ui/cost.h"
#include "ui/fee_schedule.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

namespace {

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

// Gives the windows the program's icon once the main window has shown its first frame. A window
// made with the icon reads every size of it and hands them all to the window system, which would
// delay that frame by a sixth; the title bar and the task bar take the icon a moment later. A
// window that does not paint soon (started minimised) takes it all the same.
class IconAfterFirstFrame final : public QObject {
 public:
  IconAfterFirstFrame(QWidget* window, QIcon icon) : QObject(window), icon_(std::move(icon)) {
    window->installEventFilter(this);
    QTimer::singleShot(500, this, &IconAfterFirstFrame::Give);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Once this paint is on the screen.
      QTimer::singleShot(0, this, &IconAfterFirstFrame::Give);
    }
    return false;
  }

 private:
  void Give() {
    if (given_) return;
    given_ = true;
    QApplication::setWindowIcon(icon_);
  }

  QIcon icon_;
  bool given_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  qentro::platform::Application app(argc, argv);
  qentro::platform::UseDesktopIdentity();
  // Before the first window: widgets take the language they are made in.
  qentro::platform::UseChineseLanguage();
  // The arguments as the system gave them, not QCoreApplication::arguments(): a file name that
  // is no valid text would come back from that with replacement characters and name no file.
  // Qt has taken its own options out of argv by now.
  QByteArrayList arguments;
  for (int i = 0; i < argc; ++i) arguments << QByteArray(argv[i]);
  const qentro::platform::CommandLine line = qentro::platform::ReadCommandLine(arguments);
  if (!line.run) return Finish(line);
  qentro::ui::UseProgramPictures();
  const QIcon icon = QApplication::windowIcon();
  QApplication::setWindowIcon(QIcon());
  // Each edit box lays its empty text out once in the application's font before it takes its
  // window's. With the windows' own font in that place while the main window is made, no face is
  // looked up for that alone.
  const QFont standardFont = QApplication::font();
  QApplication::setFont(qentro::ui::SystemFont(12));
  // The fee schedule in force for the whole run, which the fee settings window edits; it outlives
  // both windows.
  qentro::ui::FeeSchedule fees(CostFileFor(line));
  TForm1 form;
  QApplication::setFont(standardFont);
  new IconAfterFirstFrame(&form, icon);
  // Created after the main window: its creation loads Cost.cst into the schedule, or writes the
  // defaults, and reports a file it cannot read or write.
  TFormCost cost(&form, fees);
  form.SetFeeSettings(&cost);
  form.show();
  // A file given on the command line opens as Select user opens it, over the shown window.
  if (!line.file.empty())
    QTimer::singleShot(0, &form, [&form, file = line.file] { form.Session().OpenGiven(file); });
  return app.exec();
}
