/*
 * Prices each holding twice, as a purchase at its buy price and as a sale at its current price,
 * and turns the two results into report texts. Data runs from ComputeReportFigures through
 * ReportFieldsOf to ReportRowText; the list functions repeat that path for each holding. The
 * caller's FeeRates object is passed by reference through the whole chain, and under the classic
 * rule the purchase must fill it before the sale reads it.
 */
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
                                   const IFeeSchedule& schedule, FeeRule rule) {
  ReportFigures figures;
  const long double buyPrice = StorePrice(rule, stock.BuyPrice);
  // Has to run before the sale below: in the other order, a classic sale inside a list would be
  // priced with the rates left by the previous holding.
  figures.purchase =
      PriceTrade(rule, rates, schedule, stock.Quantity, stock.TypeIndex, true, buyPrice);
  // Today's rule reads the settings afresh for each trade; only the classic one carries rates.
  const int saleType = rule == FeeRule::Classic ? kKeepRates : stock.TypeIndex;
  figures.sale =
      PriceTrade(rule, rates, schedule, stock.Quantity, saleType, false, stock.CurrentPrice);
  figures.cost = figures.purchase.amount;
  figures.marketValue = figures.sale.amount;
  figures.breakEven = BreakEvenPrice(rule, buyPrice, stock.Quantity, figures.cost);
  return figures;
}

long double Profit(const ReportFigures& figures) { return figures.marketValue - figures.cost; }

std::optional<float> BreakEvenPrice(float buyPrice, int quantity, float cost) {
  // Keeps the divisor q * p below from being zero.
  if (quantity == 0 || buyPrice == 0) return std::nullopt;
  const long double p = buyPrice;
  const long double q = quantity;
  // This order of operations, not the simpler P + 2 x fee / q, decides the result's last bits.
  const long double fee = cost - q * p;
  // Bought 1000 at 10 for 10005: fee is 5, t is 5 * 20 / 10000 = 0.01, and the result is 10 + 0.01
  // + 0.01 = 10.02.
  const long double t = fee * (2 * p) / (q * p);
  return static_cast<float>(t + p + 0.01L);
}

std::optional<long double> BreakEvenPrice(FeeRule rule, long double buyPrice, int quantity,
                                          long double cost) {
  if (rule == FeeRule::Classic) {
    // With three arguments this picks the single-precision overload above, so the classic result
    // is rounded to single once and only then widened again.
    const auto price = BreakEvenPrice(ClassicValue(buyPrice), quantity, ClassicValue(cost));
    if (!price) return std::nullopt;
    return *price;
  }
  if (quantity == 0 || buyPrice == 0) return std::nullopt;
  const long double p = buyPrice;
  const long double q = quantity;
  const long double fee = cost - q * p;
  const long double t = fee * (2 * p) / (q * p);
  return t + p + 0.01L;
}

const std::array<std::string, kReportColumnCount>& ReportColumnNames() {
  static const std::array<std::string, kReportColumnCount> names = {
      "股票名称", "买入价格", "买入数量", "买入金额", "市值",
      "当前价",   "不亏价",   "盈亏",     "盈亏比",   "买入日期"};
  return names;
}

// Position alone ties a value to its title, so this order and that of ReportColumnNames must
// change together.
std::array<std::string, kReportColumnCount> FieldList(const ReportFields& f) {
  return {f.name,         f.buyPrice,  f.quantity, f.cost,  f.marketValue,
          f.currentPrice, f.breakEven, f.profit,   f.ratio, f.buyDate};
}

ReportFields ReportRowFields(const TStock& stock, FeeRates& rates, const IFeeSchedule& schedule,
                             FeeRule rule) {
  return ReportFieldsOf(stock, ComputeReportFigures(stock, rates, schedule, rule), rule);
}

ReportFields ReportFieldsOf(const TStock& stock, const ReportFigures& f, FeeRule rule) {
  // Prices go through PriceText because their decimals depend on rule and type; amounts use Fixed2
  // and have two decimals under both rules.
  const auto price = [&](long double value) { return PriceText(rule, stock.TypeIndex, value); };
  ReportFields fields;
  fields.name = stock.Name;
  fields.buyPrice = price(StorePrice(rule, stock.BuyPrice));
  fields.quantity = IntText(stock.Quantity);
  fields.cost = Fixed2(f.cost);
  fields.marketValue = Fixed2(f.marketValue);
  fields.currentPrice = price(StorePrice(rule, stock.CurrentPrice));
  fields.breakEven = f.breakEven ? price(*f.breakEven) : std::string("-");

  const long double profit = Profit(f);
  // The first test gives the ratio a "-" whenever the break-even price has one; the second guards
  // the division on the next line.
  const bool ratioShown = f.breakEven.has_value() && f.cost != 0;
  const long double ratio = ratioShown ? profit / f.cost * 100 : 0;
  // The sign test compares the two amounts as stored (classic: singles), so a profit too small to
  // show keeps its "+".
  const bool plus = f.marketValue > f.cost;
  // Only the plus sign is added here, as "%.2f" writes a minus by itself. A cost of 10005 and a
  // market value of 10984 give "+979.00" and "+9.79%".
  fields.profit = Format(plus ? "+%.2f" : "%.2f", {profit});
  fields.ratio = ratioShown ? Format(plus ? "+%.2f%%" : "%.2f%%", {ratio}) : std::string("-");
  fields.buyDate = stock.BuyDate;
  return fields;
}

std::string ReportRowText(const ReportFields& f) {
  // Every number reaches its column as text, so a column's width is the same whether its value
  // carries a sign, a percent sign or stands for a missing figure.
  std::string row = Format("%8s", {f.name});
  // The widths are minimums, so with no oversized field the date starts after 89 bytes.
  // ReportRowLength adds up the same widths on its own and has to follow a change made here.
  row += Format("%8s %8s %12s %12s %7s %7s %10s %8s",
                {f.buyPrice, f.quantity, f.cost, f.marketValue, f.currentPrice, f.breakEven,
                 f.profit, f.ratio});
  row += "  ";
  row += f.buyDate;
  return row;
}

std::string ReportRow(const TStock& stock, FeeRates& rates, const IFeeSchedule& schedule,
                      FeeRule rule) {
  return ReportRowText(ReportRowFields(stock, rates, schedule, rule));
}

std::vector<std::string> ReportRows(const TStockList& list, FeeRates& rates,
                                    const IFeeSchedule& schedule, FeeRule rule) {
  std::vector<std::string> rows;
  rows.reserve(list.Stocks.size());
  // Rows are priced one after another on the same rates object. An empty list leaves it untouched,
  // and list entries must not be null.
  for (const auto& stock : list.Stocks) rows.push_back(ReportRow(*stock, rates, schedule, rule));
  return rows;
}

std::vector<ReportFields> ReportRowFieldsOf(const TStockList& list, FeeRates& rates,
                                            const IFeeSchedule& schedule, FeeRule rule) {
  std::vector<ReportFields> rows;
  rows.reserve(list.Stocks.size());
  for (const auto& stock : list.Stocks)
    rows.push_back(ReportRowFields(*stock, rates, schedule, rule));
  return rows;
}

}  // namespace qentro
