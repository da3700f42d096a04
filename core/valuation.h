#pragma once
// Valuation of the open portfolio: market value, profit or loss and ratio as panel texts.

#include <optional>
#include <string>
#include <vector>

#include "core/fees.h"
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
// yuan in single precision, in list order: the amounts the valuation adds to the cash. Leaves
// rates at the last holding's type.
std::vector<float> HoldingSaleValues(const TStockList& list, FeeRates& rates,
                                     const IFeeSchedule& schedule);

// Values every holding at its current price with the sale fees. Returns nothing when Invested is
// not above 0: the panels keep what they show. Leaves rates at the last holding's type.
std::optional<SummaryTexts> ComputeSummary(const TStockList& list, FeeRates& rates,
                                           const IFeeSchedule& schedule);

}  // namespace qentro
