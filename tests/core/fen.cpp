// The journal's exact figures: amounts in fen from the classic rule's single-precision amounts as
// the panels show them, amounts as text and back, prices as plain decimals.

#include "core/fen.h"

#include <QtTest>
#include <cmath>
#include <limits>

#include "core/numtext.h"

using namespace qentro;

Q_DECLARE_METATYPE(std::optional<qentro::Fen>)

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
  void shortestDecimal_data();
  void shortestDecimal();
};

void FenTest::fenOf_data() {
  QTest::addColumn<long double>("yuan");
  QTest::addColumn<std::optional<Fen>>("fen");
  QTest::newRow("an eighth rounds up") << 0.125L << std::optional<Fen>(13);
  QTest::newRow("10.095 at 18 digits rounds up") << 10.095L << std::optional<Fen>(1010);
  QTest::newRow("a single just above 12.34")
      << static_cast<long double>(12.34f) << std::optional<Fen>(1234);
  QTest::newRow("a single of a large cash")
      << static_cast<long double>(123456.78f) << std::optional<Fen>(12345678);
  QTest::newRow("half a fen below zero rounds away") << -0.005L << std::optional<Fen>(-1);
  QTest::newRow("less than half a fen below zero is 0") << -0.004L << std::optional<Fen>(0);
  QTest::newRow("10^16 yuan") << 1e16L << std::optional<Fen>(1000000000000000000);
  QTest::newRow("beyond 10^16 yuan") << 1.0000001e16L << std::optional<Fen>();
  QTest::newRow("an infinity") << static_cast<long double>(INFINITY) << std::optional<Fen>();
  QTest::newRow("no number") << static_cast<long double>(NAN) << std::optional<Fen>();
}

void FenTest::fenOf() {
  QFETCH(long double, yuan);
  QFETCH(std::optional<Fen>, fen);
  QCOMPARE(FenOf(yuan), fen);
  if (fen)
    QCOMPARE(QByteArray::fromStdString(FenText(*fen)), QByteArray::fromStdString(Fixed2(yuan)));
}

void FenTest::fenText_data() {
  QTest::addColumn<Fen>("fen");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("zero") << Fen{0} << QByteArray("0.00");
  QTest::newRow("a fen") << Fen{1} << QByteArray("0.01");
  QTest::newRow("five fen out") << Fen{-5} << QByteArray("-0.05");
  QTest::newRow("yuan and fen") << Fen{123456} << QByteArray("1234.56");
  QTest::newRow("the most negative")
      << std::numeric_limits<Fen>::min() << QByteArray("-92233720368547758.08");
  QTest::newRow("the largest") << std::numeric_limits<Fen>::max()
                               << QByteArray("92233720368547758.07");
}

void FenTest::fenText() {
  QFETCH(Fen, fen);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(FenText(fen)), text);
}

void FenTest::parseFenText_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<std::optional<Fen>>("fen");
  QTest::newRow("two decimals") << QByteArray("1234.56") << std::optional<Fen>(123456);
  QTest::newRow("one decimal") << QByteArray("12.5") << std::optional<Fen>(1250);
  QTest::newRow("none") << QByteArray("12") << std::optional<Fen>(1200);
  QTest::newRow("negative") << QByteArray("-0.05") << std::optional<Fen>(-5);
  QTest::newRow("minus zero") << QByteArray("-0.00") << std::optional<Fen>(0);
  QTest::newRow("leading zeros") << QByteArray("007.10") << std::optional<Fen>(710);
  QTest::newRow("10^16 yuan") << QByteArray("10000000000000000.00")
                              << std::optional<Fen>(1000000000000000000);
  QTest::newRow("a fen beyond") << QByteArray("10000000000000000.01") << std::optional<Fen>();
  QTest::newRow("far beyond 64 bits")
      << QByteArray("99999999999999999999999") << std::optional<Fen>();
  QTest::newRow("three decimals, even zero") << QByteArray("1.000") << std::optional<Fen>();
  QTest::newRow("a point without decimals") << QByteArray("1.") << std::optional<Fen>();
  QTest::newRow("decimals without yuan") << QByteArray(".5") << std::optional<Fen>();
  QTest::newRow("a plus") << QByteArray("+1") << std::optional<Fen>();
  QTest::newRow("an exponent") << QByteArray("1e2") << std::optional<Fen>();
  QTest::newRow("a blank") << QByteArray(" 1") << std::optional<Fen>();
  QTest::newRow("a sign alone") << QByteArray("-") << std::optional<Fen>();
  QTest::newRow("empty") << QByteArray() << std::optional<Fen>();
}

void FenTest::parseFenText() {
  QFETCH(QByteArray, text);
  QFETCH(std::optional<Fen>, fen);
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

void FenTest::shortestDecimal_data() {
  QTest::addColumn<float>("value");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("a price") << 12.34f << QByteArray("12.34");
  QTest::newRow("a tenth") << 0.1f << QByteArray("0.1");
  QTest::newRow("whole") << 10.0f << QByteArray("10");
  QTest::newRow("zero") << 0.0f << QByteArray("0");
  QTest::newRow("the largest single")
      << std::numeric_limits<float>::max() << QByteArray("340282346638528859811704183484516925440");
  QTest::newRow("the smallest single")
      << std::numeric_limits<float>::denorm_min()
      << QByteArray("0.000000000000000000000000000000000000000000001");
  QTest::newRow("an infinity") << std::numeric_limits<float>::infinity() << QByteArray();
  QTest::newRow("no number") << std::numeric_limits<float>::quiet_NaN() << QByteArray();
}

void FenTest::shortestDecimal() {
  QFETCH(float, value);
  QFETCH(QByteArray, text);
  const std::string shortest = ShortestDecimal(value);
  QCOMPARE(QByteArray::fromStdString(shortest), text);
  if (!text.isEmpty()) {
    QVERIFY(IsPlainDecimal(shortest));
    QCOMPARE(TextToSingle(shortest), value);
  }
}

QTEST_APPLESS_MAIN(FenTest)
#include "fen.moc"
