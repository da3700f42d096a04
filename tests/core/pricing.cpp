// A trade priced under either rule, with its parts: today's fees against figures worked by hand
// (a 2026 broker statement to the fen), the classic formula's own terms beside its amount.

#include "core/pricing.h"

#include <QTest>
#include <cmath>
#include <limits>

#include "core/money.h"
#include "core/numtext.h"
#include "plain_fee_schedule.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

Q_DECLARE_METATYPE(long double)

namespace {

// value x rate / 100 in extended precision, the rate a single as the classic rule holds it.
long double Percent(long double value, float rate) { return value * rate / 100; }

// A setting changed from today's terms, by type and field (0 commission, 1 minimum, 2 stamp duty,
// 3 other fee, 4 transfer); an empty text changes nothing.
struct Change {
  int type = 0;
  int field = 0;
  const char* text = "";
};

}  // namespace

Q_DECLARE_METATYPE(Change)

class PricingTest final : public QObject {
  Q_OBJECT

 private slots:
  void todaysTrades_data();
  void todaysTrades();
  void todaysRatesAreTheirTextsDecimals();
  void todaysHugeValueStaysFinite();
  void todaysSettingThatIsNoNumber();
  void classicBreakdown_data();
  void classicBreakdown();
  void classicAmountIsComputeTradeAmounts();
  void classicOutOfRangeTypeKeepsRates();
  void settingsBeyondTwoDecimals();
};

void PricingTest::todaysTrades_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<bool>("isBuy");
  QTest::addColumn<long double>("price");
  QTest::addColumn<Change>("change");
  QTest::addColumn<long double>("value");
  QTest::addColumn<qlonglong>("commission");  // fen
  QTest::addColumn<qlonglong>("stampDuty");
  QTest::addColumn<qlonglong>("transferFee");
  QTest::addColumn<qlonglong>("otherFee");
  QTest::addColumn<qlonglong>("amount");

  const Change none;
  // A 2026 broker statement's figures.
  QTest::newRow("buy 1,000 at 10.00: minimum and transfer")
      << 0 << 1000 << true << 10.0L << none << 10000.0L << 500LL << 0LL << 10LL << 0LL << 1000510LL;
  QTest::newRow("sell them at 11.00: stamp duty on the sale")
      << 0 << 1000 << false << 11.0L << none << 11000.0L << 500LL << 550LL << 11LL << 0LL
      << 1098939LL;
  QTest::newRow("commission above the minimum") << 0 << 100 << true << 1450.0L << none << 145000.0L
                                                << 3625LL << 0LL << 145LL << 0LL << 14503770LL;
  QTest::newRow("sale of 500 at 11.00: transfer 0.055 rounds up")
      << 1 << 500 << false << 11.0L << none << 5500.0L << 500LL << 275LL << 6LL << 0LL << 549219LL;
  QTest::newRow("ETF with three decimals and no transfer fee")
      << 2 << 1000 << true << 3.952L << none << 3952.0L << 500LL << 0LL << 0LL << 0LL << 395700LL;
  // Our own.
  QTest::newRow("half a fen of transfer fee rounds up")
      << 0 << 100 << true << 25.0L << none << 2500.0L << 500LL << 0LL << 3LL << 0LL << 250503LL;
  QTest::newRow("minimum 0 is none: 0.625 rounds up")
      << 0 << 100 << true << 25.0L << Change{0, 1, "0"} << 2500.0L << 63LL << 0LL << 3LL << 0LL
      << 250066LL;
  QTest::newRow("a three-decimal price leaves a third decimal: the amount rounds half up")
      << 8 << 1 << true << 3.955L << none << 3.955L << 0LL << 0LL << 0LL << 0LL << 396LL;
  QTest::newRow("the same on a sale, fees below half a fen")
      << 2 << 1 << false << 3.955L << Change{2, 1, "0"} << 3.955L << 0LL << 0LL << 0LL << 0LL
      << 396LL;
  // (100 x 10.01 + 200 x 10.02) / 300: the value is 3,005 exactly, not the product's last bits.
  QTest::newRow("an averaged price") << 0 << 300 << true << (100 * 10.01L + 200 * 10.02L) / 300
                                     << none << 3005.0L << 500LL << 0LL << 3LL << 0LL << 301003LL;
  QTest::newRow("a sale whose fees exceed the value")
      << 0 << 1 << false << 0.01L << none << 0.01L << 500LL << 0LL << 0LL << 0LL << -499LL;
  QTest::newRow("bond: its 委托费 is the transfer fee")
      << 6 << 10 << true << 123.456L << Change{6, 4, "0.001"} << 1234.56L << 100LL << 0LL << 1LL
      << 0LL << 123557LL;
  QTest::newRow("Shenzhen bond at today's terms")
      << 7 << 10 << false << 123.456L << none << 1234.56L << 100LL << 0LL << 0LL << 0LL << 123356LL;
  QTest::newRow("investment fund has no transfer setting")
      << 4 << 1000 << true << 1.0L << none << 1000.0L << 500LL << 0LL << 0LL << 0LL << 100500LL;
  QTest::newRow("other fee per trade") << 0 << 1000 << true << 10.0L << Change{0, 3, "1"}
                                       << 10000.0L << 500LL << 0LL << 10LL << 100LL << 1000610LL;
  QTest::newRow("other fee with a third decimal rounds to the fen")
      << 1 << 1000 << false << 10.0L << Change{1, 3, "0.125"} << 10000.0L << 500LL << 500LL << 10LL
      << 13LL << 998977LL;
  QTest::newRow("type out of range: no settings, no fees")
      << 100 << 1000 << true << 10.0L << none << 10000.0L << 0LL << 0LL << 0LL << 0LL << 1000000LL;
  QTest::newRow("a classic single price is taken as the binary number it is")
      << 0 << 1000 << true << static_cast<long double>(10.1f) << none << 10100.000381L << 500LL
      << 0LL << 10LL << 0LL << 1010510LL;
}

