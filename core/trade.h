#pragma once
// Booking purchases and sales into the open portfolio, in two steps. The dialogs convert their
// boxes' texts and plan: the plan makes every decision that depends on the numbers and works out
// every figure, without touching the portfolio, so that a dialog can refuse an input and stay
// open. The main window applies a booked plan, which only writes the figures the plan holds.

#include <optional>
#include <string>
#include <string_view>

#include "core/code_ranges.h"
#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "core/pricing.h"

namespace qentro {

// The security type that a code's leading digits select in the code-range table
// (core/code_ranges.h), or nothing when no row matches (an empty or too short text included, and
// one whose leading characters are no digits, as a pasted text may be); then the selected type
// stays as it is. The classic prefixes decide first; only a code none of them matches is tested
// against today's ranges (Shanghai 601/603/605 and STAR 688/689, ChiNext 300-302, the
// exchange-traded funds 510-519, 560-589 and 159, the convertible bonds 110/111/113/118 and
// 123/127/128). Type 8 is never chosen this way.
std::optional<int> SecurityTypeForCode(std::string_view code);

// The type index the buy dialog selects once its code box holds code, selected being the one
// selected before the edit: the type the code's prefix selects, or selected as it was when none
// matches (a type chosen by hand included).
int TypeAfterCodeEdit(int selected, std::string_view code);

// The board that the code-range table places a code on (core/code_ranges.h): the ranges that
// SecurityTypeForCode tests after the classic prefixes. None for every other code (the classic
// prefixes' own included: 600 is a main-board code, yet no range of today's names it).
CodeBoard TodaysBoardOfCode(std::string_view code);

// How many shares (or bonds) one purchase may count under today's rule.
enum class LotRule {
  RoundLots,   // a multiple of 100: main-board shares, ChiNext and exchange funds (types 0 to 5)
  StarMarket,  // at least 200, then any count: shares on the STAR Market (688, 689)
  BondLots,    // a multiple of 10 张: convertible bonds (types 6 and 7)
  AnyCount,    // any whole count: over-the-counter funds (type 8)
};
// The rule for a purchase of code as type: the STAR Market by the code's range for a share (type
// 0 or 1), otherwise by the type. A type outside 0..8 counts in round lots.
LotRule LotRuleFor(std::string_view code, int type);
// Whether shares (at least 1) is a count the rule allows.
bool LotRuleAllows(LotRule rule, long long shares);
// The warning that refuses a count against the rule (code page 936).
const std::string& LotRuleMessage(LotRule rule);

// Lowest accepted price per share (0.01 as a single passes); compared in extended precision.
inline constexpr long double kLowestTradePrice = 0.0099999L;

// What the buy dialog read from its boxes.
struct PurchaseOrder {
  std::string name;
  std::string code;       // kept as typed
  long double price = 0;  // yuan per share, as the rule holds a typed price (TextToPrice)
  int lots = 0;           // classic rule: the count in lots, one lot is 100 shares
  int type = 0;           // security type index that prices the purchase
  std::string date;       // the buy date text
  long long shares = 0;   // today's rule: the count in shares (张 for bonds), as typed
};

enum class PurchaseStatus {
  Booked,
  PriceTooLow,        // price below kLowestTradePrice
  QuantityTooLow,     // fewer than one share
  TooManyShares,      // the shares, or the merged holding, would not fit a 32-bit count
  InsufficientFunds,  // the cost exceeds Available; equal is accepted
  QuantityRefused,    // today's rule: the count breaks the lot rule of the code and type
};

// A purchase worked out against the portfolio as it stands.
struct PurchasePlan {
  PurchaseStatus status = PurchaseStatus::Booked;
  int shares = 0;                        // lots x 100 (classic), the shares ordered (today's)
  long double cost = 0;                  // fee-inclusive cost; set for Booked and InsufficientFunds
  TradeBreakdown trade;                  // what the cost is made of; set with it
  LotRule lotRule = LotRule::RoundLots;  // the rule that refused the count (QuantityRefused)
  int index = -1;       // index in Stocks of the holding that takes the purchase (when booked)
  bool merged = false;  // true: an existing holding of the same code takes it, the holdings list
                        // stays as it is; false: a new holding is appended at index
  long double availableAfter = 0;  // Available once the cost is paid, stored under the rule
  TStock holding;  // the holding at index as the purchase leaves it: for a merge the old one with
                   // its new BuyPrice, Quantity and BuyDate
  long double price = 0;  // the price per share the purchase was priced at, as the rule holds it
};

// Checks and prices a purchase: PriceTrade with the order's type, paid out of Available; merged
// into the last holding with the same code (plain-price weighted average buy price, new date;
// name, type and current price kept) or a new holding whose current price is InitialCurrentPrice.
// Classic: lots x 100 shares, every figure single precision. Today's: order.shares, which must
// keep the lot rule of the code and type (LotRuleFor); the cost and the cash exact in fen; the
// average buy price in full extended precision. Throws ConversionError when a fee setting does
// not convert.
PurchasePlan PlanPurchase(const TStockList& list, const IFeeSchedule& schedule,
                          const PurchaseOrder& order, FeeRule rule = FeeRule::Classic);

// Writes a Booked plan into the list it was made from, which must not have changed since; any
// other plan, or one that names no place in the list as it now is, changes nothing. Returns
// whether the plan was written.
bool ApplyPurchase(TStockList& list, const PurchasePlan& plan);

// Current price of a newly bought holding: the price plus twice the buying fee per share plus
// 0.01, where the fee is cost - shares x price; extended precision, then taken to two decimals as
// "%.2f" shows it and stored as a single.
float InitialCurrentPrice(float price, int shares, float cost);
// The same under rule: classic the above of the singles; today's the buy price itself.
long double InitialCurrentPrice(FeeRule rule, long double price, int shares, long double cost);

// What the sell dialog read from its boxes.
struct SaleOrder {
  long double price = 0;  // yuan per share, as the rule holds a typed price (TextToPrice)
  int quantity = 0;       // shares, not lots
  std::string date;       // the sale date text
};

enum class SaleStatus {
  Sold,
  NoHolding,        // index does not name a holding
  PriceTooLow,      // price below kLowestTradePrice
  QuantityTooLow,   // fewer than one share
  NotEnoughShares,  // more shares than held; sharesHeld says how many can be sold
};

// A sale worked out against the portfolio as it stands.
struct SalePlan {
  SaleStatus status = SaleStatus::Sold;
  int index = -1;                  // the holding sold from
  int sharesHeld = 0;              // the holding's shares before the sale
  long double costBasis = 0;       // fee-inclusive purchase amount of the sold shares at BuyPrice
  long double proceeds = 0;        // sale amount net of fees
  TradeBreakdown sale;             // what the proceeds are made of
  std::string record;              // the sale record line for PendingHistory
  long double availableAfter = 0;  // Available with the proceeds credited, stored under the rule
  bool holdingRemoved = false;     // all shares sold: the holding at index goes
  int remainingShares = 0;         // shares left after a partial sale
  long double price = 0;  // the sell price, the holding's CurrentPrice after a partial sale
  std::string priceText;  // the sell price as the current-price box shows it after a partial
                          // sale: "%.2f", or "%.3f" for funds and bonds under today's rule
  std::string date;       // the sale date text, as the order gave it
};

// Checks and prices the sale of shares of the holding at index, both ways with the holding's type
// and the rates in force now (cost basis first), and builds the sale record. Any count up to the
// holding, under either rule. Throws ConversionError when a fee setting does not convert.
SalePlan PlanSale(const TStockList& list, int index, const IFeeSchedule& schedule,
                  const SaleOrder& order, FeeRule rule = FeeRule::Classic);

// Writes a Sold plan into the list it was made from, which must not have changed since: appends
// the record to PendingHistory, credits Available, and lowers Quantity and sets CurrentPrice, or
// removes the holding. Any other plan, or one whose holding is no longer there, changes nothing.
// Returns whether the plan was written.
bool ApplySale(TStockList& list, const SalePlan& plan);

// What the edit-holding dialog hands back: the name always, the buy date only when one was picked.
struct HoldingEdit {
  std::string name;
  std::optional<std::string> date;
};

void EditHolding(TStock& holding, const HoldingEdit& edit);

}  // namespace qentro
