// How every window reports a file it could not use: the step, the absolute path and the reason in
// Chinese, in an error box owned by the window.

#include "ui/file_error.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "tests/support/message_recorder.h"

using qentro::FileError;
using qentro::platform::MessageButtons;
using qentro::platform::MessageKind;
using qentro::test::MessageRecorder;

// Checks the text shown for a FileError: the reason is looked up by error number, put after the
// step and the path, and finally shown in a box. QTest runs each slot ending in _data first and
// then calls the slot of the same name once per row, so the tables hold the cases and the slots
// hold the checks. Failure builds the error for the tests. Two tests change the working directory,
// which the whole process shares, and must put it back before a check can end them.
Q_DECLARE_METATYPE(FileError::Op)

namespace {

// Takes the path as a QString and converts it with PathFromQString, so the tests can write Chinese
// names directly. The code is an errno value or one of FileError's own, such as kNotRegularFile.
FileError Failure(FileError::Op op, const QString& path, int code) {
  return FileError(op, qentro::platform::PathFromQString(path), code);
}

}  // namespace

class FileErrorTest : public QObject {
  Q_OBJECT

 private slots:
  // Different codes may share one text: EACCES and EPERM, ENOSPC and EDQUOT, and EMFILE and ENFILE
  // each give the same words. A new Chinese reason needs a row in this table and must not stay in
  // the table of codes that keep the system's words.
  void reasonInChinese_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such file") << ENOENT << QStringLiteral("没有那个文件或文件夹");
    QTest::newRow("access refused") << EACCES << QStringLiteral("权限不够");
    QTest::newRow("operation not permitted") << EPERM << QStringLiteral("权限不够");
    QTest::newRow("read-only file system") << EROFS << QStringLiteral("只读文件系统");
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("磁盘空间不足");
    QTest::newRow("quota used up") << EDQUOT << QStringLiteral("磁盘空间不足");
    QTest::newRow("a folder") << EISDIR << QStringLiteral("是一个文件夹");
    QTest::newRow("a file where a folder should be")
        << ENOTDIR << QStringLiteral("路径中有一项不是文件夹");
    QTest::newRow("file too large") << EFBIG << QStringLiteral("文件过大");
    QTest::newRow("too many open files in the process")
        << EMFILE << QStringLiteral("打开的文件过多");
    QTest::newRow("too many open files in the system")
        << ENFILE << QStringLiteral("打开的文件过多");
    QTest::newRow("input/output error") << EIO << QStringLiteral("输入/输出错误");
    QTest::newRow("name too long") << ENAMETOOLONG << QStringLiteral("文件名过长");
    // The cast gives the cell the type of the "code" column; QTest refuses a row whose value has
    // another type than its column.
    QTest::newRow("not a regular file")
        << int(FileError::kNotRegularFile) << QStringLiteral("不是普通文件");
  }
  void reasonInChinese() {
    QFETCH(int, code);
    QFETCH(QString, reason);
    // The second argument is what would be shown if the code had no Chinese text. It is unlike
    // every expected reason, so a code missing from the lookup fails its row.
    QCOMPARE(qentro::ui::FileErrorReason(code, QStringLiteral("the system's words")), reason);
    // The error's own reason does not get in the way.
    QCOMPARE(qentro::ui::FileErrorText(Failure(FileError::Op::Write, QStringLiteral("/a/b"), code)),
             QStringLiteral("无法写入文件/a/b：") + reason);
  }

  // A reason without a Chinese text of its own keeps the system's words.
  void otherReasonsKeepTheSystemsWords_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("device busy") << EBUSY;
    QTest::newRow("too many links") << ELOOP;
    // Zero stands for an error that carries no errno. It too must fall through to the given words
    // and not be matched to a Chinese reason.
    QTest::newRow("no error number") << 0;
  }
  void otherReasonsKeepTheSystemsWords() {
    QFETCH(int, code);
    QCOMPARE(qentro::ui::FileErrorReason(code, QStringLiteral("the system's words")),
             QStringLiteral("the system's words"));
    // The expected words are asked of strerror at run time, not written out, because they depend
    // on the C library and the locale.
    const QString system = QString::fromLocal8Bit(std::strerror(code));
    QCOMPARE(qentro::ui::FileErrorText(Failure(FileError::Op::Read, QStringLiteral("/a/b"), code)),
             QStringLiteral("无法读取文件/a/b：") + system);
  }

  void stepAndPath_data() {
    // QTest stores cells as QVariant values, so an enum can be a column only because of the
    // Q_DECLARE_METATYPE at the top.
    QTest::addColumn<FileError::Op>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");  // %1: the working directory
    using Op = FileError::Op;
    QTest::newRow("open") << Op::Open << QStringLiteral("/home/张三/张三.usr")
                          << QStringLiteral(
                                 "无法打开文件/home/张三/张三.usr：没有那个文件或文件夹");
    // QTest turns a plain string literal into a QString for a QString column, which is why the
    // ASCII paths need no QStringLiteral.
    QTest::newRow("read") << Op::Read << "/home/a/zhang.hst"
                          << QStringLiteral("无法读取文件/home/a/zhang.hst：没有那个文件或文件夹");
    QTest::newRow("create") << Op::Create << "/home/a/zhang.usr"
                            << QStringLiteral(
                                   "无法创建文件/home/a/zhang.usr：没有那个文件或文件夹");
    QTest::newRow("write") << Op::Write << "/home/a/zhang.usr"
                           << QStringLiteral("无法写入文件/home/a/zhang.usr：没有那个文件或文件夹");
    QTest::newRow("replace") << Op::Replace << "/home/a/zhang.usr"
                             << QStringLiteral(
                                    "无法替换文件/home/a/zhang.usr：没有那个文件或文件夹");
    QTest::newRow("delete") << Op::Delete << "/home/a/zhang.hst"
                            << QStringLiteral(
                                   "无法删除文件/home/a/zhang.hst：没有那个文件或文件夹");
    // The path is not normalised: both ".." and the doubled slash must reach the user unchanged.
    // Cleaning it would give /home/b/zhang.usr and fail this row.
    QTest::newRow("an absolute path is shown as it was used")
        << Op::Read << "/home/a/../b//zhang.usr"
        << QStringLiteral("无法读取文件/home/a/../b//zhang.usr：没有那个文件或文件夹");
    // A relative path gets the working directory and a slash in front, so from /tmp/x the name
    // Cost.cst is shown as /tmp/x/Cost.cst.
    QTest::newRow("Cost.cst from the working directory")
        << Op::Create << "Cost.cst"
        << QStringLiteral("无法创建文件%1/Cost.cst：没有那个文件或文件夹");
    // With an empty user name only the extension is left. The leading dot is part of the file
    // name, so it still follows the folder and a slash.
    QTest::newRow("the history of a user never saved")
        << Op::Open << ".hst" << QStringLiteral("无法打开文件%1/.hst：没有那个文件或文件夹");
  }
  void stepAndPath() {
    QFETCH(FileError::Op, op);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    // A fresh folder makes the expected prefix differ from wherever the test was started. Failing
    // to enter it ends the test before anything is compared.
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString shown = qentro::ui::FileErrorText(Failure(op, path, ENOENT));
    // Read back from the system and not taken from dir.path(), since the two can differ when the
    // temporary folder is reached through a symbolic link.
    const QString folder = QDir::currentPath();
    // Restored before the comparison: a failing QCOMPARE returns at once and would leave the
    // process in a folder that QTemporaryDir deletes on the way out.
    QDir::setCurrent(previous);
    // Rows with an absolute path have no %1, and calling arg() on them would only make Qt print a
    // warning.
    QCOMPARE(shown, text.contains(QLatin1String("%1")) ? text.arg(folder) : text);
  }

  // A working directory that has gone away has no path to show: the name stays as it was used,
  // rather than appearing to be at the root.
  void relativePathWithoutAWorkingDirectory() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    // A subfolder is removed rather than the temporary folder itself, which stays for
    // QTemporaryDir to delete.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("gone"))));
    // Removing the folder the process stands in leaves it with no working directory to ask for.
    // The text has to be made in that state, between this line and the return to the previous
    // folder.
    QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
    const QString shown = qentro::ui::FileErrorText(
        Failure(FileError::Op::Create, QStringLiteral("Cost.cst"), ENOENT));
    QDir::setCurrent(previous);
    QCOMPARE(shown, QStringLiteral("无法创建文件Cost.cst：没有那个文件或文件夹"));
  }

  void reportedInAnErrorBoxOwnedByTheWindow() {
    QWidget window;
    MessageRecorder recorder;
    // The recorder is created before the report, so the box goes into its list and can be examined
    // afterwards.
    qentro::ui::ReportFileError(
        &window, Failure(FileError::Op::Write, QStringLiteral("/home/a/zhang.usr"), ENOSPC));
    // Checked first because front() on an empty list is undefined; a failing QCOMPARE leaves the
    // test before that call. The size_t{1} matches the type of size(), as QCOMPARE wants both
    // sides alike.
    QCOMPARE(recorder.Messages().size(), size_t{1});
    const auto& box = recorder.Messages().front();
    QCOMPARE(box.kind, MessageKind::Error);
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QCOMPARE(box.owner.data(), &window);
    QCOMPARE(box.text, QStringLiteral("无法写入文件/home/a/zhang.usr：磁盘空间不足"));
  }

  // The errors of the files decode by their kind where their own text is shown (an error that
  // nothing caught): a malformed stream and unsavable data are model errors, in code page 936; a
  // failure of the file system names the path as the system does and gives its reason in the
  // locale's encoding.
  void errorTextsDecodeByKind() {
    using qentro::platform::ErrorText;
    using qentro::platform::FromQString;
    // FromQString supplies the bytes the model errors carry, so this is a round trip: encoded once
    // here, decoded once by ErrorText.
    QCOMPARE(ErrorText(qentro::ReadError(FromQString(QStringLiteral("股票名称不全")))),
             QStringLiteral("股票名称不全"));
    QCOMPARE(ErrorText(qentro::UnsavableDataError(FromQString(QStringLiteral("价格不是数")))),
             QStringLiteral("价格不是数"));
    const FileError failure =
        Failure(FileError::Op::Open, QStringLiteral("/home/张三/张三.usr"), ENOENT);
    // The first check fixes how what() is decoded, the second that the Chinese path survives it.
    // Decoding these bytes as the model errors are decoded would garble the name wherever the
    // locale is not in code page 936.
    QCOMPARE(ErrorText(failure), QString::fromLocal8Bit(failure.what()));
    QVERIFY2(ErrorText(failure).contains(QStringLiteral("/home/张三/张三.usr")),
             qPrintable(ErrorText(failure)));
  }
};

// Makes a QApplication when built with Qt Widgets, which the QWidget above cannot do without. The
// moc output is included after the class because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(FileErrorTest)
#include "file_error.moc"
