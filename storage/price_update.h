#pragma once
// A list of prices (storage/price_table.h) set as the current prices of the portfolio's holdings:
// which holdings it gives a price, which of its codes no holding has, and the rows that did not
// read. Text is code page 936.

#include <cstdint>
#include <string>
#include <vector>

#include "core/money.h"
#include "core/portfolio.h"
#include "storage/price_table.h"

namespace qentro {

struct PriceChange {
  int index = -1;  // the holding in Stocks
  long double oldPrice = 0;
  long double newPrice = 0;  // yuan per share, as the rule stores a price
};

struct PriceUpdate {
  std::vector<PriceChange> changes;    // in the order of the holdings
  std::vector<std::string> unmatched;  // codes of the list that no holding has, each once
  std::vector<PriceProblem> problems;  // rows that did not read
};

// Every holding whose code the list quotes gets the price of the last row that quotes it.
PriceUpdate MatchPrices(const TStockList& list, const PriceTable& table, FeeRule rule);

// Sets the current prices of changes; a change that names no holding is passed over.
void ApplyPrices(TStockList& list, const std::vector<PriceChange>& changes);

}  // namespace qentro
