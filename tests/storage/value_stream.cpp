// The tagged value stream: exact bytes of every form, what each read accepts, and how reads fail.

#include "storage/value_stream.h"

#include <QTest>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "storage/errors.h"
#include "storage_test_support.h"
#include "tests/support/exact_bits.h"

// Checks the tagged value stream in both directions. Values go through ValueWriter and the
// resulting bytes are compared with a hex table, then ValueReader reads them back; hand-written
// bytes cover forms and faults the writer tests do not produce. Failing reads must throw
// ReadError. Rows keep bytes as spaced hex text, which FromHex turns into a stream and Hex
// produces for comparison. The metatype declaration lets long double serve as a test data column.
Q_DECLARE_METATYPE(long double)

using namespace qentro;
using qentro::test::Exact;
using qentro::test::FromHex;
using qentro::test::Hex;

namespace {

// Runs the named read once on a reader over bytes.
void RunRead(const QByteArray& op, ValueReader& reader) {
  // Dispatch is by name because a data row can carry a QByteArray but not conveniently a member
  // call. The results are dropped: callers only care whether the read throws, and the exception
  // passes straight through here.
  if (op == "ExpectListBegin") return reader.ExpectListBegin();
  if (op == "ExpectListEnd") return reader.ExpectListEnd();
  if (op == "PeekTag") return (void)reader.PeekTag();
  if (op == "AtListEnd") return (void)reader.AtListEnd();
  if (op == "GetInteger") return (void)reader.GetInteger();
  if (op == "GetFloat") return (void)reader.GetFloat();
  if (op == "GetSingle") return (void)reader.GetSingle();
  if (op == "GetText") return (void)reader.GetText();
  // QFAIL records the failure and returns from this helper only, so a misspelled name in a row
  // cannot pass as a successful refusal.
  QFAIL("unknown read");
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs each test once per row of the
// slot with the same name plus _data. A column fetched in a test must match the name and type
// added in its _data slot.
class ValueStreamTest final : public QObject {
  Q_OBJECT

 private slots:
  void integerTakesShortestForm_data();
  void integerTakesShortestForm();
  void floatIsTheExtendedForm_data();
  void floatIsTheExtendedForm();
  void floatReadsIntegerTags_data();
  void floatReadsIntegerTags();
  void textReadsBothForms_data();
  void textReadsBothForms();
  void textFormFollowsLength_data();
  void textFormFollowsLength();
  void listReadsInOrderAndStopsAtItsEnd();
  void malformedStreamIsReadError_data();
  void malformedStreamIsReadError();
  void singleRoundsOrRefuses_data();
  void singleRoundsOrRefuses();
  void oddExtendedEncodings_data();
  void oddExtendedEncodings();
};

// Rows sit on both sides of each width limit. Tag 02 carries one byte, 03 two and 04 four, in
// two's complement with the low byte first.
void ValueStreamTest::integerTakesShortestForm_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("1") << 1 << QByteArray("02 01");
  QTest::newRow("0") << 0 << QByteArray("02 00");
  QTest::newRow("-1") << -1 << QByteArray("02 FF");
  QTest::newRow("-128") << -128 << QByteArray("02 80");
  QTest::newRow("127") << 127 << QByteArray("02 7F");
  // 128 is 0x0080, written 80 00. It needs two bytes because a lone 80 already means -128, as the
  // row above for that value shows.
  QTest::newRow("128") << 128 << QByteArray("03 80 00");
  QTest::newRow("-129") << -129 << QByteArray("03 7F FF");
  QTest::newRow("32767") << 32767 << QByteArray("03 FF 7F");
  QTest::newRow("-32768") << -32768 << QByteArray("03 00 80");
  QTest::newRow("32768") << 32768 << QByteArray("04 00 80 00 00");
  // -32769 is 0xFFFF7FFF, one below what 16 bits hold, so it takes four bytes: FF 7F FF FF.
  QTest::newRow("-32769") << -32769 << QByteArray("04 FF 7F FF FF");
  QTest::newRow("int max") << std::numeric_limits<int>::max() << QByteArray("04 FF FF FF 7F");
  QTest::newRow("int min") << std::numeric_limits<int>::min() << QByteArray("04 00 00 00 80");
}

void ValueStreamTest::integerTakesShortestForm() {
  QFETCH(int, value);
  QFETCH(QByteArray, bytes);
  ValueWriter writer;
  writer.PutInteger(value);
  // Checking the bytes before the round trip matters: a writer and reader that shared the same
  // mistake would still agree with each other.
  QCOMPARE(Hex(writer.Bytes()), bytes);

  ValueReader reader(writer.Bytes());
  QCOMPARE(reader.GetInteger(), value);
}

// After tag 05 come the ten bytes of an x87 extended number: the 64-bit significand, low byte
// first, then 16 bits holding the sign and an exponent biased by 16383.
void ValueStreamTest::floatIsTheExtendedForm_data() {
  QTest::addColumn<long double>("value");
  QTest::addColumn<QByteArray>("bytes");
  // 10 is 1.25 times 2^3: the significand is 0xA000000000000000 and the exponent 3 + 16383 =
  // 0x4002, stored as 02 40.
  QTest::newRow("10") << 10.0L << QByteArray("05 00 00 00 00 00 00 00 A0 02 40");
  QTest::newRow("0.5") << 0.5L << QByteArray("05 00 00 00 00 00 00 00 80 FE 3F");
  // -3 is -1.5 times 2^1: exponent 0x4000 with the sign bit 0x8000 added gives 0xC000, stored as
  // 00 C0.
  QTest::newRow("-3") << -3.0L << QByteArray("05 00 00 00 00 00 00 00 C0 00 C0");
  QTest::newRow("zero") << 0.0L << QByteArray("05 00 00 00 00 00 00 00 00 00 00");
  // Differs from zero only in the sign bit of the last byte, which an ordinary == would not
  // notice.
  QTest::newRow("negative zero") << -0.0L << QByteArray("05 00 00 00 00 00 00 00 00 00 80");
  // The smallest single subnormal, 2^-149, is a normal extended number.
  QTest::newRow("single subnormal")
      << static_cast<long double>(FLT_TRUE_MIN) << QByteArray("05 00 00 00 00 00 00 00 80 6A 3F");
  // 12.34 in single precision: significand 0xC570A4 shifted left by 40 bits.
  QTest::newRow("single 12.34") << static_cast<long double>(12.34f)
                                << QByteArray("05 00 00 00 00 00 A4 70 C5 02 40");
  // A value with all 64 significand bits in use is kept whole.
  QTest::newRow("extended 0.1") << 0.1L << QByteArray("05 CD CC CC CC CC CC CC CC FB 3F");
  QTest::newRow("infinity") << std::numeric_limits<long double>::infinity()
                            << QByteArray("05 00 00 00 00 00 00 00 80 FF 7F");
}

void ValueStreamTest::floatIsTheExtendedForm() {
  QFETCH(long double, value);
  QFETCH(QByteArray, bytes);
  ValueWriter writer;
  writer.PutFloat(value);
  QCOMPARE(Hex(writer.Bytes()), bytes);

  ValueReader reader(writer.Bytes());
  // Exact compares bit patterns as text, so a lost sign of zero or a wrong last bit shows up here.
  QCOMPARE(Exact(reader.GetFloat()), Exact(value));
}

// GetFloat also takes the three integer tags; the reverse does not hold, as the malformed rows
// show for GetInteger.
void ValueStreamTest::floatReadsIntegerTags_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<long double>("value");
  QTest::newRow("int8 5") << QByteArray("02 05") << 5.0L;
  QTest::newRow("int8 -1") << QByteArray("02 FF") << -1.0L;
  QTest::newRow("int16 1000") << QByteArray("03 E8 03") << 1000.0L;
  // -100000 is 0xFFFE7960, low byte first 60 79 FE FF. The sign must be extended from 32 bits
  // before converting.
  QTest::newRow("int32 -100000") << QByteArray("04 60 79 FE FF") << -100000.0L;
  // Beyond single precision's 24 bits, yet exact in extended.
  QTest::newRow("int32 max") << QByteArray("04 FF FF FF 7F") << 2147483647.0L;
}

