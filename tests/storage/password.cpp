// The password verifier and the canonical text it is made from.

#include "storage/password.h"

#include <sodium.h>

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
  void verifierWithOtherSettingsIsRefused_data();
  void verifierWithOtherSettingsIsRefused();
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

void PasswordTest::verifierWithOtherSettingsIsRefused_data() {
  QTest::addColumn<QByteArray>("verifier");
  // A verifier comes from a file, and the hash runs with the settings written in it: other
  // settings than the program's own could take any time or memory.
  char cheap[crypto_pwhash_STRBYTES];
  QCOMPARE(sodium_init() >= 0, true);
  QCOMPARE(
      crypto_pwhash_str(cheap, "1234", 4, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
      0);
  QTest::newRow("made for 1234 with the least cost") << QByteArray(cheap);

  const QByteArray own = QByteArray::fromStdString(MakeVerifier("1234"));
  const QByteArray memory =
      QByteArray("m=") + QByteArray::number(qulonglong(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024));
  const QByteArray passes =
      QByteArray("t=") + QByteArray::number(qulonglong(crypto_pwhash_OPSLIMIT_INTERACTIVE));
  QVERIFY(own.contains(memory) && own.contains(passes));
  QTest::newRow("4 GB of memory") << QByteArray(own).replace(memory, "m=4194304");
  QTest::newRow("four billion passes") << QByteArray(own).replace(passes, "t=4000000000");
  QTest::newRow("settings cut off") << QByteArray("$argon2id$v=19$m=65536");
}

void PasswordTest::verifierWithOtherSettingsIsRefused() {
  QFETCH(QByteArray, verifier);
  QVERIFY(!VerifyPassword(verifier.toStdString(), "1234"));
}

QTEST_APPLESS_MAIN(PasswordTest)
#include "password.moc"
