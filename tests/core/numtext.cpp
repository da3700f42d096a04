// Number text: the conversion rule for typed numbers and the formatter for shown numbers.

#include "core/numtext.h"

#include <QtTest>
#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>

#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

using FormatCall = std::function<std::string()>;
// Both types travel through QVariant in the tables below. FormatCall needs this because a row
// there holds a callable that is run later, not a plain value.
Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(FormatCall)

namespace {

// The conversion goes by length, so bytes after an embedded nul are kept, and Qt Test can print
// both sides when a comparison fails.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

// Checks the two directions of number text. The first tests feed typed text to TextToFloat,
// TextToSingle and TextToInt and expect either a value or a ConversionError; the later ones feed
// values to Format, Fixed2 and IntText and compare the resulting bytes. Most tests are
// table-driven and independent of each other; the locale test alone changes process-wide state,
// and it restores that before checking anything.
class NumTextTest final : public QObject {
  Q_OBJECT

 private slots:
  void textToFloatAcceptsNumbers_data();
  void textToFloatAcceptsNumbers();
  void textToFloatRejectsNonNumbers_data();
  void textToFloatRejectsNonNumbers();
  void textToFloatIgnoresDecimalCommaLocale();
  void textToSingleRoundsToSingle_data();
  void textToSingleRoundsToSingle();
  void textToSingleRejectsOutOfRange();
  void textToInt_data();
  void textToInt();
  void textToIntRejects_data();
  void textToIntRejects();
  void conversionErrorKeepsText();
  void fixedRounding_data();
  void fixedRounding();
  void formatPatterns_data();
  void formatPatterns();
  void formatRejectsMismatch_data();
  void formatRejectsMismatch();
  void intText();
};

// Expected values are long double literals, so each row asks for the same rounding that the
// compiler gives the literal.
void NumTextTest::textToFloatAcceptsNumbers_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<long double>("expected");
  QTest::newRow("whole") << QByteArray("12") << 12.0L;
  QTest::newRow("zero") << QByteArray("0") << 0.0L;
  QTest::newRow("decimal") << QByteArray("12.5") << 12.5L;
  QTest::newRow("blanks both ends") << QByteArray("  12.5 ") << 12.5L;
  QTest::newRow("tab and newline") << QByteArray("\t-3.25\r\n") << -3.25L;
  // Bytes below the space count as blanks. The literal is split because a hex escape takes every
  // hex digit that follows: "\x1f7" would be read as a single escape.
  QTest::newRow("control bytes count as blanks") << QByteArray(
                                                        "\x01\x1f"
                                                        "7\x02")
                                                 << 7.0L;
  QTest::newRow("plus sign") << QByteArray("+7") << 7.0L;
  QTest::newRow("trailing point") << QByteArray("5.") << 5.0L;
  QTest::newRow("leading point") << QByteArray(".5") << 0.5L;
  QTest::newRow("signed leading point") << QByteArray("-.5") << -0.5L;
  // A point without digits is accepted as zero, also with blanks or a sign around it. This is a
  // special case: with an exponent added it is refused, as ".e5" in the next table shows.
  QTest::newRow("lone point") << QByteArray(".") << 0.0L;
  QTest::newRow("lone point with blanks") << QByteArray("  . ") << 0.0L;
  QTest::newRow("signed lone point") << QByteArray("+.") << 0.0L;
  QTest::newRow("exponent") << QByteArray("1e3") << 1000.0L;
  QTest::newRow("capital exponent, negative") << QByteArray("1.5E-2") << 0.015L;
  QTest::newRow("exponent with plus") << QByteArray("2e+2") << 200.0L;
  QTest::newRow("point then exponent") << QByteArray("3.e1") << 30.0L;
  QTest::newRow("leading zeros") << QByteArray("007.50") << 7.5L;
  QTest::newRow("one tenth, correctly rounded") << QByteArray("0.1") << 0.1L;
  QTest::newRow("half cent, correctly rounded") << QByteArray("1.005") << 1.005L;
  QTest::newRow("more digits than extended holds")
      << QByteArray("3.14159265358979323846264338327950288")
      << 3.14159265358979323846264338327950288L;
  // This is 2^53 + 1. Parsing by way of a double would give 9007199254740992, so the row fails if
  // the conversion ever takes that route.
  QTest::newRow("extended keeps what double cannot")
      << QByteArray("9007199254740993") << 9007199254740993.0L;
  // Underflow is not an error and yields zero, while overflow is refused; see 1e5000 in the next
  // table.
  QTest::newRow("tiny underflows toward zero") << QByteArray("1e-5000") << 0.0L;
}

