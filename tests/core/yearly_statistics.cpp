// The figures of each calendar year: fees, dividends, deposits and withdrawals from the journal,
// realised profit from the sale records, and the years before the journal from the log alone.

#include "core/yearly_statistics.h"

#include <QtTest>
#include <limits>

#include "core/sale_record.h"

using namespace qentro;

namespace {

// Builds a journal and a sale log by hand and checks the yearly figures ComputeYearlyStatistics
// draws from them. Entry and Trade make journal entries with amounts in fen, while Sale writes log
// lines from yuan through SaleRecordLine, so the log is read back in the format the program itself
// writes. Describe flattens each year into one line of text, which lets a whole result be compared
// at once and shows the differing figures on failure. Further tests cover an empty journal and
// sums beyond the range of long long.
JournalEntry Entry(JournalKind kind, CivilDate date, long long moved) {
  JournalEntry e;
  e.kind = kind;
  e.date = date;
  e.cashMoved = moved;
  return e;
}

// The cash moved stays 0, as the fee figures come from the four fee fields alone.
JournalEntry Trade(JournalKind kind, CivilDate date, long long commission, long long stamp,
                   long long transfer, long long other) {
  JournalEntry e = Entry(kind, date, 0);
  e.commission = commission;
  e.stampDuty = stamp;
  e.transferFee = transfer;
  e.otherFee = other;
  return e;
}

// The profit is proceeds less costBasis, 10945 - 10030 = 915 yuan or 91500 fen, and saleDate
// decides the year. The prices, quantity and purchase date are the same in each line.
std::string Sale(float costBasis, float proceeds, const char* saleDate) {
  return SaleRecordLine(
      {"浦发银行", 10.0f, 11.0f, 1000, costBasis, proceeds, "2020年1月5日", saleDate});
}

// Each arg() fills the lowest-numbered marker left, so the calls must stay in the order of the
// numbers. The bool prints as 0 or 1.
QString Describe(const YearFigures& y) {
  return QStringLiteral(
             "%1 journal=%2 profit=%3 sales=%4 fees=%5/%6/%7/%8 dividends=%9 tax=%10 "
             "in=%11 out=%12")
      .arg(y.year)
      .arg(y.fromJournal)
      .arg(y.realisedProfit)
      .arg(y.sales)
      .arg(y.commission)
      .arg(y.stampDuty)
      .arg(y.transferFee)
      .arg(y.otherFee)
      .arg(y.dividends)
      .arg(y.dividendTax)
      .arg(y.deposits)
      .arg(y.withdrawals);
}

// Keeps the order of the years, so a comparison also catches a missing, extra or misplaced year.
QStringList Describe(const std::vector<YearFigures>& years) {
  QStringList list;
  for (const YearFigures& y : years) list << Describe(y);
  return list;
}

}  // namespace

class YearlyStatisticsTest final : public QObject {
  Q_OBJECT

 private slots:
  void figuresByYear();
  void noJournal();
  void sumsStopAtTheirLimit();
};

