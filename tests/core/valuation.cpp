// Valuation of the open portfolio: market value, profit or loss, ratio and their colour.

#include "core/valuation.h"

#include <QtTest>

#include "core/numtext.h"
#include "plain_fee_schedule.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

namespace {

// Values small hand-built portfolios and compares the finished texts, with their sign, rounding
// and unit, with expected ones. Portfolio turns rows of this struct into a TStockList, which
// ComputeSummary values under a fee schedule, leaving the rates it selected last in the caller's
// FeeRates. The result is empty when the invested sum is not above zero. HoldingSaleValues gives
// the amounts behind the market value, and one test adds them up again to tie the two functions
// together. Schedules and rates are local to each test, so nothing carries over between them.
struct Holding {
  int quantity;
  int type;
  float currentPrice;
};

// Keeps the holdings in the order given, which matters because the rates left after a valuation
// are those of the last one. Ownership of each stock passes to the list; fields not set here keep
// what TStock starts with.
TStockList Portfolio(float invested, float available, const std::vector<Holding>& holdings) {
  TStockList list;
  list.Invested = invested;
  list.Available = available;
  for (const Holding& h : holdings) {
    auto stock = std::make_unique<TStock>();
    stock->Quantity = h.quantity;
    stock->TypeIndex = h.type;
    stock->CurrentPrice = h.currentPrice;
    // The buy price never enters the valuation.
    stock->BuyPrice = 1234.5f;
    list.Stocks.push_back(std::move(stock));
  }
  return list;
}

}  // namespace

// Lets the vector travel as a test-data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace and before the first addColumn of this type.
Q_DECLARE_METATYPE(std::vector<Holding>)

class ValuationTest final : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the private slots as tests and calls the slot with the _data suffix first, then
  // the test once per row. Renaming one of a pair without the other cuts the test off from its
  // rows.
  void summary_data();
  void summary();
  void notInvestedLeavesPanels_data();
  void notInvestedLeavesPanels();
  void runningTotalKeepsSinglePrecision();
  void unconvertibleSettingPropagates();
  void saleValuesPerHolding_data();
  void saleValuesPerHolding();
  void todaysSummaryToTheFen();
};

// The values of a row must follow the columns in order and in exact type, hence the f suffixes and
// the spelled-out QByteArray and vector types: a plain 0.0 would be a double and fail at run time.
void ValuationTest::summary_data() {
  QTest::addColumn<float>("invested");
  QTest::addColumn<float>("available");
  QTest::addColumn<std::vector<Holding>>("holdings");
  QTest::addColumn<bool>("atLoss");
  QTest::addColumn<QByteArray>("marketValue");
  QTest::addColumn<QByteArray>("profitLoss");
  QTest::addColumn<QByteArray>("ratio");
  QTest::newRow("even is shown as profit")
      << 10000.0f << 10000.0f << std::vector<Holding>{} << false << QByteArray("0.00元")
      << QByteArray("+0.00元") << QByteArray("+0.00%");
  // 1000 shares at 10 are 10000, less 79 of fees 9921. With no cash that is 79 below the 10000
  // invested, or -0.79 %.
  QTest::newRow("loss by the fees of a sale")
      << 10000.0f << 0.0f << std::vector<Holding>{{1000, 0, 10.0f}} << true
      << QByteArray("9921.00元") << QByteArray("-79.00元") << QByteArray("-0.79%");
  // Cash 2079 + 9921 = 12000, which is 2000 above the 10000 invested, so 20 %.
  QTest::newRow("ratio on invested capital, not on cost")
      << 10000.0f << 2079.0f << std::vector<Holding>{{1000, 0, 10.0f}} << false
      << QByteArray("9921.00元") << QByteArray("+2000.00元") << QByteArray("+20.00%");
  // 100 深圳A股 at 0 bring -8 (minimum commission and other fee), 100 上海A股 at 0 bring -14.
  QTest::newRow("prices of 0 leave only fees")
      << 10000.0f << 10000.0f << std::vector<Holding>{{100, 0, 0.0f}, {100, 1, 0.0f}} << true
      << QByteArray("-22.00元") << QByteArray("-22.00元") << QByteArray("-0.22%");
  // 10 / 8000 is exactly 0.125 %, a true tie in binary as well; rounding half to even would read
  // +0.12%.
  QTest::newRow("ratio rounds half away from zero")
      << 8000.0f << 8010.0f << std::vector<Holding>{} << false << QByteArray("0.00元")
      << QByteArray("+10.00元") << QByteArray("+0.13%");
  // The mirror case, -0.125 %: rounding half upwards would pass the row above but read -0.12%
  // here.
  QTest::newRow("loss ratio rounds half away from zero")
      << 8000.0f << 7990.0f << std::vector<Holding>{} << true << QByteArray("0.00元")
      << QByteArray("-10.00元") << QByteArray("-0.13%");
  // 12345.6787109375 is the single value of 12345.6789; the ratio 1234467.87109375 would
  // read 1234467.88 if it were rounded to single before formatting.
  QTest::newRow("ratio is not rounded to single")
      << 1.0f << 12345.6789f << std::vector<Holding>{} << false << QByteArray("0.00元")
      << QByteArray("+12344.68元") << QByteArray("+1234467.87%");
}

