#pragma once
// A trade priced under either accounting rule, with what its amount is made of: the trade value
// and each fee as the rule computed it.
//
// Today's fees, each rate the exact decimal value of its setting's text:
// - commission: value x commission % rounded half up to the fen, at least the minimum (a minimum
//   of 0 means none);
// - stamp duty: value x stamp % rounded to the fen, on sales only;
// - transfer fee: value x transfer % rounded to the fen, both sides, for every type with a
//   transfer setting (过户费(%), or 委托费(%) of the convertible bonds);
// - other fee: the setting, rounded to the fen, per trade;
// - amount: value + fees for a purchase, value - fees for a sale, rounded half up to the fen.
// "Half up" rounds away from zero. The value is shares x price, exact: a price with up to three
// decimals gives it exactly; any other price (an average) gives the exact product rounded to
// 10^-6 yuan.

#include <string>

#include "core/fees.h"
#include "core/money.h"

namespace qentro {

// The parts of a trade's amount, in yuan.
// Classic: the classic formula's own terms, none rounded to the fen: value is q x p rounded to
// single, the commission as its branch computes it (percentage of the exact product, or the
// minimum), the transfer fee 1 yuan per full thousand shares (at least 1) when charged, the stamp
// duty q x p x s / 100 on either side, the other fee; amount is ComputeTradeAmount's, bit for bit,
// and differs from value +- fees by the single-precision roundings on the way.
// Today's: every fee and the amount exact in fen (the extended values nearest to them); value on
// its decimal grid; amount = value +- fees rounded half up to the fen.
struct TradeBreakdown {
  long double value = 0;
  long double commission = 0;
  long double stampDuty = 0;
  long double transferFee = 0;
  long double otherFee = 0;
  long double amount = 0;  // total cost of a purchase, net proceeds of a sale
};

// The one pricing entry point. Classic: ComputeTradeAmount of price taken as its nearest single,
// selecting the type's rates into rates (an out-of-range type keeps them). Today's: the fees above
// for type 0..8 from schedule (an out-of-range type has no fee settings and pays no fees); rates
// is left as it is. Throws ConversionError when a setting the trade needs does not convert.
// Under today's rule a value beyond 10^13 yuan (only absurd prices from a hand-made file reach
// one) is priced in extended precision, each figure rounded to the fen as near as that allows.
TradeBreakdown PriceTrade(FeeRule rule, FeeRates& rates, const IFeeSchedule& schedule, int quantity,
                          int type, bool isBuy, long double price);

// Today's rule on its own (PriceTrade with FeeRule::Today).
TradeBreakdown PriceTodaysTrade(const IFeeSchedule& schedule, int quantity, int type, bool isBuy,
                                long double price);

// Typical fee terms of 2026 as the 31 setting texts, setting k = 1..31 in file order: commission
// 0.025 % with a minimum of 5 yuan on shares and funds, stamp duty 0.05 %, transfer fee 0.001 %
// on shares and 0 on funds, no other fee; convertible bonds 0.01 % with a minimum of 1 yuan; the
// over-the-counter funds without fees. The user then edits them to the broker's.
const std::string& TypicalTodaySettingText(int k);

// Whether a setting text's value has more than two decimals, which the classic load of the fee
// settings file (two decimals) would change for good. Throws ConversionError for a text that is
// no number.
bool HasMoreThanTwoDecimals(const std::string& settingText);
// Whether any of the 31 settings has (settings that are no number are passed over).
bool AnySettingHasMoreThanTwoDecimals(const IFeeSchedule& schedule);

}  // namespace qentro
