#include "core/valuation.h"

#include "core/numtext.h"

namespace qentro {

std::vector<float> HoldingSaleValues(const TStockList& list, FeeRates& rates,
                                     const IFeeSchedule& schedule) {
  std::vector<float> values;
  values.reserve(list.Stocks.size());
  for (const auto& stock : list.Stocks)
    values.push_back(ComputeTradeAmount(rates, schedule, stock->Quantity, stock->TypeIndex, false,
                                        stock->CurrentPrice));
  return values;
}

std::optional<SummaryTexts> ComputeSummary(const TStockList& list, FeeRates& rates,
                                           const IFeeSchedule& schedule) {
  // Total assets: the cash plus what selling every holding now would bring after fees, rounded
  // to single after each addition.
  float total = list.Available;
  for (const float proceeds : HoldingSaleValues(list, rates, schedule))
    total = static_cast<float>(static_cast<long double>(total) + proceeds);
  if (!(list.Invested > 0)) return std::nullopt;

  const long double invested = list.Invested;
  const long double assets = total;
  SummaryTexts texts;
  // The market value is read back from the running total, so it carries its rounding.
  texts.marketValue = Format("%.2f元", {assets - list.Available});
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
