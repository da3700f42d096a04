// The open and save choosers for user files, and the save chooser for exported tables.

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

// Drives the four file choosers with hooks in place of a user and checks the name each one
// returns. A file dialog hook answers with a typed name, the chooser adds its extension, and the
// save choosers then ask about replacing what stands under the finished name; a MessageRecorder
// supplies the answers and keeps the questions. The last test hooks the modal loop instead and
// operates the Qt dialog itself. Hooks and queued answers have to be in place before the chooser
// is called, since all of this happens inside that one call. The enums are declared as metatypes
// so that they can be columns of the data tables.
Q_DECLARE_METATYPE(FileDialogKind)
Q_DECLARE_METATYPE(Answer)

namespace {

// Lets one test body run over every kind. The save choosers are called here without their optional
// callbacks, so the tests of the log and of refused names call them directly.
std::optional<QString> Choose(FileDialogKind kind, QWidget* owner) {
  switch (kind) {
    case FileDialogKind::Open:
      return ChooseOpenFile(owner);
    case FileDialogKind::Save:
      return ChooseSaveFile(owner);
    case FileDialogKind::SaveCsv:
      return ChooseCsvFile(owner);
    case FileDialogKind::OpenTable:
      return ChooseTableFile(owner);
  }
  // Reached only by a value outside the four cases; it gives the function a result on every path.
  return std::nullopt;
}

// What each chooser offers: its filters and its default extension.
QStringList Filters(FileDialogKind kind) {
  // A table offers no entry for all files, unlike the other kinds. The order matters: the tests
  // compare the whole list with the dialog's.
  if (kind == FileDialogKind::SaveCsv) return {QStringLiteral("CSV 文件(*.csv)")};
  if (kind == FileDialogKind::OpenTable)
    return {QStringLiteral("交割单和行情文件(*.txt *.csv *.xls)"), QStringLiteral("所有文件(*.*)")};
  return {QStringLiteral("用户文件(*.usr)"), QStringLiteral("所有文件(*.*)")};
}
// A statement or price list is taken as it was named: brokers' files have many extensions.
QString Suffix(FileDialogKind kind) {
  // An empty suffix means that the name is returned as typed; the hook test below branches on it.
  if (kind == FileDialogKind::OpenTable) return {};
  return kind == FileDialogKind::SaveCsv ? QStringLiteral("csv") : QStringLiteral("usr");
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function and every data row, so a window left open is reported against
  // the row that left it.
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void filterInQtForm() {
    // The program writes a filter with bars between description and pattern, and Qt wants the
    // pattern in brackets and ";;" between entries. The last line shows the smallest case:
    // "Text|*.txt" becomes "Text(*.txt)".
    QCOMPARE(QtFilter(kUserFileFilter), QStringLiteral("用户文件(*.usr);;所有文件(*.*)"));
    QCOMPARE(QtFilter(kCsvFileFilter), QStringLiteral("CSV 文件(*.csv)"));
    QCOMPARE(QtFilter(QStringLiteral("Text|*.txt")), QStringLiteral("Text(*.txt)"));
  }

  void defaultExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("bare name") << "/home/a/zhang"
                               << "/home/a/zhang.usr";
    QTest::newRow("own extension kept") << "/home/a/zhang.usr"
                                        << "/home/a/zhang.usr";
    // The extension is a default, not a requirement: a name that already has one is left alone
    // even if it is a different one.
    QTest::newRow("other extension kept") << "/home/a/zhang.dat"
                                          << "/home/a/zhang.dat";
    // Only the part after the last slash counts. A search for a point in the whole path would find
    // the one in "a.b" and leave "zhang" without its extension.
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
    QTest::newRow("save a table") << FileDialogKind::SaveCsv;
    QTest::newRow("open a statement or a price list") << FileDialogKind::OpenTable;
  }
  void hookGetsTheRequestAndItsAnswerGetsTheExtension() {
    QFETCH(FileDialogKind, kind);
    QWidget owner;
    std::optional<FileDialogRequest> seen;
    ScopedFileDialogHook hook([&](const FileDialogRequest& request) -> std::optional<QString> {
      // Copied, because the checks run after the chooser has returned, when the reference given to
      // the hook may no longer be valid.
      seen = request;
      return QStringLiteral("/tmp/李四");
    });
    // The hook answers without an extension, so the result shows who adds it: saving a table gives
    // "/tmp/李四.csv", a user file "/tmp/李四.usr", and opening a table the bare name.
    QCOMPARE(Choose(kind, &owner),
             std::optional<QString>(Suffix(kind).isEmpty()
                                        ? QStringLiteral("/tmp/李四")
                                        : QStringLiteral("/tmp/李四.") + Suffix(kind)));
    QVERIFY(seen.has_value());
    QCOMPARE(seen->owner.data(), &owner);
    QCOMPARE(seen->kind, kind);
    // The request carries the filter already in Qt's form, as one string joined with ";;".
    QCOMPARE(seen->filter, Filters(kind).join(QStringLiteral(";;")));
    QCOMPARE(seen->defaultSuffix, Suffix(kind));
  }

