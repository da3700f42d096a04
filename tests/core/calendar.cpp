// Dates of the journal: ISO text in its file, the long date format of the dialogs and the sale
// records, and the count of days between dates.

#include "core/calendar.h"

#include <QtTest>

using namespace qentro;

// Checks the reading and writing of journal dates in ISO form, the reading of the long Chinese
// form, and the day numbers used to count between dates. Each test takes its rows from the data
// method of the same name. In the two parsing tests a row that is not valid carries an empty date
// that is never compared.
Q_DECLARE_METATYPE(qentro::CivilDate)

class CalendarTest final : public QObject {
  Q_OBJECT

 private slots:
  void isoDate_data();
  void isoDate();
  void longDate_data();
  void longDate();
  void dayNumber_data();
  void dayNumber();
};

void CalendarTest::isoDate_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<CivilDate>("date");
  QTest::newRow("a day") << QByteArray("2026-01-05") << true << CivilDate{2026, 1, 5};
  QTest::newRow("leap day of a leap year")
      << QByteArray("2024-02-29") << true << CivilDate{2024, 2, 29};
  QTest::newRow("leap day of 2000") << QByteArray("2000-02-29") << true << CivilDate{2000, 2, 29};
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 divides by 400 and
  // has one.
  QTest::newRow("no leap day in 1900") << QByteArray("1900-02-29") << false << CivilDate{};
  QTest::newRow("31 April") << QByteArray("2026-04-31") << false << CivilDate{};
  QTest::newRow("month 13") << QByteArray("2026-13-01") << false << CivilDate{};
  QTest::newRow("day 0") << QByteArray("2026-01-00") << false << CivilDate{};
  QTest::newRow("first year") << QByteArray("1000-01-01") << true << CivilDate{1000, 1, 1};
  QTest::newRow("last day") << QByteArray("9999-12-31") << true << CivilDate{9999, 12, 31};
  // Years run from 1000 to 9999, so a year padded with a leading zero is refused although it has
  // four digits.
  QTest::newRow("year 999") << QByteArray("0999-12-31") << false << CivilDate{};
  QTest::newRow("digits left out") << QByteArray("2026-1-05") << false << CivilDate{};
  QTest::newRow("slashes") << QByteArray("2026/01/05") << false << CivilDate{};
  QTest::newRow("a blank after") << QByteArray("2026-01-05 ") << false << CivilDate{};
  // The text has the right length and its dashes in place, so only a check that each position
  // holds a digit refuses it.
  QTest::newRow("a sign inside") << QByteArray("2026-+1-05") << false << CivilDate{};
}

void CalendarTest::isoDate() {
  QFETCH(QByteArray, text);
  QFETCH(bool, valid);
  QFETCH(CivilDate, date);
  const auto parsed = ParseIsoDate(text.toStdString());
  QCOMPARE(parsed.has_value(), valid);
  if (!valid) return;
  QVERIFY(*parsed == date);
  // Writing the date must give back the very text that was read, which works because the ISO
  // reader accepts only the padded form.
  QCOMPARE(QByteArray::fromStdString(IsoDateText(date)), text);
}

void CalendarTest::longDate_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<CivilDate>("date");
  QTest::newRow("one-digit month and day")
      << QByteArray("2026年1月5日") << true << CivilDate{2026, 1, 5};
  QTest::newRow("two-digit month and day")
      << QByteArray("2026年12月15日") << true << CivilDate{2026, 12, 15};
  // Two texts read as the same date here, so the long form cannot be checked by writing it back as
  // the ISO form is.
  QTest::newRow("leading zeros read too")
      << QByteArray("2026年01月05日") << true << CivilDate{2026, 1, 5};
  QTest::newRow("the oldest layout's buy date")
      << QByteArray("请重新输入日期！") << false << CivilDate{};
  QTest::newRow("a day not in the calendar") << QByteArray("2026年2月30日") << false << CivilDate{};
  QTest::newRow("no 日") << QByteArray("2026年1月5") << false << CivilDate{};
  QTest::newRow("three-digit day") << QByteArray("2026年1月005日") << false << CivilDate{};
  QTest::newRow("ISO") << QByteArray("2026-01-05") << false << CivilDate{};
  QTest::newRow("empty") << QByteArray() << false << CivilDate{};
}

void CalendarTest::longDate() {
  QFETCH(QByteArray, text);
  QFETCH(bool, valid);
  QFETCH(CivilDate, date);
  const auto parsed = ParseLongDate(text.toStdString());
  QCOMPARE(parsed.has_value(), valid);
  if (valid) QVERIFY(*parsed == date);
}

void CalendarTest::dayNumber_data() {
  QTest::addColumn<CivilDate>("from");
  QTest::addColumn<CivilDate>("to");
  QTest::addColumn<long long>("days");
  QTest::newRow("the epoch") << CivilDate{1970, 1, 1} << CivilDate{1970, 1, 1} << 0LL;
  QTest::newRow("a common year") << CivilDate{2025, 1, 1} << CivilDate{2026, 1, 1} << 365LL;
  QTest::newRow("a leap year") << CivilDate{2024, 1, 1} << CivilDate{2025, 1, 1} << 366LL;
  // From 28 to 29 February and on to 1 March makes two days.
  QTest::newRow("across a leap day") << CivilDate{2024, 2, 28} << CivilDate{2024, 3, 1} << 2LL;
  QTest::newRow("across 1900's missing one")
      << CivilDate{1900, 2, 28} << CivilDate{1900, 3, 1} << 1LL;
  // 400 years of 365 days plus 97 leap days: 146,000 + 97 = 146,097.
  QTest::newRow("four centuries") << CivilDate{1600, 3, 1} << CivilDate{2000, 3, 1} << 146097LL;
  // 9,000 years of 365 days plus 2,182 leap days make 3,287,182; one is taken off because the last
  // date is 31 December and not the following 1 January.
  QTest::newRow("from the first day to the last")
      << CivilDate{1000, 1, 1} << CivilDate{9999, 12, 31} << 3287181LL;
}

void CalendarTest::dayNumber() {
  QFETCH(CivilDate, from);
  QFETCH(CivilDate, to);
  QFETCH(long long, days);
  QCOMPARE(DayNumber(to) - DayNumber(from), days);
  // The difference above would hold for any starting point, so the epoch row also pins day 0 to 1
  // January 1970.
  if (from == CivilDate{1970, 1, 1}) QCOMPARE(DayNumber(from), 0LL);
}

QTEST_APPLESS_MAIN(CalendarTest)
#include "calendar.moc"
