#pragma once
// Valuation of the open portfolio: market value, profit or loss and ratio as panel texts.

#include <optional>
#include <string>
#include <vector>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"

namespace qentro {

// The three result panel texts (code page 936) and their colour.
struct SummaryTexts {
  bool atLoss = false;      // green when true, red otherwise
  std::string marketValue;  // "%.2f元"
  std::string profitLoss;   // "+%.2f元" / "-%.2f元"
  std::string ratio;        // "+%.2f%%" / "-%.2f%%"
};

// What selling each holding now would bring, net of the sale fees under its own type's rates, in
// yuan, in list order: the amounts the valuation adds to the cash (PriceTrade under rule: single
// precision classic, exact in fen today). Leaves rates at the last holding's type (classic).
std::vector<long double> HoldingSaleValues(const TStockList& list, FeeRates& rates,
                                           const IFeeSchedule& schedule,
                                           FeeRule rule = FeeRule::Classic);

// Values every holding at its current price with the sale fees. Classic: the total rounded to
// single after each addition; today's: exact in fen. Returns nothing when Invested is not above
// 0: the panels keep what they show. Leaves rates at the last holding's type (classic).
std::optional<SummaryTexts> ComputeSummary(const TStockList& list, FeeRates& rates,
                                           const IFeeSchedule& schedule,
                                           FeeRule rule = FeeRule::Classic);

}  // namespace qentro
