#pragma once
// The program's application object.

#include <QApplication>

namespace qentro::platform {

// An error that no handler caught ends the command that raised it and is reported in an error box
// owned by the active window, its text decoded as ErrorText decodes it; the program, and the
// user's unsaved portfolio, go on.
class Application final : public QApplication {
 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qentro::platform