void NumTextTest::textToFloatAcceptsNumbers() {
  QFETCH(QByteArray, text);
  QFETCH(long double, expected);
  // Going through Exact keeps the check strict; a tolerance would hide an error in the last bits,
  // which is what several rows are about.
  QCOMPARE(Exact(TextToFloat(text.toStdString())), Exact(expected));
}

// The whole text must be a number. A conversion that stops at the first unfit character would take
// 12 from "12a" and 1 from "1,5".
void NumTextTest::textToFloatRejectsNonNumbers_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("only blanks") << QByteArray("   ");
  QTest::newRow("letters") << QByteArray("abc");
  QTest::newRow("trailing letter") << QByteArray("12a");
  QTest::newRow("two points") << QByteArray("1.2.3");
  QTest::newRow("two lone points") << QByteArray("..");
  QTest::newRow("inner blank") << QByteArray("1 2");
  QTest::newRow("blank after sign") << QByteArray("- 1");
  QTest::newRow("decimal comma") << QByteArray("1,5");
  QTest::newRow("thousands separator") << QByteArray("1,000.00");
  QTest::newRow("only exponent") << QByteArray("e5");
  QTest::newRow("point with exponent") << QByteArray(".e5");
  QTest::newRow("exponent without digits") << QByteArray("1e");
  QTest::newRow("exponent sign without digits") << QByteArray("1e+");
  QTest::newRow("fractional exponent") << QByteArray("1e2.5");
  QTest::newRow("lone sign") << QByteArray("+");
  QTest::newRow("two signs") << QByteArray("--1");
  // The C library's strtold accepts hexadecimal, "inf" and "nan", so passing text straight to it
  // would let these rows through.
  QTest::newRow("hexadecimal") << QByteArray("0x10");
  QTest::newRow("infinity word") << QByteArray("inf");
  QTest::newRow("nan word") << QByteArray("nan");
  QTest::newRow("float suffix") << QByteArray("1.5f");
  // In code page 936 these two bytes are the full-width blank. Only single-byte blanks are
  // skipped, so the text is refused.
  QTest::newRow("full-width blank is not a blank") << QByteArray("7\xA1\xA1");
  // The blank range ends at the space, so 0x7F is an ordinary unfit character. The literal is
  // split for the same reason as above: 7 is a hex digit.
  QTest::newRow("delete byte is not a blank") << QByteArray(
      "\x7f"
      "7");
  // The explicit length of 3 is needed, since without it QByteArray would stop at the nul and hold
  // just "1", a valid number. The split keeps "\0" and "2" from merging into one octal escape.
  QTest::newRow("embedded nul") << QByteArray(
      "1\0"
      "2",
      3);
  QTest::newRow("beyond extended range") << QByteArray("1e5000");
}

void NumTextTest::textToFloatRejectsNonNumbers() {
  QFETCH(QByteArray, text);
  QVERIFY_THROWS_EXCEPTION(ConversionError, TextToFloat(text.toStdString()));
}

// The C library's number parsing follows the process locale. Under a German locale, for instance,
// it expects "1,5" and stops at the point in "1.5"; the conversion must do neither.
void NumTextTest::textToFloatIgnoresDecimalCommaLocale() {
  // The name is copied at once because a later setlocale call may overwrite the string returned
  // here.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  // Locale names and installed sets differ between systems, so the first one that can be set is
  // used. A failed setlocale leaves the current locale as it was.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      found = name;
      break;
    }
  }
  if (found == nullptr) QSKIP("no locale with a decimal comma is installed");
  long double value = 0;
  bool commaRejected = false;
  // Exceptions are caught here so that control reaches the line restoring the locale. If "1.5"
  // itself were refused, value would stay 0 and the comparison below would fail, even though
  // commaRejected is set.
  try {
    value = TextToFloat("1.5");
    TextToFloat("1,5");
  } catch (const ConversionError&) {
    commaRejected = true;
  }
  // The locale is restored before the checks, because a failing QCOMPARE or QVERIFY returns from
  // the function at once and would leave the changed locale to the tests that follow.
  std::setlocale(LC_ALL, previous.c_str());
  QCOMPARE(Exact(value), Exact(1.5L));
  QVERIFY(commaRejected);
}

