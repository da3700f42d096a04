// How the two accounting rules keep money and prices: whole fen and exact decimals under today's
// rule, singles under the classic one; typed amounts and prices; the shown decimals.

#include "core/money.h"

#include <QTest>
#include <cmath>
#include <limits>

#include "core/numtext.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

// Qt Test carries table values in QVariant, so addColumn and QFETCH accept these types only once
// they are declared as metatypes. The declarations must stand at global scope, ahead of the first
// use below.
Q_DECLARE_METATYPE(FeeRule)
Q_DECLARE_METATYPE(long double)

class MoneyTest final : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs slots by name: the one ending in _data fills a table, and its partner runs once
  // for each row. Renaming only one of a pair breaks that link.
  void fenOfBinaryValues_data();
  void fenOfBinaryValues();
  void fenRoundTrips();
  void storedAmounts_data();
  void storedAmounts();
  void todaysSumsStayInFen();
  void typedAmounts_data();
  void typedAmounts();
  void typedPrices_data();
  void typedPrices();
  void shownPrices_data();
  void shownPrices();
  void decimalPlaces_data();
  void decimalPlaces();
  void trimmedFixed_data();
  void trimmedFixed();
  void settingsKeys();
};

// The fen column is qlonglong, so the expected values carry the LL suffix; a plain int in the row
// would not match the column's type.
void MoneyTest::fenOfBinaryValues_data() {
  QTest::addColumn<long double>("yuan");
  QTest::addColumn<qlonglong>("fen");
  // Binary values that lie exactly on half a fen round away from zero.
  QTest::newRow("half a fen up") << 0.125L << 13LL;
  QTest::newRow("half a fen away from zero") << -0.125L << -13LL;
  // A single still holds eighths at this size, so 1234567.875 is exact. Times 100 it is
  // 123456787.5, a true half, and goes up to 123456788.
  QTest::newRow("a single of the classic rule")
      << static_cast<long double>(1234567.875f) << 123456788LL;
  // 0.01f is about 0.0099999998, or 0.99999998 fen. Cutting off instead of rounding would lose the
  // whole fen.
  QTest::newRow("a single just below a fen") << static_cast<long double>(0.01f) << 1LL;
  QTest::newRow("zero") << 0.0L << 0LL;
  // 1e20 yuan would be 1e22 fen, far above 2^62 (about 4.6e18), so the result stops at 2^62
  // instead of overflowing the integer.
  QTest::newRow("beyond the range saturates") << 1e20L << (1LL << 62);
  QTest::newRow("infinity saturates")
      << -std::numeric_limits<long double>::infinity() << -(1LL << 62);
  // NaN fails every ordered comparison, so limits alone would not catch it; the expected result is
  // 0.
  QTest::newRow("not a number is nothing") << std::numeric_limits<long double>::quiet_NaN() << 0LL;
}

void MoneyTest::fenOfBinaryValues() {
  QFETCH(long double, yuan);
  QFETCH(qlonglong, fen);
  QCOMPARE(Fen(yuan), fen);
}

void MoneyTest::fenRoundTrips() {
  // The field holds the extended value nearest to fen / 100, and gives back the same fen, up to
  // the end of the range.
  for (const long long fen : {0LL, 1LL, -1LL, 5LL, 123456789LL, 99999999999LL, 1234567890123456LL,
                              (1LL << 62) - 1, -(1LL << 62) + 1}) {
    // The largest values here are near 4.6e16 yuan. With a 64-bit significand neighbouring values
    // there lie 1/256 yuan apart, about 0.39 fen, so the stored error stays under half a fen and
    // rounding finds the same fen.
    QCOMPARE(Fen(FromFen(fen)), fen);
    // An amount that is already whole fen must pass through StoreAmount unchanged, so storing it
    // again cannot shift it.
    QCOMPARE(Exact(StoreAmount(FeeRule::Today, FromFen(fen))), Exact(FromFen(fen)));
  }
  QVERIFY(InFenRange(FromFen((1LL << 62) - 100)));
  // The end of the range is exclusive. Fen saturates at exactly this value, so a saturated result
  // turned back into yuan fails InFenRange.
  QVERIFY(!InFenRange(FromFen(1LL << 62)));
  QVERIFY(!InFenRange(std::numeric_limits<long double>::infinity()));
}

