#pragma once
// The holdings table (持仓表): every holding with its cost price, value, profit and share of the
// total assets, a totals row and the cash, from the same figures as the profit-and-loss report.

#include <optional>
#include <string>
#include <vector>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "core/report.h"

namespace qentro {

// One row's figures in yuan, for sorting and colouring, and its texts (code page 936).
struct HoldingsTableRow {
  int index = -1;  // the holding's index in Stocks
  std::string code;
  int quantity = 0;
  long double currentPrice = 0;          // as the rule stores it
  ReportFields fields;                   // the report's fields of the holding
  ReportFigures figures;                 // the report's figures of the holding
  long double profit = 0;                // Profit(figures)
  std::optional<long double> costPrice;  // figures.cost / Quantity; none for 0 shares
  std::string costPriceText;  // "%.2f" ("%.3f" for funds and bonds under today's rule), or "-"
  std::string shareText;      // the market value's share of the total assets, "%.2f%%", or "-"
};

struct HoldingsTable {
  std::vector<HoldingsTableRow> rows;  // in list order
  long double totalCost = 0;
  long double totalMarketValue = 0;
  long double totalProfit = 0;
  long double cash = 0;         // Available
  long double totalAssets = 0;  // cash + totalMarketValue
  // The totals row: the market value, the profit and ratio (signed as the report signs a row's),
  // the share of the total assets; and the cash with its share.
  std::string totalMarketValueText;
  std::string totalProfitText;
  std::string totalRatioText;
  std::string totalShareText;
  std::string cashText;
  std::string cashShareText;
};

// The table of list under rule: each holding's figures as the report computes them (rates carried
// from row to row as the report's pass carries them), in list order. Throws ConversionError when a
// fee setting is no number.
HoldingsTable ComputeHoldingsTable(const TStockList& list, const IFeeSchedule& schedule,
                                   FeeRule rule = FeeRule::Classic);

}  // namespace qentro
