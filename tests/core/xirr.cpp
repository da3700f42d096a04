// The money-weighted annual return against cases worked by hand, and the flows the journal gives.

#include "core/xirr.h"

#include <QtTest>
#include <cmath>

using namespace qentro;

// Gives Xirr dated cash flows, an end date and a final value and checks the yearly rate and the
// day count, then checks which journal entries JournalCashFlows turns into flows. Amounts are
// whole fen, positive for money put in and negative for money taken out, and a rate is a fraction,
// 0.1 for 10 %. The expected rate solves one equation: with x = 1 + rate, each flow times x^(days
// to the end / 365) must add up to the final value. Both types declared here travel as test-data
// columns.
Q_DECLARE_METATYPE(qentro::CivilDate)
Q_DECLARE_METATYPE(std::vector<qentro::CashFlow>)

namespace {

// Marks a row whose result must be empty. A rate cannot fall below -1, the total loss, so this
// value does not clash with a real one, and it comes through the column unchanged, which makes the
// == in rate() reliable.
constexpr long double kNone = -999;  // no rate

// Takes yuan and stores fen, so 10000 becomes 1000000. The finalValue column is not converted and
// is written in fen directly.
CashFlow Flow(int year, int month, int day, long long yuan) {
  return {{year, month, day}, yuan * 100};
}

}  // namespace

class XirrTest final : public QObject {
  Q_OBJECT

 private slots:
  void rate_data();
  void rate();
  void journalFlows();
};

// The LL and L suffixes are needed: a value streamed into a row must have exactly its column's
// type.
void XirrTest::rate_data() {
  QTest::addColumn<std::vector<CashFlow>>("flows");
  QTest::addColumn<CivilDate>("end");
  QTest::addColumn<long long>("finalValue");
  QTest::addColumn<long double>("rate");
  QTest::addColumn<long long>("days");

  // 10000 grows to 11000 in 365 days: 10 %.
  QTest::newRow("a deposit, a year, 10 %")
      << std::vector{Flow(2025, 1, 1, 10000)} << CivilDate{2025 + 1, 1, 1} << 1100000LL << 0.1L
      << 365LL;
  QTest::newRow("a deposit, a year, a loss of 20 %")
      << std::vector{Flow(2025, 1, 1, 10000)} << CivilDate{2026, 1, 1} << 800000LL << -0.2L
      << 365LL;
  // 1000 x 1.05 in 182 days: (1.05)^(365/182) - 1 = 0.1027955954...
  QTest::newRow("half a year at 5 %, a known value")
      << std::vector{Flow(2025, 1, 1, 1000)} << CivilDate{2025, 7, 2} << 105000LL
      << 0.10279559542169903L << 182LL;
  // 1000 x^2 + 1000 x = 2310 at x = 1.1.
  QTest::newRow("two deposits a year apart")
      << std::vector{Flow(2021, 1, 1, 1000), Flow(2022, 1, 1, 1000)} << CivilDate{2023, 1, 1}
      << 231000LL << 0.1L << 730LL;
  // 1000 x^2 - 550 x - 605 = 0 at x = 1.1; the other root is negative.
  QTest::newRow("a deposit, a withdrawal, the rest at the end")
      << std::vector{Flow(2021, 1, 1, 1000), Flow(2022, 1, 1, -550)} << CivilDate{2023, 1, 1}
      << 60500LL << 0.1L << 730LL;
  // Flows on one day count as their sum, and their order does not matter.
  QTest::newRow("flows out of order, two on one day")
      << std::vector{Flow(2022, 1, 1, 600), Flow(2021, 1, 1, 1000), Flow(2022, 1, 1, 400)}
      << CivilDate{2023, 1, 1} << 231000LL << 0.1L << 730LL;
  // 5000 + 5000 yuan in and 1000000 fen out: x = 1 solves it whatever the dates, so the rate is 0
  // and not missing.
  QTest::newRow("nothing gained") << std::vector{Flow(2025, 3, 1, 5000), Flow(2025, 9, 1, 5000)}
                                  << CivilDate{2026, 3, 1} << 1000000LL << 0.0L << 365LL;
  // Money that doubles in a day: growth of 2^365 a year, still found.
  QTest::newRow("a very large rate") << std::vector{Flow(2025, 1, 1, 1000)} << CivilDate{2025, 1, 2}
                                     << 200000LL << std::pow(2.0L, 365.0L) - 1 << 1LL;
  // 10000 x = 0 gives x = 0. Losing everything is a valid answer of -1, to be kept apart from
  // having no rate.
  QTest::newRow("a total loss") << std::vector{Flow(2025, 1, 1, 10000)} << CivilDate{2026, 1, 1}
                                << 0LL << -1.0L << 365LL;
  // 1000 x^2 - 300 x = 0: x = 0.3, not the total loss that x = 0 also solves.
  QTest::newRow("all lost but a withdrawal")
      << std::vector{Flow(2021, 1, 1, 1000), Flow(2022, 1, 1, -300)} << CivilDate{2023, 1, 1} << 0LL
      << -0.7L << 730LL;
  // Without a first flow there is nothing to count from, so days is 0 although a final value is
  // given.
  QTest::newRow("no flows") << std::vector<CashFlow>{} << CivilDate{2026, 1, 1} << 100000LL << kNone
                            << 0LL;
  // With an exponent of 0 each x gives 1000, which can never equal 1100.
  QTest::newRow("no day between the first flow and the end")
      << std::vector{Flow(2026, 1, 1, 1000)} << CivilDate{2026, 1, 1} << 110000LL << kNone << 0LL;
  // -1000 x = 1000 needs x = -1, and growth cannot be negative. The days are still reported.
  QTest::newRow("only money taken out") << std::vector{Flow(2025, 1, 1, -1000)}
                                        << CivilDate{2026, 1, 1} << 100000LL << kNone << 365LL;
  // A final value of -100 fen stands for money still owed: 100000 x = -100 again has only a
  // negative solution.
  QTest::newRow("money put in and more put in at the end")
      << std::vector{Flow(2025, 1, 1, 1000)} << CivilDate{2026, 1, 1} << -100LL << kNone << 365LL;
  // The 500 paid in on the last day has no time to grow, so 1000 x + 500 = 0 would need x = -0.5.
  QTest::newRow("a total loss with money put in on the last day has no rate")
      << std::vector{Flow(2025, 1, 1, 1000), Flow(2026, 1, 1, 500)} << CivilDate{2026, 1, 1} << 0LL
      << kNone << 365LL;
}