void ValueStreamTest::floatReadsIntegerTags() {
  QFETCH(QByteArray, bytes);
  QFETCH(long double, value);
  const std::string stream = FromHex(bytes.constData());
  ValueReader reader(stream);
  // Plain == is enough here: every expected value is a non-zero whole number that extended
  // precision holds exactly.
  QVERIFY(reader.GetFloat() == value);
}

// Tag 06 has a one-byte length and tag 0C a four-byte length, low byte first. The reader must take
// a short text in the long form too, although the writer picks the short form for it.
void ValueStreamTest::textReadsBothForms_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("short abc") << QByteArray("06 03 61 62 63") << QByteArray("abc");
  QTest::newRow("long abc") << QByteArray("0C 03 00 00 00 61 62 63") << QByteArray("abc");
  QTest::newRow("short empty") << QByteArray("06 00") << QByteArray();
  QTest::newRow("long empty") << QByteArray("0C 00 00 00 00") << QByteArray();
  // Code page 936 bytes pass through unchanged: 张三.
  QTest::newRow("gbk") << QByteArray("06 04 D5 C5 C8 FD") << QByteArray("\xD5\xC5\xC8\xFD");
  // The explicit size 3 is needed: built from the literal alone, the QByteArray would stop at the
  // zero and hold just "a".
  QTest::newRow("embedded zero") << QByteArray("06 03 61 00 62") << QByteArray("a\0b", 3);
}

