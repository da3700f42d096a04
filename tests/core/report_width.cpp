// The length of a report row worked out from its figures, without building the row, against the
// row itself: ordinary holdings, fields that widen their row, values at the edge of a digit more
// or of a sign, damaged holdings, and a sweep across all of them.

#include "core/report_width.h"

#include <QtTest>
#include <cmath>
#include <limits>

#include "core/report.h"
#include "plain_fee_schedule.h"
#include "report_holding.h"

using namespace qentro;

namespace {

constexpr const char* kDate = test::kReportDate;
using test::ReportHolding;

// The row as the report builds it, and its length as worked out, for the same rates.
struct Lengths {
  // ReportRow's own text, kept whole so that a mismatch can be shown as well as counted.
  std::string row;
  std::size_t worked = 0;
};

// The length and the row each start from their own copy of the rates in force before. With one
// shared copy, the first call could leave its rates behind for the second, and a holding whose
// type selects no rates would hide a difference between the two.
Lengths Measure(const TStock& stock, const IFeeSchedule& schedule, const FeeRates& before = {}) {
  FeeRates selected = before;
  SelectFeeRates(selected, schedule, stock.TypeIndex);
  FeeRates forRow = before;
  Lengths lengths;
  lengths.row = ReportRow(stock, forRow, schedule);
  lengths.worked = ReportRowLength(stock, selected);
  return lengths;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

class ReportWidthTest final : public QObject {
  Q_OBJECT

 private slots:
  void lengthOfTheRow_data();
  void lengthOfTheRow();
  void lengthUnderOtherRates_data();
  void lengthUnderOtherRates();
  void lengthsAcrossValuesAtTheirEdges();
};

// The literals count two bytes for a Chinese character, as in code page 936; the pinned lengths
// hold only when the source is compiled with that execution character set.
void ReportWidthTest::lengthOfTheRow_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<int>("type");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("currentPrice");
  QTest::addColumn<QByteArray>("date");
  // A pinned length guards against the row and the worked-out length going wrong together, which
  // comparing them with each other cannot show.
  QTest::addColumn<int>("length");  // of the row, where the case pins it; -1: the row's own

  auto row = [](const char* tag, const char* name, int type, float buy, int quantity, float current,
                const char* date = kDate, int length = -1) {
    QTest::newRow(tag) << QByteArray(name) << type << buy << quantity << current << QByteArray(date)
                       << length;
  };
  // Every field at its width: 8+9+9+13+13+8+8+11+8 bytes, two spaces and the 14-byte date.
  row("a profit in every field's width", "浦发银行", 0, 10.0f, 1000, 10.5f, kDate, 103);
  // A name of four bytes is padded to eight, so the row is as long as the one with a name that
  // fills its column: 87 + 2 + 14 = 103.
  row("a loss in every field's width", "万科", 1, 10.0f, 100, 9.0f, kDate, 103);
  row("market value equal to the cost", "万科", 1, 10.0f, 100, 10.0f);
  // Ten bytes of name in a column of eight push the row out by two, from 103 to 105.
  row("a name of five Chinese characters", "中国石油化", 0, 10.0f, 1000, 10.5f, kDate, 105);
  row("an empty name and date", "", 0, 10.0f, 1000, 10.5f, "");
  // 9999999 times 2147483647 is about 2.1e16, which has seventeen digits before the point.
  row("amounts of seventeen digits", "中国石油", 0, 9999999.f, 2147483647, 9999999.f);
  row("a buy price of a hundred thousand", "中国石油", 0, 100000.f, 100, 100000.f);
  // The nearest single is 99999.9921875, which still prints as 99999.99 in eight characters; one
  // more digit would widen the column.
  row("a buy price just under a hundred thousand", "中国石油", 0, 99999.99f, 100, 99999.99f);
  row("a current price of ten thousand", "中国石油", 0, 10.0f, 100, 10000.f);
  // The single lies just above 9999.996, so two decimals turn it into 10000.00: the digit count
  // has to be taken after rounding, not from the value itself.
  row("a current price that rounds up to ten thousand", "中国石油", 0, 10.0f, 100, 9999.996f);
  // The price alone gains 1050 per cent, which leaves room for the fees before the ratio falls
  // back to three digits.
  row("a ratio of a thousand per cent", "中国石油", 0, 1.0f, 1000, 11.5f);
  // The value drops from 9,999,000 to 1,000, so the loss has seven digits and a minus sign.
  row("a loss of a million", "中国石油", 0, 9999.0f, 1000, 1.0f);
  row("current price 0", "中国石油", 0, 10.0f, 1000, 0.0f);
  row("a profit that rounds to nothing", "中国石油", 8, 1.0f, 1, 13.0f);
  row("quantity 0", "中国石油", 0, 10.0f, 0, 10.5f);
  row("buy price 0", "中国石油", 0, 0.0f, 1000, 10.5f);
  row("a negative quantity", "中国石油", 0, 10.0f, -100000000, 10.5f);
  row("a negative price", "中国石油", 0, -10.0f, 1000, -10.5f);
  row("a price that is no number", "中国石油", 0, kNaN, 1000, kNaN);
  row("an infinite current price", "中国石油", 0, 10.0f, 1000, kInfinity);
  row("a price of the largest single", "中国石油", 0, 10.0f, 1000,
      std::numeric_limits<float>::max());
  // This count has no positive counterpart in an int, so a length worked out by negating it as an
  // int would overflow.
  row("the smallest quantity", "中国石油", 0, 10.0f, std::numeric_limits<int>::min(), 10.5f);
  // Type 0 is left out because the rows above use it. The tag points into a temporary string,
  // which lasts until the call is over; newRow makes its own copy.
  for (int type = 1; type < kSecurityTypeCount; ++type)
    row(qPrintable(QStringLiteral("type %1").arg(type)), "基金", type, 1.234f, 12345, 1.3f);
}

void ReportWidthTest::lengthOfTheRow() {
  QFETCH(QByteArray, name);
  QFETCH(int, type);
  QFETCH(float, buyPrice);
  QFETCH(int, quantity);
  QFETCH(float, currentPrice);
  QFETCH(QByteArray, date);
  QFETCH(int, length);
  const PlainFeeSchedule schedule;
  const TStock stock =
      ReportHolding(name.constData(), type, buyPrice, quantity, currentPrice, date.constData());
  const Lengths lengths = Measure(stock, schedule);
  // Holds for each row of the table, whether or not its length is pinned.
  QCOMPARE(lengths.worked, lengths.row.size());
  if (length >= 0) QCOMPARE(lengths.row.size(), std::size_t(length));
}

void ReportWidthTest::lengthUnderOtherRates_data() {
  QTest::addColumn<int>("setting");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("type");
  // When true, type 0's rates are selected first and handed on, as when a holding of type 0 stands
  // before this one in the report.
  QTest::addColumn<bool>("ratesBefore");  // a holding of no type takes the rates it finds
  QTest::newRow("a commission of 99999 per cent") << 1 << QByteArray("99999") << 0 << false;
  QTest::newRow("a minimum commission of a hundred million")
      << 9 << QByteArray("100000000") << 0 << false;
  QTest::newRow("a stamp tax that makes the sale a loss") << 2 << QByteArray("150") << 0 << false;
  QTest::newRow("no fees at all") << 1 << QByteArray("0") << 1 << false;
  // Type 100 selects no rates of its own, so both sides must work from type 0's rates, with the
  // commission of 0.35 set here.
  QTest::newRow("a holding of no type after one of type 0")
      << 1 << QByteArray("0.35") << 100 << true;
  // With nothing selected before it, this holding is measured with the rates of a default-built
  // FeeRates.
  QTest::newRow("a holding of no type first") << 1 << QByteArray("0.35") << -1 << false;
}

void ReportWidthTest::lengthUnderOtherRates() {
  QFETCH(int, setting);
  QFETCH(QByteArray, text);
  QFETCH(int, type);
  QFETCH(bool, ratesBefore);
  PlainFeeSchedule schedule;
  schedule.Set(setting, text.toStdString());
  schedule.Set(5, "99");  // type 1's commission, so that rates carried over would show
  FeeRates before;
  if (ratesBefore) SelectFeeRates(before, schedule, 0);
  // Three sizes under the same rates: an ordinary holding, one worth a cent, where fixed fees
  // outweigh the value, and one near a hundred thousand million at cost that has lost almost all
  // of it.
  for (const TStock& stock : {ReportHolding("浦发银行", type, 10.0f, 1000, 10.5f),
                              ReportHolding("浦发银行", type, 0.01f, 1, 0.01f),
                              ReportHolding("浦发银行", type, 999.99f, 99999999, 0.5f)}) {
    const Lengths lengths = Measure(stock, schedule, before);
    QVERIFY2(lengths.worked == lengths.row.size(), lengths.row.c_str());
  }
}

// Prices and quantities at and around the places where a text gains a digit or loses its sign,
// in every combination and under each type's rates.
void ReportWidthTest::lengthsAcrossValuesAtTheirEdges() {
  // The small values sit on both sides of half a cent, where 0.00 becomes 0.01, and of 0.995,
  // where the text becomes 1.00.
  std::vector<float> prices = {0.0f, 0.001f,     0.0049f, 0.005f, 0.0051f, 0.01f,
                               0.5f, 0.994f,     0.995f,  0.996f, 1.0f,    3.14f,
                               1e7f, 123456.78f, 3e9f,    1e12f,  1e15f,   1e20f};
  // Powers of ten up to 1e9 are exact in a single, so the loop ends after nine of them. From a
  // million on, neighbouring singles lie at least 0.0625 apart below the power, so the offsets
  // vanish and the price is simply repeated.
  for (float power = 10; power <= 1e9f; power *= 10) {
    for (float offset : {-0.01f, -0.006f, -0.005f, -0.004f, 0.0f, 0.004f})
      prices.push_back(power + offset);
  }
  // With the 72 prices above and the five current prices below, these 13 counts make 4,680 rows
  // for each type.
  const int quantities[] = {0,        1,         7,          100, 999,   1000,     1001,
                            99999999, 100000000, 2147483647, -1,  -1000, -99999999};
  const PlainFeeSchedule schedule;
  for (int type = 0; type < kSecurityTypeCount; ++type) {
    for (const float buy : prices) {
      for (const int quantity : quantities) {
        for (const float current : {buy, buy * 1.01f, buy * 0.99f, 0.0f, 10.0f}) {
          const TStock stock = ReportHolding("万科", type, buy, quantity, current);
          const Lengths lengths = Measure(stock, schedule);
          // The comparison is made by hand so that the message is built only for a mismatch. QFAIL
          // leaves the function, so the first bad row ends the sweep.
          if (lengths.worked != lengths.row.size()) {
            QFAIL(qPrintable(QStringLiteral("worked out %1 bytes, the row has %2: %3")
                                 .arg(lengths.worked)
                                 .arg(lengths.row.size())
                                 .arg(QString::fromLatin1(lengths.row.c_str()))));
          }
        }
      }
    }
  }
}

QTEST_APPLESS_MAIN(ReportWidthTest)
#include "report_width.moc"
