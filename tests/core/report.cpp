// The profit-and-loss report: cost, market value and break-even price of a holding, and its
// fixed-column row with both profit forms, byte widths and the rows of damaged holdings.

#include "core/report.h"

#include <QtTest>
#include <charconv>

#include "plain_fee_schedule.h"
#include "report_holding.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

// Follows holdings through the report's stages: figures are computed, turned into one text per
// column, then padded and joined into a row, singly or for a whole portfolio. Slots ending in
// _data fill the tables, and Qt Test calls their partners once per row with fresh local objects. A
// schedule supplies the setting texts, while the FeeRates object passed beside it is carried from
// one pricing to the next, which matters when holdings of different types follow each other. Apart
// from the todaysRows pair, pricing uses the schedule's starting texts and leaves the rule
// argument out, which gives the classic figures.
Q_DECLARE_METATYPE(long double)

namespace {

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// The expected rows below spell this date out in full, so a change to the constant has to be made
// in those texts as well.
constexpr const char* kDate = test::kReportDate;
using test::ReportHolding;

}  // namespace

// No state is kept between slots: each one that prices a holding builds its own schedule and
// rates, so no test depends on the rates another one selected.
class ReportTest final : public QObject {
  Q_OBJECT

 private slots:
  void header();
  void figures_data();
  void figures();
  void breakEvenPrice_data();
  void breakEvenPrice();
  void row_data();
  void row();
  void fields_data();
  void fields();
  void fieldsWiderThanTheirColumnsPushTheRow();
  void rowsFollowTheListWithEachTypesRates();
  void noHoldingsNoRows();
  void todaysRows_data();
  void todaysRows();
};

void ReportTest::header() {
  // The comparison covers the blanks as well as the words, so any change to the heading's spacing
  // fails here.
  QCOMPARE(Bytes(ReportHeaderText()),
           QByteArray("股票名称 买入价格 买入数量     买入金额         市值  当前价  不亏价       "
                      "盈亏   盈亏比      买入日期"));
}

void ReportTest::figures_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("currentPrice");
  QTest::addColumn<float>("cost");
  // What a sale at the current price would bring after its fees, not simply price times quantity.
  QTest::addColumn<float>("marketValue");
  QTest::addColumn<float>("breakEven");
  // Buying costs 10,000 + 35 commission + 40 stamp duty + 1 transfer + 3 other = 10,079. Selling
  // at 11.00 leaves 11,000 - 38.50 - 44 - 1 - 3 = 10,913.50.
  QTest::newRow("shanghai A, commission above the minimum")
      << 0 << 10.0f << 1000 << 11.0f << 10079.0f << 10913.5f << 10.168f;
  // Sold at the Shenzhen rates: the minimum 5 and no transfer fee (Shanghai's would give 882.4).
  QTest::newRow("shenzhen A, minimum commission")
      << 1 << 10.0f << 100 << 9.0f << 1012.0f << 888.4f << 10.25f;
  // A sale worth nothing still pays the minimum commission 10, the transfer fee 1 and the other
  // fee 3, hence -14. The break-even price rests on the purchase alone and stays at 10.168.
  QTest::newRow("current price 0, fees only")
      << 0 << 10.0f << 1000 << 0.0f << 10079.0f << -14.0f << 10.168f;
  // 1,000 + 5 to buy and 1,010 - 5 to sell both come to 1,005. The same holding serves in the row
  // and field tables for the profit that carries no sign.
  QTest::newRow("investment fund, value equal to cost")
      << 4 << 1.0f << 1000 << 1.01f << 1005.0f << 1005.0f << 1.02f;
}

void ReportTest::figures() {
  QFETCH(int, type);
  QFETCH(float, buyPrice);
  QFETCH(int, quantity);
  QFETCH(float, currentPrice);
  QFETCH(float, cost);
  QFETCH(float, marketValue);
  QFETCH(float, breakEven);
  PlainFeeSchedule schedule;
  FeeRates rates;
  const ReportFigures f = ComputeReportFigures(
      ReportHolding("X", type, buyPrice, quantity, currentPrice), rates, schedule);
  // QCOMPARE on bare floats accepts values that are merely close; comparing through Exact lets no
  // difference in the last bits pass.
  QCOMPARE(Exact(f.cost), Exact(cost));
  QCOMPARE(Exact(f.marketValue), Exact(marketValue));
  // Has to precede the dereference below: on an empty optional the slot ends here.
  QVERIFY(f.breakEven.has_value());
  QCOMPARE(Exact(*f.breakEven), Exact(breakEven));
}

