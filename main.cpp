#include "ui/Main.h"

#include <QApplication>

#include "ui/cost.h"
#ifdef QENTRO_STARTUP_PROBE
#include "bench/startup_probe.h"
#endif

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TForm1 form;
  // Created after the main window: its creation loads Cost.cst, or writes the defaults.
  TFormCost cost(&form);
  form.SetFeeSettings(&cost);
#ifdef QENTRO_STARTUP_PROBE
  StartupProbe probe(&form);
#endif
  form.show();
  return app.exec();
}
