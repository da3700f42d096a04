#pragma once
// The open and save choosers for user files: filter "用户文件(*.usr)|*.usr|所有文件(*.*)|*.*",
// default extension ".usr"; and the save chooser for exported tables: filter "CSV 文件(*.csv)",
// default extension ".csv". The open chooser accepts the name of a file that does not exist (the
// command checks that itself). Before a save replaces an existing file (or a link, also one that
// leads nowhere) the user is asked, in a Yes/No question owned by the chooser's owner, under the
// name with its extension; No shows the chooser again. A save that also replaces the file's sale
// log asks about the pair. A name the command refuses is refused before anything is asked.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/hook.h"

namespace qentro::platform {

// The chooser filter as the program states it: description and pattern, pairs joined by "|".
inline const QString kUserFileFilter = QStringLiteral("用户文件(*.usr)|*.usr|所有文件(*.*)|*.*");
inline const QString kUserFileExtension = QStringLiteral("usr");
inline const QString kCsvFileFilter = QStringLiteral("CSV 文件(*.csv)|*.csv");
inline const QString kCsvFileExtension = QStringLiteral("csv");
// Brokers' statements and price lists, as their programs export them.
inline const QString kTableFileFilter =
    QStringLiteral("交割单和行情文件(*.txt *.csv *.xls)|*.txt;*.csv;*.xls|所有文件(*.*)|*.*");

enum class FileDialogKind {
  Open,       // a user file
  Save,       // a user file
  SaveCsv,    // an exported table
  OpenTable,  // a broker's statement or a list of prices
};

struct FileDialogRequest {
  QPointer<QWidget> owner;
  FileDialogKind kind = FileDialogKind::Open;
  QString filter;         // Qt's form: "用户文件(*.usr);;所有文件(*.*)"
  QString defaultSuffix;  // without the point
};

// Looks at a chosen path (with its extension) before anything is asked about it: false refuses it,
// after telling the user why, and the chooser then gives nothing.
using ChoiceCheck = std::function<bool(const QString& path)>;

// The chosen path, or nothing when the user cancelled. A name typed without an extension gets
// ".usr".
std::optional<QString> ChooseOpenFile(QWidget* owner);
std::optional<QString> ChooseSaveFile(QWidget* owner);
// The chosen statement or price list, as it was typed or picked (no extension is added).
std::optional<QString> ChooseTableFile(QWidget* owner);
// The chosen path for an exported table; a name typed without an extension gets ".csv".
std::optional<QString> ChooseCsvFile(QWidget* owner, const ChoiceCheck& check = {});

// The sale log that saving under a path replaces too; empty when the save leaves the log there
// alone.
using ReplacedLogFor = std::function<QString(const QString& path)>;
// As ChooseSaveFile, asking "<file>已存在。\n要替换它及其交易记录吗？" when the chosen file and its
// log both exist, and about the log alone ("<log>已存在。\n要替换它吗？") when only the log does.
// No logFor: only the file is asked about.
std::optional<QString> ChooseSaveFile(QWidget* owner, const ReplacedLogFor& logFor,
                                      const ChoiceCheck& check = {});

// "desc|pattern|desc|pattern" to Qt's "desc;;desc" (Qt reads the patterns from the descriptions).
QString QtFilter(const QString& pipeFilter);
// path with "." + suffix appended when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

// Receives the request instead of a real chooser and returns what the user picked or typed (the
// default extension is applied to it as to a real chooser's answer), or nothing for Cancel.
using FileDialogHook = std::function<std::optional<QString>(const FileDialogRequest&)>;
FileDialogHook ReplaceFileDialogHook(FileDialogHook hook);
using ScopedFileDialogHook = ScopedHook<FileDialogHook, &ReplaceFileDialogHook>;

}  // namespace qentro::platform
