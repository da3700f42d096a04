/*
 * Turns dates into text and back in two forms, and into a count of days. Both parsers read their
 * digit groups through the same helper and pass the finished fields through one calendar check, so
 * a text of the right shape that names no real day, such as 2026-02-30, gives nothing. The text
 * writers and the day count make no such check and take the fields as they come.
 */
#include "core/calendar.h"

namespace qentro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of exactly `least` to `most` digits at text[i]; moves i past them.
std::optional<int> Digits(std::string_view text, std::size_t& i, std::size_t least,
                          std::size_t most) {
  std::size_t k = i;
  int value = 0;
  // Stopping at `most` leaves the rest of a longer run for the caller to trip over: a day written
  // "123日" is read as 12, and the 3 then stands where 日 must.
  while (k < text.size() && k - i < most && IsDigit(text[k]))
    value = value * 10 + (text[k++] - '0');
  if (k - i < least) return std::nullopt;
  i = k;
  return value;
}

// Digits enter the buffer lowest first and are copied out in reverse. The width is a minimum,
// filled with zeros: 5 at width 2 gives "05". The value must not be negative and must fit the
// eight places.
void AppendDigits(std::string& out, int value, int width) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 || n < width);
  while (n > 0) out.push_back(digits[--n]);
}

std::optional<CivilDate> Checked(const CivilDate& date) {
  return IsCivilDate(date) ? std::optional<CivilDate>(date) : std::nullopt;
}

}  // namespace

bool IsCivilDate(const CivilDate& date) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to pass here before it can index kDays below.
  if (date.year < 1000 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1)
    return false;
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  return date.day <= kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
}

std::optional<CivilDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::size_t i = 0;
  const auto year = Digits(text, i, 4, 4);
  ++i;
  const auto month = Digits(text, i, 2, 2);
  ++i;
  const auto day = Digits(text, i, 2, 2);
  if (!year || !month || !day || i != text.size()) return std::nullopt;
  return Checked({*year, *month, *day});
}

std::string IsoDateText(const CivilDate& date) {
  std::string text;
  text.reserve(10);
  AppendDigits(text, date.year, 4);
  text.push_back('-');
  AppendDigits(text, date.month, 2);
  text.push_back('-');
  AppendDigits(text, date.day, 2);
  return text;
}

std::optional<CivilDate> ParseLongDate(std::string_view text) {
  static constexpr std::string_view kYear = "年", kMonth = "月", kDay = "日";
  std::size_t i = 0;
  const auto year = Digits(text, i, 4, 4);
  // i never passes the end, where substr would throw; a text that breaks off early yields a
  // shorter piece and compares unequal.
  if (!year || text.substr(i, kYear.size()) != kYear) return std::nullopt;
  i += kYear.size();
  const auto month = Digits(text, i, 1, 2);
  if (!month || text.substr(i, kMonth.size()) != kMonth) return std::nullopt;
  i += kMonth.size();
  const auto day = Digits(text, i, 1, 2);
  if (!day || text.substr(i) != kDay) return std::nullopt;
  return Checked({*year, *month, *day});
}

std::string LongDateText(const CivilDate& date) {
  std::string text;
  AppendDigits(text, date.year, 4);
  text += "年";
  AppendDigits(text, date.month, 1);
  text += "月";
  AppendDigits(text, date.day, 1);
  text += "日";
  return text;
}

long long DayNumber(const CivilDate& date) {
  // Days from civil (H. Hinnant's algorithm): March-based years put the leap day last.
  const long long y = date.year - (date.month <= 2 ? 1 : 0);
  const long long era = y / 400;  // years from 1000 on are never negative
  const long long yearOfEra = y - era * 400;
  const long long monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  // The fraction gives the days before the month, counted from March: 31 for April (1), 61 for May
  // (2).
  const long long dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 1970-01-01 counts as year 1969 here, era 4 and day 135080 of it: 4 * 146097 + 135080 - 719468
  // = 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace qentro