void ValueStreamTest::textReadsBothForms() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, text);
  const std::string stream = FromHex(bytes.constData());
  ValueReader reader(stream);
  QCOMPARE(QByteArray::fromStdString(reader.GetText()), text);
}

// The switch falls between 255, the largest length one byte holds, and 256, which is 0x00000100
// and so written 00 01 00 00. 70000 is 0x00011170, which uses a third length byte.
void ValueStreamTest::textFormFollowsLength_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<QByteArray>("head");
  QTest::newRow("0") << 0 << QByteArray("06 00");
  QTest::newRow("255") << 255 << QByteArray("06 FF");
  QTest::newRow("256") << 256 << QByteArray("0C 00 01 00 00");
  QTest::newRow("70000") << 70000 << QByteArray("0C 70 11 01 00");
}

void ValueStreamTest::textFormFollowsLength() {
  QFETCH(int, length);
  QFETCH(QByteArray, head);
  std::string text;
  // The letters repeat every 26 bytes, so a text that is cut or shifted by one byte does not
  // compare equal.
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));

  ValueWriter writer;
  writer.PutText(text);
  const std::string expected = FromHex(head.constData()) + text;
  QCOMPARE(Hex(writer.Bytes()), Hex(expected));

  ValueReader reader(writer.Bytes());
  QVERIFY(reader.GetText() == text);
}

// Walks one list holding an integer, a text and a float: 01 opens it, 00 closes it, and the items
// stand between them with no count or separator.
void ValueStreamTest::listReadsInOrderAndStopsAtItsEnd() {
  ValueWriter writer;
  writer.BeginList();
  writer.PutInteger(300);
  writer.PutText("x");
  writer.PutFloat(0.5L);
  writer.EndList();
  QCOMPARE(Hex(writer.Bytes()),
           QByteArray("01 03 2C 01 06 01 78 05 00 00 00 00 00 00 00 80 FE 3F 00"));

  // Garbage after the end of the list is never looked at.
  const std::string stream = writer.Bytes() + FromHex("FF FF 0C");
  ValueReader reader(stream);
  reader.ExpectListBegin();
  QVERIFY(!reader.AtListEnd());
  // Peeking must leave the tag in place, since GetInteger on the next line still has to read it.
  QCOMPARE(reader.PeekTag(), TagInt16);
  QCOMPARE(reader.GetInteger(), 300);
  QVERIFY(reader.GetText() == "x");
  QVERIFY(reader.GetFloat() == 0.5L);
  QVERIFY(reader.AtListEnd());
  QVERIFY(reader.AtListEnd());  // looking does not consume
  // This read has no result to compare; it passes by not throwing.
  reader.ExpectListEnd();
}

