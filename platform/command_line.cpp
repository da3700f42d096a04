#include "platform/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include "platform/file_path.h"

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

// The file an argument names, as the file system's bytes. A file: URL stands for its local file;
// its escapes are bytes too, so that a name that is no valid text survives in a URL as well.
std::string FileOf(const QByteArray& argument) {
  if (argument.left(5).toLower() == "file:") {
    const QUrl url = QUrl::fromEncoded(argument);
    if (url.isLocalFile()) {
      QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
      const QString host = url.host();
      if (!host.isEmpty() && host != QLatin1String("localhost"))
        path.prepend("//" + QFile::encodeName(host));
      return ResolvedPath(path.toStdString());
    }
  }
  return ResolvedPath(argument.toStdString());
}

}  // namespace

CommandLine ReadCommandLine(const QByteArrayList& arguments) {
  // The parser reads text. A name that is no valid text turns into text with replacement
  // characters, which no longer names the file; the file's bytes are taken from the argument
  // that gave it.
  QStringList texts;
  texts.reserve(arguments.size());
  for (const QByteArray& argument : arguments) texts << QFile::decodeName(argument);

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

  if (!parser.parse(texts)) return Wrong(parser.errorText());
  if (parser.isSet(help)) return Stop(0, parser.helpText());
  if (parser.isSet(version)) return Stop(0, kVersionText + QLatin1Char('\n'));

  QStringList files = parser.positionalArguments();
  // An empty argument names no file (a launcher that expanded an empty field code).
  files.removeAll(QString());
  if (files.size() > 1)
    return Wrong(QStringLiteral("一次只能打开一个用户文件，给出了 %1 个。").arg(files.size()));

  CommandLine line;
  line.desktop = parser.isSet(desktop);
  // Options are ASCII and the one file is the only positional argument, so the first argument
  // that reads as the file is the file (a text with replacement characters comes from no option).
  if (!files.isEmpty()) line.file = FileOf(arguments.at(texts.indexOf(files.front(), 1)));
  return line;
}

QString DesktopDataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return folder;
}

}  // namespace qentro::platform
