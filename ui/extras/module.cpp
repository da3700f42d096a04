// The module's one entry: the program asks for the interface of its own version.

#include "ui/extras.h"
#include "ui/extras/charts.h"
#include "ui/extras/print.h"

namespace qentro::ui::extras {

namespace {

class ExtrasModule final : public Module {
 public:
  void DrawCharts(QWidget& host, const ChartFigures& figures, const ChartLook& look) override {
    extras::DrawHoldingCharts(host, figures, look);
  }
  PrintOutcome Print(QWidget* owner, const PrintedReport& report, const PrintTarget& target,
                     QString& error) override {
    return PrintReport(owner, report, target, error);
  }
};

}  // namespace

}  // namespace qentro::ui::extras

extern "C" Q_DECL_EXPORT qentro::ui::extras::Module* qentro_extras_module(int version) {
  static qentro::ui::extras::ExtrasModule module;
  return version == qentro::ui::extras::kInterfaceVersion ? &module : nullptr;
}