void PricingTest::todaysTrades() {
  QFETCH(int, type);
  QFETCH(int, quantity);
  QFETCH(bool, isBuy);
  QFETCH(long double, price);
  QFETCH(Change, change);
  QFETCH(long double, value);
  QFETCH(qlonglong, commission);
  QFETCH(qlonglong, stampDuty);
  QFETCH(qlonglong, transferFee);
  QFETCH(qlonglong, otherFee);
  QFETCH(qlonglong, amount);
  PlainFeeSchedule schedule = TodaysTerms();
  if (*change.text != '\0') schedule.Set(FeeSettingFor(change.type, change.field), change.text);

  FeeRates rates{1, 2, 3, 4, 5};
  const TradeBreakdown b =
      PriceTrade(FeeRule::Today, rates, schedule, quantity, type, isBuy, price);
  QCOMPARE(Exact(b.value), Exact(value));
  QCOMPARE(Exact(b.commission), Exact(FromFen(commission)));
  QCOMPARE(Exact(b.stampDuty), Exact(FromFen(stampDuty)));
  QCOMPARE(Exact(b.transferFee), Exact(FromFen(transferFee)));
  QCOMPARE(Exact(b.otherFee), Exact(FromFen(otherFee)));
  QCOMPARE(Exact(b.amount), Exact(FromFen(amount)));
  // Today's rule reads its rates from the settings; the classic ones stay as they were.
  QCOMPARE(rates.CommissionPercent, 1.0f);
  QCOMPARE(rates.TransferFeePercent, 5.0f);
  const TradeBreakdown alone = PriceTodaysTrade(schedule, quantity, type, isBuy, price);
  QCOMPARE(Exact(alone.amount), Exact(b.amount));
}

