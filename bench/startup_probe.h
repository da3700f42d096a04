#pragma once
// Start-up probe of the start-up benchmark: when the watched window paints for the first time it
// prints the wall-clock time (nanoseconds since the epoch) on standard output and ends the event
// loop. The benchmark script takes the time just before it starts the process, so the difference
// is process start to window shown, loader and library set-up included.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

class StartupProbe final : public QObject {
 public:
  explicit StartupProbe(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      done_ = true;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::printf("shown_ns %lld\n",
                  static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fflush(stdout);
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};
