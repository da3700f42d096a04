#include "ui/export.h"

#include <optional>

#include "platform/file_dialog.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/file_io.h"
#include "ui/file_error.h"
#include "ui/file_guard.h"

namespace qentro::ui {

namespace {

// The file's bytes: the byte-order mark, then the table's CSV text in UTF-8 (its cells are code
// page 936, as the model's text).
std::string CsvFileBytes(const std::vector<CsvRow>& table) {
  // Converted cell by cell, so that no byte outside code page 936 can join a cell to the comma or
  // quote beside it.
  std::vector<CsvRow> utf8;
  utf8.reserve(table.size());
  for (const CsvRow& row : table) {
    CsvRow cells;
    cells.reserve(row.size());
    for (const std::string& cell : row)
      cells.push_back(platform::ToQString(cell).toUtf8().toStdString());
    utf8.push_back(std::move(cells));
  }
  return "\xEF\xBB\xBF" + CsvText(utf8);
}

}  // namespace

bool ExportTable(QWidget* owner, const std::vector<CsvRow>& table,
                 const std::vector<std::string>& dataFiles) {
  // A data file is refused before the chooser asks about replacing it. (The sale log of a
  // portfolio that has never sold anything is made by its next save, which would append the
  // records to whatever file stood there: it counts before it is made.)
  const std::optional<QString> chosen = platform::ChooseCsvFile(owner, [&](const QString& path) {
    return !RefusedAsDataFile(owner, Writing::Table, path, dataFiles);
  });
  if (!chosen) return false;
  try {
    WriteFileReplacing(platform::PathFromQString(*chosen), CsvFileBytes(table));
  } catch (const FileError& error) {
    ReportFileError(owner, error);
    return false;
  }
  return true;
}

}  // namespace qentro::ui