void PricingTest::todaysRatesAreTheirTextsDecimals() {
  // 0.001 % of 2,500 is 0.025 yuan: a binary 0.001 lies below one thousandth, and its fee would
  // round down. The same rate written otherwise is the same decimal.
  PlainFeeSchedule schedule = TodaysTerms();
  FeeRates rates;
  for (const char* text : {"0.001", "1e-3", " .0010 ", "0.00100000000000000000000000"}) {
    schedule.Set(FeeSettingFor(0, 4), text);
    const TradeBreakdown b = PriceTrade(FeeRule::Today, rates, schedule, 100, 0, true, 25.0L);
    QCOMPARE(Exact(b.transferFee), Exact(FromFen(3)));
  }
  // A commission of 万2.5 kept with two decimals would be 0.03 %: 30.00 on 100,000, not 25.00.
  const TradeBreakdown b = PriceTrade(FeeRule::Today, rates, schedule, 1000, 0, true, 100.0L);
  QCOMPARE(Exact(b.commission), Exact(FromFen(2500)));
}

void PricingTest::todaysHugeValueStaysFinite() {
  // Beyond 10^13 yuan (only a hand-made file has such a price) the figures come from extended
  // precision; they stay whole fen where extended precision still holds them.
  const PlainFeeSchedule schedule = TodaysTerms();
  FeeRates rates;
  const TradeBreakdown b =
      PriceTrade(FeeRule::Today, rates, schedule, 2000000000, 0, true, 100000.0L);
  QCOMPARE(Exact(b.value), Exact(200000000000000.0L));
  QCOMPARE(Exact(b.commission), Exact(50000000000.0L));
  QCOMPARE(Exact(b.transferFee), Exact(2000000000.0L));
  QCOMPARE(Exact(b.amount), Exact(200052000000000.0L));
  const TradeBreakdown inf = PriceTrade(FeeRule::Today, rates, schedule, 1000, 0, true,
                                        std::numeric_limits<long double>::infinity());
  QVERIFY(std::isinf(inf.amount));
}

void PricingTest::todaysSettingThatIsNoNumber() {
  PlainFeeSchedule schedule = TodaysTerms();
  schedule.Set(FeeSettingFor(0, 2), "0.05.");
  FeeRates rates;
  QVERIFY_THROWS_EXCEPTION(ConversionError,
                           PriceTrade(FeeRule::Today, rates, schedule, 100, 0, true, 10.0L));
  // A type that does not read that setting is priced.
  const TradeBreakdown fund = PriceTrade(FeeRule::Today, rates, schedule, 100, 2, true, 10.0L);
  QCOMPARE(Exact(fund.amount), Exact(FromFen(100500)));
}

void PricingTest::classicBreakdown_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<bool>("isBuy");
  QTest::addColumn<float>("price");
  QTest::addColumn<long double>("value");
  QTest::addColumn<long double>("commission");
  QTest::addColumn<long double>("stampDuty");
  QTest::addColumn<long double>("transferFee");
  QTest::addColumn<long double>("otherFee");
  QTest::addColumn<float>("amount");
  // The default settings' figures of the classic rule. The percentages are those of the rates as
  // singles (0.35 as a single is a little less), none rounded: 34.9999994 and 39.9999994 make up
  // 35 and 40 only in the single-precision amount.
  QTest::newRow("buy 1,000 Shanghai A at 10.00")
      << 0 << 1000 << true << 10.0f << 10000.0L << Percent(10000, 0.35f) << Percent(10000, 0.40f)
      << 1.0L << 3.0L << 10079.0f;
  QTest::newRow("sell them") << 0 << 1000 << false << 10.0f << 10000.0L << Percent(10000, 0.35f)
                             << Percent(10000, 0.40f) << 1.0L << 3.0L << 9921.0f;
  QTest::newRow("minimum commission, no transfer fee")
      << 1 << 100 << true << 10.0f << 1000.0L << 5.0L << Percent(1000, 0.40f) << 0.0L << 3.0L
      << 1012.0f;
  QTest::newRow("fewer than 1,000 shares still pay 1")
      << 0 << 100 << true << 5.0f << 500.0L << 10.0L << Percent(500, 0.40f) << 1.0L << 3.0L
      << 516.0f;
  QTest::newRow("investment fund")
      << 4 << 1000 << true << 1.0f << 1000.0L << 5.0L << 0.0L << 0.0L << 0.0L << 1005.0f;
}

