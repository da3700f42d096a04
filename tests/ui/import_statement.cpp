// 导入交割单 and 更新现价 through their windows: each fixture statement chosen, previewed and
// booked into an open portfolio, with the cash equal to the statement's last balance under today's
// rule and a journal line for every booked row; a second import of the same file books nothing; a
// tick taken off a deposit makes the purchases that needed it refused; refused files get their
// message; the prices of a paste and of a file go into the holdings in one step.

#include "ui/import_statement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "core/decimal.h"
#include "core/fen.h"
#include "core/pricing.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "ui/fee_schedule.h"
#include "ui/import_commands.h"
#include "ui/portfolio_session.h"
#include "ui/prices_form.h"

namespace platform = qentro::platform;
using qentro::ui::ImportCommands;
using qentro::ui::PortfolioSession;

namespace {

// Ends in a slash so that a fixture's name can be appended directly. The same joined string is
// later compared with the path the journal keeps.
const QString kStatements = QStringLiteral(QENTRO_FIXTURES "/statements/");

// Fee terms that never change during a run, so the expected fen figures hold. The text is returned
// by reference, so it must outlive the call.
class Terms final : public qentro::IFeeSchedule {
 public:
  const std::string& SettingText(int k) const override {
    return qentro::TypicalTodaySettingText(k);
  }
};

template <typename T>
T* Child(QObject* parent, const char* name) {
  // findChild searches the whole tree below parent by object name and type. A miss aborts the run
  // through qFatal, so callers use the result without a null check.
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

std::unique_ptr<qentro::TStockList> Empty() { return qentro::MakeEmptyPortfolio("test", ""); }

}  // namespace

class ImportStatementTest final : public QObject {
  Q_OBJECT

  // The journal's lines that came from a statement.
  std::vector<qentro::JournalEntry> StatementLines() const {
    std::vector<qentro::JournalEntry> lines;
    for (const qentro::JournalEntry& entry : session_->BooksJournal().entries)
      if (entry.source == qentro::JournalSource::Statement) lines.push_back(entry);
    return lines;
  }

  // One folder serves the whole run, so files written by one test are still there for the next.
  // Tests that write their own files therefore need distinct names, and init has to reset the
  // settings.
  QTemporaryDir dir_;
  std::unique_ptr<platform::ScopedSettingsFile> settings_;
  std::unique_ptr<QWidget> owner_;
  // The raw pointers from here to commands_ belong to owner_'s object tree. They are valid from
  // init until cleanup resets owner_.
  QMenu* file_ = nullptr;
  QMenu* options_ = nullptr;
  PortfolioSession* session_ = nullptr;
  ImportCommands* commands_ = nullptr;
  Terms terms_;
  QStringList messages_;
  std::unique_ptr<platform::ScopedMessageBoxHook> boxes_;

  void SetRule(const char* key) {
    auto settings = platform::OpenSettings();
    settings->setValue(QStringLiteral("fees/feeRule"), QLatin1String(key));
    settings->sync();
  }

