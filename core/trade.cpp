#include "core/trade.h"

#include <climits>
#include <memory>
#include <utility>

#include "core/code_ranges.h"
#include "core/numtext.h"
#include "core/sale_record.h"

namespace qentro {

namespace {

bool PriceAccepted(float price) { return static_cast<long double>(price) >= kLowestTradePrice; }

float Single(long double value) { return static_cast<float>(value); }

}  // namespace

std::optional<int> SecurityTypeForCode(std::string_view code) { return CodeRangeType(code); }

int TypeAfterCodeEdit(int selected, std::string_view code) {
  return SecurityTypeForCode(code).value_or(selected);
}

float InitialCurrentPrice(float price, int shares, float cost) {
  const long double p = price;
  const long double gross = static_cast<long double>(shares) * p;
  const long double fee = cost - gross;
  const long double value = p + fee * (2 * p) / gross + 0.01L;
  // Shown and stored with the two decimals the price box would give it.
  return TextToSingle(Fixed2(value));
}

PurchasePlan PlanPurchase(const TStockList& list, const IFeeSchedule& schedule,
                          const PurchaseOrder& order) {
  PurchasePlan plan;
  if (!PriceAccepted(order.price)) {
    plan.status = PurchaseStatus::PriceTooLow;
    return plan;
  }
  const long long shares = static_cast<long long>(order.lots) * 100;
  if (shares < 1) {
    plan.status = PurchaseStatus::QuantityTooLow;
    return plan;
  }
  int found = -1;
  const bool merge = FindHoldingByCode(list, order.code, found);
  // A count past the 32-bit range would wrap round to a wrong (even negative) holding.
  const long long held = merge ? list.Stocks[found]->Quantity : 0;
  if (shares > INT_MAX || held + shares > INT_MAX) {
    plan.status = PurchaseStatus::TooManyShares;
    return plan;
  }
  plan.shares = static_cast<int>(shares);

  // Every type of the list loads all five rates, so no earlier selection reaches the figure.
  FeeRates rates;
  plan.cost = ComputeTradeAmount(rates, schedule, plan.shares, order.type, true, order.price);
  if (plan.cost > list.Available) {
    plan.status = PurchaseStatus::InsufficientFunds;
    return plan;
  }
  plan.availableAfter = Single(static_cast<long double>(list.Available) - plan.cost);

  if (merge) {
    plan.holding = *list.Stocks[found];
    TStock& stock = plan.holding;
    const long double oldValue = static_cast<long double>(stock.Quantity) * stock.BuyPrice;
    const long double newValue = static_cast<long double>(plan.shares) * order.price;
    stock.BuyPrice = Single((oldValue + newValue) / (plan.shares + held));
    stock.Quantity = static_cast<int>(held + plan.shares);
    stock.BuyDate = order.date;
    plan.index = found;
    plan.merged = true;
  } else {
    TStock& stock = plan.holding;
    stock.Name = order.name;
    stock.Code = order.code;
    stock.BuyPrice = order.price;
    stock.Quantity = plan.shares;
    stock.TypeIndex = order.type;
    stock.BuyDate = order.date;
    stock.CurrentPrice = InitialCurrentPrice(order.price, plan.shares, plan.cost);
    plan.index = static_cast<int>(list.Stocks.size());
  }
  return plan;
}

bool ApplyPurchase(TStockList& list, const PurchasePlan& plan) {
  if (plan.status != PurchaseStatus::Booked) return false;
  const auto count = static_cast<int>(list.Stocks.size());
  if (plan.merged ? plan.index < 0 || plan.index >= count : plan.index != count) return false;
  list.Available = plan.availableAfter;
  if (plan.merged) {
    TStock& stock = *list.Stocks[plan.index];
    stock.BuyPrice = plan.holding.BuyPrice;
    stock.Quantity = plan.holding.Quantity;
    stock.BuyDate = plan.holding.BuyDate;
  } else {
    list.Stocks.push_back(std::make_unique<TStock>(plan.holding));
  }
  return true;
}

SalePlan PlanSale(const TStockList& list, int index, const IFeeSchedule& schedule,
                  const SaleOrder& order) {
  SalePlan plan;
  if (index < 0 || static_cast<size_t>(index) >= list.Stocks.size()) {
    plan.status = SaleStatus::NoHolding;
    return plan;
  }
  const TStock& stock = *list.Stocks[index];
  plan.index = index;
  plan.sharesHeld = stock.Quantity;
  if (!PriceAccepted(order.price)) {
    plan.status = SaleStatus::PriceTooLow;
    return plan;
  }
  if (order.quantity < 1) {
    plan.status = SaleStatus::QuantityTooLow;
    return plan;
  }
  if (stock.Quantity < order.quantity) {
    plan.status = SaleStatus::NotEnoughShares;
    return plan;
  }

  // Both amounts use the rates in force now, also for the cost of shares bought long ago.
  FeeRates rates;
  plan.costBasis =
      ComputeTradeAmount(rates, schedule, order.quantity, stock.TypeIndex, true, stock.BuyPrice);
  plan.proceeds =
      ComputeTradeAmount(rates, schedule, order.quantity, stock.TypeIndex, false, order.price);
  plan.record = SaleRecordLine({stock.Name, stock.BuyPrice, order.price, order.quantity,
                                plan.costBasis, plan.proceeds, stock.BuyDate, order.date});
  plan.availableAfter = Single(static_cast<long double>(list.Available) + plan.proceeds);
  plan.price = order.price;
  if (order.quantity == stock.Quantity) {
    plan.holdingRemoved = true;
  } else {
    plan.remainingShares = stock.Quantity - order.quantity;
    plan.priceText = Fixed2(order.price);
  }
  return plan;
}

bool ApplySale(TStockList& list, const SalePlan& plan) {
  if (plan.status != SaleStatus::Sold) return false;
  if (plan.index < 0 || static_cast<size_t>(plan.index) >= list.Stocks.size()) return false;
  auto record = std::make_unique<THistory>();
  record->Line = plan.record;
  list.PendingHistory.push_back(std::move(record));
  list.Available = plan.availableAfter;
  if (plan.holdingRemoved) {
    list.Stocks.erase(list.Stocks.begin() + plan.index);
  } else {
    TStock& stock = *list.Stocks[plan.index];
    stock.Quantity = plan.remainingShares;
    stock.CurrentPrice = plan.price;
  }
  return true;
}

void EditHolding(TStock& holding, const HoldingEdit& edit) {
  holding.Name = edit.name;
  if (edit.date) holding.BuyDate = *edit.date;
}

}  // namespace qentro