// Each value is stored both as an amount and as a price, because the two differ under today's
// rule: 10/3 becomes 3.33 as an amount but keeps its full precision as a price.
void MoneyTest::storedAmounts_data() {
  QTest::addColumn<FeeRule>("rule");
  QTest::addColumn<long double>("value");
  QTest::addColumn<long double>("amount");
  QTest::addColumn<long double>("price");
  const long double third = 10.0L / 3;
  QTest::newRow("classic: singles")
      << FeeRule::Classic << third << static_cast<long double>(static_cast<float>(third))
      << static_cast<long double>(static_cast<float>(third));
  QTest::newRow("today: the fen, the full price")
      << FeeRule::Today << third << FromFen(333) << third;
  // The last eighth survives in the price, 1234567.875, while the amount moves to the nearest fen,
  // 1234567.88.
  QTest::newRow("today: a classic single to its fen")
      << FeeRule::Today << static_cast<long double>(1234567.875f) << FromFen(123456788)
      << static_cast<long double>(1234567.875f);
  // Only a hand-made file holds such a figure; it is kept, not cut down to the range's end.
  QTest::newRow("today: beyond the range as it is") << FeeRule::Today << 1e30L << 1e30L << 1e30L;
}

void MoneyTest::storedAmounts() {
  QFETCH(FeeRule, rule);
  QFETCH(long double, value);
  QFETCH(long double, amount);
  QFETCH(long double, price);
  QCOMPARE(Exact(StoreAmount(rule, value)), Exact(amount));
  QCOMPARE(Exact(StorePrice(rule, value)), Exact(price));
}

void MoneyTest::todaysSumsStayInFen() {
  // A cent added 100,000 times is 1,000.00 exactly under today's rule; a float drifts.
  long double today = 0;
  // The two totals run through the same loop, so the rule is the only thing that sets them apart.
  long double classic = 0;
  for (int i = 0; i < 100000; ++i) {
    today = AddAmounts(FeeRule::Today, today, FromFen(1));
    classic = AddAmounts(FeeRule::Classic, classic, 0.01L);
  }
  QCOMPARE(Exact(today), Exact(FromFen(100000)));
  // Only the fact of the drift is checked; its size is not pinned down.
  QVERIFY(classic != 1000.0L);
  // Above 130,000 yuan a single has no cents left; today's cash keeps every one.
  QCOMPARE(Exact(SubtractAmounts(FeeRule::Today, FromFen(123456789), FromFen(1))),
           Exact(FromFen(123456788)));
  // Near 1.2 million singles lie 0.125 apart. 1234567.89 is held as 1234567.875, and taking away
  // 0.01 gives 1234567.865, which rounds back to 1234567.875: the cent vanishes. The expected
  // value narrows both operands first and then the difference.
  QCOMPARE(Exact(SubtractAmounts(FeeRule::Classic, 1234567.89L, 0.01L)),
           Exact(static_cast<long double>(static_cast<float>(static_cast<long double>(1234567.89f) -
                                                             static_cast<long double>(0.01f)))));
  // Beyond the range the sum is kept in extended precision.
  QCOMPARE(Exact(AddAmounts(FeeRule::Today, 1e30L, FromFen(100))), Exact(1e30L + 1));
}

// In rows marked invalid the fen value is only a filler; the test returns before reading it.
void MoneyTest::typedAmounts_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<qlonglong>("fen");
  QTest::newRow("cash of a statement") << QByteArray("1234567.89") << true << 123456789LL;
  QTest::newRow("blanks and sign") << QByteArray(" +12.3 ") << true << 1230LL;
  QTest::newRow("lone point") << QByteArray(".") << true << 0LL;
  // A third decimal rounds half up from the decimal itself: 1.005 has no binary form below 1.005.
  QTest::newRow("third decimal half up") << QByteArray("1.005") << true << 101LL;
  QTest::newRow("half a fen") << QByteArray("0.005") << true << 1LL;
  QTest::newRow("negative half a fen") << QByteArray("-0.005") << true << -1LL;
  // This is 0.49999 fen, so it rounds to 0. Rounding in steps would first make it 0.005 and then
  // wrongly 0.01.
  QTest::newRow("below half a fen") << QByteArray("0.0049999") << true << 0LL;
  QTest::newRow("exponent") << QByteArray("1.5e3") << true << 150000LL;
  QTest::newRow("many digits") << QByteArray("0.00500000000000000000000000000000000000001") << true
                               << 1LL;
  QTest::newRow("no number") << QByteArray("12a") << false << 0LL;
  QTest::newRow("two points") << QByteArray("1.2.") << false << 0LL;
  // 1e17 yuan is 1e19 fen, beyond 2^62. Typed text is refused here, whereas Fen saturates for a
  // binary value.
  QTest::newRow("beyond the range") << QByteArray("1e17") << false << 0LL;
}

