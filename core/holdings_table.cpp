/*
 * Turns a holdings list into rows of figures and texts, with totals and cash. A first pass fills
 * the rows through the report's functions and sums cost, market value and profit from the figures,
 * not from the rounded texts. Cash then completes the total assets, which the second pass needs to
 * write the rows' shares.
 */
#include "core/holdings_table.h"

#include "core/numtext.h"

namespace qentro {

namespace {

std::string ShareText(long double part, long double whole) {
  // Written as a negated comparison so that a whole that is no number also gives the dash, as zero
  // and negative ones do.
  if (!(whole > 0)) return std::string(1, '-');
  return Format("%.2f%%", {part / whole * 100});
}

}  // namespace

HoldingsTable ComputeHoldingsTable(const TStockList& list, const IFeeSchedule& schedule,
                                   FeeRule rule) {
  HoldingsTable table;
  table.rows.reserve(list.Stocks.size());
  // Declared outside the loop because the rates carry over from row to row; a fresh object per row
  // would lose them.
  FeeRates rates;
  for (std::size_t i = 0; i < list.Stocks.size(); ++i) {
    const TStock& stock = *list.Stocks[i];
    HoldingsTableRow row;
    row.index = static_cast<int>(i);
    row.code = stock.Code;
    row.quantity = stock.Quantity;
    row.currentPrice = StorePrice(rule, stock.CurrentPrice);
    row.figures = ComputeReportFigures(stock, rates, schedule, rule);
    row.fields = ReportFieldsOf(stock, row.figures, rule);
    row.profit = Profit(row.figures);
    if (stock.Quantity != 0) {
      row.costPrice = row.figures.cost / stock.Quantity;
      row.costPriceText = PriceText(rule, stock.TypeIndex, *row.costPrice);
    } else {
      row.costPriceText.assign(1, '-');
    }
    table.totalCost += row.figures.cost;
    table.totalMarketValue += row.figures.marketValue;
    table.totalProfit += row.profit;
    table.rows.push_back(std::move(row));
  }
  table.cash = StoreAmount(rule, list.Available);
  table.totalAssets = table.cash + table.totalMarketValue;
  for (HoldingsTableRow& row : table.rows)
    row.shareText = ShareText(row.figures.marketValue, table.totalAssets);

  // The plus sign hangs on this comparison, not on the profit's own sign; a negative profit brings
  // its minus from the format.
  const bool plus = table.totalMarketValue > table.totalCost;
  table.totalMarketValueText = Fixed2(table.totalMarketValue);
  table.totalProfitText = Format(plus ? "+%.2f" : "%.2f", {table.totalProfit});
  table.totalRatioText = table.totalCost != 0 ? Format(plus ? "+%.2f%%" : "%.2f%%",
                                                       {table.totalProfit / table.totalCost * 100})
                                              : std::string("-");
  table.totalShareText = ShareText(table.totalMarketValue, table.totalAssets);
  table.cashText = Fixed2(table.cash);
  table.cashShareText = ShareText(table.cash, table.totalAssets);
  return table;
}

}  // namespace qentro
