#include "ui/export.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/value_stream.h"
#include "ui/file_error.h"

namespace qentro::ui {

namespace {

// The same file, whichever name or link leads to it; for a file not yet made, the same name. (The
// sale log of a portfolio that has never sold anything is made by its next save, which would
// append the records to whatever file stood there.)
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (first.exists() && second.exists())
    return first.canonicalFilePath() == second.canonicalFilePath();
  return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

}  // namespace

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

bool ExportTable(QWidget* owner, const std::vector<CsvRow>& table,
                 const std::vector<std::string>& dataFiles) {
  const std::optional<QString> chosen = platform::ChooseCsvFile(owner);
  if (!chosen) return false;
  for (const std::string& data : dataFiles) {
    if (!data.empty() && SameFile(*chosen, platform::PathToQString(data))) {
      platform::Warning(owner, QStringLiteral("不能把表格导出到数据文件") +
                                   QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath()) +
                                   QStringLiteral("！"));
      return false;
    }
  }
  try {
    WriteFileReplacing(platform::PathFromQString(*chosen), CsvFileBytes(table));
  } catch (const FileError& error) {
    ReportFileError(owner, error);
    return false;
  }
  return true;
}

}  // namespace qentro::ui
