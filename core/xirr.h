#pragma once
// The money-weighted annual return (XIRR) of a portfolio from the money put in and taken out on
// their days and what the portfolio is worth at the end.

#include <optional>
#include <span>
#include <vector>

#include "core/calendar.h"
#include "core/fen.h"
#include "core/journal.h"

namespace qentro {

// Money put into the portfolio (positive) or taken out of it (negative) on a day.
struct CashFlow {
  CivilDate date;
  long long amount = 0;
  bool operator==(const CashFlow&) const = default;
};

struct MoneyWeightedReturn {
  // The annual rate r, 0.1 for 10 %: the flows, each grown by (1 + r) to the power of the days
  // from its date to the end over 365, add up to the final value. Nothing when no rate does that.
  std::optional<long double> rate;
  long long days = 0;  // from the first flow to the end; 0 without flows
};

// The rate for flows and finalValue, the portfolio's worth on end (taken out then), in extended
// precision. Solved for the growth of one day by Newton's method from 10 % a year, and where that
// does not settle, by bisection between the nearest growths at which the sum changes sign; of
// several rates, the one Newton's method or the bracket nearest 0 % finds. A total loss (a final
// value of 0, nothing put in on the end day, and no rate above -100 %) is -100 %. Nothing without
// flows, without a day between the first flow and the end, or when every amount (the final value
// taken out included) goes the same way.
MoneyWeightedReturn Xirr(std::span<const CashFlow> flows, const CivilDate& end,
                         long long finalValue);

// The journal's flows: 存入 in and 取出 out (the cash they moved), and every 期初 and
// 期初（外部修改） line in at what it brought: its cash moved and the value of its holding.
// Everything else (the trades, dividends, corrections) is the portfolio's own doing.
std::vector<CashFlow> JournalCashFlows(std::span<const JournalEntry> entries);

}  // namespace qentro