void XirrTest::rate() {
  QFETCH(std::vector<CashFlow>, flows);
  QFETCH(CivilDate, end);
  QFETCH(long long, finalValue);
  QFETCH(long double, rate);
  QFETCH(long long, days);
  const MoneyWeightedReturn result = Xirr(flows, end, finalValue);
  // Checked before the branch on kNone, so the day count is also tested for rows without a rate.
  QCOMPARE(result.days, days);
  if (rate == kNone) {
    QVERIFY2(!result.rate,
             qPrintable(QString::number(static_cast<double>(result.rate.value_or(0)))));
    return;
  }
  QVERIFY(result.rate);
  // Absolute for rates up to 1 and relative above. For the doubling in a day the rate is about
  // 7.5e109, where a fixed 1e-12 would be far below the precision of long double.
  const long double tolerance = 1e-12L * std::max(1.0L, std::fabs(rate));
  QVERIFY2(std::fabs(*result.rate - rate) <= tolerance,
           qPrintable(QString::number(static_cast<double>(*result.rate), 'g', 17)));
}

// 存入 in and 取出 out at the cash they moved, the 期初 lines in at the cash and the holdings'
// value; trades, dividends and corrections are no flows.
void XirrTest::journalFlows() {
  auto entry = [](JournalKind kind, CivilDate date, long long moved,
                  std::optional<long long> value) {
    JournalEntry e;
    e.kind = kind;
    e.date = date;
    e.cashMoved = moved;
    e.value = value;
    return e;
  };
  // The Buy line carries both cash and a value, so having a value does not make an entry a flow;
  // its kind decides. An opening line with no cash moved counts at its value instead, here 300000.
  const std::vector<JournalEntry> entries = {
      entry(JournalKind::Opening, {2025, 1, 1}, 500000, std::nullopt),
      entry(JournalKind::Opening, {2025, 1, 1}, 0, 300000),
      entry(JournalKind::Buy, {2025, 2, 1}, -100000, 99000),
      entry(JournalKind::Deposit, {2025, 3, 1}, 200000, std::nullopt),
      entry(JournalKind::CashDividend, {2025, 4, 1}, 5000, std::nullopt),
      entry(JournalKind::Correction, {2025, 4, 2}, -100, std::nullopt),
      entry(JournalKind::Withdrawal, {2025, 5, 1}, -50000, std::nullopt),
      entry(JournalKind::OpeningExternal, {2025, 6, 1}, -1000, std::nullopt),
      entry(JournalKind::OpeningExternal, {2025, 6, 1}, 0, 20000),
  };
  const std::vector<CashFlow> flows = JournalCashFlows(entries);
  const std::vector<CashFlow> expected = {
      {{2025, 1, 1}, 500000}, {{2025, 1, 1}, 300000}, {{2025, 3, 1}, 200000},
      {{2025, 5, 1}, -50000}, {{2025, 6, 1}, -1000},  {{2025, 6, 1}, 20000},
  };
  // Compares order as well as content. Flows of the same day stay separate here; adding them up is
  // left to Xirr.
  QVERIFY(flows == expected);
}

QTEST_APPLESS_MAIN(XirrTest)
#include "xirr.moc"
