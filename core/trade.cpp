#include "core/trade.h"

#include <climits>
#include <memory>
#include <utility>

#include "core/numtext.h"
#include "core/sale_record.h"

namespace qentro {

namespace {

struct CodePrefix {
  std::string_view prefix;
  int type;
};

// Tested in this order; the first match decides.
constexpr CodePrefix kCodePrefixes[] = {
    {"600", 0}, {"0", 1}, {"5005", 2}, {"550", 2}, {"40", 3}, {"45", 3}, {"5000", 4}, {"46", 5},
};

// The code ranges the exchanges opened since, as ranges of the first three digits: tested only
// when none of the prefixes above matches, so that every code those decide keeps its type.
struct CodeRange {
  std::string_view low, high;
  int type;
};

constexpr CodeRange kTodaysCodeRanges[] = {
    {"601", "601", 0}, {"603", "603", 0}, {"605", "605", 0},  // Shanghai main board
    {"688", "689", 0},                                        // STAR Market
    {"300", "302", 1},                                        // ChiNext
    {"510", "519", 2}, {"560", "589", 2},                     // Shanghai exchange-traded funds
    {"159", "159", 3},                                        // Shenzhen exchange-traded funds
    {"110", "111", 6}, {"113", "113", 6}, {"118", "118", 6},  // Shanghai convertible bonds
    {"123", "123", 7}, {"127", "128", 7},                     // Shenzhen convertible bonds
};

bool PriceAccepted(float price) { return static_cast<long double>(price) >= kLowestTradePrice; }

float Single(long double value) { return static_cast<float>(value); }

}  // namespace

std::optional<int> SecurityTypeForCode(std::string_view code) {
  for (const CodePrefix& p : kCodePrefixes) {
    if (code.starts_with(p.prefix)) return p.type;
  }
  if (code.size() >= 3) {
    const std::string_view first3 = code.substr(0, 3);
    for (const CodeRange& r : kTodaysCodeRanges) {
      if (first3 >= r.low && first3 <= r.high) return r.type;
    }
  }
  return std::nullopt;
}

float InitialCurrentPrice(float price, int shares, float cost) {
  const long double p = price;
  const long double gross = static_cast<long double>(shares) * p;
  const long double fee = cost - gross;
  const long double value = p + fee * (2 * p) / gross + 0.01L;
  // Shown and stored with the two decimals the price box would give it.
  return TextToSingle(Fixed2(value));
}

PurchaseResult BuyStock(TStockList& list, FeeRates& rates, const IFeeSchedule& schedule,
                        const PurchaseOrder& order) {
  PurchaseResult result;
  if (!PriceAccepted(order.price)) {
    result.status = PurchaseStatus::PriceTooLow;
    return result;
  }
  const long long shares = static_cast<long long>(order.lots) * 100;
  if (shares < 1) {
    result.status = PurchaseStatus::QuantityTooLow;
    return result;
  }
  int found = -1;
  const bool merge = FindHoldingByCode(list, order.code, found);
  // A count past the 32-bit range would wrap round to a wrong (even negative) holding.
  const long long held = merge ? list.Stocks[found]->Quantity : 0;
  if (shares > INT_MAX || held + shares > INT_MAX) {
    result.status = PurchaseStatus::TooManyShares;
    return result;
  }
  result.shares = static_cast<int>(shares);

  result.cost = ComputeTradeAmount(rates, schedule, result.shares, order.type, true, order.price);
  if (result.cost > list.Available) {
    result.status = PurchaseStatus::InsufficientFunds;
    return result;
  }

  list.Available = Single(static_cast<long double>(list.Available) - result.cost);

  if (merge) {
    TStock& stock = *list.Stocks[found];
    const long double oldValue = static_cast<long double>(stock.Quantity) * stock.BuyPrice;
    const long double newValue = static_cast<long double>(result.shares) * order.price;
    stock.BuyPrice = Single((oldValue + newValue) / (result.shares + held));
    stock.Quantity = static_cast<int>(held + result.shares);
    stock.BuyDate = order.date;
    result.index = found;
    result.merged = true;
  } else {
    auto stock = std::make_unique<TStock>();
    stock->Name = order.name;
    stock->Code = order.code;
    stock->BuyPrice = order.price;
    stock->Quantity = result.shares;
    stock->TypeIndex = order.type;
    stock->BuyDate = order.date;
    stock->CurrentPrice = InitialCurrentPrice(order.price, result.shares, result.cost);
    list.Stocks.push_back(std::move(stock));
    result.index = static_cast<int>(list.Stocks.size()) - 1;
  }
  return result;
}

SaleResult SellStock(TStockList& list, int index, FeeRates& rates, const IFeeSchedule& schedule,
                     const SaleOrder& order) {
  SaleResult result;
  if (index < 0 || static_cast<size_t>(index) >= list.Stocks.size()) {
    result.status = SaleStatus::NoHolding;
    return result;
  }
  TStock& stock = *list.Stocks[index];
  result.sharesHeld = stock.Quantity;
  if (!PriceAccepted(order.price)) {
    result.status = SaleStatus::PriceTooLow;
    return result;
  }
  if (order.quantity < 1) {
    result.status = SaleStatus::QuantityTooLow;
    return result;
  }
  if (stock.Quantity < order.quantity) {
    result.status = SaleStatus::NotEnoughShares;
    return result;
  }

  // Both amounts use the rates in force now, also for the cost of shares bought long ago.
  result.costBasis =
      ComputeTradeAmount(rates, schedule, order.quantity, stock.TypeIndex, true, stock.BuyPrice);
  result.proceeds =
      ComputeTradeAmount(rates, schedule, order.quantity, stock.TypeIndex, false, order.price);

  auto record = std::make_unique<THistory>();
  record->Line = SaleRecordLine({stock.Name, stock.BuyPrice, order.price, order.quantity,
                                 result.costBasis, result.proceeds, stock.BuyDate, order.date});
  list.PendingHistory.push_back(std::move(record));

  list.Available = Single(static_cast<long double>(list.Available) + result.proceeds);

  if (order.quantity == stock.Quantity) {
    list.Stocks.erase(list.Stocks.begin() + index);
    result.holdingRemoved = true;
  } else {
    stock.Quantity -= order.quantity;
    stock.CurrentPrice = order.price;
    result.remainingShares = stock.Quantity;
    result.priceText = Fixed2(order.price);
  }
  return result;
}

void EditHolding(TStock& holding, const std::string& name, const std::optional<std::string>& date) {
  holding.Name = name;
  if (date) holding.BuyDate = *date;
}

}  // namespace qentro
