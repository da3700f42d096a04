// Printing the report from the main window, into a PDF file in place of the print dialog: the
// title, the header and every row in the report's own columns, page after page; the print dialog
// offered without the hook; a cancelled print, a file that cannot be written, a disk that fills
// up, and the user's own files, which a print never replaces.

#include "platform/print.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "core/report.h"
#include "main_window_support.h"
#include "platform/date.h"
#include "platform/text.h"
#include "storage/fee_settings_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/gui.h"
#include "ui/ReportForm.h"

using test::Child;

namespace {

// The text of a PDF file, page by page, as poppler's pdftotext reads it. A CJK font draws some
// characters with the glyph of a radical, and the file names that glyph by the radical (⽤ for
// 用): NFKC gives most characters back; two radicals of the texts here come back otherwise.
QStringList PdfPages(const QString& pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) {
    qWarning("pdftotext is missing: install poppler-utils (scripts/setup does)");
    return {};
  }
  QProcess process;
  process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                       pdf, QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  QString text =
      QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  text.replace(QStringLiteral("戶"), QStringLiteral("户"));  // ⼾ is the traditional form's radical
  text.replace(QStringLiteral("⻚"), QStringLiteral("页"));  // ⻚ has no compatibility form
  QStringList pages = text.split(u'\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// A line with its blanks run together: the PDF keeps where each character stands, not the blanks.
QString Words(const QString& line) { return line.simplified(); }

QStringList Lines(const QString& page) {
  QStringList lines;
  for (const QString& line : page.split(u'\n'))
    if (!line.trimmed().isEmpty()) lines << Words(line);
  return lines;
}

const QString kHeader =
    QStringLiteral("股票名称 买入价格 买入数量 买入金额 市值 当前价 不亏价 盈亏 盈亏比 买入日期");

}  // namespace

class ReportPrinting : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  void Open(std::vector<std::unique_ptr<qentro::TStock>> holdings) {
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->Invested = 100000;
    list->Available = 0;
    for (auto& holding : holdings) list->Stocks.push_back(std::move(holding));
    test::InstallPortfolio(*form_, std::move(list));
  }

  // The rows the report window shows for the open portfolio.
  QStringList ReportRows() {
    QStringList rows;
    qentro::FeeRates rates;
    qentro::FeeScheduleTable defaults;
    for (const std::string& row : qentro::ReportRows(*form_->Portfolio(), rates, defaults))
      rows << test::FromGbk(row);
    return rows;
  }

  // Prints with the main window's command into a PDF file and gives its pages' text.
  QStringList Print() {
    const QString pdf = scratch_->Path(QStringLiteral("报表.pdf"));
    int asked = 0;
    const qentro::platform::ScopedPrintHook hook([&](QWidget* owner) -> std::optional<QString> {
      ++asked;
      if (owner != form_.get()) return std::nullopt;
      return pdf;
    });
    form_->CommandAction("PrintReport")->trigger();
    if (asked != 1 || !QFileInfo(pdf).isFile()) return {};
    return PdfPages(pdf);
  }

  QString Title() const {
    return QStringLiteral("盈亏报告 用户:张三 ") + qentro::platform::LongDate(QDate::currentDate());
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  // One page: the title with the user's name and the date, the header, the rows in list order,
  // the page number.
  void printsEveryRowUnderTheHeader_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<float>>("prices");
    QTest::newRow("a profit and a loss")
        << QStringList{QStringLiteral("浦发银行"), QStringLiteral("万科")}
        << QList<float>{10.5f, 9.0f};
    QTest::newRow("one holding at a loss")
        << QStringList{QStringLiteral("万科")} << QList<float>{9.0f};
    QTest::newRow("names with a comma, quotes and a formula")
        << QStringList{"A,\"B\"", "=1+2"} << QList<float>{10.5f, 0.0f};
  }

  void printsEveryRowUnderTheHeader() {
    QFETCH(QStringList, names);
    QFETCH(QList<float>, prices);
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    for (qsizetype i = 0; i < names.size(); ++i)
      holdings.push_back(test::Holding(names[i], "600000", 10.0f, 1000, 0, prices[i]));
    Open(std::move(holdings));

    const QStringList pages = Print();
    QCOMPARE(pages.size(), 1);
    QStringList expected{Words(Title()), kHeader};
    for (const QString& row : ReportRows()) expected << Words(row);
    expected << QStringLiteral("第1页,共1页");
    QCOMPARE(Lines(pages.first()), expected);
    QVERIFY(user_->messages.isEmpty());
    QVERIFY(!form_->SaveEnabled());
  }

  // A report longer than a page goes on over as many pages as it needs, each with the title and
  // the header; every row is printed once, in order.
  void longReportGoesOnOverPages() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    for (int i = 0; i < 150; ++i)
      holdings.push_back(test::Holding(QStringLiteral("股票%1").arg(i), "600000", 10.0f, 100 + i, 0,
                                       9.0f + i % 3));
    Open(std::move(holdings));

