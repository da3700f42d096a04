/*
 * Folds the journal and the sale log into one row of figures per calendar year. Both passes share
 * a map keyed by year, whose rows come into being on first use, so a year known from only one
 * source still gets its row. The journal goes first and fixes the span of years it covers; the
 * sale log then adds profit and sale counts. The last loop copies the map out, and its key order
 * puts the years in ascending order.
 */
#include "core/yearly_statistics.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/sale_record.h"

namespace qentro {

namespace {

// On overflow the builtin has already stored the wrapped result in sum, so the limit is picked by
// the sign of amount.
void Add(long long& sum, long long amount) {
  if (__builtin_add_overflow(sum, amount, &sum)) {
    sum =
        amount > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  }
}

// Turns money that left, booked as a negative amount, into a positive total: 0 less -5000 is 5000.
// The limits are therefore swapped against Add.
void Subtract(long long& sum, long long amount) {
  if (__builtin_sub_overflow(sum, amount, &sum)) {
    sum =
        amount < 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  }
}

void Add(long long& sum, const std::optional<long long>& amount) {
  if (amount) Add(sum, *amount);
}

// The profit field of a record ("+915.00", "-158.00", "0.00") in fen.
std::optional<long long> ProfitInFen(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return ParseFenText(text);
}

}  // namespace

YearlyStatistics ComputeYearlyStatistics(std::span<const JournalEntry> journal,
                                         std::string_view saleLog) {
  YearlyStatistics statistics;
  std::map<int, YearFigures> years;
  auto year = [&](int y) -> YearFigures& {
    YearFigures& figures = years[y];
    figures.year = y;
    return figures;
  };

  std::optional<CivilDate> last;
  for (const JournalEntry& e : journal) {
    // Entries need not be in date order, so the earliest and the latest are both searched for.
    if (!statistics.journalBegan || e.date < *statistics.journalBegan)
      statistics.journalBegan = e.date;
    if (!last || e.date > *last) last = e.date;
    YearFigures& y = year(e.date.year);
    if (e.kind != JournalKind::Opening && e.kind != JournalKind::OpeningExternal) {
      Add(y.commission, e.commission);
      Add(y.stampDuty, e.stampDuty);
      Add(y.transferFee, e.transferFee);
      Add(y.otherFee, e.otherFee);
    }
    switch (e.kind) {
      case JournalKind::CashDividend:
        Add(y.dividends, e.cashMoved);
        break;
      case JournalKind::DividendTax:
        Subtract(y.dividendTax, e.cashMoved);
        break;
      case JournalKind::Deposit:
        Add(y.deposits, e.cashMoved);
        break;
      case JournalKind::Withdrawal:
        Subtract(y.withdrawals, e.cashMoved);
        break;
      default:
        break;
    }
  }
  if (statistics.journalBegan) {
    // Entries in 2021 and 2024 alone also give rows of zeros for 2022 and 2023.
    for (int y = statistics.journalBegan->year; y <= last->year; ++y) year(y);
  }

  std::size_t start = 0;
  while (start < saleLog.size()) {
    std::size_t end = saleLog.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = saleLog.size();
    const std::string_view line = saleLog.substr(start, end - start);
    start = end;
    // CR LF is taken as one line end.
    if (start < saleLog.size() && saleLog[start] == '\r') ++start;
    if (start < saleLog.size() && saleLog[start] == '\n') ++start;
    if (line.empty()) continue;
    const auto fields = ParseSaleRecordLine(line);
    const auto profit = fields ? ProfitInFen((*fields)[4]) : std::nullopt;
    const auto date = fields ? ParseLongDate((*fields)[7]) : std::nullopt;
    // Tested before year() is called, so an unread line creates no row.
    if (!profit || !date) {
      ++statistics.unreadSaleLines;
      continue;
    }
    YearFigures& y = year(date->year);
    Add(y.realisedProfit, *profit);
    ++y.sales;
  }

  statistics.years.reserve(years.size());
  for (auto& [y, figures] : years) {
    figures.fromJournal = statistics.journalBegan && y >= statistics.journalBegan->year;
    statistics.years.push_back(figures);
  }
  return statistics;
}

}  // namespace qentro
