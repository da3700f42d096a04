// Fee rules: the security types, the rates a type takes from the fee settings, and the
// fee-inclusive amount of a purchase or sale.

#include "core/fees.h"

#include <QtTest>
#include <cstdio>
#include <limits>

#include "core/numtext.h"
#include "plain_fee_schedule.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

namespace {

// Lists the rates in the order of the field numbers 0 to 4 that FeeSettingFor takes, so one index
// means the same rate in the expected lists, in SetType and here.
QList<float> Fields(const FeeRates& rates) {
  return {rates.CommissionPercent, rates.MinCommission, rates.StampTaxPercent, rates.OtherFee,
          rates.TransferFeePercent};
}

// Marks all five rates with one recognisable value, so a test can tell a rate that was loaded from
// one that was left alone.
FeeRates Filled(float value) { return {value, value, value, value, value}; }

// Gives a type's settings the texts of commission, minimum, stamp tax, other fee and transfer.
void SetType(PlainFeeSchedule& schedule, int type, const std::array<const char*, 5>& texts) {
  for (int field = 0; field < 5; ++field) {
    // A result of 0 means the type has no setting for this field, and its text is dropped. For
    // type 8, stamp tax and other fee map to 0, so only the commission, minimum and transfer texts
    // are stored.
    const int k = FeeSettingFor(type, field);
    if (k != 0) schedule.Set(k, texts[static_cast<size_t>(field)]);
  }
}

}  // namespace

// Qt Test runs each slot ending in _data before the slot it is named after, which then runs once
// per row. Each test builds its own schedule and rates, so a setting changed in one test or row
// cannot reach another.
class FeesTest final : public QObject {
  Q_OBJECT

 private slots:
  void securityTypeNames_data();
  void securityTypeNames();
  void ratesComeFromTheirSettings_data();
  void ratesComeFromTheirSettings();
  void outOfRangeTypeKeepsRates_data();
  void outOfRangeTypeKeepsRates();
  void unconvertibleSettingKeepsEarlierRates();
  void changedSettingTakesEffect();
  void tradeAmount_data();
  void tradeAmount();
  void transferFeeByQuantity_data();
  void transferFeeByQuantity();
  void transferSettingThreshold_data();
  void transferSettingThreshold();
  void commissionEqualToMinimumTakesPercentage();
  void outOfRangeTypePricesWithPreviousRates();
};

void FeesTest::securityTypeNames_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("0") << 0 << QByteArray("上海A股");
  QTest::newRow("1") << 1 << QByteArray("深圳A股");
  QTest::newRow("2") << 2 << QByteArray("上海基金");
  QTest::newRow("3") << 3 << QByteArray("深圳基金");
  QTest::newRow("4") << 4 << QByteArray("上海投资基金");
  QTest::newRow("5") << 5 << QByteArray("深圳投资基金");
  QTest::newRow("6") << 6 << QByteArray("上海转债");
  QTest::newRow("7") << 7 << QByteArray("深圳转债");
  QTest::newRow("8") << 8 << QByteArray("柜台基金");
  // The types just outside 0 to 8 must give an empty name.
  QTest::newRow("below range") << -1 << QByteArray();
  QTest::newRow("above range") << 9 << QByteArray();
}

void FeesTest::securityTypeNames() {
  QFETCH(int, type);
  QFETCH(QByteArray, name);
  QCOMPARE(QByteArray::fromStdString(SecurityTypeName(type)), name);
}

// Each list holds setting numbers in the order commission, minimum, stamp tax, other fee,
// transfer, with 0 for a rate the type does not have. The numbers follow no formula: type 2 has
// commission 11 before minimum 12, while type 3 has minimum 16 before commission 17.
void FeesTest::ratesComeFromTheirSettings_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QList<int>>("settings");
  QTest::newRow("Shanghai A shares") << 0 << QList<int>{1, 9, 2, 3, 4};
  QTest::newRow("Shenzhen A shares") << 1 << QList<int>{5, 10, 6, 7, 8};
  QTest::newRow("Shanghai funds") << 2 << QList<int>{11, 12, 0, 14, 15};
  QTest::newRow("Shenzhen funds") << 3 << QList<int>{17, 16, 0, 19, 20};
  QTest::newRow("Shanghai investment funds") << 4 << QList<int>{13, 18, 0, 0, 0};
  QTest::newRow("Shenzhen investment funds") << 5 << QList<int>{25, 24, 0, 0, 0};
  QTest::newRow("Shanghai convertible bonds") << 6 << QList<int>{21, 22, 0, 0, 29};
  QTest::newRow("Shenzhen convertible bonds") << 7 << QList<int>{28, 27, 0, 0, 31};
  QTest::newRow("over-the-counter funds") << 8 << QList<int>{23, 26, 0, 0, 30};
}

