#pragma once
// How every window tells the user about a file it could not use: an error box "错误" owned by the
// window, saying what could not be done, with which file (by its absolute path) and why, in
// Chinese: "无法写入文件/home/zhang/zhang.usr：磁盘空间不足".

#include <QString>

class QWidget;

namespace qentro {
class FileError;
}

namespace qentro::ui {

// The reason for a system error number (or FileError::kNotRegularFile) in Chinese; systemText,
// the system's own words, for a number without a Chinese text here.
QString FileErrorReason(int code, const QString& systemText);

// "无法打开文件" (or 读取, 创建, 写入, 替换, 删除), the absolute path, "：" and the reason.
QString FileErrorText(const FileError& error);

void ReportFileError(QWidget* owner, const FileError& error);

}  // namespace qentro::ui