// Each op must be a name that RunRead knows. The rows fall into three groups: wrong tag, stream
// cut short, impossible length.
void ValueStreamTest::malformedStreamIsReadError_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("op");

  // A tag the read does not accept.
  QTest::newRow("list begin on end tag") << QByteArray("00") << QByteArray("ExpectListBegin");
  // Only the next byte counts: the 00 further on does not make this the end of a list.
  QTest::newRow("list end with a value following")
      << QByteArray("02 01 00") << QByteArray("ExpectListEnd");
  QTest::newRow("integer on extended")
      << QByteArray("05 00 00 00 00 00 00 00 A0 02 40") << QByteArray("GetInteger");
  // The text is the digit "1", yet a text is not converted to a number.
  QTest::newRow("integer on text") << QByteArray("06 01 31") << QByteArray("GetInteger");
  QTest::newRow("float on text") << QByteArray("06 01 31") << QByteArray("GetFloat");
  QTest::newRow("float on list") << QByteArray("01 00") << QByteArray("GetFloat");
  QTest::newRow("text on integer") << QByteArray("02 05") << QByteArray("GetText");
  QTest::newRow("text on unknown tag 7") << QByteArray("07 01 31") << QByteArray("GetText");
  QTest::newRow("integer on unknown tag FF") << QByteArray("FF 01") << QByteArray("GetInteger");

  // The stream ends before the value is complete, or right where a value is wanted.
  QTest::newRow("peek at the end") << QByteArray("") << QByteArray("PeekTag");
  QTest::newRow("list end test at the end") << QByteArray("") << QByteArray("AtListEnd");
  QTest::newRow("list end at the end") << QByteArray("") << QByteArray("ExpectListEnd");
  QTest::newRow("int8 cut") << QByteArray("02") << QByteArray("GetInteger");
  QTest::newRow("int16 cut") << QByteArray("03 E8") << QByteArray("GetInteger");
  QTest::newRow("int32 cut") << QByteArray("04 00 00 01") << QByteArray("GetInteger");
  // The tag is followed by nine of the ten bytes, so just the upper half of sign and exponent is
  // absent.
  QTest::newRow("extended cut") << QByteArray("05 00 00 00 00 00 00 00 A0 02")
                                << QByteArray("GetFloat");
  QTest::newRow("short text length cut") << QByteArray("06") << QByteArray("GetText");
  QTest::newRow("short text cut") << QByteArray("06 05 61 62") << QByteArray("GetText");
  QTest::newRow("long text length cut") << QByteArray("0C 03 00 00") << QByteArray("GetText");
  QTest::newRow("long text cut") << QByteArray("0C 03 00 00 00 61 62") << QByteArray("GetText");

  // Lengths that no text in this stream can have; found before anything is allocated.
  QTest::newRow("long text length negative")
      << QByteArray("0C FF FF FF FF 61") << QByteArray("GetText");
  QTest::newRow("long text length int min")
      << QByteArray("0C 00 00 00 80") << QByteArray("GetText");
  // The length is 2147483647 with three bytes left. Adding a read position to it in 32-bit
  // arithmetic would overflow, so compare it with the bytes remaining instead.
  QTest::newRow("long text length 2 GB")
      << QByteArray("0C FF FF FF 7F 61 62 63") << QByteArray("GetText");
}

void ValueStreamTest::malformedStreamIsReadError() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, op);
  const std::string stream = FromHex(bytes.constData());
  ValueReader reader(stream);
  // Passes only when a ReadError is thrown; a normal return or an unrelated exception type fails
  // the row.
  QVERIFY_THROWS_EXCEPTION(ReadError, RunRead(op, reader));
}

// A single keeps 24 significand bits, so the low 40 of the 64 decide the rounding. In rows with
// valid false the value column is a filler that the test does not compare.
void ValueStreamTest::singleRoundsOrRefuses_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<float>("value");

  QTest::newRow("12.34 from its single")
      << QByteArray("05 00 00 00 00 00 A4 70 C5 02 40") << true << 12.34f;
  // 0.1 in extended rounds to nearest, not down.
  QTest::newRow("extended 0.1 to nearest")
      << QByteArray("05 CD CC CC CC CC CC CC CC FB 3F") << true << 0.1f;
  QTest::newRow("largest single") << QByteArray("05 00 00 00 00 00 FF FF FF 7E 40") << true
                                  << FLT_MAX;
  // Just above the largest single, but still rounding down to it; halfway rounds to even, up.
  QTest::newRow("rounds down to largest single")
      << QByteArray("05 00 00 00 00 7F FF FF FF 7E 40") << true << FLT_MAX;
  // An infinity that was stored is accepted, while a finite value that overflows to infinity is
  // refused, so looking at the rounded result alone cannot tell the two apart.
  QTest::newRow("infinity stays infinity") << QByteArray("05 00 00 00 00 00 00 00 80 FF 7F") << true
                                           << std::numeric_limits<float>::infinity();
  QTest::newRow("integer tag") << QByteArray("03 E8 03") << true << 1000.0f;
  QTest::newRow("negative single")
      << QByteArray("05 00 00 00 00 00 00 00 C0 00 C0") << true << -3.0f;
  QTest::newRow("smallest normal single")
      << QByteArray("05 00 00 00 00 00 00 00 80 81 3F") << true << FLT_MIN;
  QTest::newRow("single subnormal")
      << QByteArray("05 00 00 00 00 00 00 00 80 6A 3F") << true << FLT_TRUE_MIN;
  QTest::newRow("zero") << QByteArray("05 00 00 00 00 00 00 00 00 00 00") << true << 0.0f;
  QTest::newRow("negative zero") << QByteArray("05 00 00 00 00 00 00 00 00 00 80") << true << -0.0f;
  // Halfway between two singles: to the even one, here the larger.
  QTest::newRow("halfway rounds to even")
      << QByteArray("05 00 00 00 00 80 01 00 80 FF 3F") << true << 1.00000024f;
  // Below half the smallest subnormal: rounds to zero, which is no failure.
  QTest::newRow("tiny extended") << QByteArray("05 00 00 00 00 00 00 00 80 00 3C") << true << 0.0f;
  QTest::newRow("2^128 is too large")
      << QByteArray("05 00 00 00 00 00 00 00 80 7F 40") << false << 0.0f;

  // The exponent 0x43E4 gives 2^997, about 1.34e300.
  QTest::newRow("1e300 is too large")
      << QByteArray("05 00 00 00 00 00 00 00 80 E4 43") << false << 0.0f;
  // The low 40 bits are exactly half and the top 24 are all ones, hence odd: rounding to even
  // carries up to 2^128, which no finite single holds.
  QTest::newRow("rounds up beyond largest single")
      << QByteArray("05 00 00 00 00 80 FF FF FF 7E 40") << false << 0.0f;
  QTest::newRow("negative too large")
      << QByteArray("05 00 00 00 00 00 00 00 80 E4 C3") << false << 0.0f;
  QTest::newRow("quiet NaN") << QByteArray("05 00 00 00 00 00 00 00 C0 FF 7F") << false << 0.0f;
  QTest::newRow("signalling NaN") << QByteArray("05 01 00 00 00 00 00 00 80 FF 7F") << false
                                  << 0.0f;
  // Integer bit clear with a non-zero exponent: an operand the x87 refuses.
  QTest::newRow("unnormal") << QByteArray("05 00 00 00 00 00 00 00 40 FF 3F") << false << 0.0f;
  // The exponent is all ones as for infinity, but the integer bit is clear.
  QTest::newRow("pseudo-infinity")
      << QByteArray("05 00 00 00 00 00 00 00 00 FF 7F") << false << 0.0f;
}

