#pragma once
// Booking purchases and sales into the open portfolio. The dialogs convert their boxes' texts;
// these functions take the numbers, make every decision that depends on them, change the
// portfolio only when all checks pass, and tell the dialog what to show.

#include <optional>
#include <string>
#include <string_view>

#include "core/fees.h"
#include "core/portfolio.h"

namespace qentro {

// The security type that a code's leading digits select, or nothing when no prefix matches (an
// empty or too short text included); then the selected type stays as it is. The classic prefixes
// decide first; only a code none of them matches is tested against today's ranges (Shanghai
// 601/603/605 and STAR 688/689, ChiNext 300-302, the exchange-traded funds 510-519, 560-589 and
// 159, the convertible bonds 110/111/113/118 and 123/127/128). Type 8 is never chosen this way.
std::optional<int> SecurityTypeForCode(std::string_view code);

// Lowest accepted price per share (0.01 as a single passes); compared in extended precision.
inline constexpr long double kLowestTradePrice = 0.0099999L;

// What the buy dialog read from its boxes.
struct PurchaseOrder {
  std::string name;
  std::string code;  // kept as typed
  float price = 0;   // yuan per share, single precision
  int lots = 0;      // one lot is 100 shares
  int type = 0;      // security type index that prices the purchase
  std::string date;  // the buy date text
};

enum class PurchaseStatus {
  Booked,
  PriceTooLow,        // price below kLowestTradePrice
  QuantityTooLow,     // fewer than one share
  TooManyShares,      // the shares, or the merged holding, would not fit a 32-bit count
  InsufficientFunds,  // the cost exceeds Available; equal is accepted
};

struct PurchaseResult {
  PurchaseStatus status = PurchaseStatus::Booked;
  int shares = 0;       // lots x 100
  float cost = 0;       // fee-inclusive cost; set for Booked and InsufficientFunds
  int index = -1;       // index in Stocks of the holding that took the purchase (when booked)
  bool merged = false;  // true: an existing holding of the same code took it, the holdings list
                        // stays as it is; false: a new holding was appended at index
};

// Checks and books a purchase. Prices it with ComputeTradeAmount (which loads the order type's
// rates into rates), pays it out of Available and merges it into the last holding with the same
// code (plain-price weighted average buy price, new date; name, type and current price kept) or
// appends a new holding whose current price is InitialCurrentPrice. Anything but Booked leaves
// the portfolio untouched. Throws ConversionError when a fee setting does not convert.
PurchaseResult BuyStock(TStockList& list, FeeRates& rates, const IFeeSchedule& schedule,
                        const PurchaseOrder& order);

// Current price of a newly bought holding: the price plus twice the buying fee per share plus
// 0.01, where the fee is cost - shares x price; extended precision, then taken to two decimals as
// "%.2f" shows it and stored as a single.
float InitialCurrentPrice(float price, int shares, float cost);

// What the sell dialog read from its boxes.
struct SaleOrder {
  float price = 0;   // yuan per share, single precision
  int quantity = 0;  // shares, not lots
  std::string date;  // the sale date text
};

enum class SaleStatus {
  Sold,
  NoHolding,        // index does not name a holding
  PriceTooLow,      // price below kLowestTradePrice
  QuantityTooLow,   // fewer than one share
  NotEnoughShares,  // more shares than held; sharesHeld says how many can be sold
};

struct SaleResult {
  SaleStatus status = SaleStatus::Sold;
  int sharesHeld = 0;           // the holding's shares before the sale
  float costBasis = 0;          // fee-inclusive purchase amount of the sold shares at BuyPrice
  float proceeds = 0;           // sale amount net of fees
  bool holdingRemoved = false;  // all shares sold: the holding at index is gone
  int remainingShares = 0;      // shares left after a partial sale
  std::string priceText;        // "%.2f" of the sell price, for the current-price box after a
                                // partial sale
};

// Checks and books the sale of shares of the holding at index: prices the sold shares both ways
// with the holding's type (cost basis first, so rates end loaded with that type), appends the
// sale record to PendingHistory, credits the proceeds to Available, and either lowers Quantity
// and sets CurrentPrice to the sell price or removes the holding. Anything but Sold leaves the
// portfolio untouched. Throws ConversionError when a fee setting does not convert.
SaleResult SellStock(TStockList& list, int index, FeeRates& rates, const IFeeSchedule& schedule,
                     const SaleOrder& order);

// The edit-holding dialog's change: the name always, the buy date only when one was picked.
void EditHolding(TStock& holding, const std::string& name, const std::optional<std::string>& date);

}  // namespace qentro
