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
  void verifierOfOwnSettingsFromElsewhereIsAccepted();
};

namespace {

// Verifiers of the password 1234 made by another Argon2 program, with the salt "0123456789abcdef"
// where nothing else is said. The first has exactly the settings and lengths the program's own
// verifiers have; each of the others differs in one of them, and libsodium would check it.
const QByteArray kOwnSettings =
    "$argon2id$v=19$m=65536,t=2,p=1$MDEyMzQ1Njc4OWFiY2RlZg$"
    "Ace1e3jlrMZ52uSun81gEyyDHItQ1SryK3edaMEN8OE";
const QByteArray kTwoLanes =
    "$argon2id$v=19$m=65536,t=2,p=2$MDEyMzQ1Njc4OWFiY2RlZg$"
    "HCUl/X5vzQe4/gFLLC0imG6nSNmLQY3vMaEPzvvXkYA";
const QByteArray kArgon2i =
    "$argon2i$v=19$m=65536,t=2,p=1$MDEyMzQ1Njc4OWFiY2RlZg$"
    "ta8eM9wFk1rqiofQa6wbN8U3zW5aoFVesz6fSrCc4CM";
const QByteArray kShortSalt =  // "01234567"
    "$argon2id$v=19$m=65536,t=2,p=1$MDEyMzQ1Njc$y5YWJQvymbMqBnDIgW38pM0Y+tq9J5zvI0sdIZLs070";
const QByteArray kLongSalt =  // "0123456789abcdef0123456789abcdef"
    "$argon2id$v=19$m=65536,t=2,p=1$MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY$"
    "ec8lCS5+nFbjE3HqnnaIxl5m/OZzY+YQnVcs/vq2jR0";
const QByteArray kShortHash =
    "$argon2id$v=19$m=65536,t=2,p=1$MDEyMzQ1Njc4OWFiY2RlZg$ifj8j4rhga5MtpFwqY6eCg";
const QByteArray kVersion16 =
    "$argon2id$v=16$m=65536,t=2,p=1$MDEyMzQ1Njc4OWFiY2RlZg$"
    "44wnwBDCIPloJTWa0fRtCSOV5W/hzjSWmgEZStkYKc4";

}  // namespace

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

  // Each of these would be hashed, and found to be made from 1234, unless the whole text is
  // checked first.
  QTest::newRow("two lanes") << kTwoLanes;
  QTest::newRow("Argon2i with the program's memory and passes") << kArgon2i;
  QTest::newRow("a salt of 8 bytes") << kShortSalt;
  QTest::newRow("a salt of 32 bytes") << kLongSalt;
  QTest::newRow("a hash of 16 bytes") << kShortHash;
  QTest::newRow("version 16") << kVersion16;

  // The program's settings, written otherwise than the program writes them.
  QTest::newRow("no version") << QByteArray(kOwnSettings).replace("v=19$", "");
  QTest::newRow("memory with a leading zero")
      << QByteArray(kOwnSettings).replace("m=65536", "m=065536");
  QTest::newRow("lanes with a leading zero") << QByteArray(kOwnSettings).replace("p=1$", "p=01$");
  QTest::newRow("settings in another order")
      << QByteArray(kOwnSettings).replace("m=65536,t=2", "t=2,m=65536");
  QTest::newRow("algorithm in capitals")
      << QByteArray(kOwnSettings).replace("argon2id", "ARGON2ID");
  QTest::newRow("salt padded") << QByteArray(kOwnSettings).replace("RlZg$", "RlZg==$");
  // "g" ends the salt with zero bits after its last byte; "h" sets one of them.
  QTest::newRow("salt with bits after its end")
      << QByteArray(kOwnSettings).replace("RlZg$", "RlZh$");
  QTest::newRow("hash with bits after its end") << kOwnSettings.chopped(1) + "F";
  QTest::newRow("a letter outside base64 in the salt")
      << QByteArray(kOwnSettings).replace("MDEy", "MD.y");
  QTest::newRow("a field more") << kOwnSettings + "$AAAA";
  QTest::newRow("a blank at the end") << kOwnSettings + " ";
  QTest::newRow("a zero byte at the end") << kOwnSettings + QByteArray(1, '\0');
}

void PasswordTest::verifierWithOtherSettingsIsRefused() {
  QFETCH(QByteArray, verifier);
  QVERIFY(verifier != kOwnSettings);
  QVERIFY(!VerifyPassword(verifier.toStdString(), "1234"));
}

// The verifier is the standard text form of Argon2id: one made elsewhere with the program's own
// settings checks the password like one of its own.
void PasswordTest::verifierOfOwnSettingsFromElsewhereIsAccepted() {
  QVERIFY(VerifyPassword(kOwnSettings.toStdString(), "1234"));
  QVERIFY(!VerifyPassword(kOwnSettings.toStdString(), "1235"));
}

QTEST_APPLESS_MAIN(PasswordTest)
#include "password.moc"
