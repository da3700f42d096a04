#pragma once
// Tables exported for spreadsheets: CSV files in UTF-8 that begin with a byte-order mark, so that
// spreadsheet programs read the Chinese as Chinese and not in the desktop's own code page.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/csv.h"

class QWidget;

namespace qentro::ui {

// Asks for a file name in the CSV chooser and writes the table there, replacing an existing file
// safely: a failed write leaves it whole. The files in dataFiles (paths in the system's
// encoding) hold the user's data and are never written over: choosing one is refused with a
// warning, before the chooser asks about replacing it (RefusedAsDataFile). Reports whatever goes
// wrong; true when the file was written.
bool ExportTable(QWidget* owner, const std::vector<CsvRow>& table,
                 const std::vector<std::string>& dataFiles);

}  // namespace qentro::ui
