// The password verifier and the canonical text it is made from.

#include "storage/password.h"

#include <QTest>

#include "core/numtext.h"

using namespace qentro;

class PasswordTest final : public QObject {
  Q_OBJECT

 private slots:
  void canonicalTextDropsLeadingZeros_data();
  void canonicalTextDropsLeadingZeros();
  void canonicalTextRefusesNonDigits_data();
  void canonicalTextRefusesNonDigits();
  void canonicalTextOfPlainPassword_data();
  void canonicalTextOfPlainPassword();
  void verifierAcceptsOnlyItsPassword();
  void unusableVerifierAcceptsNothing_data();
  void unusableVerifierAcceptsNothing();
};

void PasswordTest::canonicalTextDropsLeadingZeros_data() {
  QTest::addColumn<QByteArray>("digits");
  QTest::addColumn<QByteArray>("canonical");
  QTest::newRow("plain") << QByteArray("1234") << QByteArray("1234");
  QTest::newRow("leading zeros") << QByteArray("00123") << QByteArray("123");
  QTest::newRow("only zeros") << QByteArray("000") << QByteArray("0");
  QTest::newRow("single zero") << QByteArray("0") << QByteArray("0");
  QTest::newRow("inner zeros kept") << QByteArray("1000") << QByteArray("1000");
  QTest::newRow("eight digits") << QByteArray("99999999") << QByteArray("99999999");
}

void PasswordTest::canonicalTextDropsLeadingZeros() {
  QFETCH(QByteArray, digits);
  QFETCH(QByteArray, canonical);
  QCOMPARE(QByteArray::fromStdString(CanonicalPasswordText(digits.toStdString())), canonical);
}

void PasswordTest::canonicalTextRefusesNonDigits_data() {
  QTest::addColumn<QByteArray>("digits");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("letter") << QByteArray("12a4");
  QTest::newRow("blank") << QByteArray(" 123");
  QTest::newRow("sign") << QByteArray("-123");
  QTest::newRow("point") << QByteArray("12.5");
}

void PasswordTest::canonicalTextRefusesNonDigits() {
  QFETCH(QByteArray, digits);
  QVERIFY_THROWS_EXCEPTION(ConversionError, CanonicalPasswordText(digits.toStdString()));
}

void PasswordTest::canonicalTextOfPlainPassword_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QByteArray>("canonical");
  QTest::newRow("positive") << 123456 << QByteArray("123456");
  QTest::newRow("zero") << 0 << QByteArray("0");
  QTest::newRow("negative") << -42 << QByteArray("-42");
}

void PasswordTest::canonicalTextOfPlainPassword() {
  QFETCH(int, value);
  QFETCH(QByteArray, canonical);
  QCOMPARE(QByteArray::fromStdString(CanonicalPasswordText(value)), canonical);
}

void PasswordTest::verifierAcceptsOnlyItsPassword() {
  const std::string first = MakeVerifier("1234");
  const std::string second = MakeVerifier("1234");

  // Printable ASCII that names the function and its parameters, salted afresh each time.
  QVERIFY(QByteArray::fromStdString(first).startsWith("$argon2id$"));
  for (char c : first) QVERIFY(c >= 0x20 && c < 0x7F);
  QVERIFY(first != second);

  QVERIFY(VerifyPassword(first, "1234"));
  QVERIFY(VerifyPassword(second, "1234"));
  QVERIFY(!VerifyPassword(first, "1235"));
  QVERIFY(!VerifyPassword(first, "12345"));
}

void PasswordTest::unusableVerifierAcceptsNothing_data() {
  QTest::addColumn<QByteArray>("verifier");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("plain password") << QByteArray("1234");
  QTest::newRow("cut hash") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$");
  QTest::newRow("very long") << QByteArray(4000, 'a');
}

void PasswordTest::unusableVerifierAcceptsNothing() {
  QFETCH(QByteArray, verifier);
  QVERIFY(!VerifyPassword(verifier.toStdString(), "1234"));
  QVERIFY(!VerifyPassword(verifier.toStdString(), ""));
}

QTEST_APPLESS_MAIN(PasswordTest)
#include "password.moc"