void ReportTest::breakEvenPrice_data() {
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("cost");
  QTest::addColumn<bool>("defined");
  QTest::addColumn<float>("expected");
  // The purchase's fees are 10,079 - 10,000 = 79, counted a second time for the sale: 10 + 2 x 79
  // / 1,000 + 0.01 = 10.168.
  QTest::newRow("twice the fees per share plus a cent")
      << 10.0f << 1000 << 10079.0f << true << 10.168f;
  QTest::newRow("no fees") << 5.0f << 100 << 500.0f << true << 5.01f;
  // Fees per share would mean dividing by zero, so the result is an empty optional instead of a
  // number.
  QTest::newRow("no shares") << 10.0f << 0 << 14.0f << false << 0.0f;
  // The formula could be worked out here, 0 + 2 x 14 / 100 + 0.01 = 0.29, yet a buy price of 0
  // counts as having no break-even price.
  QTest::newRow("no buy price") << 0.0f << 100 << 14.0f << false << 0.0f;
}

void ReportTest::breakEvenPrice() {
  QFETCH(float, buyPrice);
  QFETCH(int, quantity);
  QFETCH(float, cost);
  QFETCH(bool, defined);
  QFETCH(float, expected);
  const std::optional<float> price = BreakEvenPrice(buyPrice, quantity, cost);
  QCOMPARE(price.has_value(), defined);
  // Rows without a price hold 0 in the expected column only as filler, so it is not compared for
  // them.
  if (defined) QCOMPARE(Exact(*price), Exact(expected));
}

void ReportTest::row_data() {
  // Names are kept as bytes because the column widths count bytes. A Chinese character takes two
  // here, so four of them fill the 8-byte name column.
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<int>("type");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("currentPrice");
  QTest::addColumn<QByteArray>("expected");
  // Columns: name, buy price, quantity, cost, market value, current price, break-even price,
  // profit, ratio, then two blanks and the buy date.
  QTest::newRow("profit, four-character name fills its field")
      << QByteArray("浦发银行") << 0 << 10.0f << 1000 << 11.0f
      << QByteArray(
             "浦发银行   10.00     1000     10079.00     10913.50   11.00   10.17 "
             "   +834.50   +8.28%  2026年12月15日");
  // The ratio is taken against the cost with its fees: -123.60 / 1,012 is -12.21 %, where the bare
  // 1,000 would give -12.36 %.
  QTest::newRow("loss, two-character name gets four blanks")
      << QByteArray("万科") << 1 << 10.0f << 100 << 9.0f
      << QByteArray(
             "    万科   10.00      100      1012.00       888.40    9.00   10.25 "
             "   -123.60  -12.21%  2026年12月15日");
  QTest::newRow("value equal to cost, no sign")
      << QByteArray("基金") << 4 << 1.0f << 1000 << 1.01f
      << QByteArray(
             "    基金    1.00     1000      1005.00      1005.00    1.01    1.02 "
             "      0.00    0.00%  2026年12月15日");
  // 1.0100001 sells for 1005.0001: above the cost as singles, though both show 1005.00.
  QTest::newRow("tiny profit keeps the plus sign")
      << QByteArray("基金") << 4 << 1.0f << 1000 << std::nextafter(1.01f, 2.0f)
      << QByteArray(
             "    基金    1.00     1000      1005.00      1005.00    1.01    1.02 "
             "     +0.00   +0.00%  2026年12月15日");
  // The loss can pass 100 %, since the sale's fees of 14 come on top of the 10,079 already paid:
  // -10,093 / 10,079 is -100.14 %.
  QTest::newRow("current price 0, loss beyond the cost")
      << QByteArray("浦发银行") << 0 << 10.0f << 1000 << 0.0f
      << QByteArray(
             "浦发银行   10.00     1000     10079.00       -14.00    0.00   10.17 "
             " -10093.00 -100.14%  2026年12月15日");
  // Five characters are 10 bytes in a column of 8. The name is not cut, and everything after it
  // moves two bytes to the right.
  QTest::newRow("five-character name widens the row")
      << QByteArray("上海浦东发") << 0 << 10.0f << 1000 << 11.0f
      << QByteArray(
             "上海浦东发   10.00     1000     10079.00     10913.50   11.00   10.17 "
             "   +834.50   +8.28%  2026年12月15日");
  // Holdings only a damaged file can hold: no break-even price or ratio, same columns.
  QTest::newRow("no shares, loss form")
      << QByteArray("ABC") << 0 << 10.0f << 0 << 10.0f
      << QByteArray(
             "     ABC   10.00        0        14.00       -14.00   10.00       - "
             "    -28.00        -  2026年12月15日");
  // The profit is still shown, 85.60 - 14.00 = 71.60. The ratio is a dash although the cost, made
  // up of fees alone, is not zero.
  QTest::newRow("no buy price, plus form")
      << QByteArray("ABC") << 0 << 0.0f << 100 << 1.0f
      << QByteArray(
             "     ABC    0.00      100        14.00        85.60    1.00       - "
             "    +71.60        -  2026年12月15日");
}

