#pragma once
// The ex-rights / ex-dividend reference price after bonus shares (送), capitalisation shares (转),
// a rights issue (配) and a cash dividend (派), and the booking of that action into a holding.

#include <optional>
#include <string>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"

namespace qentro {

// Shenzhen-listed types (odd indexes) use the variant with the company's total share capital.
bool IsShenzhenVariant(int typeIndex);

// The name panel's text: "(深) " or "(沪) " followed by the holding's Name (code page 936).
std::string ExRightsNameText(const TStock& stock);

// What the calculator keeps between computations and books on OK: singles under the classic
// rule; under today's the two amounts exact in fen, the share count its exact decimal's nearest
// extended value and the price in extended precision.
struct ExRightsValues {
  long double CashDividendTotal = 0;  // yuan due on the holding
  long double RightsCost = 0;         // yuan paid for the rights shares
  long double NewQuantity = 0;        // shares after the action, not yet truncated
  long double ExRightsPrice = 0;      // yuan per share; 0 while no price is shown
};

// The boxes' texts as typed; an empty text counts as 0. The terms are per 10 shares.
struct ExRightsBoxes {
  std::string ClosePrice;      // close on the record date, yuan
  std::string RightsPrice;     // yuan per rights share
  std::string TotalCapital;    // ten thousand shares; Shenzhen variant only
  std::string Bonus;           // 送
  std::string Capitalisation;  // 转
  std::string Rights;          // 配
  std::string Dividend;        // 派, yuan
};

enum class ExRightsStop {
  None,                 // computed
  InvalidNumber,        // a box's text is no number
  ClosePriceTooLow,     // close price below 0.01 (an empty box included)
  NegativeRightsPrice,  // the rights price is negative
  NegativeInput,        // another term is negative
};

// The outcome of one computation, for the window to apply in this order: show message, refill
// or empty a box (which runs the computation again), set the rights box, show priceText.
struct ExRightsUpdate {
  ExRightsStop stop = ExRightsStop::None;
  std::string message;            // warning text (code page 936); empty when computed
  std::string closePriceRefill;   // ClosePriceTooLow: the text to put back, CurrentPrice as the
                                  // rule shows it (PriceText)
  bool clearRightsPrice = false;  // NegativeRightsPrice: empty the rights-price box
  // The rights box's enabled state (window colour) or disabled (button-face colour); none when
  // the computation stopped before deciding it.
  std::optional<bool> rightsBoxEnabled;
  bool computed = false;  // values were replaced and priceText is the result panel's text
  std::string priceText;  // "%.2f元" of the price ("%.3f元" for funds and bonds under today's
                          // rule), or empty: the panel shows nothing
};

// The Shanghai computation: price = ((P - D) + R x r) / ((1 + b) + r), per-share terms. Classic:
// every named intermediate is rounded to single, the rest runs in extended precision. Today's: no
// rounding to single; the cash dividend (shares x 派 / 10) and the rights cost (shares x 配 / 10 x
// the rights price) exact in fen from the boxes' decimals, half away from zero, and the new share
// count exact. values change only when the computation gets through; the holding is only read.
ExRightsUpdate ComputeShanghaiExRights(const ExRightsBoxes& boxes, const TStock& stock,
                                       ExRightsValues& values, FeeRule rule = FeeRule::Classic);

// The Shenzhen computation from company totals (capital C in ten thousand shares), under rule as
// the Shanghai one. No price is shown while the total capital is empty or 0; ExRightsPrice is then
// 0 and booking keeps the holding's current price.
ExRightsUpdate ComputeShenzhenExRights(const ExRightsBoxes& boxes, const TStock& stock,
                                       ExRightsValues& values, FeeRule rule = FeeRule::Classic);

// The variant that stock's type calls for.
ExRightsUpdate ComputeExRights(const ExRightsBoxes& boxes, const TStock& stock,
                               ExRightsValues& values, FeeRule rule = FeeRule::Classic);

enum class ExRightsBookingResult {
  Booked,
  NotEnoughCash,       // RightsCost exceeds Available: nothing booked
  QuantityOutOfRange,  // the new share count does not fit a holding: nothing booked
  NothingComputed,     // no computation got through for a holding with shares: nothing booked,
                       // no message
};

// The booking worked out against the holding and the cash as they stand.
struct ExRightsPlan {
  ExRightsBookingResult result = ExRightsBookingResult::Booked;
  std::string message;             // warning text (code page 936) when not booked
  long double buyPrice = 0;        // the holding's BuyPrice after the action
  int quantity = 0;                // its Quantity after the action
  long double currentPrice = 0;    // its CurrentPrice after the action
  long double availableAfter = 0;  // Available after paying the rights and receiving the dividend
  long double rightsCost = 0;      // yuan paid for the rights shares, as the cash pays it
  long double cashDividend = 0;    // yuan of dividend received, as the cash receives it
  long double availableAfterRights = 0;  // Available once the rights are paid, before the dividend
};

// Works out the booking of the action into stock and the cash. Classic: the new average BuyPrice
// is the fee-inclusive cost of the holding at its present BuyPrice plus the rights cost minus the
// dividend, per new share (single); Available pays the rights and receives the dividend, each
// step rounded to single. Today's: the new BuyPrice is (shares x BuyPrice + the rights cost - the
// dividend) / NewQuantity on plain prices, without the buy fees (the report adds those once), in
// extended precision; Available exact in fen. Either way Quantity is NewQuantity truncated and
// CurrentPrice becomes ExRightsPrice when that is above 0.0001. Values still at their zero start
// (a NewQuantity of 0 for a holding with shares) book nothing: taking them would wipe the holding
// out. Throws ConversionError when a fee setting does not convert (classic only).
ExRightsPlan PlanExRights(const TStock& stock, long double available, const ExRightsValues& values,
                          const IFeeSchedule& schedule, FeeRule rule = FeeRule::Classic);

// Writes a Booked plan into the holding and the list's cash it was made from; any other plan
// changes nothing. Returns whether the plan was written.
bool ApplyExRights(TStockList& list, TStock& stock, const ExRightsPlan& plan);

}  // namespace qentro
