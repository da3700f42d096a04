// The floor of the start-up benchmark: the least a Qt Widgets program does to show one window.
#include <QApplication>
#include <QWidget>

#include "bench/startup_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(458, 311);
  StartupProbe probe(&window);
  window.show();
  return app.exec();
}
