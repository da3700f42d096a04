// The journal and the undo stack of the open portfolio: each operation's journal line, undo and
// redo of each kind of operation restoring the portfolio, the pending sale records, the journal and
// the panels exactly, the journal saved with the pair and read back, and a journal that does not
// read reported with its line.

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>
#include <cstdio>

#include "core/exrights.h"
#include "core/journal.h"
#include "core/trade.h"
#include "main_window_support.h"
#include "storage/journal_file.h"
#include "storage/password.h"
#include "storage/save_as.h"
#include "storage/user_file.h"
#include "tests/support/files.h"
#include "ui/value_label.h"

using qentro::test::FileBytes;
using qentro::test::WriteBytes;
using test::Answer;
using test::Child;

namespace {

const char kPassword[] = "73915";

const std::string& Verifier() {
  static const std::string verifier = qentro::MakeVerifier(kPassword);
  return verifier;
}

// 张三 with 20,000 yuan and 1,000 shares of 浦发银行 (600000) bought at 10 yuan, now at 11.
std::unique_ptr<qentro::TStockList> Portfolio() {
  auto list = qentro::MakeEmptyPortfolio(test::ToGbk(QStringLiteral("张三")), Verifier());
  list->Invested = list->Available = 20000;
  list->Stocks.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 11));
  list->Stocks.push_back(test::Holding(QStringLiteral("万科A"), "000002", 8, 500, 1, 7.5f));
  return list;
}

// Everything the portfolio holds, for telling whether it is as it was.
QString Dump(const qentro::TStockList& list) {
  char figures[64];
  std::snprintf(figures, sizeof figures, "%.9Lg|%.9Lg", list.Invested, list.Available);
  QString dump = QLatin1String(figures);
  for (const auto& s : list.Stocks) {
    std::snprintf(figures, sizeof figures, "|%.9Lg|%d|%d|%.9Lg|", s->BuyPrice, s->Quantity,
                  s->TypeIndex, s->CurrentPrice);
    dump += QLatin1Char('\n') + test::FromGbk(s->Name + "|" + s->Code) + QLatin1String(figures) +
            test::FromGbk(s->BuyDate);
  }
  for (const auto& h : list.PendingHistory)
    dump += QStringLiteral("\n待存 ") + test::FromGbk(h->Line);
  return dump;
}

QString JournalDump(const qentro::Journal& journal) {
  return test::FromGbk(qentro::JournalText(journal));
}

}  // namespace

