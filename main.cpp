#include "ui/Main.h"

#include "platform/application.h"
#include "platform/locale.h"
#include "ui/cost.h"
#include "ui/pictures.h"
#ifdef QENTRO_STARTUP_PROBE
#include "bench/startup_probe.h"
#endif

int main(int argc, char* argv[]) {
  qentro::platform::Application app(argc, argv);
  // Before the first window: widgets take the language they are made in.
  qentro::platform::UseChineseLanguage();
  qentro::ui::UseProgramPictures();
  TForm1 form;
  // Created after the main window: its creation loads Cost.cst, or writes the defaults, and
  // reports a file it cannot read or write.
  TFormCost cost(&form);
  form.SetFeeSettings(&cost);
#ifdef QENTRO_STARTUP_PROBE
  StartupProbe probe(&form);
#endif
  form.show();
  return app.exec();
}