  // The command 导入交割单 on file, the preview driven by drive.
  void Import(const QString& file, const std::function<void(TImportForm&)>& drive) {
    // Both hooks live until Import returns. trigger() runs the command before returning, so the
    // chooser and the preview meet them, and capturing drive by reference is sound.
    const platform::ScopedFileDialogHook chooser(
        [file](const platform::FileDialogRequest&) { return std::optional<QString>(file); });
    const platform::ScopedModalHook modal([&drive](QDialog& dialog) {
      auto* form = qobject_cast<TImportForm*>(&dialog);
      // A failed check in here leaves only this lambda, not the test function. The failure is
      // recorded, drive is not called, and the test's later lines still run.
      QVERIFY(form);
      QCOMPARE(form->windowTitle(), QStringLiteral("导入交割单"));
      drive(*form);
    });
    file_->findChild<QAction*>(QStringLiteral("ImportStatement"))->trigger();
  }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    // The settings file has to be in place before SetRule writes the rule and before the session
    // and commands are built.
    settings_ =
        std::make_unique<platform::ScopedSettingsFile>(dir_.filePath(QStringLiteral("s.ini")));
    // The classic test leaves its rule in s.ini, which outlives it. Writing "today" before each
    // test keeps the order of tests from mattering.
    SetRule("today");
    owner_ = std::make_unique<QWidget>();
    file_ = new QMenu(owner_.get());
    options_ = new QMenu(owner_.get());
    session_ = new PortfolioSession(owner_.get());
    // The fee terms go in as a function returning a reference. terms_ is a member of the test
    // object, so it outlasts the commands that call it.
    commands_ = new ImportCommands(owner_.get(), *session_, file_, nullptr, options_,
                                   [this]() -> const qentro::IFeeSchedule& { return terms_; });
    messages_.clear();
    // Messages are answered Ok so that no box waits for a user, and their text is kept for the
    // tests that check it.
    boxes_ =
        std::make_unique<platform::ScopedMessageBoxHook>([this](const platform::Message& request) {
          messages_ << request.text;
          return platform::Answer::Ok;
        });
  }
  // Undoes init in reverse: the windows go while the settings file is still in place. The closing
  // loop catches a window that a test left open.
  void cleanup() {
    boxes_.reset();
    owner_.reset();
    settings_.reset();
    for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!window->isVisible());
  }

  void CommandsNeedAUser() {
    QAction* import = file_->findChild<QAction*>(QStringLiteral("ImportStatement"));
    QAction* prices = options_->findChild<QAction*>(QStringLiteral("UpdatePrices"));
    QCOMPARE(import->text(), QStringLiteral("导入交割单[&I]..."));
    QCOMPARE(prices->text(), QStringLiteral("更新现价[&Q]..."));
    // init installs no portfolio, so both commands must start disabled. Installing one, even
    // empty, is what enables them.
    QVERIFY(!import->isEnabled() && !prices->isEnabled());
    session_->Install(Empty(), "");
    QVERIFY(import->isEnabled() && prices->isEnabled());
  }

  void EachStatementBooked_data() {
    QTest::addColumn<QString>("file");
    // The six files differ in encoding and format but must give the same result, since the test
    // body checks each against one set of figures.
    for (const char* file : {"gbk_tabbed.txt", "gbk_tabbed.xls", "html.xls", "utf8.csv",
                             "utf8_bom.csv", "utf16le.txt"})
      QTest::newRow(file) << QString::fromLatin1(file);
  }
  void EachStatementBooked() {
    QFETCH(QString, file);
    session_->Install(Empty(), "");
    QVERIFY(!session_->Unsaved());
    Import(kStatements + file, [](TImportForm& form) {
      QCOMPARE(form.Rows().size(), size_t(14));
      QVERIFY(form.Trial().BalanceMatches());
      const QString balance = Child<QLabel>(&form, "Label2")->text();
      QVERIFY2(balance.contains(QStringLiteral("与交割单最后的资金余额一致")), qPrintable(balance));
      QVERIFY(Child<QLabel>(&form, "Label3")
                  ->text()
                  .contains(QStringLiteral("佣金0.025%，最低5.00元")));
      // The 3 fen the tabbed statement's broker took on 10009 is a difference the grid shows.
      const QAbstractItemModel* grid = Child<QTableView>(&form, "Grid")->model();
      // Rows count from 0, so trade 10009 is at index 8. The next check pins that down, so a
      // change in the fixture's order fails here and not at the figures below.
      const int sale = 8;
      QCOMPARE(form.Rows()[sale].row.tradeId, std::string("10009"));
      QCOMPARE(grid->index(sale, 9).data().toString(), QStringLiteral("0.03"));
      QVERIFY(grid->index(sale, 9).data(Qt::BackgroundRole).isValid());
      // The row before has no marked difference. Without this check a grid that coloured every row
      // would pass.
      QVERIFY(!grid->index(sale - 1, 9).data(Qt::BackgroundRole).isValid());
      // Rows that are not imported say why.
      QVERIFY(grid->index(9, 10).data().toString().startsWith(QStringLiteral("不支持的业务")));
      QCOMPARE(grid->index(9, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
      Child<QPushButton>(&form, "BitBtn1")->click();
    });
    const qentro::TStockList& books = *session_->Portfolio();
    // In fen: 7767407 is 77,674.07 yuan of cash left from 9000000, or 90,000.00 yuan, paid in. The
    // 12,325.93 yuan between them is the net cost of the other booked rows.
    QCOMPARE(qentro::Fen(books.Available), 7767407LL);
    QCOMPARE(qentro::Fen(books.Invested), 9000000LL);
    QCOMPARE(books.Stocks.size(), size_t(1));
    QCOMPARE(books.Stocks[0]->Code, std::string("600036"));
    QCOMPARE(books.Stocks[0]->Quantity, 500);
    QVERIFY(session_->Unsaved());
    const auto lines = StatementLines();
    // Of the 14 rows in the preview 11 are booked; the other three leave no journal line.
    QCOMPARE(lines.size(), size_t(11));
    QCOMPARE(lines.back().cashAfter, 7767407LL);
    QCOMPARE(platform::ToQString(lines.back().sourceFile), kStatements + file);
    QCOMPARE(lines.back().tradeId, std::string("10014"));

    // The same file again: every row already imported, nothing ticked, nothing booked.
    Import(kStatements + file, [](TImportForm& form) {
      for (const qentro::ImportRow& row : form.Rows()) QVERIFY(!row.ticked);
      const QAbstractItemModel* grid = Child<QTableView>(&form, "Grid")->model();
      QCOMPARE(grid->index(1, 0).data().toString(), QStringLiteral("已导入"));
      // Clicked with nothing ticked: the cash and the 11 lines must stay as they were.
      Child<QPushButton>(&form, "BitBtn1")->click();
    });
    QCOMPARE(qentro::Fen(session_->Portfolio()->Available), 7767407LL);
    QCOMPARE(StatementLines().size(), size_t(11));

    // The import is one step: undone, the books and the journal are as before it; redone, as
    // after it.
    session_->UndoStack()->undo();
    QCOMPARE(session_->Portfolio()->Available, 0.0L);
    QVERIFY(session_->Portfolio()->Stocks.empty());
    QVERIFY(StatementLines().empty());
    // Installing left nothing unsaved, so undoing back to that point must clear the unsaved state
    // too.
    QVERIFY(!session_->Unsaved());
    session_->UndoStack()->redo();
    QCOMPARE(qentro::Fen(session_->Portfolio()->Available), 7767407LL);
    QCOMPARE(StatementLines().size(), size_t(11));
  }

  void UntickedDepositRefusesThePurchases() {
    session_->Install(Empty(), "");
    Import(kStatements + QStringLiteral("gbk_tabbed.txt"), [](TImportForm& form) {
      QAbstractItemModel* grid = Child<QTableView>(&form, "Grid")->model();
      // Changing a tick reruns the trial at once. Without the deposit in row 0 the purchase in row
      // 1 has no cash, loses its own tick and gets its reason in column 10.
      QVERIFY(grid->setData(grid->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
      QCOMPARE(grid->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
      QCOMPARE(grid->index(1, 10).data().toString(), QStringLiteral("资金不足"));
      QVERIFY(!form.Trial().BalanceMatches());
      QVERIFY(Child<QLabel>(&form, "Label2")->text().contains(QStringLiteral("相差")));
      // A refused row keeps its tick off until the user ticks it again; with the deposit back, the
      // purchase then books.
      QVERIFY(grid->setData(grid->index(0, 0), Qt::Checked, Qt::CheckStateRole));
      QCOMPARE(grid->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
      QVERIFY(grid->setData(grid->index(1, 0), Qt::Checked, Qt::CheckStateRole));
      QCOMPARE(grid->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
      QCOMPARE(grid->index(1, 10).data().toString(), QString());
      // Leaves the preview without booking, so none of the ticking above may reach the portfolio.
      form.reject();
    });
    QCOMPARE(session_->Portfolio()->Available, 0.0L);
    QVERIFY(!session_->Unsaved());
  }

  // Under today's rule the commission terms the statement shows are offered for the fee settings
  // of the types it traded; Yes saves them as the fee window does and puts them in force, No
  // leaves settings and file alone. Asked once; not asked again when they already agree.
  void CalibratedTermsOfferedForTheFeeSettings_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("taken") << true;
    QTest::newRow("declined") << false;
  }
  void CalibratedTermsOfferedForTheFeeSettings() {
    QFETCH(bool, yes);
    // Each data row gets its own file because the folder is shared. Otherwise the second row would
    // start from the terms the first one saved.
    const QString costFile =
        dir_.filePath(yes ? QStringLiteral("taken.cst") : QStringLiteral("kept.cst"));
    qentro::ui::FeeSchedule schedule(platform::PathFromQString(costFile));
    schedule.Start();
    // The commands keep a reference to this local schedule, so every import that may use it has to
    // run before this function ends.
    commands_->SetEditableSchedule([&schedule]() -> qentro::ui::FeeSchedule& { return schedule; });
    // Copied, not held by reference: the declined row compares it with the setting after the
    // import.
    const std::string before = schedule.SettingText(1);  // 上海 A股 佣金(%)
    QStringList questions;
    // Takes the messages while it lives, so the offer gets Yes or No here and not the Ok that
    // init's hook gives.
    const platform::ScopedMessageBoxHook answers([&](const platform::Message& request) {
      questions << request.text;
      return yes ? platform::Answer::Yes : platform::Answer::No;
    });
    qentro::FeeCalibration terms;
    session_->Install(Empty(), "");
    Import(kStatements + QStringLiteral("gbk_tabbed.txt"), [&terms](TImportForm& form) {
      // Copied out because the form is only at hand while the dialog is being driven.
      terms = form.Calibration();
      form.reject();
    });
    QVERIFY(questions.isEmpty());  // a preview cancelled offers nothing
    Import(kStatements + QStringLiteral("gbk_tabbed.txt"), [&terms](TImportForm& form) {
      terms = form.Calibration();
      Child<QPushButton>(&form, "BitBtn1")->click();
    });
    QVERIFY(terms.found);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].contains(platform::ToQString(terms.ratePercent) + QStringLiteral("%")));
    const std::string expected = yes ? terms.ratePercent : before;
    QCOMPARE(schedule.SettingText(1), expected);
    // A second schedule reads the same path afresh, showing what reached the file and not just
    // what the first one holds in memory.
    qentro::ui::FeeSchedule reread(platform::PathFromQString(costFile));
    reread.Start();
    // Compared as parsed numbers, so the file need not spell the rate exactly as the statement
    // did.
    QCOMPARE(qentro::ParseDecimal(reread.SettingText(1)).coefficient,
             qentro::ParseDecimal(expected).coefficient);
    QVERIFY(!schedule.Modified());

    // Takes the booked rows back so that the same file can be booked again. After Yes the settings
    // agree and there is no question; after No they still differ and it is asked once more.
    session_->UndoStack()->undo();
    questions.clear();
    Import(kStatements + QStringLiteral("gbk_tabbed.txt"),
           [](TImportForm& form) { Child<QPushButton>(&form, "BitBtn1")->click(); });
    QCOMPARE(questions.size(), yes ? 0 : 1);
  }

  void ClassicRuleBooksQentrosFees() {
    SetRule("classic");
    session_->Install(Empty(), "");
    Import(kStatements + QStringLiteral("gbk_tabbed.txt"), [](TImportForm& form) {
      // The classic fees differ from those the broker took, so the balance is off. The rows are
      // still booked, 11 as under today's rule, each line carrying the rule it was booked under.
      QVERIFY(!form.Trial().BalanceMatches());
      QVERIFY(Child<QLabel>(&form, "Label1")->text().contains(QStringLiteral("传统规则")));
      Child<QPushButton>(&form, "BitBtn1")->click();
    });
    QCOMPARE(StatementLines().size(), size_t(11));
    QCOMPARE(StatementLines().front().rule, qentro::FeeRule::Classic);
  }

  void RefusedFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("spreadsheet") << QStringLiteral("biff.xls") << QStringLiteral("电子表格");
    QTest::newRow("columns") << QStringLiteral("missing_columns.csv")
                             << QStringLiteral("交割单缺少以下列：证券代码、成交价格");
    // For a file that does not exist, the message has to name it.
    QTest::newRow("missing") << QStringLiteral("no_such_file.txt")
                             << QStringLiteral("no_such_file.txt");
  }
  void RefusedFiles() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    session_->Install(Empty(), "");
    // Runs only if a preview opens, which a refused file must not reach.
    Import(kStatements + file, [](TImportForm&) { QFAIL("no preview"); });
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].contains(message), qPrintable(messages_[0]));
    QVERIFY(!session_->Unsaved());
  }

  void PricesFromAPasteAndAFile() {
    auto list = Empty();
    // Three holdings at a price of 1, one for each case: 600036 has a price in the paste, 000001
    // has "--" there, and 000002 is absent from it.
    for (const char* code : {"600036", "000001", "000002"}) {
      auto stock = std::make_unique<qentro::TStock>();
      stock->Code = code;
      stock->Name = std::string("N") + code;
      stock->Quantity = 100;
      stock->CurrentPrice = 1;
      list->Stocks.push_back(std::move(stock));
    }
    session_->Install(std::move(list), "");
    QGuiApplication::clipboard()->setText(
        QStringLiteral("代码\t名称\t现价\n600036\t招商银行\t40.50\n600519\t贵州茅台\t1500.00\n"
                       "000001\t平安银行\t--\n"));
    QAction* prices = options_->findChild<QAction*>(QStringLiteral("UpdatePrices"));
    {
      const platform::ScopedModalHook modal([](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("更新现价"));
        auto* grid = Child<QTableWidget>(&dialog, "Grid");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("600036"));
        // Column 2 shows the price held now and column 3 the one that would replace it.
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("1.00"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("40.50"));
        QVERIFY(Child<QLabel>(&dialog, "Label2")->text().contains(QStringLiteral("600519")));
        QVERIFY(Child<QLabel>(&dialog, "Label3")->text().contains(QStringLiteral("第4行")));
        Child<QPushButton>(&dialog, "BitBtn1")->click();
      });
      prices->trigger();
    }
    QCOMPARE(session_->Portfolio()->Stocks[0]->CurrentPrice, 40.5L);
    QCOMPARE(session_->Portfolio()->Stocks[1]->CurrentPrice, 1.0L);
    // One step to undo: the prices go back, and with them the saved state.
    QVERIFY(session_->Unsaved());
    session_->UndoStack()->undo();
    QCOMPARE(session_->Portfolio()->Stocks[0]->CurrentPrice, 1.0L);
    QVERIFY(!session_->Unsaved());
    session_->UndoStack()->redo();
    QCOMPARE(session_->Portfolio()->Stocks[0]->CurrentPrice, 40.5L);

    // From a file instead; Cancel keeps the prices as they are.
    QGuiApplication::clipboard()->setText(QStringLiteral("no prices here"));
    // Cancel goes first, while 000001 is still at 1.00, so that a price leaking through would
    // show. The second pass then updates it to 11.86.
    for (const bool update : {false, true}) {
      const platform::ScopedFileDialogHook chooser([](const platform::FileDialogRequest&) {
        return std::optional<QString>(QStringLiteral(QENTRO_FIXTURES "/prices/gbk_quotes.txt"));
      });
      const platform::ScopedModalHook modal([update](QDialog& dialog) {
        auto* grid = Child<QTableWidget>(&dialog, "Grid");
        QCOMPARE(grid->rowCount(), 0);
        // Asks for a file, which the chooser hook above answers, and fills the grid while the
        // dialog stays open.
        Child<QPushButton>(&dialog, "BitBtn3")->click();
        QCOMPARE(grid->rowCount(), 2);
        Child<QPushButton>(&dialog, update ? "BitBtn1" : "BitBtn2")->click();
      });
      prices->trigger();
      QCOMPARE(session_->Portfolio()->Stocks[1]->CurrentPrice, update ? 11.86L : 1.0L);
    }
  }
};

// Builds the application object that widgets need, then runs the private slots as tests, with init
// and cleanup round each data row. The moc file is included below because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(ImportStatementTest)
#include "import_statement.moc"