void NumTextTest::textToSingleRoundsToSingle_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<float>("expected");
  QTest::newRow("rate") << QByteArray("0.35") << 0.35f;
  QTest::newRow("one hundredth lies below 0.01") << QByteArray("0.01") << 0.01f;
  QTest::newRow("whole") << QByteArray(" 10 ") << 10.0f;
  QTest::newRow("lone point") << QByteArray(".") << 0.0f;
  // The text lies a little above the largest single, but by far less than half a step, so it
  // rounds to that value and must not be refused as out of range.
  QTest::newRow("largest single") << QByteArray("3.4028234663852886e38")
                                  << std::numeric_limits<float>::max();
}

void NumTextTest::textToSingleRoundsToSingle() {
  QFETCH(QByteArray, text);
  QFETCH(float, expected);
  QCOMPARE(TextToSingle(text.toStdString()), expected);
}

void NumTextTest::textToSingleRejectsOutOfRange() {
  // 1e39 fits the extended type but not a single, whose limit is about 3.4e38. The range therefore
  // has to be checked for the narrower type as well.
  QVERIFY_THROWS_EXCEPTION(ConversionError, TextToSingle("1e39"));
  QVERIFY_THROWS_EXCEPTION(ConversionError, TextToSingle("-1e39"));
  QVERIFY_THROWS_EXCEPTION(ConversionError, TextToSingle("1,5"));
}

void NumTextTest::textToInt_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("expected");
  QTest::newRow("zero") << QByteArray("0") << 0;
  QTest::newRow("blanks") << QByteArray(" 42\t") << 42;
  QTest::newRow("plus") << QByteArray("+5") << 5;
  QTest::newRow("negative") << QByteArray("-17") << -17;
  QTest::newRow("leading zeros") << QByteArray("007") << 7;
  QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
  // The limit is taken from numeric_limits because 2147483648 does not fit an int; the negated
  // literal would have a wider type than the column.
  QTest::newRow("smallest") << QByteArray("-2147483648") << std::numeric_limits<int>::min();
}

void NumTextTest::textToInt() {
  QFETCH(QByteArray, text);
  QFETCH(int, expected);
  QCOMPARE(TextToInt(text.toStdString()), expected);
}

// Whole numbers have a narrower grammar than TextToFloat: "1.0" and "1e3" are refused although
// their values are whole.
void NumTextTest::textToIntRejects_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("lone sign") << QByteArray("-");
  QTest::newRow("one above largest") << QByteArray("2147483648");
  QTest::newRow("one below smallest") << QByteArray("-2147483649");
  // Too long even for a 64-bit intermediate, so the overflow must be noticed while reading digits,
  // not only by comparing the final value with the int limits.
  QTest::newRow("far beyond 64 bits") << QByteArray("99999999999999999999999");
  QTest::newRow("decimal point") << QByteArray("1.0");
  QTest::newRow("exponent") << QByteArray("1e3");
  QTest::newRow("trailing letter") << QByteArray("12a");
  QTest::newRow("blank after sign") << QByteArray("- 1");
}

void NumTextTest::textToIntRejects() {
  QFETCH(QByteArray, text);
  QVERIFY_THROWS_EXCEPTION(ConversionError, TextToInt(text.toStdString()));
}

// The error carries the text as it was given, outer blanks included, not a trimmed form.
void NumTextTest::conversionErrorKeepsText() {
  try {
    TextToFloat(" 1x ");
    // Reached only if the conversion wrongly succeeds; without it the test would pass with nothing
    // compared.
    QFAIL("no conversion error");
  } catch (const ConversionError& error) {
    QCOMPARE(Bytes(error.Text()), QByteArray(" 1x "));
  }
}

