// The help file: its format, where it is looked up, and the viewer with contents and index.

#include "platform/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using namespace qentro::platform;
using qentro::test::MessageRecorder;

namespace {

// Follows the help text from its source to the screen: parsing into topics and an index, finding
// the file on disk, and showing it in the viewer. The parser tests and the viewer share this
// sample, so a change to it alters the expected titles, topic positions and index counts further
// down. Topics are referred to by their position in the file, counted from zero, in the index as
// well as in the viewer. The lookup tests write real files and change the working directory of the
// whole process, which cleanup undoes after each row.
const QString kSample = QStringLiteral(
    "# 简介\n"
    "Qentro 管理个人股票账户。\n"
    "@index 简介\n"
    "@index 用户文件\n"
    "\n"
    "# 建立新用户\n"
    "在对话框中：\n"
    "  用户名：最多16个字符。\n"
    "  密码：3至8位数字。\n"
    "@index 新用户\n"
    "@index 密码\n"
    "## 密码规则\n"
    "密码按数值比较。\n"
    "@index 密码\n"
    "# 交易费用\n"
    "费率保存在 Cost.cst 中。\n"
    "@index 交易费用; 佣金；印花税\n");

// Puts level and title in one string, such as "2 密码规则", so that a whole document compares as a
// list.
QStringList Titles(const HelpDocument& d) {
  QStringList titles;
  for (const HelpTopic& t : d.topics) titles << QString::number(t.level) + u' ' + t.title;
  return titles;
}

// An index entry holds the position of its topic, not the title, so the title is looked up;
// "密码>密码规则" means keyword and target.
QStringList IndexLines(const HelpDocument& d) {
  QStringList lines;
  for (const HelpIndexEntry& e : d.index) lines << e.keyword + u'>' + d.topics[e.topic].title;
  return lines;
}

// A failed check returns from this helper only, and the calling test goes on although it is marked
// as failed.
void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
  file.write(text.toUtf8());
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    programCopy_ = QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFileName);
    // cleanup deletes this path after every test, so a help file that was there before would be
    // lost. Skipping here skips the whole class.
    if (QFile::exists(programCopy_)) QSKIP("a help file already lies beside the test program");
    originalDir_ = QDir::currentPath();
  }
  void cleanup() {
    QFile::remove(programCopy_);
    // The tests move into a temporary directory that has been deleted by now, so the process must
    // be brought back to one that exists.
    QDir::setCurrent(originalDir_);
    QCOMPARE(qentro::test::OpenWindows(), QStringList());
  }

  void parsesTopicsAndIndex() {
    const HelpDocument d = ParseHelp(kSample);
    QCOMPARE(Titles(d), QStringList({QStringLiteral("1 简介"), QStringLiteral("1 建立新用户"),
                                     QStringLiteral("2 密码规则"), QStringLiteral("1 交易费用")}));
    // Indentation belongs to the text and is kept, while the @index lines go to the index and do
    // not appear here.
    QCOMPARE(d.topics[1].lines, QStringList({QStringLiteral("在对话框中："),
                                             QStringLiteral("  用户名：最多16个字符。"),
                                             QStringLiteral("  密码：3至8位数字。")}));
    // The @index line of this topic separates its keywords with both an ASCII and a full-width
    // semicolon; both split, giving three entries.
    QCOMPARE(d.topics[3].lines, QStringList(QStringLiteral("费率保存在 Cost.cst 中。")));
    // Sorted in pinyin order (佣 before 用, both yong); a keyword of two topics keeps them in
    // file order.
    QCOMPARE(IndexLines(d),
             QStringList({QStringLiteral("简介>简介"), QStringLiteral("交易费用>交易费用"),
                          QStringLiteral("密码>建立新用户"), QStringLiteral("密码>密码规则"),
                          QStringLiteral("新用户>建立新用户"), QStringLiteral("印花税>交易费用"),
                          QStringLiteral("佣金>交易费用"), QStringLiteral("用户文件>简介")}));
  }

  void parsingEdgeCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("firstLines");
    QTest::addColumn<QStringList>("index");
    // The opening becomes a topic of level 1 with an empty title, hence "1 " with nothing after
    // the blank and "欢迎>" in the index.
    QTest::newRow("text before the first heading is an untitled opening")
        << QStringLiteral("欢迎\n@index 欢迎\n# 一\n内容")
        << QStringList({"1 ", QStringLiteral("1 一")}) << QStringList(QStringLiteral("欢迎"))
        << QStringList(QStringLiteral("欢迎>"));
    // Blank lines are also dropped at both ends of a topic, so only the one line of content is
    // left.
    QTest::newRow("blank lines before the first heading make no topic")
        << QStringLiteral("\n\n# 一\n\n内容\n\n") << QStringList(QStringLiteral("1 一"))
        << QStringList(QStringLiteral("内容")) << QStringList();
    QTest::newRow("hash without a space is text")
        << QStringLiteral("# 一\n#1 号\n@indexed 不是索引") << QStringList(QStringLiteral("1 一"))
        << QStringList({QStringLiteral("#1 号"), QStringLiteral("@indexed 不是索引")})
        << QStringList();
    // Between the fences neither headings nor @index lines are recognised. The fence lines
    // themselves are dropped, and normal parsing resumes after the second.
    QTest::newRow("fenced lines are text")
        << QStringLiteral("# 一\n```\n# 不是标题\n@index 不是索引\n```\n后")
        << QStringList(QStringLiteral("1 一"))
        << QStringList({QStringLiteral("# 不是标题"), QStringLiteral("@index 不是索引"),
                        QStringLiteral("后")})
        << QStringList();
    // A byte order mark left in place would hide the first heading, and a leftover CR would end up
    // in the title, the text and the keyword.
    QTest::newRow("CR LF line ends and a byte order mark")
        << QString(QChar(0xFEFF)) + QStringLiteral("# 一\r\n甲\r\n@index 乙\r\n")
        << QStringList(QStringLiteral("1 一")) << QStringList(QStringLiteral("甲"))
        << QStringList(QStringLiteral("乙>一"));
    // The second line has a separator with only blanks around it; neither side counts as a
    // keyword.
    QTest::newRow("empty index line adds nothing")
        << QStringLiteral("# 一\n@index\n@index  ;  \n甲") << QStringList(QStringLiteral("1 一"))
        << QStringList(QStringLiteral("甲")) << QStringList();
    QTest::newRow("empty file") << "" << QStringList() << QStringList() << QStringList();
  }
  void parsingEdgeCases() {
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, firstLines);
    QFETCH(QStringList, index);
    const HelpDocument d = ParseHelp(text);
    QCOMPARE(Titles(d), titles);
    // An empty file has no topics, and front() on an empty container is undefined.
    QCOMPARE(d.topics.empty() ? QStringList() : d.topics.front().lines, firstLines);
    QCOMPARE(IndexLines(d), index);
  }

  void lookedUpInWorkingDirectoryThenBesideTheProgram_data() {
    QTest::addColumn<bool>("inWorkingDir");
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<QString>("found");  // "work", "program" or ""
    QTest::newRow("in both: the working directory's") << true << true << "work";
    QTest::newRow("only in the working directory") << true << false << "work";
    QTest::newRow("only beside the program") << false << true << "program";
    QTest::newRow("nowhere") << false << false << "";
  }
  void lookedUpInWorkingDirectoryThenBesideTheProgram() {
    QFETCH(bool, inWorkingDir);
    QFETCH(bool, besideProgram);
    QFETCH(QString, found);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(QDir::setCurrent(work.path()));
    const QString workCopy = QDir(work.path()).filePath(kHelpFileName);
    if (inWorkingDir) WriteFile(workCopy, kSample);
    // The copy lies outside the temporary directory, so it does not vanish with it; cleanup
    // removes it, also after a failed check.
    if (besideProgram) WriteFile(programCopy_, kSample);

    QWidget owner;
    MessageRecorder messages;
    QStringList shown;
    QWidget* shownFor = nullptr;
    // The hook takes the place of the viewer and records which path was chosen and for which
    // window.
    ScopedHelpHook help([&](QWidget* o, const QString& path) {
      shown << path;
      shownFor = o;
    });
    ShowHelp(&owner);

    // Without a file the hook must not be called at all; the user gets one warning, owned by the
    // same window.
    if (found.isEmpty()) {
      QCOMPARE(shown, QStringList());
      QCOMPARE(messages.Messages().size(), 1u);
      QCOMPARE(messages.Messages().front().kind, MessageKind::Warning);
      QCOMPARE(messages.Messages().front().owner.data(), &owner);
      QCOMPARE(messages.Texts(), QStringList(QStringLiteral("找不到帮助文件Qentro.hlp！")));
    } else {
      QCOMPARE(messages.Texts(), QStringList());
      const QString expected = found == "work" ? workCopy : programCopy_;
      QCOMPARE(shown, QStringList(QFileInfo(expected).absoluteFilePath()));
      QCOMPARE(shownFor, &owner);
    }
  }

  // An installed program finds the help file its package put in ../share/qentro, wherever the
  // package was unpacked; the working directory and the program's own folder still come first.
  void foundInAnUnpackedPackage_data() {
    QTest::addColumn<QStringList>("copies");  // "work", "bin" and "share": where the file lies
    QTest::addColumn<QString>("found");       // which of them is found; empty: none
    QTest::newRow("package only") << QStringList{"share"} << "share";
    QTest::newRow("working directory first") << QStringList{"work", "share"} << "work";
    QTest::newRow("beside the program first") << QStringList{"bin", "share"} << "bin";
    QTest::newRow("nowhere") << QStringList() << "";
  }
  void foundInAnUnpackedPackage() {
    QFETCH(QStringList, copies);
    QFETCH(QString, found);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    // The folders copy an installed layout under an arbitrary root: from usr/bin, ../share/qentro
    // leads to usr/share/qentro.
    const QMap<QString, QString> folders{{"work", root.filePath("home/zhang")},
                                         {"bin", root.filePath("opt/qentro/usr/bin")},
                                         {"share", root.filePath("opt/qentro/usr/share/qentro")}};
    // All three folders exist in every row, so only the presence of the file decides the result.
    for (const QString& folder : folders) QVERIFY(QDir().mkpath(folder));
    for (const QString& copy : copies)
      WriteFile(QDir(folders[copy]).filePath(kHelpFileName), kSample);

    // Both folders are passed in, so this test needs neither the process's working directory nor
    // the real program folder. An empty path means not found.
    const QString path = FindHelpFile(folders["work"], folders["bin"]);
    QCOMPARE(path, found.isEmpty() ? QString() : QDir(folders[found]).filePath(kHelpFileName));
  }

  void viewerListsContentsAndFiltersTheIndex() {
    HelpViewer viewer(ParseHelp(kSample));
    QCOMPARE(viewer.Tabs()->tabText(0), QStringLiteral("目录"));
    QCOMPARE(viewer.Tabs()->tabText(1), QStringLiteral("索引"));
    QCOMPARE(viewer.Tabs()->currentIndex(), 0);
    QCOMPARE(viewer.CurrentTopic(), 0);

    QTreeWidget* contents = viewer.Contents();
    // The sample has four topics but three entries at the top: the level 2 topic hangs under the
    // level 1 topic before it.
    QCOMPARE(contents->topLevelItemCount(), 3);
    QTreeWidgetItem* newUser = contents->topLevelItem(1);
    QCOMPARE(newUser->text(0), QStringLiteral("建立新用户"));
    QCOMPARE(newUser->childCount(), 1);
    QCOMPARE(newUser->child(0)->text(0), QStringLiteral("密码规则"));
    contents->setCurrentItem(newUser->child(0));
    // Selecting an entry shows its topic. The nested one is third in the file, so its position is
    // 2.
    QCOMPARE(viewer.CurrentTopic(), 2);
    QVERIFY(viewer.Text()->toPlainText().contains(QStringLiteral("密码按数值比较。")));

    // One row per pair of keyword and topic: 密码 is listed by two topics and counts twice among the
    // eight.
    QCOMPARE(viewer.Index()->count(), 8);
    viewer.IndexFilter()->setText(QStringLiteral("密码"));
    QStringList entries;
    for (int i = 0; i < viewer.Index()->count(); ++i) entries << viewer.Index()->item(i)->text();
    // A keyword shared by several topics shows the title in brackets, as the two rows could not be
    // told apart otherwise.
    QCOMPARE(entries, QStringList({QStringLiteral("密码（建立新用户）"),
                                   QStringLiteral("密码（密码规则）")}));
    viewer.Index()->setCurrentRow(0);
    // Row 0 of the filtered list leads to topic 1, so the viewer must map a row to its entry and
    // not use the row number as a topic.
    QCOMPARE(viewer.CurrentTopic(), 1);
    // Indented lines keep their indentation.
    QVERIFY(viewer.Text()->toPlainText().contains(QStringLiteral("\n  用户名：")));

    // Part of a keyword is enough to match. 佣金 has a single topic, so its row carries no title.
    viewer.IndexFilter()->setText(QStringLiteral("佣"));
    QCOMPARE(viewer.Index()->count(), 1);
    QCOMPARE(viewer.Index()->item(0)->text(), QStringLiteral("佣金"));
  }

  void helpOpensOneViewerOfTheFile() {
    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    WriteFile(QDir(work.path()).filePath(kHelpFileName), kSample);
    QWidget owner;
    ShowHelp(&owner);
    // The second call closes the first viewer and opens another, so the user never has two open.
    ShowHelp(&owner);
    QList<HelpViewer*> viewers = owner.findChildren<HelpViewer*>();
    QCOMPARE(viewers.size(), 2);  // the first one closed, waiting for deletion
    int open = 0;
    for (HelpViewer* v : viewers) {
      // The closed viewer is still a child of the owner until its deletion is processed;
      // visibility tells the two apart.
      if (!v->isVisible()) continue;
      ++open;
      QCOMPARE(v->Contents()->topLevelItemCount(), 3);
      v->close();
    }
    QCOMPARE(open, 1);
    // No event loop runs here, so the pending deletions have to be delivered by hand before the
    // children are counted again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(owner.findChildren<HelpViewer*>().size(), 0);
  }

 private:
  // Full path of the help file beside the test program; set once at the start and deleted after
  // every test.
  QString programCopy_;
  QString originalDir_;
};

QTEST_MAIN(HelpTest)
#include "help.moc"
