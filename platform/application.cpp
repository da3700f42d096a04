/*
 * Wraps Qt's event delivery in a catch, so that an exception from a handler ends here with an
 * error box and does not unwind into Qt's event loop.
 */
#include "platform/application.h"

#include <exception>

#include "platform/message_box.h"
#include "platform/text.h"

namespace qentro::platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Error(activeWindow(), ErrorText(error));
  }
  return false;
}

}  // namespace qentro::platform
