// The open and save choosers for user files.

#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/modal.h"
#include "tests/support/gui.h"

using namespace qentro::platform;

Q_DECLARE_METATYPE(FileDialogKind)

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
    QTest::newRow("Chinese name") << "/home/a/张三"
                                  << "/home/a/张三.usr";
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

  // The real chooser: the filter, the extension, a name that does not exist yet is accepted by
  // the open chooser, and the save chooser asks before replacing a file.
  void realChooser_data() { hookGetsTheRequestAndItsAnswerGetsTheExtension_data(); }
  void realChooser() {
    QFETCH(FileDialogKind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QWidget owner;
    bool seen = false;
    ScopedModalHook drive([&](QDialog& dialog) {
      auto* chooser = qobject_cast<QFileDialog*>(&dialog);
      QVERIFY(chooser != nullptr);
      seen = true;
      QCOMPARE(chooser->parentWidget(), &owner);
      QCOMPARE(chooser->acceptMode(),
               kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
      QCOMPARE(chooser->nameFilters(),
               QStringList({QStringLiteral("用户文件(*.usr)"), QStringLiteral("所有文件(*.*)")}));
      QCOMPARE(chooser->defaultSuffix(), QStringLiteral("usr"));
      QVERIFY(!chooser->testOption(QFileDialog::DontConfirmOverwrite));
      chooser->setDirectory(dir.path());
      // Typed by the user, as a bare name.
      auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QStringLiteral("新用户"));
      QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
    });
    const std::optional<QString> chosen = Choose(kind, &owner);
    QVERIFY(seen);
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, dir.filePath(QStringLiteral("新用户.usr")));
  }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog.moc"
