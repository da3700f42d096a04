#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/message_box.h"
#include "platform/modal.h"

namespace qentro::platform {

namespace {

FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

std::optional<QString> RunRealDialog(const FileDialogRequest& request) {
  QFileDialog dialog(request.owner);
  // Qt's own chooser, in the program's language on every desktop; a desktop's chooser would speak
  // the desktop's language, or half of it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (request.kind == FileDialogKind::Open || request.kind == FileDialogKind::OpenTable) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist is the command's to report, not the chooser's.
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  dialog.setNameFilters(request.filter.split(QStringLiteral(";;")));
  dialog.setDefaultSuffix(request.defaultSuffix);
  // A native chooser asks about the name as typed, before the extension is added, and so can
  // let an existing "zhang.usr" be replaced unasked; the question is ours (Choose).
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (ShowModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  return files.first();
}

// A file there that a save would replace, or a link (one that leads nowhere is replaced itself); a
// folder of that name is nothing to replace: the save reports that it cannot write there.
bool Replaceable(const QString& path) {
  const QFileInfo info(path);
  return (info.exists() || info.isSymLink()) && !info.isDir();
}

// Asked under the name the file will really have, with its extension; No goes back to the
// chooser, as a chooser's own question would.
bool MayReplace(QWidget* owner, const QString& path, const ReplacedLogFor& logFor) {
  const QString log = logFor ? logFor(path) : QString();
  const bool file = Replaceable(path);
  const bool withLog = !log.isEmpty() && Replaceable(log);
  if (!file && !withLog) return true;
  const QString text =
      file ? QDir::toNativeSeparators(path) +
                 (withLog ? QStringLiteral("已存在。\n要替换它及其交易记录吗？")
                          : QStringLiteral("已存在。\n要替换它吗？"))
           : QDir::toNativeSeparators(log) + QStringLiteral("已存在。\n要替换它吗？");
  return Question(owner, text) == Answer::Yes;
}

std::optional<QString> Choose(QWidget* owner, FileDialogKind kind,
                              const ReplacedLogFor& logFor = {}, const ChoiceCheck& check = {}) {
  const bool csv = kind == FileDialogKind::SaveCsv;
  const bool table = kind == FileDialogKind::OpenTable;
  const FileDialogRequest request{owner, kind,
                                  QtFilter(table ? kTableFileFilter
                                           : csv ? kCsvFileFilter
                                                 : kUserFileFilter),
                                  table ? QString()
                                  : csv ? kCsvFileExtension
                                        : kUserFileExtension};
  for (;;) {
    const std::optional<QString> path = Hook() ? Hook()(request) : RunRealDialog(request);
    if (!path || path->isEmpty()) return std::nullopt;
    QString chosen = WithDefaultSuffix(*path, request.defaultSuffix);
    if (kind == FileDialogKind::Open || table) return chosen;
    if (check && !check(chosen)) return std::nullopt;
    if (MayReplace(owner, chosen, logFor)) return chosen;
  }
}

}  // namespace

std::optional<QString> ChooseOpenFile(QWidget* owner) {
  return Choose(owner, FileDialogKind::Open);
}

std::optional<QString> ChooseTableFile(QWidget* owner) {
  return Choose(owner, FileDialogKind::OpenTable);
}

std::optional<QString> ChooseSaveFile(QWidget* owner) {
  return Choose(owner, FileDialogKind::Save);
}

std::optional<QString> ChooseSaveFile(QWidget* owner, const ReplacedLogFor& logFor,
                                      const ChoiceCheck& check) {
  return Choose(owner, FileDialogKind::Save, logFor, check);
}

std::optional<QString> ChooseCsvFile(QWidget* owner, const ChoiceCheck& check) {
  return Choose(owner, FileDialogKind::SaveCsv, {}, check);
}

QString QtFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList descriptions;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts.at(i);
    // Qt takes the patterns from the parentheses that end a description.
    if (!description.endsWith(QLatin1Char(')')) && i + 1 < parts.size())
      description += QLatin1Char('(') + parts.at(i + 1) + QLatin1Char(')');
    descriptions << description;
  }
  return descriptions.join(QStringLiteral(";;"));
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (suffix.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  if (QFileInfo(path).fileName().contains(QLatin1Char('.'))) return path;
  return path + QLatin1Char('.') + suffix;
}

FileDialogHook ReplaceFileDialogHook(FileDialogHook hook) {
  FileDialogHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace qentro::platform