void MoneyTest::typedAmounts() {
  QFETCH(QByteArray, text);
  QFETCH(bool, valid);
  QFETCH(qlonglong, fen);
  if (!valid) {
    QVERIFY_THROWS_EXCEPTION(ConversionError, TextToFen(text.toStdString()));
    // Under today's rule TextToAmount must refuse the same texts as TextToFen, so both are
    // checked.
    QVERIFY_THROWS_EXCEPTION(ConversionError, TextToAmount(FeeRule::Today, text.toStdString()));
    return;
  }
  QCOMPARE(TextToFen(text.toStdString()), fen);
  QCOMPARE(Exact(TextToAmount(FeeRule::Today, text.toStdString())), Exact(FromFen(fen)));
}

void MoneyTest::typedPrices_data() {
  QTest::addColumn<FeeRule>("rule");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<long double>("price");
  QTest::newRow("today: three decimals, nearest extended")
      << FeeRule::Today << QByteArray("3.952") << true << 3.952L;
  // Decimals are counted without trailing zeros, so 3.95200 has three and passes, just as
  // decimalPlaces below expects of DecimalPlacesOf.
  QTest::newRow("today: trailing zeros are no decimals")
      << FeeRule::Today << QByteArray("3.95200") << true << 3.952L;
  QTest::newRow("today: an exponent") << FeeRule::Today << QByteArray("1e-3") << true << 0.001L;
  // A price with too many decimals is an error and is not rounded, unlike a typed amount, where
  // 1.005 becomes 101 fen.
  QTest::newRow("today: a fourth decimal is refused")
      << FeeRule::Today << QByteArray("3.9525") << false << 0.0L;
  QTest::newRow("today: no number") << FeeRule::Today << QByteArray("3,95") << false << 0.0L;
  // The classic rule sets no limit of three decimals; the fourth is accepted and the value is
  // narrowed to a single.
  QTest::newRow("classic: a single, any decimals")
      << FeeRule::Classic << QByteArray("3.9525") << true << static_cast<long double>(3.9525f);
}

void MoneyTest::typedPrices() {
  QFETCH(FeeRule, rule);
  QFETCH(QByteArray, text);
  QFETCH(bool, valid);
  QFETCH(long double, price);
  if (!valid) {
    QVERIFY_THROWS_EXCEPTION(ConversionError, TextToPrice(rule, text.toStdString()));
    return;
  }
  QCOMPARE(Exact(TextToPrice(rule, text.toStdString())), Exact(price));
}

void MoneyTest::shownPrices_data() {
  QTest::addColumn<FeeRule>("rule");
  QTest::addColumn<int>("type");
  QTest::addColumn<long double>("price");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("classic fund") << FeeRule::Classic << 2 << 3.952L << QByteArray("3.95");
  QTest::newRow("today's share") << FeeRule::Today << 0 << 10.125L << QByteArray("10.13");
  QTest::newRow("today's Shenzhen share") << FeeRule::Today << 1 << 3.952L << QByteArray("3.95");
  QTest::newRow("today's fund") << FeeRule::Today << 2 << 3.952L << QByteArray("3.952");
  // The zeros stay, since a price has a fixed number of decimals; TrimmedFixed below would give
  // "1".
  QTest::newRow("today's investment fund") << FeeRule::Today << 5 << 1.0L << QByteArray("1.000");
  QTest::newRow("today's bond") << FeeRule::Today << 6 << 123.4565L << QByteArray("123.457");
  QTest::newRow("today's over-the-counter fund")
      << FeeRule::Today << 8 << 1.0235L << QByteArray("1.024");
  // An average keeps its full precision; the text rounds it as the formatter does.
  QTest::newRow("today's averaged fund price")
      << FeeRule::Today << 3 << 10.0166666666666666667L << QByteArray("10.017");
}

