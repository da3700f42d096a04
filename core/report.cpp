#include "core/report.h"

#include "core/numtext.h"

namespace qentro {

namespace {

// Any index outside 0..8: the rate selection keeps the rates of the purchase just priced.
constexpr int kKeepRates = 100;

}  // namespace

const std::string& ReportHeaderText() {
  static const std::string text =
      "股票名称 买入价格 买入数量     买入金额         市值  当前价  不亏价       盈亏   盈亏比"
      "      买入日期";
  return text;
}

ReportFigures ComputeReportFigures(const TStock& stock, FeeRates& rates,
                                   const IFeeSchedule& schedule) {
  ReportFigures figures;
  figures.cost =
      ComputeTradeAmount(rates, schedule, stock.Quantity, stock.TypeIndex, true, stock.BuyPrice);
  figures.marketValue =
      ComputeTradeAmount(rates, schedule, stock.Quantity, kKeepRates, false, stock.CurrentPrice);
  figures.breakEven = BreakEvenPrice(stock.BuyPrice, stock.Quantity, figures.cost);
  return figures;
}

std::optional<float> BreakEvenPrice(float buyPrice, int quantity, float cost) {
  if (quantity == 0 || buyPrice == 0) return std::nullopt;
  const long double p = buyPrice;
  const long double q = quantity;
  // This order of operations, not the simpler P + 2 x fee / q, decides the result's last bits.
  const long double fee = cost - q * p;
  const long double t = fee * (2 * p) / (q * p);
  return static_cast<float>(t + p + 0.01L);
}

std::string ReportRow(const TStock& stock, FeeRates& rates, const IFeeSchedule& schedule) {
  const ReportFigures f = ComputeReportFigures(stock, rates, schedule);
  std::string row = Format("%8s", {stock.Name});
  row += Format("%8.2f ", {static_cast<long double>(stock.BuyPrice)});
  row += Format("%8d ", {static_cast<long long>(stock.Quantity)});
  row += Format("%12.2f ", {static_cast<long double>(f.cost)});
  row += Format("%12.2f ", {static_cast<long double>(f.marketValue)});
  row += Format("%7.2f ", {static_cast<long double>(stock.CurrentPrice)});
  row += f.breakEven ? Format("%7.2f ", {static_cast<long double>(*f.breakEven)})
                     : Format("%7s ", {"-"});

  const long double profit = static_cast<long double>(f.marketValue) - f.cost;
  const bool ratioShown = f.breakEven.has_value() && f.cost != 0;
  const long double ratio = ratioShown ? profit / f.cost * 100 : 0;
  if (f.marketValue > f.cost) {
    row += Format("%10s ", {Format("+%.2f", {profit})});
    row += Format("%8s", {ratioShown ? Format("+%.2f%%", {ratio}) : std::string("-")});
  } else {
    row += Format("%10.2f ", {profit});
    row += ratioShown ? Format("%7.2f%%", {ratio}) : Format("%8s", {"-"});
  }
  row += "  ";
  row += stock.BuyDate;
  return row;
}

std::vector<std::string> ReportRows(const TStockList& list, FeeRates& rates,
                                    const IFeeSchedule& schedule) {
  std::vector<std::string> rows;
  rows.reserve(list.Stocks.size());
  for (const auto& stock : list.Stocks) rows.push_back(ReportRow(*stock, rates, schedule));
  return rows;
}

}  // namespace qentro
