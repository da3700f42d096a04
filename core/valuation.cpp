#include "core/valuation.h"

#include "core/numtext.h"
#include "core/pricing.h"

namespace qentro {

std::vector<long double> HoldingSaleValues(const TStockList& list, FeeRates& rates,
                                           const IFeeSchedule& schedule, FeeRule rule) {
  std::vector<long double> values;
  values.reserve(list.Stocks.size());
  for (const auto& stock : list.Stocks)
    values.push_back(PriceTrade(rule, rates, schedule, stock->Quantity, stock->TypeIndex, false,
                                stock->CurrentPrice)
                         .amount);
  return values;
}

std::optional<SummaryTexts> ComputeSummary(const TStockList& list, FeeRates& rates,
                                           const IFeeSchedule& schedule, FeeRule rule) {
  // Total assets: the cash plus what selling every holding now would bring after fees, stored
  // under the rule after each addition (a single classic, whole fen today).
  const long double available = StoreAmount(rule, list.Available);
  long double total = available;
  for (const long double proceeds : HoldingSaleValues(list, rates, schedule, rule))
    total = AddAmounts(rule, total, proceeds);
  const long double invested = StoreAmount(rule, list.Invested);
  if (!(invested > 0)) return std::nullopt;

  const long double assets = total;
  SummaryTexts texts;
  // The market value is read back from the running total, so it carries its rounding. Today's
  // differences of whole fen are within a few units of the last bit of a fen amount, which the
  // formatter's 18 significant digits take back to the fen.
  texts.marketValue = Format("%.2f元", {assets - available});
  if (assets >= invested) {
    texts.atLoss = false;
    texts.profitLoss = Format("+%.2f元", {assets - invested});
    texts.ratio = Format("+%.2f%%", {(assets - invested) / invested * 100});
  } else {
    texts.atLoss = true;
    texts.profitLoss = Format("-%.2f元", {invested - assets});
    texts.ratio = Format("-%.2f%%", {(invested - assets) / invested * 100});
  }
  return texts;
}

}  // namespace qentro
