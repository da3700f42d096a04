#pragma once
// The holdings chart: a pie of what each holding would bring if sold now, with the cash beside
// them, and a bar of each holding's profit or loss.

#include "ui/extras.h"

namespace qentro::ui::extras {

void DrawHoldingCharts(QWidget& host, const ChartFigures& figures, const ChartLook& look);

}  // namespace qentro::ui::extras