// The rows pin down a two-step rule: the value is first taken to 18 significant digits, and those
// decimal digits are then rounded half away from zero. 1.005 is stored slightly too low, but its
// 18 digits read 1.00500000000000000, so two decimals give 1.01.
void NumTextTest::fixedRounding_data() {
  QTest::addColumn<QByteArray>("pattern");
  QTest::addColumn<long double>("value");
  QTest::addColumn<QByteArray>("expected");
  const long double inf = std::numeric_limits<long double>::infinity();
  QTest::newRow("exact half rounds away from zero")
      << QByteArray("%.2f") << 0.125L << QByteArray("0.13");
  QTest::newRow("negative half rounds away from zero")
      << QByteArray("%.2f") << -0.125L << QByteArray("-0.13");
  QTest::newRow("10.095") << QByteArray("%.2f") << 10.095L << QByteArray("10.10");
  // These two are stored just below the half: printf shows 1.00 and 2.67.
  QTest::newRow("1.005 stored below the half")
      << QByteArray("%.2f") << 1.005L << QByteArray("1.01");
  QTest::newRow("2.675 stored below the half")
      << QByteArray("%.2f") << 2.675L << QByteArray("2.68");
  // The value is 0.125 less 1e-20. At 18 digits it becomes 0.125 exactly, and from there the half
  // goes up to 0.13.
  QTest::newRow("18 digits reach the half")
      << QByteArray("%.2f") << 0.12499999999999999999L << QByteArray("0.13");
  QTest::newRow("clearly below the half") << QByteArray("%.2f") << 0.1249L << QByteArray("0.12");
  QTest::newRow("carry through nines") << QByteArray("%.2f") << 9.995L << QByteArray("10.00");
  QTest::newRow("carry adds a digit") << QByteArray("%.2f") << 99.999L << QByteArray("100.00");
  QTest::newRow("half cent") << QByteArray("%.2f") << 0.005L << QByteArray("0.01");
  QTest::newRow("below half cent") << QByteArray("%.2f") << 0.0049L << QByteArray("0.00");
  // The 18 digits count from the first nonzero digit, so this stays 5e-19 and is far too small to
  // reach the second decimal.
  QTest::newRow("far below a cent") << QByteArray("%.2f") << 5e-19L << QByteArray("0.00");
  QTest::newRow("zero") << QByteArray("%.2f") << 0.0L << QByteArray("0.00");
  QTest::newRow("negative zero has no sign") << QByteArray("%.2f") << -0.0L << QByteArray("0.00");
  // The sign is decided after rounding: -0.004 becomes zero and must not show as -0.00.
  QTest::newRow("negative rounding to zero has no sign")
      << QByteArray("%.2f") << -0.004L << QByteArray("0.00");
  QTest::newRow("single-precision price")
      << QByteArray("%.2f") << static_cast<long double>(10.1f) << QByteArray("10.10");
  QTest::newRow("large whole") << QByteArray("%.2f") << 1e20L
                               << QByteArray("100000000000000000000.00");
  // The first 18 digits are 123456789012345678, followed by 901. That rounds them up to end in
  // 679, and zeros fill the places behind.
  QTest::newRow("only 18 digits are significant")
      << QByteArray("%.2f") << 123456789012345678901.0L << QByteArray("123456789012345679000.00");
  // Taken to 18 digits, the largest number there is rounds up past itself: the text stands for no
  // number. Loading Cost.cst refuses such a value rather than the formatter bending its rule.
  QTest::newRow("the largest number keeps the 18-digit rule")
      << QByteArray("%.2f") << std::numeric_limits<long double>::max()
      << QByteArray("118973149535723177") + QByteArray(4915, '0') + ".00";
  // printf usually rounds an exact half to the even digit and shows 2 here; this formatter gives
  // 3.
  QTest::newRow("no decimals, half") << QByteArray("%.0f") << 2.5L << QByteArray("3");
  QTest::newRow("no decimals, below half") << QByteArray("%.0f") << -0.4L << QByteArray("0");
  QTest::newRow("three decimals") << QByteArray("%.3f") << 1.0005L << QByteArray("1.001");
  QTest::newRow("default six decimals") << QByteArray("%f") << 1.5L << QByteArray("1.500000");
  // Places beyond the 18 digits are filled with zeros, where printf would show the tail of the
  // binary value.
  QTest::newRow("more decimals than digits")
      << QByteArray("%.20f") << 0.1L << QByteArray("0.10000000000000000000");
  QTest::newRow("infinity") << QByteArray("%.2f") << inf << QByteArray("INF");
  // The precision has no meaning for an infinity, but the width still applies: four characters are
  // padded to six.
  QTest::newRow("negative infinity") << QByteArray("%6.2f") << -inf << QByteArray("  -INF");
  QTest::newRow("not a number") << QByteArray("%.2f")
                                << std::numeric_limits<long double>::quiet_NaN()
                                << QByteArray("NAN");
}