void ReportTest::row() {
  QFETCH(QByteArray, name);
  QFETCH(int, type);
  QFETCH(float, buyPrice);
  QFETCH(int, quantity);
  QFETCH(float, currentPrice);
  QFETCH(QByteArray, expected);
  PlainFeeSchedule schedule;
  FeeRates rates;
  const TStock stock = ReportHolding(name.constData(), type, buyPrice, quantity, currentPrice);
  QCOMPARE(Bytes(ReportRow(stock, rates, schedule)), expected);
}

void ReportTest::fields_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<int>("type");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("currentPrice");
  QTest::addColumn<QByteArrayList>("expected");
  // name, buy price, quantity, cost, market value, current price, break-even, profit, ratio, date
  QTest::newRow("profit carries its signs")
      << QByteArray("浦发银行") << 0 << 10.0f << 1000 << 11.0f
      << QByteArrayList{"浦发银行", "10.00", "1000",    "10079.00", "10913.50",
                        "11.00",    "10.17", "+834.50", "+8.28%",   kDate};
  QTest::newRow("loss shows the number's own minus sign")
      << QByteArray("万科") << 1 << 10.0f << 100 << 9.0f
      << QByteArrayList{"万科", "10.00", "100",     "1012.00", "888.40",
                        "9.00", "10.25", "-123.60", "-12.21%", kDate};
  QTest::newRow("value equal to cost, no sign")
      << QByteArray("基金") << 4 << 1.0f << 1000 << 1.01f
      << QByteArrayList{"基金", "1.00", "1000", "1005.00", "1005.00",
                        "1.01", "1.02", "0.00", "0.00%",   kDate};
  QTest::newRow("tiny profit keeps the plus sign")
      << QByteArray("基金") << 4 << 1.0f << 1000 << std::nextafter(1.01f, 2.0f)
      << QByteArrayList{"基金", "1.00", "1000",  "1005.00", "1005.00",
                        "1.01", "1.02", "+0.00", "+0.00%",  kDate};
  // Text is passed as it is: blanks, commas and quotes are the name's own.
  QTest::newRow("name with blanks, a comma and quotes, no padding")
      << QByteArray("A \"B\",C") << 0 << 10.0f << 1000 << 0.0f
      << QByteArrayList{"A \"B\",C", "10.00", "1000",      "10079.00", "-14.00",
                        "0.00",      "10.17", "-10093.00", "-100.14%", kDate};
  // A missing figure is the text "-", not an empty or absent field, so the list keeps its ten
  // entries in column order.
  QTest::newRow("no shares: no break-even price or ratio")
      << QByteArray("ABC") << 0 << 10.0f << 0 << 10.0f
      << QByteArrayList{"ABC", "10.00", "0", "14.00", "-14.00", "10.00", "-", "-28.00", "-", kDate};
}

void ReportTest::fields() {
  QFETCH(QByteArray, name);
  QFETCH(int, type);
  QFETCH(float, buyPrice);
  QFETCH(int, quantity);
  QFETCH(float, currentPrice);
  QFETCH(QByteArrayList, expected);
  PlainFeeSchedule schedule;
  FeeRates rates;
  const TStock stock = ReportHolding(name.constData(), type, buyPrice, quantity, currentPrice);
  QByteArrayList actual;
  // Collecting the fields into one list lets a single comparison check their number, their order
  // and their texts, none of them padded.
  for (const std::string& field : FieldList(ReportRowFields(stock, rates, schedule)))
    actual << Bytes(field);
  QCOMPARE(actual, expected);
  // The row on screen is made of the same texts.
  QCOMPARE(Bytes(ReportRowText(ReportRowFields(stock, rates, schedule))),
           Bytes(ReportRow(stock, rates, schedule)));
}

// Each field keeps its column's width as a minimum: one wider value moves everything after it,
// by as many bytes as it is wider, and nothing is cut.
void ReportTest::fieldsWiderThanTheirColumnsPushTheRow() {
  // The texts are set by hand, so this test concerns the layout alone and no pricing takes part.
  ReportFields fields{"浦发银行", "10.00", "1000",    "10079.00", "10913.50",
                      "11.00",    "10.17", "+834.50", "+8.28%",   kDate};
  const QByteArray fitting = Bytes(ReportRowText(fields));
  QCOMPARE(fitting,
           QByteArray("浦发银行   10.00     1000     10079.00     10913.50   11.00   10.17 "
                      "   +834.50   +8.28%  2026年12月15日"));
  fields.cost = "123456789012.00";  // 15 bytes in a column of 12
  const QByteArray wide = Bytes(ReportRowText(fields));
  QCOMPARE(wide.size(), fitting.size() + 3);
  // The columns before the cost are 8, 7 and 8 bytes wide with a blank after each, 26 bytes in
  // all, and must not move.
  QCOMPARE(wide.left(26), fitting.left(26));
  QVERIFY(wide.contains(" 123456789012.00 "));
  // The cost starts at byte 26. The next column begins 12 + 1 bytes later in the fitting row and
  // 15 + 1 in the wide one; from there on both rows must be identical.
  QCOMPARE(wide.mid(26 + 16), fitting.mid(26 + 13));
}