void FeesTest::ratesComeFromTheirSettings() {
  QFETCH(int, type);
  QFETCH(QList<int>, settings);
  // Each setting holds its own number, so the rates name the settings they came from.
  PlainFeeSchedule schedule;
  // Starts at 1 because 0 stands for no setting. The leading blank and the trailing decimals, as
  // in " 7.00", also require the conversion to accept such texts.
  for (int k = 1; k <= kFeeSettingCount; ++k) schedule.Set(k, " " + IntText(k) + ".00");
  // 99 is in none of the expected lists, so a rate that SelectFeeRates skips shows up. A rate
  // without a setting must become 0, not stay as it was.
  FeeRates rates = Filled(99);
  SelectFeeRates(rates, schedule, type);
  QList<float> expected;
  for (int k : settings) expected.append(static_cast<float>(k));
  QCOMPARE(Fields(rates), expected);
  // Checks the lookup against the same table, so FeeSettingFor and SelectFeeRates cannot drift
  // apart.
  for (int field = 0; field < 5; ++field) QCOMPARE(FeeSettingFor(type, field), settings[field]);
}

void FeesTest::outOfRangeTypeKeepsRates_data() {
  QTest::addColumn<int>("type");
  QTest::newRow("-1") << -1;
  QTest::newRow("9") << 9;
  QTest::newRow("100") << 100;
  QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void FeesTest::outOfRangeTypeKeepsRates() {
  QFETCH(int, type);
  PlainFeeSchedule schedule;
  FeeRates rates = Filled(7);
  SelectFeeRates(rates, schedule, type);
  QCOMPARE(Fields(rates), Fields(Filled(7)));
  // The lookup also accepts an out-of-range type and answers 0, as it does for a missing setting.
  QCOMPARE(FeeSettingFor(type, 0), 0);
}

// Rates are loaded in field order and written one by one, with no rollback. When the third text
// fails to convert, the first two are already replaced and the last three still hold 7.
void FeesTest::unconvertibleSettingKeepsEarlierRates() {
  PlainFeeSchedule schedule;
  schedule.Set(2, "0,40");  // stamp tax of 上海A股, the third rate it loads
  FeeRates rates = Filled(7);
  QVERIFY_THROWS_EXCEPTION(ConversionError, SelectFeeRates(rates, schedule, 0));
  QCOMPARE(Fields(rates), (QList<float>{0.35f, 10, 7, 7, 7}));
}

void FeesTest::changedSettingTakesEffect() {
  // Rates are read as texts on every call; a changed text must never price with the old value.
  PlainFeeSchedule schedule;
  FeeRates rates;
  SelectFeeRates(rates, schedule, 0);
  QCOMPARE(rates.CommissionPercent, 0.35f);
  schedule.Set(1, "0.5");
  SelectFeeRates(rates, schedule, 0);
  QCOMPARE(Exact(rates.CommissionPercent), Exact(0.5f));
  // Returning to a text used before catches a conversion result remembered from the wrong call.
  schedule.Set(1, "0.35");
  SelectFeeRates(rates, schedule, 0);
  QCOMPARE(Exact(rates.CommissionPercent), Exact(0.35f));

  // Two schedules side by side each keep their own values.
  PlainFeeSchedule other;
  other.Set(1, "1.25");
  SelectFeeRates(rates, other, 0);
  QCOMPARE(Exact(rates.CommissionPercent), Exact(1.25f));
  SelectFeeRates(rates, schedule, 0);
  QCOMPARE(Exact(rates.CommissionPercent), Exact(0.35f));

  // A text that failed once and is then corrected converts.
  schedule.Set(1, "x");
  QVERIFY_THROWS_EXCEPTION(ConversionError, SelectFeeRates(rates, schedule, 0));
  schedule.Set(1, "0.30");
  SelectFeeRates(rates, schedule, 0);
  QCOMPARE(Exact(rates.CommissionPercent), Exact(0.30f));
}

// With type 0 and a gross of 10000, the commission is 0.35% or 35, the stamp tax 40, and other fee
// and transfer fee together 4. That makes 79, added to a purchase and taken from a sale. At a
// gross of 500 the percentage gives only 1.75, so the minimum of 10 applies: 500 + 10 + 2 + 4 =
// 516.
void FeesTest::tradeAmount_data() {
  QTest::addColumn<int>("quantity");
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("isBuy");
  QTest::addColumn<float>("price");
  QTest::addColumn<float>("expected");
  QTest::newRow("purchase above minimum commission") << 1000 << 0 << true << 10.0f << 10079.0f;
  QTest::newRow("sale above minimum commission") << 1000 << 0 << false << 10.0f << 9921.0f;
  QTest::newRow("minimum commission, no transfer fee") << 100 << 1 << true << 10.0f << 1012.0f;
  QTest::newRow("under 1000 shares pays transfer fee 1") << 100 << 0 << true << 5.0f << 516.0f;
  QTest::newRow("investment fund: commission only") << 1000 << 4 << true << 1.0f << 1005.0f;
  QTest::newRow("sale at price 0 is fees only") << 100 << 0 << false << 0.0f << -14.0f;
  QTest::newRow("sale below its fees is negative")
      << 1 << 1 << false << 1.0f << -7.004000186920166f;
  // Results of exact arithmetic with the stated roundings; single-precision arithmetic, or fees
  // taken from the rounded gross, give a different last bit here.
  QTest::newRow("extended intermediates") << 19451 << 0 << false << 4.32f << 83376.1015625f;
  QTest::newRow("commission from the unrounded product")
      << 17700 << 0 << true << 37.67f << 671779.6875f;
  QTest::newRow("stamp tax from the unrounded product")
      << 4381 << 0 << false << 2.12f << 9211.0625f;
  // Stamp tax and other fee rounded once together; rounding after each gives 4096.6865234375 and
  // 127.91007995605469.
  QTest::newRow("purchase: stamp tax and other fee rounded once")
      << 101 << 0 << true << 40.22f << 4096.68701171875f;
  // The gross is 142.48. Minimum commission 10, stamp tax of about 0.57 and the remaining 4 bring
  // it to about 127.91; only the last bits depend on the rounding.
  QTest::newRow("sale: stamp tax and other fee rounded once")
      << 104 << 0 << false << 1.37f << 127.91007232666016f;
}

void FeesTest::tradeAmount() {
  QFETCH(int, quantity);
  QFETCH(int, type);
  QFETCH(bool, isBuy);
  QFETCH(float, price);
  QFETCH(float, expected);
  PlainFeeSchedule schedule;
  FeeRates rates;
  // QCOMPARE on plain floats allows a relative tolerance, which would accept the last-bit
  // differences these rows exist to catch, hence Exact.
  QCOMPARE(Exact(ComputeTradeAmount(rates, schedule, quantity, type, isBuy, price)),
           Exact(expected));
  // The rates argument is also an output: after pricing it must hold what SelectFeeRates loads for
  // the type.
  FeeRates selected;
  SelectFeeRates(selected, schedule, type);
  QCOMPARE(Fields(rates), Fields(selected));
}

// The fee is one per full thousand shares, with a minimum of 1: 999 and 1999 both pay 1, and 2999
// pays 2.
void FeesTest::transferFeeByQuantity_data() {
  QTest::addColumn<int>("quantity");
  QTest::addColumn<bool>("isBuy");
  QTest::addColumn<float>("fee");
  QTest::newRow("1") << 1 << true << 1.0f;
  QTest::newRow("999") << 999 << true << 1.0f;
  QTest::newRow("1000") << 1000 << true << 1.0f;
  QTest::newRow("1999") << 1999 << true << 1.0f;
  QTest::newRow("2000") << 2000 << true << 2.0f;
  QTest::newRow("2500") << 2500 << true << 2.0f;
  QTest::newRow("2999") << 2999 << true << 2.0f;
  QTest::newRow("sale of 2500") << 2500 << false << 2.0f;
  QTest::newRow("sale of 999") << 999 << false << 1.0f;
}

void FeesTest::transferFeeByQuantity() {
  QFETCH(int, quantity);
  QFETCH(bool, isBuy);
  QFETCH(float, fee);
  PlainFeeSchedule schedule;
  // With the other four rates at 0 and a price of 1, the amount differs from the quantity by the
  // transfer fee alone.
  SetType(schedule, 0, {"0", "0", "0", "0", "0.10"});
  FeeRates rates;
  const float amount = ComputeTradeAmount(rates, schedule, quantity, 0, isBuy, 1.0f);
  QCOMPARE(Exact(amount), Exact(isBuy ? quantity + fee : quantity - fee));
}

// The setting only switches the fee on, when its hundredfold truncates to a positive whole number.
// 0.02 and 50 both charge 1 for 1000 shares, while -0.10 charges nothing.
void FeesTest::transferSettingThreshold_data() {
  QTest::addColumn<QByteArray>("setting");
  QTest::addColumn<bool>("charged");
  QTest::newRow("0") << QByteArray("0") << false;
  // 0.01 as a single value lies just below 0.01, so its hundredfold truncates to 0.
  QTest::newRow("0.01") << QByteArray("0.01") << false;
  QTest::newRow("0.0100001") << QByteArray("0.0100001") << true;
  QTest::newRow("0.02") << QByteArray("0.02") << true;
  QTest::newRow("0.10") << QByteArray("0.10") << true;
  QTest::newRow("the amount does not depend on it") << QByteArray("50") << true;
  QTest::newRow("negative") << QByteArray("-0.10") << false;
}

void FeesTest::transferSettingThreshold() {
  QFETCH(QByteArray, setting);
  QFETCH(bool, charged);
  PlainFeeSchedule schedule;
  SetType(schedule, 8, {"0", "0", "0", "0", setting.constData()});
  FeeRates rates;
  QCOMPARE(Exact(ComputeTradeAmount(rates, schedule, 1000, 8, true, 1.0f)),
           Exact(charged ? 1001.0f : 1000.0f));
}

void FeesTest::commissionEqualToMinimumTakesPercentage() {
  // 3 shares at 0.1 make a product that single precision cannot hold. With a commission of 100%
  // and the minimum equal to the rounded gross, the percentage branch charges the exact product
  // and the sale keeps the rounding difference; the minimum branch would bring exactly 0.
  const float price = 0.1f;
  const float gross = static_cast<float>(3 * static_cast<long double>(price));
  // Guards the premise of the test: the product is 0.25 of a unit in the last place below the
  // rounded gross. Were they equal, both branches would give 0 and the test would prove nothing.
  QVERIFY(static_cast<long double>(gross) != 3 * static_cast<long double>(price));
  char minimum[64];
  // Thirty decimals write this value exactly, so the text converts back to the same float and the
  // commission meets the minimum precisely.
  std::snprintf(minimum, sizeof minimum, "%.30f", static_cast<double>(gross));
  PlainFeeSchedule schedule;
  SetType(schedule, 0, {"100", minimum, "0", "0", "0"});
  FeeRates rates;
  const float amount = ComputeTradeAmount(rates, schedule, 3, 0, false, price);
  QCOMPARE(rates.MinCommission, gross);
  QCOMPARE(Exact(amount), Exact(static_cast<float>(gross - 3 * static_cast<long double>(price))));
  QVERIFY(amount != 0);
}

// The rates carry over between calls, so the order of the calls matters here. Type 100 loads
// nothing and prices with the rates left by type 1; type -1 then uses those left by type 0.
void FeesTest::outOfRangeTypePricesWithPreviousRates() {
  PlainFeeSchedule schedule;
  FeeRates rates;
  // 100 shares at 10: 1012 with the rates of 深圳A股, 1018 with those of 上海A股.
  QCOMPARE(Exact(ComputeTradeAmount(rates, schedule, 100, 1, true, 10.0f)), Exact(1012.0f));
  QCOMPARE(Exact(ComputeTradeAmount(rates, schedule, 100, 100, true, 10.0f)), Exact(1012.0f));
  QCOMPARE(Exact(ComputeTradeAmount(rates, schedule, 100, 0, true, 10.0f)), Exact(1018.0f));
  QCOMPARE(Exact(ComputeTradeAmount(rates, schedule, 100, -1, true, 10.0f)), Exact(1018.0f));
}

// Runs the tests without an application object. The moc output is included below because a
// Q_OBJECT class defined in a source file needs it in the same file, after the class.
QTEST_APPLESS_MAIN(FeesTest)
#include "fees.moc"
