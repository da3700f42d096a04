#include "ui/Main.h"

#include <QApplication>
#include <exception>

#include "platform/locale.h"
#include "platform/message_box.h"
#include "ui/cost.h"
#include "ui/pictures.h"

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

}  // namespace

int main(int argc, char* argv[]) {
  Application app(argc, argv);
  // Before the first window: widgets take the language they are made in.
  qentro::platform::UseChineseLanguage();
  qentro::ui::UseProgramPictures();
  TForm1 form;
  // Created after the main window: its creation loads Cost.cst, or writes the defaults, and
  // reports a file it cannot read or write.
  TFormCost cost(&form);
  form.SetFeeSettings(&cost);
  form.show();
  return app.exec();
}
