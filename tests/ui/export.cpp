// Exporting the report and the sale log as CSV files from the main window: when the commands are
// available, what the files hold byte for byte, the logs and choices that write nothing, files
// that cannot be written, the user's own files that are never written over, and the commands
// reached from the keyboard and with the mouse.

#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "core/sale_record.h"
#include "list_view_support.h"
#include "main_window_support.h"
#include "platform/print.h"
#include "storage/fee_settings_file.h"
#include "tests/support/files.h"
#include "tests/support/gui.h"
#include "tests/support/ordinary_user.h"
#include "ui/Charts.h"
#include "ui/ReportForm.h"

using test::Answer;
using test::Child;

// Drives the main window's export, print and chart commands and compares the resulting files,
// messages and choosers with expected values. The tests share one pattern: Open or OpenTwoHoldings
// installs a portfolio in form_, answers are queued on user_, a command is triggered, and then the
// bytes on disk and the exchanges user_ recorded are checked. Answers have to be queued before the
// trigger, because the command uses them while it runs. Expected rows are written out as literal
// bytes, so a change in column order, rounding, quoting or line ends shows up as a failure. The
// scratch folder holds the portfolio's path, its sale log zhang.hst and the exported tables.
Q_DECLARE_METATYPE(qentro::platform::FileDialogKind)

using qentro::test::AsOrdinaryUser;
using qentro::test::FileBytes;
using qentro::test::WriteBytes;

namespace {

// The UTF-8 byte order mark that starts an exported table. It is three bytes long, which is why
// exportedReportMatchesTheWindow drops it with mid(3) before splitting the text into lines.
const QByteArray kBom = "\xEF\xBB\xBF";
const QByteArray kReportHeader =
    QStringLiteral(
        "股票名称,买入价格,买入数量,买入金额,市值,当前价,不亏价,盈亏,盈亏比,买入日期\r\n")
        .toUtf8();
// Eight columns, so each data row has seven separators outside quotes. The row for a line not in
// record form relies on this: its one filled cell is followed by seven commas.
const QByteArray kLogHeader =
    QStringLiteral("股票名称,买入价格,卖出价格,卖出数量,盈亏,盈亏比,买入日期,卖出日期\r\n")
        .toUtf8();

// A sale record line as the sell dialog writes it, in code page 936.
QByteArray Record(const QString& name, float buyPrice, float sellPrice, int quantity,
                  float costBasis, float proceeds) {
  // The members are filled by position, so swapping costBasis and proceeds would still compile but
  // turn a profit into a loss. Both dates are fixed here and must agree with the dates string in
  // exportedSaleLog_data.
  const qentro::SaleRecord record{test::ToGbk(name),
                                  buyPrice,
                                  sellPrice,
                                  quantity,
                                  costBasis,
                                  proceeds,
                                  test::ToGbk(QStringLiteral("2024年1月5日")),
                                  test::ToGbk(QStringLiteral("2024年2月10日"))};
  // The line comes back without a line end. Callers add "\r\n" themselves, which lets one log row
  // end without it.
  return QByteArray::fromStdString(qentro::SaleRecordLine(record));
}

// For log lines that are not sale records; Record converts its own name and dates.
QByteArray Gbk(const QString& text) { return QByteArray::fromStdString(test::ToGbk(text)); }

}  // namespace

