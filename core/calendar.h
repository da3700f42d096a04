#pragma once
// Calendar dates as the journal keeps them: ISO text (2026-01-05) in its file, and the long date
// format (2026年1月5日) in which the dialogs and the sale records give dates. Text is code page
// 936.

#include <optional>
#include <string>
#include <string_view>

namespace qentro {

// A day of the Gregorian calendar, years 1000 to 9999.
struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const CivilDate&) const = default;
};
// In the order of the calendar.
inline bool operator<(const CivilDate& a, const CivilDate& b) {
  return a.year != b.year     ? a.year < b.year
         : a.month != b.month ? a.month < b.month
                              : a.day < b.day;
}
inline bool operator>(const CivilDate& a, const CivilDate& b) { return b < a; }
inline bool operator<=(const CivilDate& a, const CivilDate& b) { return !(b < a); }
inline bool operator>=(const CivilDate& a, const CivilDate& b) { return !(a < b); }

// Whether the fields name a day of the calendar between the years 1000 and 9999.
bool IsCivilDate(const CivilDate& date);

// Exactly yyyy-mm-dd, a day of the calendar; nothing otherwise.
std::optional<CivilDate> ParseIsoDate(std::string_view text);
std::string IsoDateText(const CivilDate& date);

// The long date format yyyy年M月d日 (month and day of one or two digits), a day of the calendar;
// nothing otherwise ("请重新输入日期！" included).
std::optional<CivilDate> ParseLongDate(std::string_view text);
std::string LongDateText(const CivilDate& date);

// Days since 1970-01-01 (negative before it), for counting the days between two dates.
long long DayNumber(const CivilDate& date);

}  // namespace qentro