void NumTextTest::fixedRounding() {
  QFETCH(QByteArray, pattern);
  QFETCH(long double, value);
  QFETCH(QByteArray, expected);
  QCOMPARE(Bytes(Format(pattern.toStdString(), {value})), expected);
  // Fixed2 must agree with Format for "%.2f", so rows with that very pattern check both.
  if (pattern == "%.2f") QCOMPARE(Bytes(Fixed2(value)), expected);
}

// Arguments differ in number and type from row to row, which no column type can express, so each
// row stores the whole call as a function and the test runs it later.
void NumTextTest::formatPatterns_data() {
  QTest::addColumn<FormatCall>("call");
  QTest::addColumn<QByteArray>("expected");
  // A code page 936 name of four characters is eight bytes and fills a width of eight exactly.
  const std::string name = "浦发银行";
  QTest::newRow("plain text") << FormatCall([] { return Format("abc", {}); }) << QByteArray("abc");
  QTest::newRow("%%") << FormatCall([] { return Format("100%%", {}); }) << QByteArray("100%");
  QTest::newRow("whole") << FormatCall([] { return Format("%d", {42LL}); }) << QByteArray("42");
  QTest::newRow("whole from int") << FormatCall([] { return Format("%d", {42}); })
                                  << QByteArray("42");
  QTest::newRow("whole width") << FormatCall([] { return Format("%5d", {42LL}); })
                               << QByteArray("   42");
  QTest::newRow("whole left") << FormatCall([] { return Format("%-5d|", {42LL}); })
                              << QByteArray("42   |");
  QTest::newRow("whole zero pad") << FormatCall([] { return Format("%05d", {42LL}); })
                                  << QByteArray("00042");
  // The zeros go between sign and digits, and the sign counts toward the width of five.
  QTest::newRow("negative zero pad")
      << FormatCall([] { return Format("%05d", {-42LL}); }) << QByteArray("-0042");
  QTest::newRow("whole plus") << FormatCall([] { return Format("%+d", {42LL}); })
                              << QByteArray("+42");
  QTest::newRow("whole space") << FormatCall([] { return Format("% d", {42LL}); })
                               << QByteArray(" 42");
  QTest::newRow("whole precision")
      << FormatCall([] { return Format("%.3d", {7LL}); }) << QByteArray("007");
  // The positive counterpart of this value does not fit a long long, so simply negating it to
  // print the digits would overflow.
  QTest::newRow("most negative whole")
      << FormatCall([] { return Format("%d", {std::numeric_limits<long long>::min()}); })
      << QByteArray("-9223372036854775808");
  // The name is captured by value because the call runs after this function has returned; a
  // reference would dangle.
  QTest::newRow("name fills its width")
      << FormatCall([name] { return Format("%8s|", {name}); }) << QByteArray("浦发银行|");
  // Width counts bytes: eight plus two blanks make ten. The literal has to stay in code page 936,
  // since in UTF-8 the same name is twelve bytes and would get no padding.
  QTest::newRow("name padded right-aligned")
      << FormatCall([name] { return Format("%10s|", {name}); }) << QByteArray("  浦发银行|");
  QTest::newRow("name padded left-aligned")
      << FormatCall([name] { return Format("%-10s|", {name}); }) << QByteArray("浦发银行  |");
  // The width is a minimum and cuts nothing; cutting is the work of the precision, as the next row
  // shows.
  QTest::newRow("text longer than width is whole")
      << FormatCall([] { return Format("%3s|", {"abcdef"}); }) << QByteArray("abcdef|");
  QTest::newRow("text precision cuts bytes")
      << FormatCall([] { return Format("%.3s|", {"abcdef"}); }) << QByteArray("abc|");
  QTest::newRow("money in yuan") << FormatCall([] { return Format("%.2f元", {9921.0L}); })
                                 << QByteArray("9921.00元");
  QTest::newRow("signed percent") << FormatCall([] { return Format("+%.2f%%", {20.0L}); })
                                  << QByteArray("+20.00%");
  QTest::newRow("number width") << FormatCall([] { return Format("%8.2f|", {3.14159L}); })
                                << QByteArray("    3.14|");
  QTest::newRow("number left") << FormatCall([] { return Format("%-8.2f|", {3.14159L}); })
                               << QByteArray("3.14    |");
  QTest::newRow("number zero pad after sign")
      << FormatCall([] { return Format("%08.2f", {-3.14159L}); }) << QByteArray("-0003.14");
  QTest::newRow("number plus rounds too")
      << FormatCall([] { return Format("%+.2f", {1.005L}); }) << QByteArray("+1.01");
  // The value rounds to zero and loses its minus first, so the plus flag then applies and gives
  // +0.00.
  QTest::newRow("number plus on zero")
      << FormatCall([] { return Format("%+.2f", {-0.001L}); }) << QByteArray("+0.00");
  QTest::newRow("number space") << FormatCall([] { return Format("% .2f", {2.0L}); })
                                << QByteArray(" 2.00");
  // A single is widened before formatting: 0.35f is about 0.34999999 and still rounds to 0.35.
  QTest::newRow("number from single")
      << FormatCall([] { return Format("%.2f", {0.35f}); }) << QByteArray("0.35");
  // The fields add up to 26 bytes: the name with two blanks, 300 in six places, and 12.345 rounded
  // to 12.35 in ten.
  QTest::newRow("mixed") << FormatCall([name] {
    return Format("%-10s%6d%10.2f", {name, 300LL, 12.345L});
  }) << QByteArray("浦发银行     300     12.35");
}

