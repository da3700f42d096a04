// The model's code page 936 text as UTF-8 and back, exactly, for the program's own UTF-8 files.

#include "storage/text_encoding.h"

#include <QtTest>

using namespace qentro;

namespace {

QByteArray Utf8(const char8_t* text) { return QByteArray(reinterpret_cast<const char*>(text)); }

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

class TextEncodingTest final : public QObject {
  Q_OBJECT

 private slots:
  void everyCharacterGoesThereAndBack();
  void toUtf8_data();
  void toUtf8();
  void utf8ThatDoesNotConvert_data();
  void utf8ThatDoesNotConvert();
};

// Every byte and every pair of bytes, character or not, comes back as it was; a character comes
// back from the UTF-8 that iconv makes of it, which is what other programs write.
void TextEncodingTest::everyCharacterGoesThereAndBack() {
  std::string all;
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = CodePage936ToUtf8(pair);
      const auto back = Utf8ToCodePage936Exactly(utf8);
      QVERIFY2(back && *back == pair, qPrintable(QString::asprintf("%02X %02X", lead, trail)));
      all += pair;
    }
  }
  // And all of them at once, which takes the eight-byte steps of ASCII too.
  const auto back = Utf8ToCodePage936Exactly(CodePage936ToUtf8(all));
  QVERIFY(back && *back == all);
  QCOMPARE(Bytes(ToCodePage936(CodePage936ToUtf8("浦发银行 \x80"), TextEncoding::Utf8)),
           QByteArray("浦发银行 \x80"));
}

void TextEncodingTest::toUtf8_data() {
  QTest::addColumn<QByteArray>("text");  // code page 936
  QTest::addColumn<QByteArray>("utf8");
  QTest::newRow("ASCII") << QByteArray("2026-01-05,12.50\r\n")
                         << QByteArray("2026-01-05,12.50\r\n");
  QTest::newRow("Chinese") << QByteArray("浦发银行") << Utf8(u8"浦发银行");
  QTest::newRow("full-width signs") << QByteArray("期初（外部修改）") << Utf8(u8"期初（外部修改）");
  QTest::newRow("the euro sign, one byte") << QByteArray("\x80") << Utf8(u8"€");
  QTest::newRow("a second byte in ASCII's range") << QByteArray("\x81\x40") << Utf8(u8"丂");
  QTest::newRow("0xFF stands in as U+F7FF") << QByteArray("a\xFF") << Utf8(u8"a\uF7FF");
  QTest::newRow("a lead byte at the end") << QByteArray("a\xB0") << Utf8(u8"a\uF7B0");
  QTest::newRow("a lead byte before ASCII") << QByteArray("\xB0,1") << Utf8(u8"\uF7B0,1");
  QTest::newRow("a pair the code page leaves undefined")
      << QByteArray("\xAA\xA1") << Utf8(u8"\uF7AA\uF7A1");
}

void TextEncodingTest::toUtf8() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, utf8);
  QCOMPARE(Bytes(CodePage936ToUtf8(text.toStdString())), utf8);
}

void TextEncodingTest::utf8ThatDoesNotConvert_data() {
  QTest::addColumn<QByteArray>("utf8");
  QTest::addColumn<int>("offset");
  QTest::newRow("a character code page 936 does not have") << Utf8(u8"ab😀") << 2;
  QTest::newRow("a stand-in for an ASCII byte") << Utf8(u8"12345678\uF741") << 8;
  QTest::newRow("GBK, not UTF-8") << QByteArray("12,\xC6\xDA\xB3\xF5") << 3;
  QTest::newRow("an overlong form") << QByteArray("\xC0\x80") << 0;
  QTest::newRow("a surrogate") << QByteArray("x\xED\xA0\x80") << 1;
  QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
  QTest::newRow("cut short") << QByteArray("0123456789\xE6\xB5") << 10;
}

void TextEncodingTest::utf8ThatDoesNotConvert() {
  QFETCH(QByteArray, utf8);
  QFETCH(int, offset);
  std::size_t bad = 12345;
  QVERIFY(!Utf8ToCodePage936Exactly(utf8.toStdString(), &bad));
  QCOMPARE(bad, static_cast<std::size_t>(offset));
}

QTEST_APPLESS_MAIN(TextEncodingTest)
#include "text_encoding.moc"