void YearlyStatisticsTest::figuresByYear() {
  JournalEntry opening = Entry(JournalKind::Opening, {2024, 11, 5}, 1000000);
  opening.commission = 999;  // no fee was paid by opening the journal
  // ExRights and Correction must not show up in any figure. The tax and the withdrawal are
  // negative here but come out positive, and the Sell line adds fees but no sale or profit, which
  // come from the log.
  const std::vector<JournalEntry> journal = {
      opening,
      Trade(JournalKind::Buy, {2024, 12, 1}, 500, 0, 100, 300),
      Entry(JournalKind::Deposit, {2025, 1, 2}, 500000),
      Trade(JournalKind::Sell, {2025, 3, 1}, 3850, 4400, 0, 300),
      Entry(JournalKind::ExRights, {2025, 6, 20}, -120000),
      Entry(JournalKind::CashDividend, {2025, 6, 20}, 97200),
      Entry(JournalKind::DividendTax, {2025, 7, 1}, -9720),
      Entry(JournalKind::Withdrawal, {2025, 8, 1}, -200000),
      Entry(JournalKind::Correction, {2025, 8, 2}, 5000),
      Entry(JournalKind::Deposit, {2027, 1, 4}, 100),
  };
  // Two sales in 2023 before the journal, one in 2025 and one pending; a line that is no record.
  const std::string log = Sale(10030.0f, 10945.0f, "2023年2月10日") + "\r\n" +
                          Sale(10030.0f, 9872.0f, "2023年12月31日") + "\r\n" + "\r\n" +
                          "not a sale record\r\n" + Sale(10030.0f, 10030.0f, "2025年3月1日") +
                          "\r\n" + Sale(10000.0f, 10500.5f, "2025年3月2日") + "\r\n";
  const YearlyStatistics statistics = ComputeYearlyStatistics(journal, log);
  QVERIFY(statistics.journalBegan == (CivilDate{2024, 11, 5}));
  // The empty line in the log is skipped without being counted; only the text that is no record
  // is.
  QCOMPARE(statistics.unreadSaleLines, 1);
  // 2023 is known from the log alone: 915 - 158 = 757 yuan. 2024 counts as a journal year although
  // the journal began in November, and 2026 is listed with zeros because the entry of 2027 follows
  // it.
  QCOMPARE(Describe(statistics.years),
           (QStringList{
               "2023 journal=0 profit=75700 sales=2 fees=0/0/0/0 dividends=0 tax=0 in=0 out=0",
               "2024 journal=1 profit=0 sales=0 fees=500/0/100/300 dividends=0 tax=0 in=0 out=0",
               "2025 journal=1 profit=50050 sales=2 fees=3850/4400/0/300 dividends=97200 tax=9720 "
               "in=500000 out=200000",
               "2026 journal=1 profit=0 sales=0 fees=0/0/0/0 dividends=0 tax=0 in=0 out=0",
               "2027 journal=1 profit=0 sales=0 fees=0/0/0/0 dividends=0 tax=0 in=100 out=0",
           }));
}

// Without a journal every year is one before it, and the sale log has all there is.
void YearlyStatisticsTest::noJournal() {
  // A record whose date cannot be read belongs to no year and counts as unread. This log also ends
  // its lines with a bare newline, and the last line with none.
  const YearlyStatistics statistics =
      ComputeYearlyStatistics({}, Sale(10030.0f, 10945.0f, "2019年5月1日") + "\n" +
                                      Sale(10030.0f, 10945.0f, "请重新输入日期！"));
  QVERIFY(!statistics.journalBegan);
  QCOMPARE(statistics.unreadSaleLines, 1);
  QCOMPARE(
      Describe(statistics.years),
      QStringList{"2019 journal=0 profit=91500 sales=1 fees=0/0/0/0 dividends=0 tax=0 in=0 out=0"});
  QVERIFY(ComputeYearlyStatistics({}, "").years.empty());
}

void YearlyStatisticsTest::sumsStopAtTheirLimit() {
  const long long most = std::numeric_limits<long long>::max();
  // Adding the two deposits would overflow, and the lowest long long has no positive counterpart,
  // so negating the withdrawal would overflow too. Both sums must stop at the maximum instead.
  const std::vector<JournalEntry> journal = {
      Entry(JournalKind::Deposit, {2025, 1, 1}, most),
      Entry(JournalKind::Deposit, {2025, 1, 2}, most),
      Entry(JournalKind::Withdrawal, {2025, 1, 3}, std::numeric_limits<long long>::min()),
  };
  const YearlyStatistics statistics = ComputeYearlyStatistics(journal, "");
  QCOMPARE(statistics.years.size(), std::size_t{1});
  QCOMPARE(statistics.years[0].deposits, most);
  QCOMPARE(statistics.years[0].withdrawals, most);
}

QTEST_APPLESS_MAIN(YearlyStatisticsTest)
#include "yearly_statistics.moc"