void ValueStreamTest::singleRoundsOrRefuses() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, valid);
  QFETCH(float, value);
  const std::string stream = FromHex(bytes.constData());
  ValueReader reader(stream);
  if (valid) {
    const float single = reader.GetSingle();
    // Exact is used because QCOMPARE on floats is fuzzy and would accept a neighbouring single.
    QCOMPARE(Exact(single), Exact(value));
  } else {
    QVERIFY_THROWS_EXCEPTION(ReadError, reader.GetSingle());
  }
}

// These rows hold the bare ten bytes without tag 05, because they go to DecodeExtended directly
// and not through a reader.
void ValueStreamTest::oddExtendedEncodings_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("isNan");
  QTest::addColumn<long double>("value");
  // Pseudo-denormal: integer bit set with exponent zero means 2^-16382, as the x87 reads it.
  QTest::newRow("pseudo-denormal")
      << QByteArray("00 00 00 00 00 00 00 80 00 00") << false << std::ldexp(1.0L, -16382);
  QTest::newRow("negative pseudo-denormal")
      << QByteArray("00 00 00 00 00 00 00 C0 00 80") << false << -std::ldexp(1.5L, -16382);
  // Only the lowest significand bit is set: 2^-16382 times 2^-63 is 2^-16445, the smallest
  // positive extended number.
  QTest::newRow("true denormal") << QByteArray("01 00 00 00 00 00 00 00 00 00") << false
                                 << std::numeric_limits<long double>::denorm_min();
  QTest::newRow("unnormal") << QByteArray("00 00 00 00 00 00 00 40 FF 3F") << true << 0.0L;
  QTest::newRow("pseudo-NaN") << QByteArray("01 00 00 00 00 00 00 00 FF 7F") << true << 0.0L;
}

void ValueStreamTest::oddExtendedEncodings() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, isNan);
  QFETCH(long double, value);
  const std::string raw = FromHex(bytes.constData());
  // DecodeExtended gets a pointer and no length, so every row must supply all ten bytes.
  const long double decoded = DecodeExtended(reinterpret_cast<const unsigned char*>(raw.data()));
  if (isNan) {
    // A NaN equals nothing, itself included, so it needs its own test and the value column goes
    // unused.
    QVERIFY(std::isnan(decoded));
  } else {
    QVERIFY(decoded == value);
  }
}

// No application object is created; these tests need neither an event loop nor windows.
QTEST_APPLESS_MAIN(ValueStreamTest)
#include "value_stream.moc"