    const QStringList pages = Print();
    QVERIFY(pages.size() >= 2);
    QStringList rows;
    for (qsizetype p = 0; p < pages.size(); ++p) {
      QStringList lines = Lines(pages[p]);
      QVERIFY(lines.size() > 3);
      QCOMPARE(lines.takeFirst(), Words(Title()));
      QCOMPARE(lines.takeFirst(), kHeader);
      QCOMPARE(lines.takeLast(), QStringLiteral("第%1页,共%2页").arg(p + 1).arg(pages.size()));
      // Every page but the last is full.
      if (p + 1 < pages.size()) QCOMPARE(lines.size(), Lines(pages[0]).size() - 3);
      rows << lines;
    }
    QStringList expected;
    for (const QString& row : ReportRows()) expected << Words(row);
    QCOMPARE(rows, expected);
  }

  // A row wider than the page makes the print smaller rather than losing its end.
  void wideRowIsPrintedWhole() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("中国石油化工股份有限公司"), "600028",
                                     9999999.0f, 2147483647, 0, 9999999.0f));
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    const QStringList rows = ReportRows();
    // At 9 points a line of A4 between its margins holds 113 columns.
    QVERIFY(qentro::platform::Cp936Length(rows[0]) > 140);

    const QStringList pages = Print();
    QCOMPARE(pages.size(), 1);
    const QStringList lines = Lines(pages.first());
    QVERIFY2(lines.contains(Words(rows[0])), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains(Words(rows[1])));
  }

  // Without the hook the print dialog asks, in the program's words; cancelling it prints nothing.
  void printDialogIsOffered() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    QString shown;
    user_->Drive([&](QDialog& dialog) {
      shown = QLatin1String(dialog.metaObject()->className()) + u' ' + dialog.windowTitle();
      QCOMPARE(dialog.parentWidget(), form_.get());
      dialog.reject();
    });
    form_->CommandAction("PrintReport")->trigger();
    QCOMPARE(shown, QStringLiteral("QPrintDialog 打印报表"));
    QVERIFY(user_->messages.isEmpty());
  }

  void cancelledPrintWritesNothing() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    const qentro::platform::ScopedPrintHook hook([](QWidget*) { return std::nullopt; });
    form_->CommandAction("PrintReport")->trigger();
    QCOMPARE(QDir(scratch_->Path(QString())).entryList(QDir::Files), QStringList());
    QVERIFY(user_->messages.isEmpty());
  }

  void fileThatCannotBeWrittenIsReported() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    const QString pdf = scratch_->Path(QStringLiteral("gone/报表.pdf"));
    const qentro::platform::ScopedPrintHook hook(
        [&](QWidget*) -> std::optional<QString> { return pdf; });
    form_->CommandAction("PrintReport")->trigger();
    // In the form of every file error: what could not be done, the file and the reason.
    QCOMPARE(user_->Texts(),
             QStringList{QStringLiteral("无法创建文件%1：没有那个文件或文件夹").arg(pdf)});
    QCOMPARE(user_->messages.first().kind, QStringLiteral("error"));
    QVERIFY(!QFileInfo::exists(scratch_->Path(QStringLiteral("gone"))));
  }

  // A disk that fills up while the file is written: the failure is reported with the file and
  // the reason, and the older file of that name is whole, with nothing of the print beside it.
  void diskFullIsReportedAndTheOldFileKept() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    const QString pdf = scratch_->Path(QStringLiteral("报表.pdf"));
    qentro::test::WriteBytes(pdf, "the older print");
    const QStringList before = QDir(scratch_->Path({})).entryList(QDir::Files);
    const qentro::platform::ScopedPrintHook hook(
        [&](QWidget*) -> std::optional<QString> { return pdf; });
    {
      const qentro::test::FileSizeLimit limit(1000);
      form_->CommandAction("PrintReport")->trigger();
    }
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("无法写入文件%1：文件过大").arg(pdf)});
    QCOMPARE(user_->messages.first().kind, QStringLiteral("error"));
    QCOMPARE(qentro::test::FileBytes(pdf), QByteArray("the older print"));
    QCOMPARE(QDir(scratch_->Path({})).entryList(QDir::Files), before);
  }

  // The open portfolio's user file and sale log and the fee settings file are never replaced by
  // a print, under whatever name they are chosen: the choice is refused with a warning.
  void printNeverWritesOverTheUsersFiles_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    QTest::newRow("the user file") << "zhang.usr"
                                   << "zhang.usr";
    QTest::newRow("the sale log") << "zhang.hst"
                                  << "zhang.hst";
    QTest::newRow("the fee settings") << "Cost.cst"
                                      << "Cost.cst";
    QTest::newRow("the user file through a link") << "link.pdf"
                                                  << "zhang.usr";
  }

  void printNeverWritesOverTheUsersFiles() {
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->Stocks.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    test::InstallPortfolio(*form_, std::move(list),
                           test::SystemPath(scratch_->Path(QStringLiteral("zhang.usr"))));
    for (const char* name : {"zhang.usr", "zhang.hst", "Cost.cst"})
      qentro::test::WriteBytes(scratch_->Path(QLatin1String(name)), name);
    QVERIFY(QFile::link(QStringLiteral("zhang.usr"), scratch_->Path(QStringLiteral("link.pdf"))));
    const QString path = scratch_->Path(chosen);
    const qentro::platform::ScopedPrintHook hook(
        [&](QWidget*) -> std::optional<QString> { return path; });

    form_->CommandAction("PrintReport")->trigger();

    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("不能把报表打印到数据文件%1！").arg(path)});
    QCOMPARE(user_->messages.first().kind, QStringLiteral("warning"));
    QCOMPARE(qentro::test::FileBytes(scratch_->Path(file)), file.toLatin1());
    QVERIFY(QFileInfo(scratch_->Path(QStringLiteral("link.pdf"))).isSymLink());
  }
};

QTEST_MAIN(ReportPrinting)
#include "print.moc"
