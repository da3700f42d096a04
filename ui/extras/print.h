#pragma once
// The report on paper or in a PDF file: the title line, then the column header above as many rows
// as the page holds, page after page, in the report's fixed-column font.

#include "ui/extras.h"

namespace qentro::ui::extras {

PrintOutcome PrintReport(QWidget* owner, const PrintedReport& report, const PrintTarget& target,
                         QString& error);

}  // namespace qentro::ui::extras
