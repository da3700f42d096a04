/*
 * Keeps an exported table, a printed report or a saved portfolio from landing on one of the data
 * files the caller lists. The checks named Refused show a warning and return true when the write
 * must not go ahead, so a caller stops on true. WritePrintedFile runs its check itself and has the
 * opposite sense: true means written.
 */
#include "ui/file_guard.h"

#include <QDir>
#include <QFileInfo>
#include <string_view>

#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/save_as.h"
#include "ui/file_error.h"

namespace qentro::ui {

namespace {

QString Shown(const QString& path) {
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool IsDataFile(const std::string& path, const std::vector<std::string>& dataFiles) {
  for (const std::string& data : dataFiles)
    if (!data.empty() && SameFile(path, data)) return true;
  return false;
}

QString Warning(Writing what, const QString& path) {
  switch (what) {
    case Writing::Table:
      return QStringLiteral("不能把表格导出到数据文件%1！").arg(Shown(path));
    case Writing::Report:
      return QStringLiteral("不能把报表打印到数据文件%1！").arg(Shown(path));
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case Writing::Portfolio:
      break;
  }
  return QStringLiteral("不能把用户数据保存到数据文件%1！").arg(Shown(path));
}

}  // namespace

// Equal texts match at once; two spellings of a path match when WrittenFile gives the same result
// for both.
bool SameFile(const std::string& a, const std::string& b) {
  return a == b || WrittenFile(a) == WrittenFile(b);
}

bool RefusedAsDataFile(QWidget* owner, Writing what, const QString& path,
                       const std::vector<std::string>& dataFiles) {
  if (!IsDataFile(platform::PathFromQString(path), dataFiles)) return false;
  platform::Warning(owner, Warning(what, path));
  return true;
}

// A name that is its own log's name would have portfolio and log written to one file.
bool RefusedAsItsOwnLog(QWidget* owner, const std::string& file) {
  const std::string log = LogPathFor(file);
  if (!SameFile(log, file)) return false;
  platform::Warning(owner,
                    QStringLiteral("文件%1与它的交易记录同名，不能保存用户数据！请换用.usr扩展名。")
                        .arg(platform::PathToQString(file)));
  return true;
}

// The first refusal ends the checks, so at most one warning appears; for a companion it names the
// companion's path, not the chosen one.
bool RefusedAsPortfolioName(QWidget* owner, const QString& path,
                            const std::vector<std::string>& dataFiles) {
  const std::string file = platform::PathFromQString(path);
  if (RefusedAsDataFile(owner, Writing::Portfolio, path, dataFiles)) return true;
  // The sale log and the journal that go with the new name are written too.
  for (const std::string& companion : {LogPathFor(file), JournalFileFor(file)}) {
    if (RefusedAsDataFile(owner, Writing::Portfolio, platform::PathToQString(companion), dataFiles))
      return true;
  }
  return RefusedAsItsOwnLog(owner, file);
}

// Either false return comes after a message to the user.
bool WritePrintedFile(QWidget* owner, const QString& path, const QByteArray& bytes,
                      const std::vector<std::string>& dataFiles) {
  if (RefusedAsDataFile(owner, Writing::Report, path, dataFiles)) return false;
  try {
    // The explicit size keeps zero bytes in the document from cutting it short.
    WriteFileReplacing(platform::PathFromQString(path),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const FileError& error) {
    ReportFileError(owner, error);
    return false;
  }
  return true;
}

}  // namespace qentro::ui