// Each data row gets its own session through init and cleanup, so files, queued answers and
// recorded messages do not carry over from one row to the next. Libraries once loaded do stay in
// the process, so the order of the first test matters.
class TableExport : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // An empty name gives the scratch folder itself, as used in Entries(Path(QString())).
  QString Path(const QString& name) const { return scratch_->Path(name); }

  // Opens 张三's portfolio, saved as zhang.usr in the scratch folder unless unsaved.
  void Open(std::vector<std::unique_ptr<qentro::TStock>> holdings, float available = 5000,
            bool saved = true) {
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->Invested = 100000;
    list->Available = available;
    // The holdings are held by unique_ptr and can only be moved, so the caller's vector is left
    // with empty pointers. An unsaved portfolio is installed with an empty path, and so has no
    // place for a sale log beside it.
    for (auto& holding : holdings) list->Stocks.push_back(std::move(holding));
    test::InstallPortfolio(
        *form_, std::move(list),
        saved ? test::SystemPath(Path(QStringLiteral("zhang.usr"))) : std::string());
  }

  void OpenTwoHoldings() {
    // The first holding stands at a profit (bought at 10.00, now 10.50) and the second at a loss
    // (10.00, now 9.00), so both signs appear in the report. The vector is filled with push_back
    // because an initializer list would need to copy the unique_ptrs.
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 10.5f));
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
  }

  // Names come back in the order of the list below, and QStringList comparison depends on order,
  // so expected lists must follow it. A command that does not exist counts as not enabled;
  // commandPlaces checks that each one exists.
  QStringList Enabled() const {
    QStringList enabled;
    for (const char* name : {"ExportReport", "ExportHistory", "PrintReport", "Charts"}) {
      QAction* action = form_->CommandAction(name);
      if (action && action->isEnabled()) enabled << QLatin1String(name);
    }
    return enabled;
  }

  // Looks only at the direct items of the top-level menus, so an action inside a submenu gives
  // nullptr.
  QMenu* MenuOf(QAction* action) const {
    for (QAction* top : form_->menuBar()->actions())
      if (top->menu() && top->menu()->actions().contains(action)) return top->menu();
    return nullptr;
  }

  // The files in the scratch folder other than the ones the test made.
  QStringList Entries(const QString& folder) const {
    // Lists everything in the folder, the test's own files included, so tests compare a list taken
    // before the command with one taken after. Hidden is there so that a dot-named temporary file
    // left behind would be noticed, and sorting by name makes the two lists comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
  }

 private slots:
  void init() { SetUp(); }

  // Qt Charts and Qt PrintSupport cost the start-up nothing: neither they nor the module that
  // uses them is loaded until the chart or a print is asked for. (First: the other tests load it.)
  void chartsAndPrintingLoadOnFirstUse() {
    // Searches this process's memory map for the libraries by the start of their file names, so
    // version suffixes do not matter. If the map cannot be opened, the result is a one-entry list
    // rather than an empty one; otherwise the check that nothing is loaded would pass without
    // having looked.
    const auto loaded = [] {
      QFile maps(QStringLiteral("/proc/self/maps"));
      QStringList libraries;
      if (!maps.open(QIODevice::ReadOnly)) return QStringList{QStringLiteral("(no maps)")};
      const QByteArray text = maps.readAll();
      for (const char* name : {"libQt6Charts", "libQt6PrintSupport", "libqentro_extras"})
        if (text.contains(name)) libraries << QLatin1String(name);
      return libraries;
    };
    OpenTwoHoldings();
    // Checked with a portfolio already open, so neither the start of the window nor the opening of
    // a user may load the libraries.
    QCOMPARE(loaded(), QStringList());
    // Closes the chart as soon as it appears, so that the trigger below can return.
    user_->Drive([](QDialog& dialog) { dialog.close(); });
    form_->CommandAction("Charts")->trigger();
    // Opening the chart alone brings in the print library too, since one module uses both. That is
    // why all three names are expected although nothing was printed.
    QCOMPARE(loaded(), (QStringList{"libQt6Charts", "libQt6PrintSupport", "libqentro_extras"}));
  }

  void cleanup() { TearDown(); }

  // --- where the commands are and when they can be used ---

  void commandPlaces_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::newRow("export report")
        << "ExportReport" << QStringLiteral("文件[&F]") << QStringLiteral("导出报表[&E]...");
    QTest::newRow("export sale log")
        << "ExportHistory" << QStringLiteral("文件[&F]") << QStringLiteral("导出交易记录[&T]...");
    QTest::newRow("print report") << "PrintReport" << QStringLiteral("文件[&F]")
                                  << QStringLiteral("打印报表[&P]...");
    QTest::newRow("holdings chart")
        << "Charts" << QStringLiteral("选项[&O]") << QStringLiteral("持仓图表[&G]...");
  }

  void commandPlaces() {
    QFETCH(QString, command);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    // The temporary byte array lives until the end of the full expression, so the pointer is valid
    // for the call. Storing constData() in a variable first would leave it dangling.
    QAction* action = form_->CommandAction(command.toLatin1().constData());
    QVERIFY(action);
    QVERIFY(action->isVisible());
    QCOMPARE(action->text(), caption);
    QMenu* owner = MenuOf(action);
    QVERIFY(owner);
    QCOMPARE(owner->title(), menu);
    // No other item of the menu answers to the same letter.
    const QChar letter = caption.at(caption.indexOf(u'&') + 1).toUpper();
    // Collects visible items whose letter after the ampersand is the same, ignoring case:
    // "导出报表[&E]..." gives E. The test on amp + 1 keeps a caption that ends in an ampersand from
    // being read past its end. Gathering the captions instead of stopping at the first makes a
    // failure show which items clash.
    QStringList sharing;
    for (QAction* other : owner->actions()) {
      const QString text = other->text();
      const qsizetype amp = text.indexOf(u'&');
      if (other != action && other->isVisible() && amp >= 0 && amp + 1 < text.size() &&
          text.at(amp + 1).toUpper() == letter)
        sharing << text;
    }
    QCOMPARE(sharing, QStringList());
  }

  void commandsFollowTheState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("no user") << "none" << QStringList();
    QTest::newRow("a user without holdings") << "empty" << QStringList{"ExportHistory", "Charts"};
    QTest::newRow("a user with holdings")
        << "holdings" << QStringList{"ExportReport", "ExportHistory", "PrintReport", "Charts"};
    // Expects the same as "no user", but is reached with the commands enabled first, so it shows
    // that closing the user switches them off again.
    QTest::newRow("the user closed") << "closed" << QStringList();
  }

  void commandsFollowTheState() {
    QFETCH(QString, state);
    QFETCH(QStringList, enabled);
    // "none" matches no branch and keeps the window as SetUp left it. "closed" first opens the two
    // holdings, so the closing step has to come after the opening one.
    if (state == QLatin1String("empty")) Open({});
    if (state == QLatin1String("holdings") || state == QLatin1String("closed")) OpenTwoHoldings();
    if (state == QLatin1String("closed")) form_->CommandAction("CloseUser")->trigger();
    QCOMPARE(Enabled(), enabled);
    // Each goes with the command it belongs to.
    QCOMPARE(form_->CommandAction("ExportReport")->isEnabled(),
             form_->CommandAction("Report")->isEnabled());
    QCOMPARE(form_->CommandAction("ExportHistory")->isEnabled(),
             form_->CommandAction("History")->isEnabled());
  }

  // --- the report ---

  // The report's own figures, field for field: the name and the date as text (one that a
  // spreadsheet would run is made safe), the figures as numbers, signs and all.
  void exportedReport_data() {
    QTest::addColumn<QStringList>("names");  // alternately at a profit and at a loss
    QTest::addColumn<QByteArray>("rows");
    // The profit is the market value less the cost, 10417.25 - 10079.00 = +338.25, and the rate is
    // taken on the cost, 338.25 / 10079.00 = +3.36%. In the losing row below, 888.40 - 1012.00 =
    // -123.60 and -123.60 / 1012.00 = -12.21%. Both strings begin with a comma because the name is
    // put in front of them.
    const QByteArray profit =
        QStringLiteral(
            ",10.00,1000,10079.00,10417.25,10.50,10.17,+338.25,+3.36%,2026年12月15日\r\n")
            .toUtf8();
    const QByteArray loss =
        QStringLiteral(",10.00,100,1012.00,888.40,9.00,10.25,-123.60,-12.21%,2026年12月15日\r\n")
            .toUtf8();
    QTest::newRow("a profit and a loss")
        << QStringList{QStringLiteral("浦发银行"), QStringLiteral("万科")}
        << QStringLiteral("浦发银行").toUtf8() + profit + QStringLiteral("万科").toUtf8() + loss;
    QTest::newRow("one holding") << QStringList{QStringLiteral("浦发银行")}
                                 << QStringLiteral("浦发银行").toUtf8() + profit;
    // A name holding a comma or quotes is put in quotes with the inner quotes doubled: A,"B" C
    // becomes "A,""B"" C". Names that start with =, @ or - get an apostrophe in front. The figures
    // +338.25 and -123.60 also start with a sign but must stay without one, so that they remain
    // numbers.
    QTest::newRow("names with a comma, quotes and blanks, and one a spreadsheet would run")
        << QStringList{"A,\"B\" C", "=1+2", "@SUM", "-1"}
        << "\"A,\"\"B\"\" C\"" + profit + "'=1+2" + loss + "'@SUM" + profit + "'-1" + loss;
  }

  void exportedReport() {
    QFETCH(QStringList, names);
    QFETCH(QByteArray, rows);
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    // Even positions get the profitable holding and odd ones the losing one, the alternation the
    // expected rows are built on.
    for (qsizetype i = 0; i < names.size(); ++i) {
      holdings.push_back(i % 2 == 0 ? test::Holding(names[i], "600000", 10.0f, 1000, 0, 10.5f)
                                    : test::Holding(names[i], "000002", 10.0f, 100, 1, 9.0f));
    }
    Open(std::move(holdings));
    const QString csv = Path(QStringLiteral("报表.csv"));
    user_->Choose(Path(QStringLiteral("报表")));  // typed without its extension

    form_->CommandAction("ExportReport")->trigger();

    // Comparing the whole list also shows that exactly one chooser was opened.
    QCOMPARE(user_->choosers,
             QList<qentro::platform::FileDialogKind>{qentro::platform::FileDialogKind::SaveCsv});
    QCOMPARE(FileBytes(csv), kBom + kReportHeader + rows);
    QVERIFY(user_->messages.isEmpty());
    // An export must not mark the portfolio as changed; otherwise Save would become available.
    QVERIFY(!form_->SaveEnabled());
  }

  // The file holds what the report window shows: each row's cells are its fields, in order.
  void exportedReportMatchesTheWindow() {
    OpenTwoHoldings();
    QStringList shown;
    user_->Drive([&](QDialog& report) {
      shown = test::Rows(Child<QListView>(&report, "ListBox1"));
      report.close();
    });
    // The report dialog is read and closed inside Drive, so shown is filled by the time this
    // trigger returns.
    form_->CommandAction("Report")->trigger();
    user_->Choose(Path(QStringLiteral("r.csv")));
    form_->CommandAction("ExportReport")->trigger();

    const QStringList lines = QString::fromUtf8(FileBytes(Path(QStringLiteral("r.csv"))).mid(3))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), shown.size() + 1);
    // Splitting on blanks and on plain commas works only because these two names contain neither.
    // A name such as "A, B" would break both splits, so quoted names are covered by exportedReport
    // instead.
    for (qsizetype i = 0; i < shown.size(); ++i)
      QCOMPARE(lines[i + 1].split(u','),
               shown[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
  }

  void cancelledChooserWritesNothing() {
    OpenTwoHoldings();
    const QStringList before = Entries(Path(QString()));
    // An empty path stands for the user cancelling the chooser.
    user_->Choose(QString());
    form_->CommandAction("ExportReport")->trigger();
    QCOMPARE(Entries(Path(QString())), before);
    QVERIFY(user_->messages.isEmpty());
  }

  // --- the sale log ---

  void exportedSaleLog_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("rows");
    const QByteArray dates = QStringLiteral(",2024年1月5日,2024年2月10日\r\n").toUtf8();
    // Cost 10030 and proceeds 10945 give 10945 - 10030 = +915.00 and 915 / 10030 = +9.12%, the
    // figures in saleRow. The other record, with 263 and 211.5, gives -51.50 and -19.58%.
    const QByteArray sale = Record(QStringLiteral("浦发银行"), 10, 11, 1000, 10030, 10945);
    const QByteArray saleRow =
        QStringLiteral("浦发银行,10.00,11.00,1000,+915.00,+9.12%").toUtf8() + dates;
    QTest::newRow("records in file order")
        << sale + "\r\n" + Record(QStringLiteral("ST"), 5, 4.5f, 50, 263, 211.5f) + "\r\n"
        << saleRow + "ST,5.00,4.50,50,-51.50,-19.58%" + dates;
    QTest::newRow("a name with blanks, a comma and quotes")
        << Record(QStringLiteral("A, \"B\" C"), 5, 4.5f, 50, 263, 211.5f) + "\r\n"
        << "\"A, \"\"B\"\" C\",5.00,4.50,50,-51.50,-19.58%" + dates;
    QTest::newRow("a name a spreadsheet would run")
        << Record(QStringLiteral("=HYPERLINK(1)"), 10, 11, 1000, 10030, 10945) + "\r\n"
        << "'=HYPERLINK(1),10.00,11.00,1000,+915.00,+9.12%" + dates;
    // The full-width sign is a different character from ASCII "=", so a check for the ASCII one
    // alone would miss it. It gets the same apostrophe.
    QTest::newRow("a full-width equals sign, as a Chinese input method types it")
        << Record(QStringLiteral("＝HYPERLINK(1)"), 10, 11, 1000, 10030, 10945) + "\r\n"
        << QStringLiteral("'＝HYPERLINK(1),10.00,11.00,1000,+915.00,+9.12%").toUtf8() + dates;
    // Large figures must come through whole. The amounts 1.0e9 and 5.0e9 are exact as floats, so
    // their difference prints as exactly +4000000000.00, which is 400% of the cost.
    QTest::newRow("a line wider than the columns")
        << Record(QStringLiteral("中国石油化工"), 99999.99f, 123456, 999999900, 1.0e9f, 5.0e9f) +
               "\r\n"
        << QStringLiteral("中国石油化工,99999.99,123456.00,999999900,+4000000000.00,+400.00%")
                   .toUtf8() +
               dates;
    // The text contains a comma, so it is quoted and still fills a single cell. The proper record
    // after it must be read as usual: one odd line does not stop the export.
    QTest::newRow("a line not in record form goes whole into the first cell")
        << Gbk(QStringLiteral("以下为2023年的记录, 共1笔")) + "\r\n" + sale + "\r\n"
        << QStringLiteral("\"以下为2023年的记录, 共1笔\",,,,,,,\r\n").toUtf8() + saleRow;
    // Blank lines give no rows, and the last record counts even without its line end. The output
    // adds "\r\n" to it, so the two rows come out identical.
    QTest::newRow("blank lines and a last line without its line end")
        << "\r\n" + sale + "\r\n\r\n" + sale << saleRow + saleRow;
  }

  void exportedSaleLog() {
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, rows);
    // No holdings are needed: the sale log can be exported for a user who has sold everything.
    Open({});
    WriteBytes(Path(QStringLiteral("zhang.hst")), log);
    user_->Choose(Path(QStringLiteral("交易记录.csv")));

    form_->CommandAction("ExportHistory")->trigger();

    QCOMPARE(user_->choosers,
             QList<qentro::platform::FileDialogKind>{qentro::platform::FileDialogKind::SaveCsv});
    QCOMPARE(FileBytes(Path(QStringLiteral("交易记录.csv"))), kBom + kLogHeader + rows);
    // The export only reads the log, which must keep its bytes, blank lines and missing last line
    // end included.
    QCOMPARE(FileBytes(Path(QStringLiteral("zhang.hst"))), log);
    QVERIFY(user_->messages.isEmpty());
  }

  // As the history viewer: the file, not the sales that are still waiting for the next save.
  void pendingSalesAreNotInTheLog() {
    Open({});
    WriteBytes(Path(QStringLiteral("zhang.hst")),
               Record(QStringLiteral("浦发银行"), 10, 11, 1000, 10030, 10945) + "\r\n");
    // Installs a second portfolio on the same path, this time with a sale of 万科 held only in
    // memory. The log on disk holds only 浦发银行, so a 万科 row in the table would mean that pending
    // sales had leaked into it.
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->PendingHistory.push_back(std::make_unique<qentro::THistory>());
    list->PendingHistory.back()->Line =
        Record(QStringLiteral("万科"), 10, 11, 1000, 10030, 10945).toStdString();
    test::InstallPortfolio(*form_, std::move(list),
                           test::SystemPath(Path(QStringLiteral("zhang.usr"))));
    user_->Choose(Path(QStringLiteral("log.csv")));
    form_->CommandAction("ExportHistory")->trigger();
    QCOMPARE(FileBytes(Path(QStringLiteral("log.csv"))),
             kBom + kLogHeader +
                 QStringLiteral(
                     "浦发银行,10.00,11.00,1000,+915.00,+9.12%,2024年1月5日,2024年2月10日\r\n")
                     .toUtf8());
  }

  // Nothing to export: the viewer's own message, and no file name is asked for.
  void emptyLogIsNotExported_data() {
    QTest::addColumn<bool>("saved");
    // A marker is needed because an empty array already stands for a history file of zero bytes.
    QTest::addColumn<QByteArray>("log");  // "-": no history file
    QTest::newRow("no history file") << true << QByteArray("-");
    QTest::newRow("an empty history file") << true << QByteArray();
    QTest::newRow("only line ends") << true << QByteArray("\r\n\r\n");
    QTest::newRow("a portfolio never saved") << false << QByteArray("-");
  }

  void emptyLogIsNotExported() {
    QFETCH(bool, saved);
    QFETCH(QByteArray, log);
    Open({}, 5000, saved);
    if (log != "-") WriteBytes(Path(QStringLiteral("zhang.hst")), log);
    const QStringList before = Entries(Path(QString()));
    // No file name is queued, since the command has to stop before it opens a chooser; the check
    // on choosers below confirms that.
    form_->CommandAction("ExportHistory")->trigger();
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("无历史交易记录！")});
    QCOMPARE(user_->messages.front().kind, QStringLiteral("warning"));
    QVERIFY(user_->choosers.isEmpty());
    QCOMPARE(Entries(Path(QString())), before);
  }

  // --- files that cannot be written ---

  // The usual error with the path and the reason; an old file of that name stays whole, and no
  // part of the new one is left anywhere.
  void unwritableFile_data() {
    // The expected message is put together as step, path, "：" and reason. The step changes with
    // the target: creating for a name not in use, writing for an existing file, replacing for a
    // folder that has the chosen name.
    QTest::addColumn<QString>("chosen");  // in the scratch folder
    QTest::addColumn<bool>("asOrdinaryUser");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a new file in a read-only folder")
        << "readonly/new.csv" << true << QStringLiteral("无法创建文件")
        << QStringLiteral("权限不够");
    QTest::newRow("a file of someone else's in a read-only folder")
        << "readonly/old.csv" << true << QStringLiteral("无法写入文件")
        << QStringLiteral("权限不够");
    QTest::newRow("a folder that is not there")
        << "gone/new.csv" << false << QStringLiteral("无法创建文件")
        << QStringLiteral("没有那个文件或文件夹");
    QTest::newRow("a folder of that name")
        << "folder.csv" << false << QStringLiteral("无法替换文件")
        << QStringLiteral("是一个文件夹");
  }

  void unwritableFile() {
    QFETCH(QString, chosen);
    QFETCH(bool, asOrdinaryUser);
    QFETCH(QString, step);
    QFETCH(QString, reason);
    // Folder permissions do not hold back root, so under root the read-only rows mean something
    // only while the process acts as an ordinary user. Where that cannot be done, the row is
    // skipped rather than failed.
    if (asOrdinaryUser && !AsOrdinaryUser().Works())
      QSKIP("this process cannot take an ordinary user's file permissions");
    OpenTwoHoldings();
    const QString folder = Path(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    WriteBytes(Path(QStringLiteral("readonly/old.csv")), "old");
    QVERIFY(QDir().mkpath(Path(QStringLiteral("folder.csv"))));
    // Write permission is taken away only after old.csv has been put in the folder; the other way
    // round, an ordinary user could not create it.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    // Lets other users list and enter the scratch folder, so that the ordinary user gets as far as
    // "readonly" and fails there, not one level above.
    QVERIFY(QFile::setPermissions(
        Path(QString()), QFile::permissions(Path(QString())) | QFile::ExeOther | QFile::ReadOther));
    const QString path = Path(chosen);
    // The chooser asks about replacing only when a regular file has the name, so only
    // "readonly/old.csv" gets an answer. "folder.csv" exists too, but isFile() is false for a
    // folder.
    if (QFileInfo(path).isFile()) user_->Reply(Answer::Yes);  // the chooser's question
    user_->Choose(path);
    // The scratch folder also holds the session's own files (its settings store among them).
    const QStringList before = Entries(Path(QString()));
    QVERIFY(before.contains(QStringLiteral("folder.csv")));
    QVERIFY(before.contains(QStringLiteral("readonly")));
    {
      // The optional ties the change of user to this block: it is made only for the rows that need
      // it and is gone before the folder's permissions are set back below.
      std::optional<AsOrdinaryUser> ordinary;
      if (asOrdinaryUser) ordinary.emplace();
      form_->CommandAction("ExportReport")->trigger();
    }
    // Write permission returns before the checks, because a failed check leaves the function at
    // once and the folder's contents could then not be removed by an ordinary user.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QCOMPARE(user_->messages.last().kind, QStringLiteral("error"));
    QCOMPARE(user_->messages.last().text, step + path + QStringLiteral("：") + reason);
    QCOMPARE(FileBytes(Path(QStringLiteral("readonly/old.csv"))), QByteArray("old"));
    // Only the old file may be in the folder: a partly written or temporary file would appear as a
    // second entry.
    QCOMPARE(Entries(folder), QStringList{QStringLiteral("old.csv")});
    QCOMPARE(Entries(Path(QStringLiteral("folder.csv"))), QStringList());
    QCOMPARE(Entries(Path(QString())), before);
  }

  // The user's own files are never replaced by a table, under whatever name they are chosen.
  void dataFilesAreNeverWrittenOver_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exists");
    QTest::newRow("the user file") << "zhang.usr"
                                   << "zhang.usr" << true;
    QTest::newRow("the sale log") << "zhang.hst"
                                  << "zhang.hst" << true;
    QTest::newRow("the fee settings") << "Cost.cst"
                                      << "Cost.cst" << true;
    QTest::newRow("the user file through a link") << "link.csv"
                                                  << "zhang.usr" << true;
    // The next save would append its records to the table.
    QTest::newRow("the sale log before the first sale") << "zhang.hst"
                                                        << "zhang.hst" << false;
    // Nothing in this test creates "sub", and the log does not exist either, so the two names have
    // to be recognised as the same without both being found on disk.
    QTest::newRow("the sale log by a roundabout name") << "sub/../zhang.hst"
                                                       << "zhang.hst" << false;
    QTest::newRow("the sale log before the first sale, through a link to the folder")
        << "dl/zhang.hst"
        << "zhang.hst" << false;
  }

  void dataFilesAreNeverWrittenOver() {
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(bool, exists);
    OpenTwoHoldings();
    WriteBytes(Path(QStringLiteral("zhang.usr")), "user");
    // In the rows without a log the file must really be absent, since they check that a name is
    // protected before anything exists under it.
    if (exists)
      WriteBytes(Path(QStringLiteral("zhang.hst")),
                 Record(QStringLiteral("万科"), 10, 11, 1000, 10030, 10945) + "\r\n");
    WriteBytes(Path(QStringLiteral("Cost.cst")), "cost");
    QVERIFY(QFile::link(Path(QStringLiteral("zhang.usr")), Path(QStringLiteral("link.csv"))));
    // The target "." is relative to the link's own folder, so dl/zhang.hst leads back to zhang.hst
    // in the scratch folder.
    QVERIFY(QFile::link(QStringLiteral("."), Path(QStringLiteral("dl"))));
    const QByteArray before = FileBytes(Path(file));
    // The sale log is exported only where there is one.
    for (const bool report : {true, false}) {
      // Without a log, ExportHistory ends with the message that there is no history and never
      // reaches the chooser, so there would be no refusal to check.
      if (!report && !exists) continue;
      // Refused before the chooser asks about replacing the file: nothing is asked.
      user_->Choose(Path(chosen));
      if (report)
        form_->CommandAction("ExportReport")->trigger();
      else
        form_->CommandAction("ExportHistory")->trigger();
      QVERIFY2(!user_->messages.isEmpty(), "no warning");
      QCOMPARE(user_->messages.last().kind, QStringLiteral("warning"));
      // absoluteFilePath() does not follow links, so the warning is expected to name link.csv, the
      // name the user chose, and not zhang.usr behind it.
      QCOMPARE(user_->messages.last().text, QStringLiteral("不能把表格导出到数据文件") +
                                                QFileInfo(Path(chosen)).absoluteFilePath() +
                                                QStringLiteral("！"));
      // For a log that does not exist yet, the refusal must not leave an empty file behind either.
      // The bytes in before are compared only where the file was there from the start.
      QCOMPARE(QFileInfo::exists(Path(file)), exists);
      if (exists) QCOMPARE(FileBytes(Path(file)), before);
    }
  }

  // --- from the keyboard and with the mouse ---

  void reachedByKeyboardAndMouse_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("keyboard");
    for (const char* command : {"ExportReport", "ExportHistory", "PrintReport", "Charts"}) {
      QTest::addRow("%s by its letter", command) << command << true;
      QTest::addRow("%s by a click", command) << command << false;
    }
  }

  void reachedByKeyboardAndMouse() {
    QFETCH(QString, command);
    QFETCH(bool, keyboard);
    OpenTwoHoldings();
    WriteBytes(Path(QStringLiteral("zhang.hst")),
               Record(QStringLiteral("浦发银行"), 10, 11, 1000, 10030, 10945) + "\r\n");
    int printed = 0;
    // Stands in for printing while this object is in scope and counts the calls, so it has to be a
    // named variable that lives until the command has run.
    const qentro::platform::ScopedPrintHook print([&](QWidget*) -> std::optional<QString> {
      ++printed;
      return std::nullopt;
    });
    QString window;
    // Each command needs its own preparation: the chart is a dialog that must be closed, the two
    // exports ask for a file name, and printing goes to the hook above.
    if (command == QLatin1String("Charts")) {
      user_->Drive([&](QDialog& dialog) {
        window = QLatin1String(dialog.metaObject()->className());
        dialog.close();
      });
    } else if (command != QLatin1String("PrintReport")) {
      user_->Choose(Path(QStringLiteral("out.csv")));
    }

    QAction* action = form_->CommandAction(command.toLatin1().constData());
    QMenu* menu = MenuOf(action);
    form_->activateWindow();
    // Key presses with Alt reach the menu bar only in the active window, so the test waits for
    // activation before it sends any.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    if (keyboard) {
      // Both letters are read from the captions, so the test follows a changed shortcut: "文件[&F]"
      // gives Alt+F, then "导出报表[&E]..." gives E without Alt in the open menu. The cast to Qt::Key
      // works because the codes of the letter keys equal the uppercase ASCII letters; a lowercase
      // letter in a caption would give a different key.
      const QString title = menu->title();
      const QChar menuLetter = title.at(title.indexOf(u'&') + 1);
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form_.get(),
                      Qt::Key(menuLetter.unicode()), Qt::AltModifier);
      QCOMPARE(QApplication::activePopupWidget(), menu);
      const QChar letter = action->text().at(action->text().indexOf(u'&') + 1);
      QTest::keyClick(menu, Qt::Key(letter.unicode()));
    } else {
      QMenuBar* bar = form_->menuBar();
      // actionGeometry is in the coordinates of the widget it is asked of, so the title is clicked
      // on the bar and the item on the menu.
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
      QCOMPARE(QApplication::activePopupWidget(), menu);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    if (command == QLatin1String("Charts")) {
      QCOMPARE(window, QStringLiteral("TChartForm"));
    } else if (command == QLatin1String("PrintReport")) {
      QCOMPARE(printed, 1);
    } else {
      const QByteArray csv = FileBytes(Path(QStringLiteral("out.csv")));
      // Only the mark and the header are checked here, enough to tell the two tables apart; the
      // rows are covered by exportedReport and exportedSaleLog.
      QVERIFY2(csv.startsWith(
                   kBom + (command == QLatin1String("ExportReport") ? kReportHeader : kLogHeader)),
               csv.constData());
    }
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TableExport)
#include "export.moc"
