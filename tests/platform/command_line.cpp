// The program's command line: the portfolio to open, --desktop, help and version, and what is
// refused; and the user's data folder the desktop's start keeps the fee settings in.

#include "platform/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace qentro::platform;

namespace {

// The program's arguments as the system gives them: the program first, then these.
QByteArrayList Arguments(const QStringList& after) {
  QByteArrayList arguments{"qentro"};
  for (const QString& argument : after) arguments << QFile::encodeName(argument);
  return arguments;
}

QString FileText(const CommandLine& line) {
  return QFile::decodeName(QByteArray::fromStdString(line.file));
}

// The working directory as the file system names it, links followed.
QString WorkingDirectory() { return QDir::current().canonicalPath(); }

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir work_;
  QString previousDir_;
  QByteArray previousDataHome_;

 private slots:
  void init() {
    QVERIFY(work_.isValid());
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work_.path()));
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
  }
  void cleanup() {
    QDir::setCurrent(previousDir_);
    if (previousDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", previousDataHome_);
  }

  void readsWhatToDo_data() {
    QTest::addColumn<QStringList>("arguments");  // after the program's own name
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("file");  // "@" stands for the working directory
    QTest::newRow("nothing") << QStringList() << false << "";
    QTest::newRow("from the desktop's menu") << QStringList{"--desktop"} << true << "";
    QTest::newRow("a file in the working directory")
        << QStringList{"zhang.usr"} << false << "@/zhang.usr";
    QTest::newRow("a relative path, cleaned")
        << QStringList{"./sub/../li si.usr"} << false << "@/li si.usr";
    QTest::newRow("an absolute path") << QStringList{QStringLiteral("/srv/账本/张三.usr")} << false
                                      << QStringLiteral("/srv/账本/张三.usr");
    QTest::newRow("from the file manager")
        << QStringList{"--desktop", QStringLiteral("/srv/张三.usr")} << true
        << QStringLiteral("/srv/张三.usr");
    QTest::newRow("option after the file")
        << QStringList{"a.usr", "--desktop"} << true << "@/a.usr";
    QTest::newRow("a file: URL") << QStringList{"file:///srv/%E5%BC%A0%E4%B8%89%20x.usr"} << false
                                 << QStringLiteral("/srv/张三 x.usr");
    QTest::newRow("a file named like an option, after --")
        << QStringList{"--", "-x.usr"} << false << "@/-x.usr";
    QTest::newRow("an empty field code names no file")
        << QStringList{"--desktop", ""} << true << "";
  }
  void readsWhatToDo() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, desktop);
    QFETCH(QString, file);
    const CommandLine line = ReadCommandLine(Arguments(arguments));
    QVERIFY2(line.run, qPrintable(line.message));
    QCOMPARE(line.exitCode, 0);
    QCOMPARE(line.desktop, desktop);
    QCOMPARE(FileText(line), file.replace(QLatin1Char('@'), WorkingDirectory()));
  }

  // The file's name as the file system holds it: bytes that are no valid text come through as
  // they are, whether typed as a name or escaped in a file: URL, and wherever the options stand.
  void takesTheFileNameAsBytes_data() {
    QTest::addColumn<QByteArrayList>("arguments");  // after the program's own name
    QTest::addColumn<QByteArray>("file");           // "@" stands for the working directory
    QTest::newRow("no UTF-8") << QByteArrayList{"bad\xff\xfename.usr"}
                              << QByteArray("@/bad\xff\xfename.usr");
    QTest::newRow("code page 936") << QByteArrayList{"--desktop", "\xd5\xc5\xc8\xfd.usr"}
                                   << QByteArray("@/\xd5\xc5\xc8\xfd.usr");
    QTest::newRow("after --, looking like an option")
        << QByteArrayList{"--", "-\xff.usr"} << QByteArray("@/-\xff.usr");
    QTest::newRow("escaped in a file: URL") << QByteArrayList{"file:///srv/bad%FF%FEname.usr"}
                                            << QByteArray("/srv/bad\xff\xfename.usr");
    QTest::newRow("absolute") << QByteArrayList{"/srv/\xff.usr", "--desktop"}
                              << QByteArray("/srv/\xff.usr");
  }
  void takesTheFileNameAsBytes() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, file);
    const CommandLine line = ReadCommandLine(QByteArrayList{"qentro"} + arguments);
    QVERIFY2(line.run, qPrintable(line.message));
    QCOMPARE(QByteArray::fromStdString(line.file),
             file.replace("@", QFile::encodeName(WorkingDirectory())));
  }

  // Two names that read as the same text are still two files.
  void twoFilesThatReadAlikeAreTwo() {
    const CommandLine line = ReadCommandLine({"qentro", "\xff.usr", "\xfe.usr"});
    QVERIFY(!line.run);
    QCOMPARE(line.exitCode, 2);
  }

  // The file the name leads to as the file system follows it: ".." after a link to a folder goes
  // on from the folder the link leads into.
  void followsLinksAsTheFileSystemDoes() {
    QVERIFY(QDir().mkpath(QStringLiteral("a/b")));
    QVERIFY(QFile::link(QStringLiteral("a/b"), QStringLiteral("ls")));
    const CommandLine line = ReadCommandLine({"qentro", "ls/../p.usr"});
    QCOMPARE(FileText(line), WorkingDirectory() + QStringLiteral("/a/p.usr"));
  }

  // The file is taken from the working directory of the moment the program starts, so that
  // nothing done later can move it.
  void aRelativeFileIsFixedAtOnce() {
    const QString folder = WorkingDirectory();
    const CommandLine line = ReadCommandLine({"qentro", "a.usr"});
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(FileText(line), QDir(folder).filePath(QStringLiteral("a.usr")));
    QVERIFY(QFileInfo(FileText(line)).isAbsolute());
  }

  void refusesWhatItCannotFollow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
    QTest::newRow("unknown short option") << QStringList{"-x", "a.usr"} << "x";
    QTest::newRow("--desktop takes no value") << QStringList{"--desktop=yes"} << "desktop";
    QTest::newRow("two files") << QStringList{"a.usr", "b.usr"}
                               << QStringLiteral("一次只能打开一个用户文件");
  }
  void refusesWhatItCannotFollow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const CommandLine line = ReadCommandLine(Arguments(arguments));
    QVERIFY(!line.run);
    QCOMPARE(line.exitCode, 2);
    QVERIFY2(line.message.contains(says), qPrintable(line.message));
    // Says how it is used, for the terminal it was typed in.
    QVERIFY2(line.message.contains(QStringLiteral("qentro [--desktop]")), qPrintable(line.message));
    QVERIFY(line.message.endsWith(QLatin1Char('\n')));
    QVERIFY(!line.desktop);
    QVERIFY(line.file.empty());
  }

  void helpAndVersion_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("shows");
    QTest::newRow("--help") << "--help" << QStringList{"--desktop", "--version", "Cost.cst"};
    QTest::newRow("-h") << "-h" << QStringList{"--desktop", QStringLiteral("用户文件")};
    QTest::newRow("--version") << "--version" << QStringList{"Qentro 1.5\n"};
    QTest::newRow("-v") << "-v" << QStringList{"Qentro 1.5\n"};
  }
  void helpAndVersion() {
    QFETCH(QString, option);
    QFETCH(QStringList, shows);
    // Also with a file: nothing is opened.
    const CommandLine line = ReadCommandLine(Arguments({option, QStringLiteral("a.usr")}));
    QVERIFY(!line.run);
    QCOMPARE(line.exitCode, 0);
    for (const QString& text : shows)
      QVERIFY2(line.message.contains(text), qPrintable(line.message));
  }

  // Where the fee settings live when the desktop starts the program: the desktop's rules for
  // per-user data, under the program's desktop name, made when missing (parents and all).
  void desktopDataFolder() {
    UseDesktopIdentity();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("org.qentro.Qentro"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.qentro.Qentro"));

    const QString home = work_.filePath(QStringLiteral("new/data"));
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    const QString folder = DesktopDataFolder();
    QCOMPARE(folder, home + QStringLiteral("/org.qentro.Qentro"));
    QVERIFY(QFileInfo(folder).isDir());
    // A second start finds it as it is.
    QCOMPARE(DesktopDataFolder(), folder);
    QVERIFY(QDir(folder).isEmpty());
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line.moc"
