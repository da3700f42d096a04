/*
 * Books purchases and sales in two steps. PlanPurchase and PlanSale read the list without changing
 * it, check the order and return either a refusal status or the finished outcome; ApplyPurchase
 * and ApplySale then copy that outcome into the list. A plan holds final values such as the new
 * balance and share count, not differences, so it has to be applied to the list in the state it
 * was planned from. The rule argument decides throughout how prices and amounts are rounded and
 * which quantity checks apply.
 */
#include "core/trade.h"

#include <climits>
#include <memory>
#include <utility>

#include "core/code_ranges.h"
#include "core/numtext.h"
#include "core/sale_record.h"

namespace qentro {

namespace {

// A price that is not a number fails this comparison and is refused too.
bool PriceAccepted(long double price) { return price >= kLowestTradePrice; }

}  // namespace

std::optional<int> SecurityTypeForCode(std::string_view code) { return CodeRangeType(code); }

CodeBoard TodaysBoardOfCode(std::string_view code) { return CodeRangeBoard(code); }

// Only types 0 and 1 look at the code; for the others the type number decides, and an unlisted
// type falls back to round lots.
LotRule LotRuleFor(std::string_view code, int type) {
  switch (type) {
    case 0:
    case 1:
      return TodaysBoardOfCode(code) == CodeBoard::StarMarket ? LotRule::StarMarket
                                                              : LotRule::RoundLots;
    case 6:
    case 7:
      return LotRule::BondLots;
    case 8:
      return LotRule::AnyCount;
    default:
      return LotRule::RoundLots;
  }
}

bool LotRuleAllows(LotRule rule, long long shares) {
  // Needed before the remainder tests, which 0 and -100 would pass. As an example of the rules,
  // 250 shares fail RoundLots but pass StarMarket and BondLots.
  if (shares < 1) return false;
  switch (rule) {
    case LotRule::RoundLots:
      return shares % 100 == 0;
    case LotRule::StarMarket:
      return shares >= 200;
    case LotRule::BondLots:
      return shares % 10 == 0;
    case LotRule::AnyCount:
      return true;
  }
  return false;
}

const std::string& LotRuleMessage(LotRule rule) {
  static const std::string roundLots =
      "沪深主板、创业板股票和场内基金的买入数量必须是100的整数倍！";
  static const std::string starMarket = "科创板股票的买入数量不能少于200股！";
  static const std::string bondLots = "可转债的买入数量必须是10张的整数倍！";
  static const std::string anyCount = "买入数量必须是正整数！";
  switch (rule) {
    case LotRule::RoundLots:
      return roundLots;
    case LotRule::StarMarket:
      return starMarket;
    case LotRule::BondLots:
      return bondLots;
    case LotRule::AnyCount:
      break;
  }
  return anyCount;
}

// A code that is not recognised leaves the user's selection as it was.
int TypeAfterCodeEdit(int selected, std::string_view code) {
  return SecurityTypeForCode(code).value_or(selected);
}

// Divides by shares times price, so neither may be zero; PlanPurchase refuses too low a price or
// count before it gets here. For 1000 shares at 10 costing 10005, the fee is 5 and the value 10 +
// 5 * 20 / 10000 + 0.01 = 10.02.
float InitialCurrentPrice(float price, int shares, float cost) {
  const long double p = price;
  const long double gross = static_cast<long double>(shares) * p;
  const long double fee = cost - gross;
  const long double value = p + fee * (2 * p) / gross + 0.01L;
  // Shown and stored with the two decimals the price box would give it.
  return TextToSingle(Fixed2(value));
}

long double InitialCurrentPrice(FeeRule rule, long double price, int shares, long double cost) {
  // Today's rule shows the market, not a break-even price: the latest trade is the price known.
  if (rule == FeeRule::Today) return price;
  return InitialCurrentPrice(ClassicValue(price), shares, ClassicValue(cost));
}

PurchasePlan PlanPurchase(const TStockList& list, const IFeeSchedule& schedule,
                          const PurchaseOrder& order, FeeRule rule) {
  PurchasePlan plan;
  // Converted first, so that the checks, the fees and the stored holding all work from the same
  // value.
  const long double price = StorePrice(rule, order.price);
  if (!PriceAccepted(price)) {
    plan.status = PurchaseStatus::PriceTooLow;
    return plan;
  }
  // Widened before multiplying: 30,000,000 lots become 3,000,000,000 shares, which the range check
  // below can then refuse.
  const long long shares =
      rule == FeeRule::Classic ? static_cast<long long>(order.lots) * 100 : order.shares;
  if (shares < 1) {
    plan.status = PurchaseStatus::QuantityTooLow;
    return plan;
  }
  // The classic count is a multiple of 100 by construction, so only today's rule needs this check.
  if (rule == FeeRule::Today) {
    plan.lotRule = LotRuleFor(order.code, order.type);
    if (!LotRuleAllows(plan.lotRule, shares)) {
      plan.status = PurchaseStatus::QuantityRefused;
      return plan;
    }
  }
  int found = -1;
  const bool merge = FindHoldingByCode(list, order.code, found);
  // A count past the 32-bit range would wrap round to a wrong (even negative) holding.
  const long long held = merge ? list.Stocks[found]->Quantity : 0;
  // The first test also covers the narrowing cast below. With 2,147,483,600 shares held, buying
  // 100 more is refused by the second.
  if (shares > INT_MAX || held + shares > INT_MAX) {
    plan.status = PurchaseStatus::TooManyShares;
    return plan;
  }
  plan.shares = static_cast<int>(shares);

  // Every type of the list loads all five rates, so no earlier selection reaches the figure.
  FeeRates rates;
  plan.trade = PriceTrade(rule, rates, schedule, plan.shares, order.type, true, price);
  plan.cost = plan.trade.amount;
  plan.price = price;
  const long double available = StoreAmount(rule, list.Available);
  // The cost includes fees, and an order that uses up the balance exactly is accepted.
  if (plan.cost > available) {
    plan.status = PurchaseStatus::InsufficientFunds;
    return plan;
  }
  plan.availableAfter = SubtractAmounts(rule, available, plan.cost);

  if (merge) {
    plan.holding = *list.Stocks[found];
    TStock& stock = plan.holding;
    // Taken before the quantity and price are overwritten, since the average needs the old ones.
    // 1000 shares at 10 plus 500 at 13 give (10000 + 6500) / 1500 = 11; fees stay out of the
    // average.
    const long double oldValue =
        static_cast<long double>(stock.Quantity) * StorePrice(rule, stock.BuyPrice);
    const long double newValue = static_cast<long double>(plan.shares) * price;
    stock.BuyPrice = StorePrice(rule, (oldValue + newValue) / (plan.shares + held));
    stock.Quantity = static_cast<int>(held + plan.shares);
    stock.BuyDate = order.date;
    plan.index = found;
    plan.merged = true;
  } else {
    TStock& stock = plan.holding;
    stock.Name = order.name;
    stock.Code = order.code;
    stock.BuyPrice = price;
    stock.Quantity = plan.shares;
    stock.TypeIndex = order.type;
    stock.BuyDate = order.date;
    stock.CurrentPrice = InitialCurrentPrice(rule, price, plan.shares, plan.cost);
    // One past the last holding, the place where ApplyPurchase appends; it checks that this still
    // matches.
    plan.index = static_cast<int>(list.Stocks.size());
  }
  return plan;
}

bool ApplyPurchase(TStockList& list, const PurchasePlan& plan) {
  if (plan.status != PurchaseStatus::Booked) return false;
  const auto count = static_cast<int>(list.Stocks.size());
  // A merge needs an existing holding, a new entry exactly the next free place. Applying the same
  // new-holding plan twice is therefore refused, while a repeated merge only writes the same
  // values again.
  if (plan.merged ? plan.index < 0 || plan.index >= count : plan.index != count) return false;
  list.Available = plan.availableAfter;
  // A merge changes just these three fields; name, code, type and current price stay as the list
  // has them.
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
                  const SaleOrder& order, FeeRule rule) {
  SalePlan plan;
  if (index < 0 || static_cast<size_t>(index) >= list.Stocks.size()) {
    plan.status = SaleStatus::NoHolding;
    return plan;
  }
  const TStock& stock = *list.Stocks[index];
  plan.index = index;
  // Set before the checks, so that a refusal for price or quantity also reports how many shares
  // are held.
  plan.sharesHeld = stock.Quantity;
  const long double price = StorePrice(rule, order.price);
  if (!PriceAccepted(price)) {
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
  const long double buyPrice = StorePrice(rule, stock.BuyPrice);
  // The cost is worked out as if just the sold shares were bought again at the stored buy price,
  // so it covers a partial sale as well.
  plan.costBasis =
      PriceTrade(rule, rates, schedule, order.quantity, stock.TypeIndex, true, buyPrice).amount;
  plan.sale = PriceTrade(rule, rates, schedule, order.quantity, stock.TypeIndex, false, price);
  plan.proceeds = plan.sale.amount;
  // The values are matched to SaleRecord by position, so their order must follow its fields.
  plan.record = SaleRecordLine({stock.Name, buyPrice, price, order.quantity, plan.costBasis,
                                plan.proceeds, stock.BuyDate, order.date});
  plan.availableAfter = AddAmounts(rule, list.Available, plan.proceeds);
  plan.price = price;
  plan.date = order.date;
  // Selling 400 of 1000 leaves 600 and a price text to show; selling all 1000 sets only the
  // removal flag.
  if (order.quantity == stock.Quantity) {
    plan.holdingRemoved = true;
  } else {
    plan.remainingShares = stock.Quantity - order.quantity;
    plan.priceText = PriceText(rule, stock.TypeIndex, price);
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
    // Later holdings move down by one, so a plan made earlier for index 4 would now mean another
    // holding and must be made again.
    list.Stocks.erase(list.Stocks.begin() + plan.index);
  } else {
    TStock& stock = *list.Stocks[plan.index];
    stock.Quantity = plan.remainingShares;
    // The sale price becomes the latest known price of the shares that remain; their buy price and
    // date do not change.
    stock.CurrentPrice = plan.price;
  }
  return true;
}

void EditHolding(TStock& holding, const HoldingEdit& edit) {
  holding.Name = edit.name;
  // Without a date in the edit the old one stays, whereas the name is replaced in every case.
  if (edit.date) holding.BuyDate = *edit.date;
}

}  // namespace qentro
