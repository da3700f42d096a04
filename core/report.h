#pragma once
// The profit-and-loss report: one fixed-column line per holding, widths in bytes of code page 936.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "core/pricing.h"

namespace qentro {

// The header line shown above the rows (code page 936).
const std::string& ReportHeaderText();

// The figures of one holding, in yuan: classic each rounded to single precision as the report
// keeps it; today's the amounts exact in fen and the break-even price in extended precision.
struct ReportFigures {
  long double cost = 0;         // purchase of Quantity at BuyPrice, fees included
  long double marketValue = 0;  // sale of Quantity at CurrentPrice, net of fees, at the same rates
  std::optional<long double> breakEven;  // none when Quantity or BuyPrice is 0
  TradeBreakdown purchase;               // what cost is made of
  TradeBreakdown sale;                   // what marketValue is made of
};

// Classic: computes the cost with the holding's own type, then the market value with the rates
// that purchase left in rates (an out-of-range type keeps them); leaves rates at the holding's
// type. Today's: both with the holding's own type, exact in fen. Throws ConversionError when a fee
// setting is no number.
ReportFigures ComputeReportFigures(const TStock& stock, FeeRates& rates,
                                   const IFeeSchedule& schedule, FeeRule rule = FeeRule::Classic);

// Profit or loss of the holding as the report shows it: market value minus cost, in extended
// precision, not rounded to single.
long double Profit(const ReportFigures& figures);

// Selling price per share at which the holding breaks even: the buy price plus twice the buying
// fees per share plus 0.01 yuan, evaluated in extended precision and rounded to single. None when
// quantity or buyPrice is 0, where it has no meaning.
std::optional<float> BreakEvenPrice(float buyPrice, int quantity, float cost);
// The same under rule: classic the above of the singles; today's the same formula in extended
// precision, not rounded.
std::optional<long double> BreakEvenPrice(FeeRule rule, long double buyPrice, int quantity,
                                          long double cost);

// The texts of one report row before they are placed in their columns (code page 936). Numbers
// have two decimals ("%.2f" rounding; the prices of funds and bonds three under today's rule,
// PriceText) and no padding; profit and ratio carry a plus sign only when
// the market value exceeds the cost as single values, and the ratio ends in "%". A holding with
// Quantity or BuyPrice 0 has "-" for the break-even price and the ratio.
struct ReportFields {
  std::string name;
  std::string buyPrice;
  std::string quantity;
  std::string cost;
  std::string marketValue;
  std::string currentPrice;
  std::string breakEven;
  std::string profit;
  std::string ratio;
  std::string buyDate;
};
inline constexpr int kReportColumnCount = 10;

// The column names, in field order, as the header line names them (code page 936).
const std::array<std::string, kReportColumnCount>& ReportColumnNames();

// The fields in column order.
std::array<std::string, kReportColumnCount> FieldList(const ReportFields& fields);

ReportFields ReportRowFields(const TStock& stock, FeeRates& rates, const IFeeSchedule& schedule,
                             FeeRule rule = FeeRule::Classic);
// The fields of stock from its figures, as ReportRowFields makes them.
ReportFields ReportFieldsOf(const TStock& stock, const ReportFigures& figures,
                            FeeRule rule = FeeRule::Classic);

// The fields placed in the report's fixed columns, right-aligned: a field wider than its column
// pushes the rest of the row to the right.
std::string ReportRowText(const ReportFields& fields);

// One report row for the holding (code page 936, no line end): ReportRowText of its fields.
std::string ReportRow(const TStock& stock, FeeRates& rates, const IFeeSchedule& schedule,
                      FeeRule rule = FeeRule::Classic);

// The fields of every holding, in list order. Leaves rates at the last holding's type.
std::vector<ReportFields> ReportRowFieldsOf(const TStockList& list, FeeRates& rates,
                                            const IFeeSchedule& schedule,
                                            FeeRule rule = FeeRule::Classic);

// The rows of every holding, in list order. Leaves rates at the last holding's type.
std::vector<std::string> ReportRows(const TStockList& list, FeeRates& rates,
                                    const IFeeSchedule& schedule, FeeRule rule = FeeRule::Classic);

}  // namespace qentro