void ReportTest::rowsFollowTheListWithEachTypesRates() {
  // The Shenzhen holding comes second, right after Shanghai rates were selected for the first.
  TStockList list;
  // The list owns its holdings through unique_ptr, so each one goes in as a heap copy of what the
  // helper returns.
  list.Stocks.push_back(std::make_unique<TStock>(ReportHolding("浦发银行", 0, 10.0f, 1000, 11.0f)));
  list.Stocks.push_back(std::make_unique<TStock>(ReportHolding("万科", 1, 10.0f, 100, 9.0f)));
  PlainFeeSchedule schedule;
  FeeRates rates;
  const std::vector<std::string> rows = ReportRows(list, rates, schedule);
  // Checked before the rows are indexed, because a failure here leaves the slot.
  QCOMPARE(int(rows.size()), 2);
  QCOMPARE(Bytes(rows[0]).left(8), QByteArray("浦发银行"));
  // With Shanghai rates still in force this row would read 1018.00 and 882.40. The row's text is
  // printed if the check fails.
  QVERIFY2(Bytes(rows[1]).contains("      1012.00       888.40 "), rows[1].c_str());
}

// The heading is a separate text, so an empty portfolio gives an empty vector and not a lone
// heading or a blank row.
void ReportTest::noHoldingsNoRows() {
  TStockList list;
  PlainFeeSchedule schedule;
  FeeRates rates;
  QVERIFY(ReportRows(list, rates, schedule).empty());
}

void ReportTest::todaysRows_data() {
  QTest::addColumn<int>("type");
  // Prices are extended precision here, unlike the float columns of the tables above, so that sums
  // in the millions keep their cents.
  QTest::addColumn<long double>("buyPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<long double>("currentPrice");
  QTest::addColumn<QByteArray>("expected");
  // 10,005.10 paid; 10,989.39 on a sale; break-even 10.00 + 2 x 5.10 / 1,000 + 0.01.
  QTest::newRow("a purchase and sale of a 2026 statement")
      << 0 << 10.0L << 1000 << 11.0L
      << QByteArray(
             "浦发银行   10.00     1000     10005.10     10989.39   11.00   10.02 "
             "   +984.29   +9.84%  2026年12月15日");
  // A fund's prices with three decimals: 3,952 + 5; 4,105 - 5.
  QTest::newRow("fund with three decimals")
      << 2 << 3.952L << 1000 << 4.105L
      << QByteArray(
             "浦发银行   3.952     1000      3957.00      4100.00   4.105   3.972 "
             "   +143.00   +3.61%  2026年12月15日");
  // A million yuan with cents: 1,234,000 + 308.50 + 12.34, and 1,234,000 - 308.50 - 617 - 12.34;
  // singles would show 1234320.88 and 1233062.13.
  QTest::newRow("a million with cents")
      << 0 << 12.34L << 100000 << 12.34L
      << QByteArray(
             "浦发银行   12.34   100000   1234320.84   1233062.16   12.34   12.36 "
             "  -1258.68   -0.10%  2026年12月15日");
}

void ReportTest::todaysRows() {
  QFETCH(int, type);
  QFETCH(long double, buyPrice);
  QFETCH(int, quantity);
  QFETCH(long double, currentPrice);
  QFETCH(QByteArray, expected);
  const PlainFeeSchedule schedule = TodaysTerms();
  // The helper gets 0 for both prices; the two assignments below then store the table's values
  // without passing them through a float.
  TStock stock = ReportHolding("浦发银行", type, 0, quantity, 0);
  stock.BuyPrice = buyPrice;
  stock.CurrentPrice = currentPrice;
  FeeRates rates;
  // The rule is named explicitly and goes together with the settings from TodaysTerms.
  QCOMPARE(Bytes(ReportRow(stock, rates, schedule, FeeRule::Today)), expected);
  TStockList list;
  // Puts a copy of the same holding in the list, so the portfolio path must pass the rule on and
  // give the identical row.
  list.Stocks.push_back(std::make_unique<TStock>(stock));
  QCOMPARE(Bytes(ReportRows(list, rates, schedule, FeeRule::Today).at(0)), expected);
}

// Generates a main() without an application object, which these tests do not need. The moc include
// after it supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_APPLESS_MAIN(ReportTest)
#include "report.moc"
