#pragma once
// What each calendar year brought, from the journal and the sale log: realised profit, fees by
// kind, dividends, deposits and withdrawals.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/fen.h"
#include "core/journal.h"

namespace qentro {

// The figures of one year, in fen; what went out is counted as a positive sum.
struct YearFigures {
  int year = 0;
  // Whether the journal covers the year (from the year of its first entry on). A year before it
  // has only the sale log's figures, realisedProfit and sales; the others stay 0.
  bool fromJournal = false;
  long long realisedProfit = 0;  // the sale records' profit, by sale date
  int sales = 0;                 // sale records of the year
  long long commission = 0;
  long long stampDuty = 0;
  long long transferFee = 0;
  long long otherFee = 0;
  long long dividends = 0;    // 红利 lines (a 除权 booking's cash dividend is one of them)
  long long dividendTax = 0;  // 红利税 lines
  long long deposits = 0;     // 存入
  long long withdrawals = 0;  // 取出
  bool operator==(const YearFigures&) const = default;
};

struct YearlyStatistics {
  // Every year with a sale or an entry, and every year between the journal's first and last
  // entries; in order.
  std::vector<YearFigures> years;
  std::optional<CivilDate> journalBegan;  // the date of the journal's earliest entry
  int unreadSaleLines = 0;  // lines of the sale log whose profit or sale date does not read
};

// The figures from the journal's entries and the sale log: the history file's bytes followed by
// the pending sale records, each line ended by CR LF (LF or CR alone also end a line; empty lines
// are passed over). Fees count from every entry but the 期初 lines; a sale record counts in the
// year of its sale date (long date format). Sums that would pass the int64 range stop at it.
YearlyStatistics ComputeYearlyStatistics(std::span<const JournalEntry> journal,
                                         std::string_view saleLog);

}  // namespace qentro
