// The long date: the regional setting "yyyy年M月d日", as shown and as stored.

#include "platform/date.h"

#include <QDateEdit>
#include <QTest>

using namespace qentro::platform;

// Checks that a date gives the same long form as a string, as stored bytes and in a date picker.
// Each data row feeds one date to both conversions, so the shown and the stored form are held
// together.
class DateTest : public QObject {
  Q_OBJECT

 private slots:
  void longDate_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The byte literals are split after each character because a hex escape takes in all hex
    // digits that follow: \xea12 would be read as one number.
    QTest::newRow("two-digit month and day")
        << QDate(2026, 12, 15) << QStringLiteral("2026年12月15日")
        << QByteArray(
               "2026\xc4\xea"
               "12\xd4\xc2"
               "15\xc8\xd5");
    QTest::newRow("month and day without leading zero")
        << QDate(2026, 1, 5) << QStringLiteral("2026年1月5日")
        << QByteArray(
               "2026\xc4\xea"
               "1\xd4\xc2"
               "5\xc8\xd5");
    QTest::newRow("last century") << QDate(1999, 10, 1) << QStringLiteral("1999年10月1日")
                                  << QByteArray(
                                         "1999\xc4\xea"
                                         "10\xd4\xc2"
                                         "1\xc8\xd5");
  }
  void longDate() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(LongDate(date), text);
    QCOMPARE(QByteArray::fromStdString(LongDateText(date)), bytes);
  }

  // A date picker set to the format shows what is stored.
  void pickerFormatShowsTheSameText() {
    // 9 March has one digit in both month and day, so a picker that padded with zeros would
    // differ.
    QDateEdit picker(QDate(2026, 3, 9));
    picker.setDisplayFormat(LongDateFormat());
    QCOMPARE(picker.text(), LongDate(QDate(2026, 3, 9)));
  }
};

QTEST_MAIN(DateTest)
#include "date.moc"