void NumTextTest::formatPatterns() {
  QFETCH(FormatCall, call);
  QFETCH(QByteArray, expected);
  // The stored call runs here, so an exception from Format is reported against the row that caused
  // it.
  QCOMPARE(Bytes(call()), expected);
}

// Arguments are matched to conversions by kind and number, and nothing is converted silently: a
// whole number under %f is refused just like a text.
void NumTextTest::formatRejectsMismatch_data() {
  QTest::addColumn<FormatCall>("call");
  QTest::newRow("%d of a number") << FormatCall([] { return Format("%d", {1.0L}); });
  QTest::newRow("%f of a whole") << FormatCall([] { return Format("%f", {1LL}); });
  QTest::newRow("%s of a whole") << FormatCall([] { return Format("%s", {1LL}); });
  QTest::newRow("%f of a text") << FormatCall([] { return Format("%.2f", {"1.00"}); });
  QTest::newRow("too few") << FormatCall([] { return Format("%d %d", {1LL}); });
  // Arguments left over after the last conversion are an error too, where printf would ignore
  // them.
  QTest::newRow("too many") << FormatCall([] { return Format("%d", {1LL, 2LL}); });
  QTest::newRow("argument without conversion") << FormatCall([] { return Format("x", {1LL}); });
  QTest::newRow("trailing percent") << FormatCall([] { return Format("5%", {}); });
  // The pattern ends after the precision, before any conversion letter, so there is nothing to
  // apply to the argument.
  QTest::newRow("unfinished conversion") << FormatCall([] { return Format("%5.2", {1.0L}); });
  QTest::newRow("unknown conversion") << FormatCall([] { return Format("%x", {1LL}); });
  // The conversion itself is valid and the argument fits; the width alone causes the refusal.
  QTest::newRow("absurd width") << FormatCall([] { return Format("%99999d", {1LL}); });
}

void NumTextTest::formatRejectsMismatch() {
  QFETCH(FormatCall, call);
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, call());
}

// The plain text has no grouping of thousands, and the minus sign is kept at the lower int limit.
void NumTextTest::intText() {
  QCOMPARE(Bytes(IntText(0)), QByteArray("0"));
  QCOMPARE(Bytes(IntText(-2147483648LL)), QByteArray("-2147483648"));
  QCOMPARE(Bytes(IntText(1234567)), QByteArray("1234567"));
}

// No application object is created, which is enough for plain function calls. The include after it
// brings in the moc output for the class defined in this source file.
QTEST_APPLESS_MAIN(NumTextTest)
#include "numtext.moc"
