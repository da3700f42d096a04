// The journal's exact figures: amounts in fen from the classic rule's single-precision amounts as
// the panels show them, amounts as text and back, prices as plain decimals under either rule.

#include "core/fen.h"

#include <QtTest>
#include <cmath>
#include <limits>

#include "core/numtext.h"

using namespace qentro;

// Checks the conversions from yuan to whole fen, from fen to text and back, and from prices to
// plain decimals. Each test takes its rows from the _data slot of the same name: Qt Test runs that
// slot first, then calls the test once per row, and columns are fetched by name. Refused input is
// expected as an empty optional or an empty string. Where a result exists, several tests send it
// through a second conversion, so that two functions must agree. The metatype declared here lets
// the optional fen travel in a column.
Q_DECLARE_METATYPE(std::optional<long long>)

namespace {

QByteArray Text(const std::optional<std::string>& text) {
  return text ? QByteArray::fromStdString(*text) : QByteArray("<none>");
}

}  // namespace

class FenTest final : public QObject {
  Q_OBJECT

 private slots:
  void fenOf_data();
  void fenOf();
  void fenText_data();
  void fenText();
  void parseFenText_data();
  void parseFenText();
  void plainDecimal_data();
  void plainDecimal();
  void priceDecimal_data();
  void priceDecimal();
};

void FenTest::fenOf_data() {
  QTest::addColumn<long double>("yuan");
  QTest::addColumn<std::optional<long long>>("fen");
  // 0.125 is exact in binary, so 12.5 fen is a true tie; rounding ties to even would give 12.
  QTest::newRow("an eighth rounds up") << 0.125L << std::optional<long long>(13);
  // Binary cannot hold 10.095 exactly, so the stored value lies slightly off 1009.5 fen. The
  // result must still be that of the decimal tie.
  QTest::newRow("10.095 at 18 digits rounds up") << 10.095L << std::optional<long long>(1010);
  QTest::newRow("a single just above 12.34")
      << static_cast<long double>(12.34f) << std::optional<long long>(1234);
  // Singles of this size are 1/128 apart: the stored value is 123456.78125, or 12345678.125 fen.
  QTest::newRow("a single of a large cash")
      << static_cast<long double>(123456.78f) << std::optional<long long>(12345678);
  QTest::newRow("half a fen below zero rounds away") << -0.005L << std::optional<long long>(-1);
  QTest::newRow("less than half a fen below zero is 0") << -0.004L << std::optional<long long>(0);
  QTest::newRow("10^16 yuan") << 1e16L << std::optional<long long>(1000000000000000000);
  QTest::newRow("beyond the range of fen") << 1e17L << std::optional<long long>();
  QTest::newRow("an infinity") << static_cast<long double>(INFINITY) << std::optional<long long>();
  QTest::newRow("no number") << static_cast<long double>(NAN) << std::optional<long long>();
}

void FenTest::fenOf() {
  QFETCH(long double, yuan);
  QFETCH(std::optional<long long>, fen);
  QCOMPARE(FenOf(yuan), fen);
  // Writing the fen must give the same text as formatting the yuan directly, so both have to round
  // alike; -0.004 must therefore come out as 0.00 without a minus. Rows without a value have no
  // fen to write.
  if (fen)
    QCOMPARE(QByteArray::fromStdString(FenText(*fen)), QByteArray::fromStdString(Fixed2(yuan)));
}

void FenTest::fenText_data() {
  QTest::addColumn<long long>("fen");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("zero") << 0LL << QByteArray("0.00");
  QTest::newRow("a fen") << 1LL << QByteArray("0.01");
  // -5 / 100 is 0 in whole numbers, so a sign taken from the yuan part would be lost.
  QTest::newRow("five fen out") << -5LL << QByteArray("-0.05");
  QTest::newRow("yuan and fen") << 123456LL << QByteArray("1234.56");
  // The magnitude of this value does not fit in a long long, so simply negating it would overflow.
  // FenText covers the full 64-bit range, wider than the kFenLimit up to which ParseFenText
  // accepts amounts.
  QTest::newRow("the most negative")
      << std::numeric_limits<long long>::min() << QByteArray("-92233720368547758.08");
  QTest::newRow("the largest") << std::numeric_limits<long long>::max()
                               << QByteArray("92233720368547758.07");
}

