#include "core/xirr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace qentro {

namespace {

// One amount and the days it grows until the end. The rate is solved for the growth of a day,
// which stays near 1 however short the span: a year's growth over a span of days can be any
// size.
struct Term {
  long double amount;
  long double days;
};

struct Sum {
  long double value = 0;      // sum of amount x growth^years
  long double slope = 0;      // its derivative by growth
  long double magnitude = 0;  // sum of |amount| x growth^years: the scale of the terms
};

Sum SumAt(const std::vector<Term>& terms, long double growth) {
  Sum sum;
  for (const Term& t : terms) {
    const long double grown = t.days == 0 ? 1.0L : std::pow(growth, t.days);
    sum.value += t.amount * grown;
    sum.magnitude += std::fabs(t.amount) * grown;
    if (t.days != 0) sum.slope += t.amount * t.days * grown / growth;
  }
  return sum;
}

// The terms cancel to within rounding of their own size.
bool Settled(const Sum& sum) { return std::fabs(sum.value) <= 1e-13L * sum.magnitude; }

std::optional<long double> Newton(const std::vector<Term>& terms) {
  long double growth = std::pow(1.1L, 1.0L / 365);  // 10 % a year
  for (int i = 0; i < 100; ++i) {
    const Sum sum = SumAt(terms, growth);
    if (!std::isfinite(sum.value) || !std::isfinite(sum.slope)) return std::nullopt;
    if (Settled(sum)) return growth;
    if (sum.slope == 0) return std::nullopt;
    long double next = growth - sum.value / sum.slope;
    // Growth stays above 0: a step past it goes half way there instead.
    if (!(next > 0)) next = growth / 2;
    if (next < 1e-12L || next > 1e12L) return std::nullopt;
    growth = next;
  }
  return std::nullopt;
}

std::optional<long double> Bisection(const std::vector<Term>& terms) {
  // A day's growth from 2^-40 to 2^40, in steps of a factor of two; of the steps where the sum
  // changes sign, the one nearest growth 1.
  std::optional<int> best;
  long double previous = SumAt(terms, std::ldexp(1.0L, -40)).value;
  for (int k = -39; k <= 40; ++k) {
    const long double value = SumAt(terms, std::ldexp(1.0L, k)).value;
    if (value == 0) return std::ldexp(1.0L, k);
    if (std::isfinite(value) && std::isfinite(previous) && (previous < 0) != (value < 0)) {
      // The step from 2^(k-1) to 2^k; those around growth 1 are k = 0 and k = 1.
      if (!best || std::abs(2 * k - 1) < std::abs(2 * *best - 1)) best = k;
    }
    previous = value;
  }
  if (!best) return std::nullopt;
  long double low = std::ldexp(1.0L, *best - 1), high = std::ldexp(1.0L, *best);
  const bool risingAtLow = SumAt(terms, low).value < 0;
  for (int i = 0; i < 200 && high - low > 1e-18L * high; ++i) {
    const long double middle = (low + high) / 2;
    if ((SumAt(terms, middle).value < 0) == risingAtLow) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return (low + high) / 2;
}

}  // namespace

MoneyWeightedReturn Xirr(std::span<const CashFlow> flows, const CivilDate& end,
                         long long finalValue) {
  MoneyWeightedReturn result;
  if (flows.empty()) return result;
  const long long endDay = DayNumber(end);
  // Amounts of one day added up, exactly, before they meet any rounding.
  std::map<long long, long double> byDays;
  long long earliest = endDay;
  for (const CashFlow& flow : flows) {
    const long long day = DayNumber(flow.date);
    earliest = std::min(earliest, day);
    byDays[endDay - day] += static_cast<long double>(flow.amount);
  }
  byDays[0] -= static_cast<long double>(finalValue);
  result.days = endDay - earliest;
  if (result.days <= 0) return result;

  std::vector<Term> terms;
  bool anyIn = false, anyOut = false, anyLater = false;
  for (const auto& [days, amount] : byDays) {
    if (amount == 0) continue;
    terms.push_back({amount, static_cast<long double>(days)});
    anyIn |= amount > 0;
    anyOut |= amount < 0;
    anyLater |= days < 0;
  }
  if (anyIn && anyOut) {
    std::optional<long double> growth = Newton(terms);
    if (!growth) growth = Bisection(terms);
    if (growth) {
      const long double rate = std::pow(*growth, 365.0L) - 1;
      if (std::isfinite(rate)) result.rate = rate;
      return result;
    }
  }
  // Nothing left at the end of what went in, and nothing that a rate above -100 % balances: a
  // total loss. (An amount dated after the end would need growth 0 to the power of a negative.)
  const auto atEnd = byDays.find(0);
  if (finalValue == 0 && anyIn && !anyOut && !anyLater &&
      (atEnd == byDays.end() || atEnd->second == 0)) {
    result.rate = -1.0L;
  }
  return result;
}

std::vector<CashFlow> JournalCashFlows(std::span<const JournalEntry> entries) {
  std::vector<CashFlow> flows;
  for (const JournalEntry& e : entries) {
    switch (e.kind) {
      case JournalKind::Deposit:
      case JournalKind::Withdrawal:
        flows.push_back({e.date, e.cashMoved});
        break;
      case JournalKind::Opening:
      case JournalKind::OpeningExternal: {
        long long amount;
        if (__builtin_add_overflow(e.cashMoved, e.value.value_or(0), &amount)) {
          amount = e.cashMoved > 0 ? std::numeric_limits<long long>::max()
                                   : std::numeric_limits<long long>::min();
        }
        flows.push_back({e.date, amount});
        break;
      }
      default:
        break;
    }
  }
  return flows;
}

}  // namespace qentro