  void cancelChoosesNothing() {
    // An empty optional from the hook stands for Cancel. It must come through as no choice,
    // without an extension being added to nothing. The null owner shows that a chooser needs no
    // parent window.
    ScopedFileDialogHook hook([](const FileDialogRequest&) { return std::nullopt; });
    QCOMPARE(ChooseOpenFile(nullptr), std::nullopt);
    QCOMPARE(ChooseSaveFile(nullptr), std::nullopt);
    QCOMPARE(ChooseCsvFile(nullptr), std::nullopt);
    QCOMPARE(ChooseTableFile(nullptr), std::nullopt);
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
    // "li" becomes "li.usr", which the test body does not create, so there is nothing to ask
    // about.
    QTest::newRow("new name: no question")
        << FileDialogKind::Save << QStringList{"li"} << none << "li.usr" << 0;
    QTest::newRow("bare name of an existing file, Yes")
        << FileDialogKind::Save << QStringList{"zhang"} << QList<Answer>{Answer::Yes} << "zhang.usr"
        << 1;
    QTest::newRow("full name of an existing file, Yes")
        << FileDialogKind::Save << QStringList{"zhang.usr"} << QList<Answer>{Answer::Yes}
        << "zhang.usr" << 1;
    // "zhang" becomes the existing "zhang.usr", No brings the chooser back, and "li" is free: two
    // choosers but only one question.
    QTest::newRow("No, then another name") << FileDialogKind::Save << QStringList{"zhang", "li"}
                                           << QList<Answer>{Answer::No} << "li.usr" << 1;
    // The empty second name makes the hook cancel, so the expected result is empty although a name
    // was typed first.
    QTest::newRow("No, then Cancel")
        << FileDialogKind::Save << QStringList{"zhang", ""} << QList<Answer>{Answer::No} << "" << 1;
    // The test body makes a folder called "folder.usr". The chooser still returns that name and
    // leaves it to the caller what happens with it.
    QTest::newRow("a folder of that name is nothing to replace")
        << FileDialogKind::Save << QStringList{"folder"} << none << "folder.usr" << 0;
    QTest::newRow("opening asks nothing")
        << FileDialogKind::Open << QStringList{"zhang"} << none << "zhang.usr" << 0;
    QTest::newRow("a table over an existing file, No, then another name")
        << FileDialogKind::SaveCsv << QStringList{"report", "li"} << QList<Answer>{Answer::No}
        << "li.csv" << 1;
  }
  void replacingAFileIsAsked() {
    QFETCH(FileDialogKind, kind);
    QFETCH(QStringList, typed);
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, chosen);
    QFETCH(int, questions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The existing file must carry the extension of the kind under test, or the typed name would
    // not meet it: "report" meets "report.csv", "zhang" meets "zhang.usr".
    const QString existing =
        dir.filePath(kind == FileDialogKind::SaveCsv ? QStringLiteral("report.csv")
                                                     : QStringLiteral("zhang.usr"));
    {
      // Opening for writing creates the empty file, and the end of the block closes it before the
      // chooser looks.
      QFile file(existing);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.usr")));
    QWidget owner;
    int shown = 0;
    ScopedFileDialogHook hook([&](const FileDialogRequest&) -> std::optional<QString> {
      // A chooser beyond the listed names is cancelled. This keeps the index in range and ends a
      // loop that would otherwise go on asking.
      if (shown >= typed.size()) return std::nullopt;
      const QString name = typed.at(shown++);
      if (name.isEmpty()) return std::nullopt;
      return dir.filePath(name);
    });
    MessageRecorder user;
    // Answers are queued first because the questions are asked, and must be answered, inside the
    // call to the chooser.
    for (const Answer answer : answers) user.QueueAnswer(answer);

    const std::optional<QString> result = Choose(kind, &owner);
    QCOMPARE(result,
             chosen.isEmpty() ? std::nullopt : std::optional<QString>(dir.filePath(chosen)));
    // Each listed name must have been used, so a chooser that stopped too early fails here even if
    // its result happens to match.
    QCOMPARE(shown, typed.size());
    QCOMPARE(int(user.Messages().size()), questions);
    for (const Message& m : user.Messages()) {
      QCOMPARE(m.kind, MessageKind::Question);
      QCOMPARE(m.buttons, MessageButtons::YesNo);
      QCOMPARE(m.owner.data(), &owner);
      // The question names the full path with its extension, also in the rows where only "zhang"
      // was typed, and in the platform's separators.
      QCOMPARE(m.text,
               QDir::toNativeSeparators(existing) + QStringLiteral("已存在。\n要替换它吗？"));
    }
  }

  // A link is replaced like any file that stands under the name, also one that leads nowhere:
  // the save puts a file in its place.
  void replacingALinkThatLeadsNowhereIsAsked_data() {
    QTest::addColumn<FileDialogKind>("kind");
    QTest::newRow("a user file") << FileDialogKind::Save;
    QTest::newRow("a table") << FileDialogKind::SaveCsv;
  }
  void replacingALinkThatLeadsNowhereIsAsked() {
    QFETCH(FileDialogKind, kind);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link.") + Suffix(kind));
    // The target comes first and the link second. The target is never created, so QFile::exists,
    // which follows links, would report nothing under this name; the question depends on looking
    // at the link itself.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), link));
    QWidget owner;
    ScopedFileDialogHook hook([&](const FileDialogRequest&) -> std::optional<QString> {
      return dir.filePath(QStringLiteral("link"));
    });
    MessageRecorder user;
    user.QueueAnswer(Answer::Yes);
    // The result is the path of the link, not of its target.
    QCOMPARE(Choose(kind, &owner), std::optional<QString>(link));
    QCOMPARE(int(user.Messages().size()), 1);
    QCOMPARE(user.Messages().front().text,
             QDir::toNativeSeparators(link) + QStringLiteral("已存在。\n要替换它吗？"));
  }

  // A name the command refuses is refused before anything is asked about replacing it, with
  // its extension; the chooser then gives nothing. A name it takes goes on to the question.
  void refusedNameIsNotAskedAbout_data() {
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a user file, refused") << FileDialogKind::Save << true;
    QTest::newRow("a user file, taken") << FileDialogKind::Save << false;
    QTest::newRow("a table, refused") << FileDialogKind::SaveCsv << true;
    QTest::newRow("a table, taken") << FileDialogKind::SaveCsv << false;
  }
  void refusedNameIsNotAskedAbout() {
    QFETCH(FileDialogKind, kind);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("zhang.") + Suffix(kind));
    // The temporary QFile creates the file and closes it at the end of the statement.
    QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
    QWidget owner;
    int shown = 0;
    ScopedFileDialogHook hook([&](const FileDialogRequest&) -> std::optional<QString> {
      ++shown;
      return dir.filePath(QStringLiteral("zhang"));
    });
    MessageRecorder user;
    // Only the accepted name leads to a question, so only then is an answer queued; an answer left
    // over would have no question to belong to.
    if (!refused) user.QueueAnswer(Answer::Yes);
    QStringList checked;
    const ChoiceCheck check = [&](const QString& path) {
      checked << path;
      return !refused;
    };
    // The check is the third argument for a user file, after the log callback left empty here, and
    // the second for a table.
    const std::optional<QString> result = kind == FileDialogKind::Save
                                              ? ChooseSaveFile(&owner, {}, check)
                                              : ChooseCsvFile(&owner, check);
    QCOMPARE(result, refused ? std::nullopt : std::optional<QString>(existing));
    // The check runs exactly once and sees the name with its extension, "zhang.usr" or
    // "zhang.csv", not the bare "zhang".
    QCOMPARE(checked, QStringList{existing});
    // A refusal ends the choice at once. This differs from answering No, which shows the chooser
    // again.
    QCOMPARE(shown, 1);
    QCOMPARE(int(user.Messages().size()), refused ? 0 : 1);
  }