void FenTest::fenText() {
  QFETCH(long long, fen);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(FenText(fen)), text);
}

void FenTest::parseFenText_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<std::optional<long long>>("fen");
  QTest::newRow("two decimals") << QByteArray("1234.56") << std::optional<long long>(123456);
  QTest::newRow("one decimal") << QByteArray("12.5") << std::optional<long long>(1250);
  QTest::newRow("none") << QByteArray("12") << std::optional<long long>(1200);
  QTest::newRow("negative") << QByteArray("-0.05") << std::optional<long long>(-5);
  QTest::newRow("minus zero") << QByteArray("-0.00") << std::optional<long long>(0);
  QTest::newRow("leading zeros") << QByteArray("007.10") << std::optional<long long>(710);
  QTest::newRow("10^16 yuan") << QByteArray("10000000000000000.00")
                              << std::optional<long long>(1000000000000000000);
  // The text is 4611686018427387904 fen, which is 2^62, and the limit itself is accepted. The next
  // row goes one fen beyond it on the negative side.
  QTest::newRow("the limit of fen")
      << QByteArray("46116860184273879.04") << std::optional<long long>(kFenLimit);
  QTest::newRow("a fen beyond") << QByteArray("-46116860184273879.05")
                                << std::optional<long long>();
  // The excess has to be noticed while the digits are gathered, since a wrapped total could land
  // back inside the range.
  QTest::newRow("far beyond 64 bits")
      << QByteArray("99999999999999999999999") << std::optional<long long>();
  QTest::newRow("three decimals, even zero") << QByteArray("1.000") << std::optional<long long>();
  QTest::newRow("a point without decimals") << QByteArray("1.") << std::optional<long long>();
  QTest::newRow("decimals without yuan") << QByteArray(".5") << std::optional<long long>();
  QTest::newRow("a plus") << QByteArray("+1") << std::optional<long long>();
  QTest::newRow("an exponent") << QByteArray("1e2") << std::optional<long long>();
  QTest::newRow("a blank") << QByteArray(" 1") << std::optional<long long>();
  QTest::newRow("a sign alone") << QByteArray("-") << std::optional<long long>();
  QTest::newRow("empty") << QByteArray() << std::optional<long long>();
}

void FenTest::parseFenText() {
  QFETCH(QByteArray, text);
  QFETCH(std::optional<long long>, fen);
  QCOMPARE(ParseFenText(text.toStdString()), fen);
}

void FenTest::plainDecimal_data() {
  QTest::addColumn<QByteArray>("typed");
  QTest::addColumn<QByteArray>("plain");  // "<none>" when typed is no number
  QTest::newRow("as typed") << QByteArray("39.85") << QByteArray("39.85");
  QTest::newRow("trailing zeros stay") << QByteArray("10.50") << QByteArray("10.50");
  QTest::newRow("blanks, a plus and an exponent") << QByteArray(" +1.5e3\t") << QByteArray("1500");
  QTest::newRow("a negative exponent") << QByteArray("1E-3") << QByteArray("0.001");
  QTest::newRow("an exponent inside the digits") << QByteArray("12.345e1") << QByteArray("123.45");
  QTest::newRow("leading zeros go") << QByteArray("007.10") << QByteArray("7.10");
  QTest::newRow("zeros only") << QByteArray("000") << QByteArray("0");
  QTest::newRow("decimals without a whole part") << QByteArray(".50") << QByteArray("0.50");
  QTest::newRow("a point at the end") << QByteArray("5.") << QByteArray("5");
  // A point without digits counts as a number here, though a sign alone does not. ParseFenText is
  // stricter and refuses even .5 and a trailing point.
  QTest::newRow("a lone point is 0") << QByteArray(".") << QByteArray("0");
  QTest::newRow("a signed lone point") << QByteArray("-.") << QByteArray("-0");
  QTest::newRow("negative") << QByteArray("-.5") << QByteArray("-0.5");
  QTest::newRow("two points") << QByteArray("1..2") << QByteArray("<none>");
  QTest::newRow("a bare exponent") << QByteArray("1e") << QByteArray("<none>");
  QTest::newRow("a sign alone") << QByteArray("+") << QByteArray("<none>");
  QTest::newRow("empty") << QByteArray("") << QByteArray("<none>");
  QTest::newRow("a comma") << QByteArray("1,5") << QByteArray("<none>");
  QTest::newRow("longer than any price") << QByteArray("1e400") << QByteArray("<none>");
  QTest::newRow("smaller than any price") << QByteArray("1e-400") << QByteArray("<none>");
}

