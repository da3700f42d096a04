// Model text is code page 936 bytes; these are the only conversions to and from the interface.

#include "platform/text.h"

#include <QTest>

using namespace qentro::platform;

// Tests the conversion of interface text to code page 936 bytes and back, whether a text fits that
// code page, and how many bytes it takes. A slot ending in _data fills a table, and the slot of
// the same name runs once per row, in table order. Refused or damaged input is followed by good
// input, to show that one conversion leaves nothing behind for the next. Paths are tested apart
// from model text, because they must keep characters the code page lacks.
class TextTest : public QObject {
  Q_OBJECT

 private slots:
  void convertsBothWays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain ASCII") << QStringLiteral("Qentro 1.5") << QByteArray("Qentro 1.5");
    QTest::newRow("Chinese") << QStringLiteral("股票") << QByteArray::fromHex("b9c9c6b1");
    // Two letters, 中 in two bytes, "1.5" in three and 元 in two: nine bytes for seven characters.
    QTest::newRow("mixed") << QStringLiteral("ST中1.5元")
                           << QByteArray::fromHex("5354d6d0312e35d4aa");
    QTest::newRow("full-width digit and yuan sign")
        << QStringLiteral("１￥") << QByteArray::fromHex("a3b1a3a4");
    QTest::newRow("empty") << QString() << QByteArray();
  }
  void convertsBothWays() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::string gbk = FromQString(text);
    QCOMPARE(QByteArray::fromStdString(gbk), bytes);
    QCOMPARE(ToQString(gbk), text);
    QCOMPARE(Cp936Length(text), bytes.size());
  }

  void tellsWhatCodePage936CanHold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("representable");
    QTest::newRow("digits and point") << QStringLiteral("12.50") << true;
    QTest::newRow("Chinese") << QStringLiteral("上海A股") << true;
    QTest::newRow("Latin letter with accent in the table") << QStringLiteral("é") << true;
    QTest::newRow("Korean syllable") << QStringLiteral("한") << false;
    QTest::newRow("micro sign") << QStringLiteral("µ") << false;
    QTest::newRow("katakana middle dot") << QStringLiteral("・") << false;
    // A QString holds this character as two UTF-16 units, a surrogate pair.
    QTest::newRow("emoji outside the BMP") << QStringLiteral("😀") << false;
    QTest::newRow("one bad character among good ones") << QStringLiteral("股票😀") << false;
    // Runs after the refused rows: a converter still marked as failed would refuse this text too.
    QTest::newRow("good characters after bad ones") << QStringLiteral("股票") << true;
  }
  void tellsWhatCodePage936CanHold() {
    QFETCH(QString, text);
    QFETCH(bool, representable);
    QCOMPARE(IsRepresentable(text), representable);
  }

  void characterItCannotHoldBecomesQuestionMark() {
    QCOMPARE(FromQString(QStringLiteral("a한b")), std::string("a?b"));
  }

  void invalidBytesDoNotStopTheConversion_data() {
    QTest::addColumn<QByteArray>("bytes");
    // 0x7F cannot be the second byte of a pair; the 中 after it must still come through.
    QTest::newRow("lead byte with a trail byte out of range") << QByteArray("ab\x81\x7f\xd6\xd0");
    // A lead byte without its trail byte, as a damaged file could end.
    QTest::newRow("lead byte at the end") << QByteArray("ab\xd6\xd0\xd6");
  }
  void invalidBytesDoNotStopTheConversion() {
    QFETCH(QByteArray, bytes);
    const QString text = ToQString(bytes.toStdString());
    QVERIFY2(text.startsWith(QStringLiteral("ab")) && text.contains(QStringLiteral("中")),
             qPrintable(text));
    // Nothing of the bad input stays behind in the converter.
    QCOMPARE(ToQString(std::string("\xb9\xc9")), QStringLiteral("股"));
  }

  void pathsKeepTheirCharacters_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("ASCII") << QStringLiteral("/home/user/a.usr");
    QTest::newRow("Chinese name") << QStringLiteral("/home/user/我的股票.usr");
    // Sent through code page 936, the 한 would become a question mark and the path would name
    // another file.
    QTest::newRow("character code page 936 lacks") << QStringLiteral("/tmp/한.usr");
  }
  void pathsKeepTheirCharacters() {
    QFETCH(QString, path);
    QCOMPARE(PathToQString(PathFromQString(path)), path);
  }
};

QTEST_MAIN(TextTest)
#include "text.moc"