void ValuationTest::summary() {
  QFETCH(float, invested);
  QFETCH(float, available);
  QFETCH(std::vector<Holding>, holdings);
  QFETCH(bool, atLoss);
  QFETCH(QByteArray, marketValue);
  QFETCH(QByteArray, profitLoss);
  QFETCH(QByteArray, ratio);
  const PlainFeeSchedule schedule;
  const TStockList list = Portfolio(invested, available, holdings);
  FeeRates rates;
  const std::optional<SummaryTexts> texts = ComputeSummary(list, rates, schedule);
  // Leaves the test on failure, so the lines below do not read an empty optional.
  QVERIFY(texts.has_value());
  QCOMPARE(texts->atLoss, atLoss);
  QCOMPARE(QByteArray::fromStdString(texts->marketValue), marketValue);
  QCOMPARE(QByteArray::fromStdString(texts->profitLoss), profitLoss);
  QCOMPARE(QByteArray::fromStdString(texts->ratio), ratio);
}

void ValuationTest::notInvestedLeavesPanels_data() {
  QTest::addColumn<float>("invested");
  QTest::newRow("nothing invested yet") << 0.0f;
  // Dividing by a negative invested sum would turn the sign of the ratio round, so this counts as
  // not invested too.
  QTest::newRow("withdrawn beyond deposits") << -500.0f;
  // Negative zero compares equal to 0, so it has to take the same way out although its sign bit is
  // set.
  QTest::newRow("negative zero") << -0.0f;
}

void ValuationTest::notInvestedLeavesPanels() {
  QFETCH(float, invested);
  const PlainFeeSchedule schedule;
  // Two different types, 0 and then 4, so that rates left over from the first holding can be told
  // from those of the last.
  const TStockList list = Portfolio(invested, 5000.0f, {{1000, 0, 10.0f}, {200, 4, 3.0f}});
  FeeRates rates;
  QVERIFY(!ComputeSummary(list, rates, schedule).has_value());
  // The holdings were still valued: the rates are those of the last holding's type.
  FeeRates last;
  SelectFeeRates(last, schedule, 4);
  QCOMPARE(rates.CommissionPercent, last.CommissionPercent);
  QCOMPARE(rates.MinCommission, last.MinCommission);
  QCOMPARE(rates.TransferFeePercent, last.TransferFeePercent);
}

void ValuationTest::runningTotalKeepsSinglePrecision() {
  // Fee-free sales of one share at 1 add 1 each; at 2^24 single precision cannot hold the
  // increment, so the total, and the market value read back from it, stay where they were.
  PlainFeeSchedule schedule;
  // Settings are held as text and converted when a holding is valued. With both of type 4's
  // settings at 0, a sale brings exactly its price times quantity.
  schedule.Set(FeeSettingFor(4, 0), "0");
  schedule.Set(FeeSettingFor(4, 1), "0");
  // 2^24 + 1 lies halfway between the singles 16777216 and 16777218 and rounds to the even one,
  // 16777216, at each of the three additions. A wider running total would give a market value of
  // 3.00.
  const float start = 16777216.0f;
  const TStockList list = Portfolio(start, start, {{1, 4, 1.0f}, {1, 4, 1.0f}, {1, 4, 1.0f}});
  FeeRates rates;
  const std::optional<SummaryTexts> texts = ComputeSummary(list, rates, schedule);
  QVERIFY(texts.has_value());
  QCOMPARE(QByteArray::fromStdString(texts->marketValue), QByteArray("0.00元"));
  QCOMPARE(QByteArray::fromStdString(texts->profitLoss), QByteArray("+0.00元"));
  QCOMPARE(texts->atLoss, false);
}

void ValuationTest::unconvertibleSettingPropagates() {
  PlainFeeSchedule schedule;
  // The bad text belongs to type 1, the second holding. The first is valued normally, so the error
  // arises halfway through the list and must still reach the caller instead of yielding a partial
  // sum.
  schedule.Set(FeeSettingFor(1, 0), "abc");
  const TStockList list = Portfolio(10000.0f, 0.0f, {{1000, 0, 10.0f}, {100, 1, 5.0f}});
  FeeRates rates;
  QVERIFY_THROWS_EXCEPTION(ConversionError, ComputeSummary(list, rates, schedule));
}

