// The open and save choosers for user files.

#include "platform/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/message_box.h"
#include "platform/modal.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using namespace qentro::platform;
using qentro::test::MessageRecorder;

Q_DECLARE_METATYPE(FileDialogKind)
Q_DECLARE_METATYPE(Answer)

namespace {

std::optional<QString> Choose(FileDialogKind kind, QWidget* owner) {
  return kind == FileDialogKind::Open ? ChooseOpenFile(owner) : ChooseSaveFile(owner);
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void filterInQtForm() {
    QCOMPARE(QtFilter(kUserFileFilter), QStringLiteral("用户文件(*.usr);;所有文件(*.*)"));
    QCOMPARE(QtFilter(QStringLiteral("Text|*.txt")), QStringLiteral("Text(*.txt)"));
  }

  void defaultExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("bare name") << "/home/a/zhang"
                               << "/home/a/zhang.usr";
    QTest::newRow("own extension kept") << "/home/a/zhang.usr"
                                        << "/home/a/zhang.usr";
    QTest::newRow("other extension kept") << "/home/a/zhang.dat"
                                          << "/home/a/zhang.dat";
    QTest::newRow("point in the folder only") << "/home/a.b/zhang"
                                              << "/home/a.b/zhang.usr";
    QTest::newRow("Chinese name") << QStringLiteral("/home/a/张三")
                                  << QStringLiteral("/home/a/张三.usr");
  }
  void defaultExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QCOMPARE(WithDefaultSuffix(typed, kUserFileExtension), chosen);
  }

  void hookGetsTheRequestAndItsAnswerGetsTheExtension_data() {
    QTest::addColumn<FileDialogKind>("kind");
    QTest::newRow("open") << FileDialogKind::Open;
    QTest::newRow("save") << FileDialogKind::Save;
  }
  void hookGetsTheRequestAndItsAnswerGetsTheExtension() {
    QFETCH(FileDialogKind, kind);
    QWidget owner;
    std::optional<FileDialogRequest> seen;
    ScopedFileDialogHook hook([&](const FileDialogRequest& request) -> std::optional<QString> {
      seen = request;
      return QStringLiteral("/tmp/李四");
    });
    QCOMPARE(Choose(kind, &owner), std::optional<QString>(QStringLiteral("/tmp/李四.usr")));
    QVERIFY(seen.has_value());
    QCOMPARE(seen->owner.data(), &owner);
    QCOMPARE(seen->kind, kind);
    QCOMPARE(seen->filter, QStringLiteral("用户文件(*.usr);;所有文件(*.*)"));
    QCOMPARE(seen->defaultSuffix, QStringLiteral("usr"));
  }

  void cancelChoosesNothing() {
    ScopedFileDialogHook hook([](const FileDialogRequest&) { return std::nullopt; });
    QCOMPARE(ChooseOpenFile(nullptr), std::nullopt);
    QCOMPARE(ChooseSaveFile(nullptr), std::nullopt);
  }

  // Saving over an existing file is asked about under the name with its extension, whatever
  // name was typed; No goes back to the chooser.
  void replacingAFileIsAsked_data() {
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<QStringList>("typed");  // one name per chooser shown; empty: Cancel
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QString>("chosen");  // empty: nothing chosen
    QTest::addColumn<int>("questions");
    const QList<Answer> none;
    QTest::newRow("new name: no question")
        << FileDialogKind::Save << QStringList{"li"} << none << "li.usr" << 0;
    QTest::newRow("bare name of an existing file, Yes")
        << FileDialogKind::Save << QStringList{"zhang"} << QList<Answer>{Answer::Yes} << "zhang.usr"
        << 1;
    QTest::newRow("full name of an existing file, Yes")
        << FileDialogKind::Save << QStringList{"zhang.usr"} << QList<Answer>{Answer::Yes}
        << "zhang.usr" << 1;
    QTest::newRow("No, then another name") << FileDialogKind::Save << QStringList{"zhang", "li"}
                                           << QList<Answer>{Answer::No} << "li.usr" << 1;
    QTest::newRow("No, then Cancel")
        << FileDialogKind::Save << QStringList{"zhang", ""} << QList<Answer>{Answer::No} << "" << 1;
    QTest::newRow("a folder of that name is nothing to replace")
        << FileDialogKind::Save << QStringList{"folder"} << none << "folder.usr" << 0;
    QTest::newRow("opening asks nothing")
        << FileDialogKind::Open << QStringList{"zhang"} << none << "zhang.usr" << 0;
  }
  void replacingAFileIsAsked() {
    QFETCH(FileDialogKind, kind);
    QFETCH(QStringList, typed);
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, chosen);
    QFETCH(int, questions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("zhang.usr"));
    {
      QFile file(existing);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.usr")));
    QWidget owner;
    int shown = 0;
    ScopedFileDialogHook hook([&](const FileDialogRequest&) -> std::optional<QString> {
      if (shown >= typed.size()) return std::nullopt;
      const QString name = typed.at(shown++);
      if (name.isEmpty()) return std::nullopt;
      return dir.filePath(name);
    });
    MessageRecorder user;
    for (const Answer answer : answers) user.QueueAnswer(answer);

    const std::optional<QString> result = Choose(kind, &owner);
    QCOMPARE(result,
             chosen.isEmpty() ? std::nullopt : std::optional<QString>(dir.filePath(chosen)));
    QCOMPARE(shown, typed.size());
    QCOMPARE(int(user.Messages().size()), questions);
    for (const Message& m : user.Messages()) {
      QCOMPARE(m.kind, MessageKind::Question);
      QCOMPARE(m.buttons, MessageButtons::YesNo);
      QCOMPARE(m.owner.data(), &owner);
      QCOMPARE(m.text,
               QDir::toNativeSeparators(existing) + QStringLiteral("已存在。\n要替换它吗？"));
    }
  }

  // The real chooser: the filter, the extension, a name that does not exist yet is accepted by
  // the open chooser, and replacing a file is asked once, under the name with its extension (the
  // chooser itself would judge the name as typed).
  void realChooser_data() {
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("questions");
    QTest::newRow("open") << FileDialogKind::Open << false << 0;
    QTest::newRow("open an existing file") << FileDialogKind::Open << true << 0;
    QTest::newRow("save") << FileDialogKind::Save << false << 0;
    QTest::newRow("save over an existing file") << FileDialogKind::Save << true << 1;
  }
  void realChooser() {
    QFETCH(FileDialogKind, kind);
    QFETCH(bool, exists);
    QFETCH(int, questions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (exists) {
      QFile file(dir.filePath(QStringLiteral("新用户.usr")));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget owner;
    MessageRecorder user;
    int shown = 0;
    ScopedModalHook drive([&](QDialog& dialog) {
      ++shown;
      auto* chooser = qobject_cast<QFileDialog*>(&dialog);
      QVERIFY2(chooser != nullptr, qPrintable(dialog.windowTitle()));
      QCOMPARE(chooser->parentWidget(), &owner);
      QCOMPARE(chooser->acceptMode(),
               kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
      QCOMPARE(chooser->nameFilters(),
               QStringList({QStringLiteral("用户文件(*.usr)"), QStringLiteral("所有文件(*.*)")}));
      QCOMPARE(chooser->defaultSuffix(), QStringLiteral("usr"));
      QVERIFY(chooser->testOption(QFileDialog::DontConfirmOverwrite));
      // Qt's own chooser, which speaks the program's language on any desktop.
      QVERIFY(chooser->testOption(QFileDialog::DontUseNativeDialog));
      chooser->setDirectory(dir.path());
      // Typed by the user, as a bare name.
      auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QStringLiteral("新用户"));
      QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
      QVERIFY(!chooser->isVisible());
    });
    const std::optional<QString> chosen = Choose(kind, &owner);
    QCOMPARE(shown, 1);
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, dir.filePath(QStringLiteral("新用户.usr")));
    QCOMPARE(int(user.Messages().size()), questions);
  }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog.moc"