class JournalUndo : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  QString Path(const QString& name) const { return scratch_->Path(name); }
  qentro::ui::PortfolioSession& Session() { return form_->Session(); }
  QAction* Undo() { return form_->findChild<QAction*>(QStringLiteral("Undo")); }
  QAction* Redo() { return form_->findChild<QAction*>(QStringLiteral("Redo")); }

  // What the window shows: the value panels, the holdings list, the details, Save.
  QString Panels() {
    QString shown;
    for (const char* name : {"Panel3", "Panel6", "Panel4", "Panel13", "Panel7", "Panel8", "Panel9",
                             "Panel12", "KelNumEdit8"}) {
      QWidget* panel = Child(form_.get(), name);
      if (auto* label = qobject_cast<QLabel*>(panel)) shown += label->text() + QLatin1Char('|');
      if (auto* edit = qobject_cast<QLineEdit*>(panel)) shown += edit->text() + QLatin1Char('|');
    }
    QAbstractItemModel* lines = Child<QListView>(form_.get(), "ListBox1")->model();
    for (int row = 0; row < lines->rowCount(); ++row)
      shown += QLatin1Char('\n') + lines->data(lines->index(row, 0)).toString();
    shown += form_->SaveEnabled() ? QStringLiteral("\n可保存") : QStringLiteral("\n已保存");
    return shown;
  }

  // The whole state an undo must give back.
  QString State() {
    return Dump(*form_->Portfolio()) + QStringLiteral("\n--\n") +
           JournalDump(Session().BooksJournal()) + QStringLiteral("\n--\n") + Panels();
  }

  void Select(int row) {
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    list->setCurrentIndex(list->model()->index(row, 0));
  }

  // Runs the operation named as the windows hand it to the session.
  void Operate(const QString& operation) {
    const qentro::ui::FeeSchedule fees;
    const qentro::TStockList& list = *form_->Portfolio();
    if (operation == QStringLiteral("存入") || operation == QStringLiteral("取出") ||
        operation == QStringLiteral("修正")) {
      const char* radio = operation == QStringLiteral("存入")   ? "RadioButton1"
                          : operation == QStringLiteral("取出") ? "RadioButton2"
                                                                : "RadioButton3";
      Child<QRadioButton>(form_.get(), radio)->click();
      Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(QStringLiteral("1234.5"));
      Child<QPushButton>(form_.get(), "BitBtn5")->click();
    } else if (operation.startsWith(QStringLiteral("买入"))) {
      const bool merged = operation.endsWith(QStringLiteral("加仓"));
      const qentro::PurchaseOrder order{
          test::ToGbk(QStringLiteral("招商银行")),    merged ? "600000" : "600036", 20, 3, 0,
          test::ToGbk(QStringLiteral("2026年3月2日"))};
      form_->HoldingBought(qentro::PlanPurchase(list, fees, order));
    } else if (operation.startsWith(QStringLiteral("卖出"))) {
      const bool all = operation.endsWith(QStringLiteral("全部"));
      const qentro::SaleOrder order{12.5L, all ? 1000 : 400,
                                    test::ToGbk(QStringLiteral("2026年4月1日"))};
      form_->HoldingSold(qentro::PlanSale(list, 0, fees, order));
    } else if (operation == QStringLiteral("除权")) {
      qentro::ExRightsValues values;
      values.CashDividendTotal = 200;
      values.NewQuantity = 1300;
      values.ExRightsPrice = 8.31f;
      form_->ExRightsBooked(qentro::PlanExRights(*list.Stocks[0], list.Available, values, fees));
    } else if (operation == QStringLiteral("编辑")) {
      form_->HoldingEdited({test::ToGbk(QStringLiteral("万科")), std::nullopt});
    }
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void editMenuSitsBetweenFileAndOptions() {
    QStringList titles;
    for (QAction* menu : Child<QMenuBar>(form_.get(), "MainMenu1")->actions())
      titles << menu->text();
    QCOMPARE(titles, QStringList({QStringLiteral("文件[&F]"), QStringLiteral("编辑[&E]"),
                                  QStringLiteral("选项[&O]"), QStringLiteral("帮助[&H]")}));
    QCOMPARE(Undo()->text(), QStringLiteral("撤销[&U]"));
    QCOMPARE(Undo()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(Redo()->text(), QStringLiteral("重做[&R]"));
    QCOMPARE(Redo()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    QVERIFY(!Undo()->isEnabled());
    QVERIFY(!Redo()->isEnabled());
  }

  // Each kind of operation undone gives back the portfolio, its pending records, the journal and
  // the panels exactly as they were, redone exactly as it left them; undoing back to the state
  // opened leaves nothing to save.
  void undoAndRedoRestoreEverything_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("kind");
    for (const QString& name :
         {QStringLiteral("存入"), QStringLiteral("取出"), QStringLiteral("修正"),
          QStringLiteral("买入"), QStringLiteral("买入加仓"), QStringLiteral("卖出部分"),
          QStringLiteral("卖出全部"), QStringLiteral("除权"), QStringLiteral("编辑")})
      QTest::newRow(name.toUtf8().constData()) << name << name.left(2);
  }
  void undoAndRedoRestoreEverything() {
    QFETCH(QString, operation);
    QFETCH(QString, kind);
    test::InstallPortfolio(*form_, Portfolio(), test::SystemPath(Path(QStringLiteral("z.usr"))));
    // The holding an operation on one holding acts on is the one selected, as the user selects it.
    if (operation == QStringLiteral("卖出部分") || operation == QStringLiteral("除权")) Select(0);
    if (operation == QStringLiteral("编辑")) Select(1);
    const QString before = State();
    const std::size_t lines = Session().BooksJournal().entries.size();

    Operate(operation);
    QVERIFY(form_->SaveEnabled());
    QVERIFY(Session().BooksJournal().entries.size() > lines);
    QCOMPARE(test::FromGbk(std::string(
                 qentro::JournalKindText(Session().BooksJournal().entries[lines].kind))),
             kind);
    const QString after = State();
    QVERIFY(after != before);

    QVERIFY(Undo()->isEnabled());
    Undo()->trigger();
    QCOMPARE(State(), before);
    QVERIFY(!form_->SaveEnabled());
    QVERIFY(!Undo()->isEnabled());

    Redo()->trigger();
    QCOMPARE(State(), after);
    QVERIFY(form_->SaveEnabled());
  }

  // Ctrl+Z in a number box with the focus undoes its typing, not an operation; elsewhere it
  // undoes the last operation.
  void numberBoxKeepsItsOwnUndo() {
    test::InstallPortfolio(*form_, Portfolio(), test::SystemPath(Path(QStringLiteral("z.usr"))));
    Operate(QStringLiteral("存入"));
    const QString deposited = Dump(*form_->Portfolio());
    auto* box = Child<QLineEdit>(form_.get(), "KelNumEdit1");
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("77"));
    QTest::keySequence(box, QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(box->text(), QString());
    QCOMPARE(Dump(*form_->Portfolio()), deposited);

    auto* list = Child<QListView>(form_.get(), "ListBox1");
    list->setFocus();
    QTest::keySequence(list, QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(form_->Portfolio()->Available, 20000.0L);
  }

  // Save writes the journal beside the pair; opening reads it back equal, with nothing to undo.
  void savedJournalReadsBackEqual() {
    const QString file = Path(QStringLiteral("zhang.usr"));
    qentro::SaveToFile(*Portfolio(), test::SystemPath(file));
    user_->Choose(file);
    user_->Drive(test::PasswordAttempt(QLatin1String(kPassword)));
    form_->CommandAction("SelectUser")->trigger();
    QVERIFY(form_->UserOpen());
    // A portfolio saved before journals: its journal begins with its 期初 lines.
    QCOMPARE(Session().BooksJournal().entries.size(), 3u);
    for (const auto& e : Session().BooksJournal().entries)
      QCOMPARE(e.kind, qentro::JournalKind::Opening);
    Operate(QStringLiteral("卖出部分"));
    Operate(QStringLiteral("存入"));
    QVERIFY(form_->Session().Save());
    QVERIFY(!Undo()->isEnabled());
    const qentro::Journal saved = Session().BooksJournal();
    QCOMPARE(saved.entries.size(), 5u);
    const QString journalFile = Path(QStringLiteral("zhang.jnl"));
    const qentro::JournalReading read =
        qentro::ReadJournalBytes(FileBytes(journalFile).toStdString());
    QVERIFY(!read.error);
    QCOMPARE(read.journal.entries, saved.entries);
    QCOMPARE(read.journal.marks.previousEntries, 3u);

    form_->CloseUser();
    user_->Choose(file);
    user_->Drive(test::PasswordAttempt(QLatin1String(kPassword)));
    form_->CommandAction("SelectUser")->trigger();
    QCOMPARE(Session().BooksJournal().entries, read.journal.entries);
    // The next save names the user file it replaces, and how many lines describe it.
    QCOMPARE(Session().BooksJournal().marks.previousUserFile, read.journal.marks.userFile);
    QCOMPARE(Session().BooksJournal().marks.previousEntries, read.journal.entries.size());
    QVERIFY(!form_->SaveEnabled());
  }

  // The user file changed by another program since the journal's save: a 期初（外部修改） line of
  // the difference follows the journal's lines.
  void userFileChangedOutside() {
    const QString file = Path(QStringLiteral("zhang.usr"));
    test::InstallPortfolio(*form_, Portfolio(), test::SystemPath(file));
    QVERIFY(form_->Session().Save());
    const std::size_t lines = Session().BooksJournal().entries.size();
    form_->CloseUser();
    auto changed = Portfolio();
    changed->Available = 25000;
    qentro::SaveToFile(*changed, test::SystemPath(file));

    user_->Choose(file);
    user_->Drive(test::PasswordAttempt(QLatin1String(kPassword)));
    form_->CommandAction("SelectUser")->trigger();
    const auto& entries = Session().BooksJournal().entries;
    QCOMPARE(entries.size(), lines + 1);
    QCOMPARE(entries.back().kind, qentro::JournalKind::OpeningExternal);
    QCOMPARE(entries.back().cashMoved, 500000LL);
    QCOMPARE(entries.back().cashAfter, 2500000LL);
  }

  // A journal line that does not read is reported with its line and a question: No keeps the file
  // as it is through saves, Yes keeps it as NAME.jnl.bak and the next save starts afresh.
  void damagedJournal_data() {
    QTest::addColumn<bool>("startAfresh");
    QTest::newRow("No: left alone") << false;
    QTest::newRow("Yes: kept as .bak, started afresh") << true;
  }
  void damagedJournal() {
    QFETCH(bool, startAfresh);
    const QString file = Path(QStringLiteral("zhang.usr"));
    test::InstallPortfolio(*form_, Portfolio(), test::SystemPath(file));
    Operate(QStringLiteral("存入"));
    QVERIFY(form_->Session().Save());
    form_->CloseUser();
    const QString journalFile = Path(QStringLiteral("zhang.jnl"));
    QByteArray damaged = FileBytes(journalFile);
    damaged.replace(QStringLiteral("存入").toUtf8(), QStringLiteral("存钱").toUtf8());
    WriteBytes(journalFile, damaged);
    const int line = static_cast<int>(
        damaged.left(damaged.indexOf(QStringLiteral("存钱").toUtf8())).count('\n') + 1);

    user_->Choose(file);
    user_->Drive(test::PasswordAttempt(QLatin1String(kPassword)));
    user_->Reply(startAfresh ? Answer::Yes : Answer::No);
    form_->CommandAction("SelectUser")->trigger();
    QVERIFY(form_->UserOpen());
    QCOMPARE(user_->messages.size(), 1);
    QCOMPARE(user_->messages[0].kind, QStringLiteral("question"));
    QCOMPARE(user_->messages[0].text,
             QStringLiteral("交易流水文件%1第%2行无法读取。要重新开始交易流水吗？")
                 .arg(journalFile)
                 .arg(line));

    Operate(QStringLiteral("取出"));
    QVERIFY(form_->Session().Save());
    if (!startAfresh) {
      QCOMPARE(FileBytes(journalFile), damaged);
      QVERIFY(!QFileInfo::exists(journalFile + QStringLiteral(".bak")));
      return;
    }
    QCOMPARE(FileBytes(journalFile + QStringLiteral(".bak")), damaged);
    const qentro::JournalReading read =
        qentro::ReadJournalBytes(FileBytes(journalFile).toStdString());
    QVERIFY(!read.error);
    QCOMPARE(read.journal.entries.front().kind, qentro::JournalKind::Opening);
    QCOMPARE(read.journal.entries.back().kind, qentro::JournalKind::Withdrawal);
  }

  // A save that fails leaves the user file, the log and the journal as they were, and the
  // operations still to undo.
  void failedSaveLeavesAllThree() {
    const QString file = Path(QStringLiteral("zhang.usr"));
    test::InstallPortfolio(*form_, Portfolio(), test::SystemPath(file));
    Operate(QStringLiteral("卖出部分"));
    QVERIFY(form_->Session().Save());
    const QByteArray user = FileBytes(file);
    const QByteArray log = FileBytes(Path(QStringLiteral("zhang.hst")));
    Operate(QStringLiteral("卖出部分"));
    // The journal's name taken by a folder: nothing can be written there.
    QVERIFY(QFile::remove(Path(QStringLiteral("zhang.jnl"))));
    QVERIFY(QDir().mkdir(Path(QStringLiteral("zhang.jnl"))));
    QVERIFY(!form_->Session().Save());
    QCOMPARE(user_->messages.size(), 1);
    QCOMPARE(FileBytes(file), user);
    QCOMPARE(FileBytes(Path(QStringLiteral("zhang.hst"))), log);
    QVERIFY(QFileInfo(Path(QStringLiteral("zhang.jnl"))).isDir());
    QVERIFY(Undo()->isEnabled());
    QVERIFY(form_->SaveEnabled());
  }
};

QTEST_MAIN(JournalUndo)
#include "journal_undo.moc"