void FenTest::plainDecimal() {
  QFETCH(QByteArray, typed);
  QFETCH(QByteArray, plain);
  const auto result = PlainDecimal(typed.toStdString());
  QCOMPARE(Text(result), plain);
  if (!result) return;
  QVERIFY(IsPlainDecimal(*result));
  // The same number the program reads from what was typed.
  QCOMPARE(TextToFloat(*result), TextToFloat(typed.toStdString()));
}

void FenTest::priceDecimal_data() {
  QTest::addColumn<FeeRule>("rule");
  QTest::addColumn<long double>("price");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("classic: the single nearest a price")
      << FeeRule::Classic << static_cast<long double>(12.34f) << QByteArray("12.34");
  // 12.34L and 12.34f differ as long doubles, yet both must give 12.34 under the classic rule,
  // since both narrow to the same single.
  QTest::newRow("classic: an extended value read as its single")
      << FeeRule::Classic << 12.34L << QByteArray("12.34");
  QTest::newRow("classic: a tenth") << FeeRule::Classic << 0.1L << QByteArray("0.1");
  QTest::newRow("classic: whole") << FeeRule::Classic << 10.0L << QByteArray("10");
  QTest::newRow("classic: the largest single, all its digits")
      << FeeRule::Classic << static_cast<long double>(std::numeric_limits<float>::max())
      << QByteArray("340282346638528859811704183484516925440");
  QTest::newRow("today: the price typed") << FeeRule::Today << 39.855L << QByteArray("39.855");
  QTest::newRow("today: a tenth of a fen") << FeeRule::Today << 0.001L << QByteArray("0.001");
  // Today's rule keeps the value as given: 39.85f is not 39.85, so its exact digits are written
  // out. The classic rule writes the short form instead, as with 12.34f above.
  QTest::newRow("today: a single's exact value")
      << FeeRule::Today << static_cast<long double>(39.85f) << QByteArray("39.84999847412109375");
  QTest::newRow("today: zero") << FeeRule::Today << 0.0L << QByteArray("0");
  QTest::newRow("today: too small to write") << FeeRule::Today << 1e-4000L << QByteArray();
  QTest::newRow("an infinity") << FeeRule::Classic
                               << static_cast<long double>(std::numeric_limits<float>::infinity())
                               << QByteArray();
  QTest::newRow("no number") << FeeRule::Today << std::numeric_limits<long double>::quiet_NaN()
                             << QByteArray();
}

void FenTest::priceDecimal() {
  QFETCH(FeeRule, rule);
  QFETCH(long double, price);
  QFETCH(QByteArray, text);
  const std::string decimal = PriceDecimal(rule, price);
  QCOMPARE(QByteArray::fromStdString(decimal), text);
  if (text.isEmpty()) return;
  QVERIFY(IsPlainDecimal(decimal));
  // The round trip is judged at the precision of the rule: the text of 12.34L need only return the
  // same single under the classic rule, while today's text must return the long double itself.
  if (rule == FeeRule::Classic) {
    QCOMPARE(TextToSingle(decimal), ClassicValue(price));
  } else {
    QCOMPARE(TextToFloat(decimal), price);
  }
}

// Runs the slots without an application object. The moc output is included afterwards because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(FenTest)
#include "fen.moc"