  // Saving where a sale log goes too (the log's name is the file's with ".hst"): replacing the
  // log is part of the question, and a log alone under the new name is asked about as well.
  void replacingTheLogIsAsked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("logReplaced");  // whether the save replaces the log at all
    QTest::addColumn<QString>("question");  // %1 the chosen file, %2 its log; empty: none
    QTest::newRow("file and log") << "zhang" << true
                                  << QStringLiteral("%1已存在。\n要替换它及其交易记录吗？");
    QTest::newRow("file and log, the log left alone")
        << "zhang" << false << QStringLiteral("%1已存在。\n要替换它吗？");
    QTest::newRow("file without a log")
        << "li" << true << QStringLiteral("%1已存在。\n要替换它吗？");
    QTest::newRow("a log without its file")
        << "wang" << true << QStringLiteral("%2已存在。\n要替换它吗？");
    QTest::newRow("a folder under the log's name")
        << "chen" << true << QStringLiteral("%1已存在。\n要替换它吗？");
    QTest::newRow("neither") << "zhao" << true << "";
  }
  void replacingTheLogIsAsked() {
    QFETCH(QString, typed);
    QFETCH(bool, logReplaced);
    QFETCH(QString, question);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The files set up one case per name: zhang has both, li only the user file, wang only the
    // log, chen a user file and, made below, a folder where its log would be. Nothing exists for
    // zhao.
    for (const char* name : {"zhang.usr", "zhang.hst", "li.usr", "wang.hst", "chen.usr"}) {
      QFile file(dir.filePath(QLatin1String(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("chen.hst")));
    const QString chosen = dir.filePath(typed + QStringLiteral(".usr"));
    const QString log = dir.filePath(typed + QStringLiteral(".hst"));
    QWidget owner;
    int shown = 0;
    ScopedFileDialogHook hook([&](const FileDialogRequest& request) -> std::optional<QString> {
      // The first chooser gets the typed name and any later one is cancelled, so a No ends with an
      // empty result instead of a loop.
      if (shown++ > 0) return std::nullopt;
      // QCOMPARE leaves the function with a plain return when it fails, which does not compile in
      // a lambda that returns a value; the inner lambda returns nothing.
      [&] { QCOMPARE(request.kind, FileDialogKind::Save); }();
      return dir.filePath(typed);
    });
    QStringList asked;
    const auto logFor = [&](const QString& path) {
      asked << path;
      // Dropping the last four characters removes ".usr", so ".../zhang.usr" gives
      // ".../zhang.hst". An empty string tells the chooser that no log will be replaced.
      return logReplaced ? path.chopped(4) + QStringLiteral(".hst") : QString();
    };

    // No: the chooser comes back (and is cancelled here); Yes: the name is taken.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
      // Both passes use the same files, as the chooser itself writes nothing; the counter and the
      // recorder start afresh.
      shown = 0;
      MessageRecorder user;
      user.QueueAnswer(answer);
      const std::optional<QString> result = ChooseSaveFile(&owner, logFor);
      const bool taken = question.isEmpty() || answer == Answer::Yes;
      QCOMPARE(result, taken ? std::optional<QString>(chosen) : std::nullopt);
      // A name that is taken needs one chooser. After No there is a second, which the hook
      // cancels.
      QCOMPARE(shown, taken ? 1 : 2);
      if (question.isEmpty()) {
        QVERIFY(user.Messages().empty());
        // Without a question the answer plays no part, so a second pass would only repeat the
        // first.
        break;
      }
      QCOMPARE(int(user.Messages().size()), 1);
      const Message& m = user.Messages().front();
      QCOMPARE(m.kind, MessageKind::Question);
      QCOMPARE(m.buttons, MessageButtons::YesNo);
      QCOMPARE(m.owner.data(), &owner);
      // Plain replacement leaves a text alone that lacks a marker. QString::arg fills the lowest
      // marker present, so in the row that has only %2 it would put the chosen file where the log
      // belongs.
      QCOMPARE(m.text, QString(question)
                           .replace(QStringLiteral("%1"), QDir::toNativeSeparators(chosen))
                           .replace(QStringLiteral("%2"), QDir::toNativeSeparators(log)));
    }
    // The log is asked for under the name with its extension.
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.first(), chosen);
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
    QTest::newRow("save a table") << FileDialogKind::SaveCsv << false << 0;
    QTest::newRow("save a table over an existing file") << FileDialogKind::SaveCsv << true << 1;
  }
  void realChooser() {
    QFETCH(FileDialogKind, kind);
    QFETCH(bool, exists);
    QFETCH(int, questions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The user types the bare name and this full one is expected back. In the rows where the file
    // exists it is also the one to be replaced.
    const QString fileName = QStringLiteral("新用户.") + Suffix(kind);
    if (exists) {
      QFile file(dir.filePath(fileName));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget owner;
    // No answer is queued: the rows over an existing file count on the recorder's reply to a
    // question without one, and expect the name to be taken.
    MessageRecorder user;
    int shown = 0;
    // The hook receives the dialog at the point where it would wait for the user. A failed check
    // in here leaves only the lambda, so the result is checked again after the call.
    ScopedModalHook drive([&](QDialog& dialog) {
      ++shown;
      auto* chooser = qobject_cast<QFileDialog*>(&dialog);
      QVERIFY2(chooser != nullptr, qPrintable(dialog.windowTitle()));
      QCOMPARE(chooser->parentWidget(), &owner);
      // Every kind but Open is taken as saving, which fits the rows above; a row for OpenTable
      // would need its own case.
      QCOMPARE(chooser->acceptMode(),
               kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
      QCOMPARE(chooser->nameFilters(), Filters(kind));
      QCOMPARE(chooser->defaultSuffix(), Suffix(kind));
      QVERIFY(chooser->testOption(QFileDialog::DontConfirmOverwrite));
      // Qt's own chooser, which speaks the program's language on any desktop.
      QVERIFY(chooser->testOption(QFileDialog::DontUseNativeDialog));
      // A bare name is resolved against the dialog's directory, so this has to be set before the
      // name is accepted.
      chooser->setDirectory(dir.path());
      // Typed by the user, as a bare name.
      auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QStringLiteral("新用户"));
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
      // A dialog that had turned the name down would still be showing; for the open chooser this
      // proves that a missing file is accepted.
      QVERIFY(!chooser->isVisible());
    });
    const std::optional<QString> chosen = Choose(kind, &owner);
    // One chooser and one question at most: Qt's own overwrite prompt is a dialog too and would
    // raise this count.
    QCOMPARE(shown, 1);
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, dir.filePath(fileName));
    QCOMPARE(int(user.Messages().size()), questions);
  }
};

// The class uses Q_OBJECT in a source file, so the moc output has to be included here, after its
// definition.
QTEST_MAIN(FileDialogTest)
#include "file_dialog.moc"