void PricingTest::classicBreakdown() {
  QFETCH(int, type);
  QFETCH(int, quantity);
  QFETCH(bool, isBuy);
  QFETCH(float, price);
  QFETCH(long double, value);
  QFETCH(long double, commission);
  QFETCH(long double, stampDuty);
  QFETCH(long double, transferFee);
  QFETCH(long double, otherFee);
  QFETCH(float, amount);
  const PlainFeeSchedule schedule;
  FeeRates rates;
  const TradeBreakdown b =
      PriceTrade(FeeRule::Classic, rates, schedule, quantity, type, isBuy, price);
  QCOMPARE(Exact(b.value), Exact(value));
  QCOMPARE(Exact(b.commission), Exact(commission));
  QCOMPARE(Exact(b.stampDuty), Exact(stampDuty));
  QCOMPARE(Exact(b.transferFee), Exact(transferFee));
  QCOMPARE(Exact(b.otherFee), Exact(otherFee));
  QCOMPARE(Exact(b.amount), Exact(static_cast<long double>(amount)));
}

void PricingTest::classicAmountIsComputeTradeAmounts() {
  // Bit for bit, at prices and counts whose terms are not whole, and for a price the classic
  // rule has to take as its nearest single first.
  const PlainFeeSchedule schedule;
  for (const int type : {0, 1, 2, 3, 6, 8}) {
    for (const int quantity : {1, 999, 1000, 2500, 123457}) {
      for (const bool isBuy : {true, false}) {
        for (const long double price : {0.01L, 3.952L, 10.095L, 1234.5678L}) {
          FeeRates classicRates;
          FeeRates rates;
          const float expected = ComputeTradeAmount(classicRates, schedule, quantity, type, isBuy,
                                                    static_cast<float>(price));
          const TradeBreakdown b =
              PriceTrade(FeeRule::Classic, rates, schedule, quantity, type, isBuy, price);
          QCOMPARE(Exact(b.amount), Exact(static_cast<long double>(expected)));
          QCOMPARE(rates.CommissionPercent, classicRates.CommissionPercent);
          QCOMPARE(rates.TransferFeePercent, classicRates.TransferFeePercent);
        }
      }
    }
  }
}

void PricingTest::classicOutOfRangeTypeKeepsRates() {
  // The report prices a holding's sale with type 100 right after its purchase, on the same rates.
  const PlainFeeSchedule schedule;
  FeeRates rates;
  PriceTrade(FeeRule::Classic, rates, schedule, 1000, 0, true, 10.0L);
  const TradeBreakdown sale =
      PriceTrade(FeeRule::Classic, rates, schedule, 1000, 100, false, 10.0L);
  QCOMPARE(Exact(sale.amount), Exact(9921.0L));
  QCOMPARE(Exact(sale.commission), Exact(Percent(10000, 0.35f)));
}

void PricingTest::settingsBeyondTwoDecimals() {
  const PlainFeeSchedule defaults;
  QVERIFY(!AnySettingHasMoreThanTwoDecimals(defaults));
  QVERIFY(AnySettingHasMoreThanTwoDecimals(TodaysTerms()));
  PlainFeeSchedule one;
  one.Set(31, "0.0010");
  QVERIFY(AnySettingHasMoreThanTwoDecimals(one));
  one.Set(31, "0.100");
  QVERIFY(!AnySettingHasMoreThanTwoDecimals(one));
  QVERIFY(HasMoreThanTwoDecimals("0.025"));
  QVERIFY(!HasMoreThanTwoDecimals("5"));
  QVERIFY_THROWS_EXCEPTION(ConversionError, HasMoreThanTwoDecimals("x"));
}

QTEST_APPLESS_MAIN(PricingTest)
#include "pricing.moc"
