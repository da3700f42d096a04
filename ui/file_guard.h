#pragma once
// Where the program may write. The files of the user's data (the open portfolio's user file and
// sale log, and the fee settings file) are never written over by anything else: an exported
// table, a printed report, another portfolio saved under a new name. One check serves all three,
// and it compares the files that writing would replace, not their names: a link, a folder reached
// through a link, "." and ".." lead to the same file as its own name does.

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace qentro::ui {

// What would be written.
enum class Writing {
  Table,      // an exported table
  Report,     // a printed report
  Portfolio,  // a portfolio under a new name
};

// Whether a and b (paths in the system's encoding) name the same file: the same text, or the
// same file that writing to either would replace (WrittenFile).
bool SameFile(const std::string& a, const std::string& b);

// True, after the warning "不能把…到数据文件<path>！" owned by owner, when writing what to path
// would write over one of dataFiles (paths in the system's encoding; empty ones name nothing).
bool RefusedAsDataFile(QWidget* owner, Writing what, const QString& path,
                       const std::vector<std::string>& dataFiles);

// True, after the warning "文件<file>与它的交易记录同名，不能保存用户数据！请换用.usr扩展名。",
// when the user file at file (system encoding) would also be its own sale log: a save would write
// the log and then the portfolio over it, and the records would be lost.
bool RefusedAsItsOwnLog(QWidget* owner, const std::string& file);

// A name to save the open portfolio under that is not its own file: refused, with the warning,
// when it is its own sale log, or when its user file, its sale log or its journal would write over
// one of dataFiles. Checked before anything is asked about the name.
bool RefusedAsPortfolioName(QWidget* owner, const QString& path,
                            const std::vector<std::string>& dataFiles);

// A printed report's file: refused as RefusedAsDataFile refuses it, else written in place of
// whatever the name held, safely (a failed write leaves the old file whole). Reports whatever goes
// wrong in the form of every file error; true when the file was written.
bool WritePrintedFile(QWidget* owner, const QString& path, const QByteArray& bytes,
                      const std::vector<std::string>& dataFiles);

}  // namespace qentro::ui
