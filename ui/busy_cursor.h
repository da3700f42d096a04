#pragma once
// The busy cursor over the whole program while work the user waits for runs (reading or writing
// a large portfolio, building a large report, checking a password), put back however the work
// ends. Keep it to the work itself: a message box shown under it would show the busy cursor too.

#include <QCursor>
#include <QGuiApplication>

namespace qentro::ui {

class BusyCursor final {
 public:
  // WaitCursor while the program takes no input; BusyCursor while a window still repaints and
  // moves but its controls wait for the answer.
  explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace qentro::ui