// Each holding's own amount, under its own type's rates whatever came before it, is what the
// market value adds up.
void ValuationTest::saleValuesPerHolding_data() {
  QTest::addColumn<std::vector<Holding>>("holdings");
  QTest::addColumn<QList<float>>("expected");
  QTest::newRow("no holdings") << std::vector<Holding>{} << QList<float>{};
  QTest::newRow("one holding, fees taken off")
      << std::vector<Holding>{{1000, 0, 10.0f}} << QList<float>{9921.0f};
  // The Shenzhen sale after a Shanghai one: the minimum commission and no transfer fee.
  QTest::newRow("each type its own rates")
      << std::vector<Holding>{{1000, 0, 10.0f}, {100, 1, 9.0f}, {1000, 0, 10.0f}}
      << QList<float>{9921.0f, 888.4f, 9921.0f};
  // Nothing is clamped at zero: a value of 0 less 14 of fees stays -14 and lowers the market
  // value.
  QTest::newRow("fees above the value: negative")
      << std::vector<Holding>{{100, 0, 0.0f}} << QList<float>{-14.0f};
}

void ValuationTest::saleValuesPerHolding() {
  QFETCH(std::vector<Holding>, holdings);
  QFETCH(QList<float>, expected);
  PlainFeeSchedule schedule;
  FeeRates rates;
  const TStockList list = Portfolio(100000.0f, 500.0f, holdings);
  const std::vector<long double> values = HoldingSaleValues(list, rates, schedule);
  // One amount is expected per holding, none for an empty list. Checking the sizes first keeps the
  // index into expected within range.
  QCOMPARE(values.size(), static_cast<std::size_t>(expected.size()));
  // Exact goes round both sides because QCOMPARE on plain float and double values is approximate
  // and would let a small rounding difference pass.
  for (std::size_t i = 0; i < values.size(); ++i)
    QCOMPARE(Exact(values[i]), Exact(expected[static_cast<qsizetype>(i)]));

  // Repeats the summation of ComputeSummary: start from the cash, add one amount at a time and
  // narrow to single after each. Adding in long double and narrowing once at the end could differ
  // in the last digits. For one holding, 500 + 9921 = 10421, and taking the 500 off again gives
  // 9921.00.
  float total = static_cast<float>(list.Available);
  for (const long double value : values)
    total = static_cast<float>(static_cast<long double>(total) + value);
  // The same rates object goes in again with the last holding's rates still in it; they must not
  // affect the first holding of this run.
  const auto summary = ComputeSummary(list, rates, schedule);
  QVERIFY(summary.has_value());
  QCOMPARE(QByteArray::fromStdString(summary->marketValue),
           QByteArray::fromStdString(Format("%.2f元", {static_cast<long double>(total) - 500.0L})));
}

void ValuationTest::todaysSummaryToTheFen() {
  const PlainFeeSchedule schedule = TodaysTerms();
  TStockList list;
  // 1,234,567.89, an amount a single cannot hold, since its neighbours there are 0.125 apart.
  // Worked in fen, 234,567.89 + 1,099,164.00 - 1,234,567.89 leaves exactly 99,164.00, and that
  // over the invested sum is 8.03 %.
  list.Invested = FromFen(123456789);
  list.Available = FromFen(23456789);
  auto stock = std::make_unique<TStock>();
  stock->Quantity = 100000;
  stock->TypeIndex = 0;
  stock->CurrentPrice = 11.0L;
  list.Stocks.push_back(std::move(stock));
  FeeRates rates;
  // 1,100,000 - 275 commission - 550 stamp duty - 11 transfer, with 234,567.89 of cash.
  const std::vector<long double> values = HoldingSaleValues(list, rates, schedule, FeeRule::Today);
  QCOMPARE(values.size(), std::size_t{1});
  QCOMPARE(Exact(values[0]), Exact(FromFen(109916400)));
  // The rule has to be passed here as well as to HoldingSaleValues; the calls in the tests above
  // leave it to its default.
  const auto texts = ComputeSummary(list, rates, schedule, FeeRule::Today);
  QVERIFY(texts.has_value());
  QCOMPARE(texts->atLoss, false);
  QCOMPARE(QByteArray::fromStdString(texts->marketValue), QByteArray("1099164.00元"));
  QCOMPARE(QByteArray::fromStdString(texts->profitLoss), QByteArray("+99164.00元"));
  QCOMPARE(QByteArray::fromStdString(texts->ratio), QByteArray("+8.03%"));

  // Cash stored under the classic rule is read to its fen: 0.1 as a single is 0.10.
  list.Available = 0.1f;
  // Must be above zero, or there would be no summary to check. Both amounts read as 10 fen, so
  // their difference is exactly 0 and takes the plus sign.
  list.Invested = 0.1f;
  list.Stocks.clear();
  const auto cash = ComputeSummary(list, rates, schedule, FeeRule::Today);
  QVERIFY(cash.has_value());
  QCOMPARE(QByteArray::fromStdString(cash->profitLoss), QByteArray("+0.00元"));
}

// No application object is created, as nothing here needs an event loop. The moc output is
// included below because the Q_OBJECT class is defined in this source file and must be complete by
// then.
QTEST_APPLESS_MAIN(ValuationTest)
#include "valuation.moc"
