#include "ui/file_error.h"

#include <QDir>
#include <cerrno>

#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"

namespace qentro::ui {

namespace {

QString Step(FileError::Op op) {
  switch (op) {
    case FileError::Op::Open:
      return QStringLiteral("无法打开文件");
    case FileError::Op::Read:
      return QStringLiteral("无法读取文件");
    case FileError::Op::Create:
      return QStringLiteral("无法创建文件");
    case FileError::Op::Write:
      return QStringLiteral("无法写入文件");
    case FileError::Op::Replace:
      return QStringLiteral("无法替换文件");
    case FileError::Op::Delete:
      return QStringLiteral("无法删除文件");
  }
  return QStringLiteral("无法使用文件");
}

// A relative path (Cost.cst, the ".hst" of a user never saved) says nothing about where the file
// is; it is shown from the working directory, which is where the program looked for it. A working
// directory that has gone away has no path: the name is shown as the program used it.
QString ShownPath(const std::string& path) {
  const QString text = platform::PathToQString(path);
  if (!QDir::isRelativePath(text)) return text;
  const QString folder = QDir::currentPath();
  return folder.isEmpty() ? text : QDir(folder).absoluteFilePath(text);
}

}  // namespace

QString FileErrorReason(int code, const QString& systemText) {
  switch (code) {
    case FileError::kNotRegularFile:
      return QStringLiteral("不是普通文件");
    case ENOENT:
      return QStringLiteral("没有那个文件或文件夹");
    case EACCES:
    case EPERM:
      return QStringLiteral("权限不够");
    case EROFS:
      return QStringLiteral("只读文件系统");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("磁盘空间不足");
    case EISDIR:
      return QStringLiteral("是一个文件夹");
    case ENOTDIR:
      return QStringLiteral("路径中有一项不是文件夹");
    case EFBIG:
      return QStringLiteral("文件过大");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("打开的文件过多");
    case EIO:
      return QStringLiteral("输入/输出错误");
    case ENAMETOOLONG:
      return QStringLiteral("文件名过长");
    default:
      return systemText;
  }
}

QString FileErrorText(const FileError& error) {
  return Step(error.Operation()) + ShownPath(error.Path()) + QStringLiteral("：") +
         FileErrorReason(error.Code(), QString::fromLocal8Bit(error.Reason().c_str()));
}

void ReportFileError(QWidget* owner, const FileError& error) {
  platform::Error(owner, FileErrorText(error));
}

}  // namespace qentro::ui