void MoneyTest::shownPrices() {
  QFETCH(FeeRule, rule);
  QFETCH(int, type);
  QFETCH(long double, price);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(PriceText(rule, type, price)), text);
}

// Places are counted on the text, after the exponent is applied and trailing zeros are dropped.
void MoneyTest::decimalPlaces_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("places");
  QTest::newRow("whole") << QByteArray("5") << 0;
  QTest::newRow("two") << QByteArray("0.35") << 2;
  QTest::newRow("trailing zeros do not count") << QByteArray("0.0250") << 3;
  QTest::newRow("four") << QByteArray("0.0085") << 4;
  QTest::newRow("exponent down") << QByteArray("1e-5") << 5;
  // 2.5e3 is 2500, a whole number, so the count is 0 and not negative.
  QTest::newRow("exponent up") << QByteArray("2.5e3") << 0;
  QTest::newRow("negative") << QByteArray("-0.10") << 1;
  QTest::newRow("zero") << QByteArray("0.000") << 0;
}

void MoneyTest::decimalPlaces() {
  QFETCH(QByteArray, text);
  QFETCH(int, places);
  QCOMPARE(DecimalPlacesOf(text.toStdString()), places);
}

void MoneyTest::trimmedFixed_data() {
  QTest::addColumn<long double>("value");
  QTest::addColumn<QByteArray>("text");
  // 2.5 per ten thousand is 0.025 percent, so the value is a percentage and needs its third
  // decimal.
  QTest::newRow("commission of 万2.5") << 0.025L << QByteArray("0.025");
  QTest::newRow("transfer") << 0.001L << QByteArray("0.001");
  QTest::newRow("four decimals") << 0.0085L << QByteArray("0.0085");
  QTest::newRow("whole") << 5.0L << QByteArray("5");
  // Only zeros after the point may be trimmed; trimming the digits blindly would turn 100 into 1.
  QTest::newRow("whole with zeros") << 100.0L << QByteArray("100");
  QTest::newRow("two decimals") << 0.35L << QByteArray("0.35");
  QTest::newRow("fifth decimal half up") << 0.00005L << QByteArray("0.0001");
  QTest::newRow("fifth decimal below half") << 0.00004L << QByteArray("0");
  // Rounded to four decimals nothing is left, and the minus sign must go as well.
  QTest::newRow("negative to nothing") << -0.00004L << QByteArray("0");
  // The carry runs through the nines to 1.0000, and then both zeros and point are trimmed.
  QTest::newRow("rounds across the point") << 0.99995L << QByteArray("1");
  QTest::newRow("a single's last bits") << static_cast<long double>(0.025f) << QByteArray("0.025");
}

void MoneyTest::trimmedFixed() {
  QFETCH(long double, value);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(TrimmedFixed(value, 4)), text);
}

void MoneyTest::settingsKeys() {
  QCOMPARE(QByteArray(FeeRuleKey(FeeRule::Classic)), QByteArray("classic"));
  QCOMPARE(QByteArray(FeeRuleKey(FeeRule::Today)), QByteArray("today"));
  QCOMPARE(FeeRuleFromKey("today"), FeeRule::Today);
  QCOMPARE(FeeRuleFromKey("classic"), FeeRule::Classic);
  // Keys are matched with regard to case, and an unknown or empty key falls back to the classic
  // rule instead of raising an error.
  QCOMPARE(FeeRuleFromKey("Today"), FeeRule::Classic);
  QCOMPARE(FeeRuleFromKey(""), FeeRule::Classic);
}

// The generated main creates no application object, so tests here cannot rely on an event loop.
// Because the Q_OBJECT class lives in a source file, its moc output has to be included after the
// class.
QTEST_APPLESS_MAIN(MoneyTest)
#include "money.moc"
