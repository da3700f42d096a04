#include "platform/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace qentro::platform {

void UseDesktopIdentity() {
  QCoreApplication::setApplicationName(kDesktopId);
  QGuiApplication::setDesktopFileName(kDesktopId);
}

namespace {

CommandLine Stop(int exitCode, const QString& message) {
  CommandLine line;
  line.run = false;
  line.exitCode = exitCode;
  line.message = message;
  return line;
}

CommandLine Wrong(const QString& what) {
  return Stop(kUsageExitCode, QStringLiteral("qentro: %1\n用法：qentro [--desktop] [用户文件.usr]\n"
                                             "选项说明见 qentro --help。\n")
                                  .arg(what));
}

// The file as the open chooser would give it: absolute, in the working directory of now.
QString AbsoluteFile(const QString& argument) {
  if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    const QUrl url(argument);
    if (url.isLocalFile()) return QFileInfo(url.toLocalFile()).absoluteFilePath();
  }
  return QFileInfo(argument).absoluteFilePath();
}

}  // namespace

CommandLine ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Qentro：沪深股市个人股票投资的账本。"));
  const QCommandLineOption desktop(
      QStringLiteral("desktop"),
      QStringLiteral("由桌面菜单或文件管理器启动：交易费用设置文件 Cost.cst 保存在用户的数据文件夹"
                     "（通常为 ~/.local/share/%1）中，而不是当前文件夹中。")
          .arg(kDesktopId));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("显示本说明。"));
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("显示版本。"));
  parser.addOption(desktop);
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("用户文件"),
                               QStringLiteral("启动后打开的用户文件（*.usr），随后询问密码。"),
                               QStringLiteral("[用户文件.usr]"));

  if (!parser.parse(arguments)) return Wrong(parser.errorText());
  if (parser.isSet(help)) return Stop(0, parser.helpText());
  if (parser.isSet(version)) return Stop(0, kVersionText + QLatin1Char('\n'));

  QStringList files = parser.positionalArguments();
  // An empty argument names no file (a launcher that expanded an empty field code).
  files.removeAll(QString());
  if (files.size() > 1)
    return Wrong(QStringLiteral("一次只能打开一个用户文件，给出了 %1 个。").arg(files.size()));

  CommandLine line;
  line.desktop = parser.isSet(desktop);
  if (!files.isEmpty()) line.file = AbsoluteFile(files.front());
  return line;
}

QString DesktopDataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return folder;
}

}  // namespace qentro::platform
