/*
 * Works in two steps: MatchPrices only compares the list with the table and returns what would
 * change, and ApplyPrices writes it. Changes name holdings by position, so the list must keep its
 * order between the two calls.
 */
#include "storage/price_update.h"

#include <unordered_map>
#include <unordered_set>

#include "storage/statement_file.h"

namespace qentro {

PriceUpdate MatchPrices(const TStockList& list, const PriceTable& table, FeeRule rule) {
  PriceUpdate update;
  update.problems = table.problems;
  // The last row of a code wins, as a list copied twice over ends with the later prices.
  std::unordered_map<std::string, std::int64_t> prices;
  for (const PriceQuote& quote : table.quotes) prices[quote.code] = quote.price;
  std::unordered_set<std::string> held;
  for (std::size_t i = 0; i < list.Stocks.size(); ++i) {
    const TStock& stock = *list.Stocks[i];
    // Recorded before the lookup, so that holdings without a quote count as held too.
    held.insert(stock.Code);
    const auto found = prices.find(stock.Code);
    if (found == prices.end()) continue;
    // Dividing as long double keeps the fraction of a yuan for the rule to store.
    const long double price =
        StorePrice(rule, static_cast<long double>(found->second) / kPriceUnitsPerYuan);
    update.changes.push_back({static_cast<int>(i), stock.CurrentPrice, price});
  }
  std::unordered_set<std::string> listed;
  // Needs every holding's code collected first; the insert succeeds once per code, which drops
  // repeats and keeps the table's order.
  for (const PriceQuote& quote : table.quotes)
    if (!held.count(quote.code) && listed.insert(quote.code).second)
      update.unmatched.push_back(quote.code);
  return update;
}

void ApplyPrices(TStockList& list, const std::vector<PriceChange>& changes) {
  for (const PriceChange& change : changes)
    if (change.index >= 0 && static_cast<std::size_t>(change.index) < list.Stocks.size())
      list.Stocks[static_cast<std::size_t>(change.index)]->CurrentPrice = change.newPrice;
}

}  // namespace qentro
