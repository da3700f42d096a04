#include "core/pricing.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "core/decimal.h"
#include "core/numtext.h"

namespace qentro {

namespace {

constexpr int kFieldCount = 5;
enum Field { kCommission, kMinimum, kStamp, kOther, kTransfer };

// Today's rates of one type, exact.
struct ExactRates {
  std::array<Decimal, kFieldCount> fields{};  // in FeeRates order; zero where no setting feeds it
};

ExactRates SelectExactRates(const IFeeSchedule& schedule, int type) {
  ExactRates rates;
  if (type < 0 || type >= kSecurityTypeCount) return rates;
  for (int field = 0; field < kFieldCount; ++field) {
    const int k = FeeSettingFor(type, field);
    if (k != 0)
      rates.fields[static_cast<std::size_t>(field)] = ParseDecimal(schedule.SettingText(k));
  }
  return rates;
}

// Values up to 10^13 yuan, in 10^-6 yuan, stay below 2^64 and far from the product limits.
constexpr int kValueDecimals = 6;
constexpr Int128 kValueLimit = static_cast<Int128>(10000000000000LL) * 1000000;

std::optional<long long> InFen(std::optional<Int128> fen) {
  if (!fen || *fen >= kFenLimit || *fen <= -kFenLimit) return std::nullopt;
  return static_cast<long long>(*fen);
}

// value x percent / 100, rounded half away from zero to the fen.
std::optional<long long> PercentFee(const Decimal& value, const Decimal& percent) {
  auto product = Multiply(value, percent);
  if (!product) return std::nullopt;
  product->exponent -= 2;
  return InFen(RoundToDecimals(*product, 2));
}

std::optional<TradeBreakdown> ExactTodaysTrade(const ExactRates& rates, int quantity, bool isBuy,
                                               long double price) {
  const auto micro = RoundBinaryToDecimals(price, kValueDecimals, quantity);
  if (!micro || *micro > kValueLimit || *micro < -kValueLimit) return std::nullopt;
  const Decimal value{*micro, -kValueDecimals};
  const auto& r = rates.fields;

  auto commission = PercentFee(value, r[kCommission]);
  const auto minimum = InFen(RoundToDecimals(r[kMinimum], 2));
  const auto stampDuty = isBuy ? std::optional<long long>(0) : PercentFee(value, r[kStamp]);
  const auto transferFee = PercentFee(value, r[kTransfer]);
  const auto otherFee = InFen(RoundToDecimals(r[kOther], 2));
  if (!commission || !minimum || !stampDuty || !transferFee || !otherFee) return std::nullopt;
  if (*commission < *minimum) commission = minimum;

  // Each fee lies within 2^62 fen, so neither the sum nor its scaling leaves 128 bits.
  const Int128 fees = static_cast<Int128>(*commission) + *stampDuty + *transferFee + *otherFee;
  const Decimal feesInValueUnits{fees * 10000, -kValueDecimals};
  const auto total =
      Add(value, isBuy ? feesInValueUnits : Decimal{-feesInValueUnits.coefficient, -6});
  if (!total) return std::nullopt;
  const auto amount = InFen(RoundToDecimals(*total, 2));
  if (!amount) return std::nullopt;

  TradeBreakdown b;
  b.value = ToExtended(value);
  b.commission = FromFen(*commission);
  b.stampDuty = FromFen(*stampDuty);
  b.transferFee = FromFen(*transferFee);
  b.otherFee = FromFen(*otherFee);
  b.amount = FromFen(*amount);
  return b;
}

// The same rule where the figures leave the exact range: extended precision, each figure rounded
// to the fen as near as it holds.
TradeBreakdown ExtendedTodaysTrade(const ExactRates& rates, int quantity, bool isBuy,
                                   long double price) {
  const auto fen = [](long double yuan) { return StoreAmount(FeeRule::Today, yuan); };
  const auto& r = rates.fields;
  TradeBreakdown b;
  b.value = quantity * price;
  b.commission = fen(b.value * ToExtended(r[kCommission]) / 100);
  const long double minimum = fen(ToExtended(r[kMinimum]));
  if (b.commission < minimum) b.commission = minimum;
  b.stampDuty = isBuy ? 0 : fen(b.value * ToExtended(r[kStamp]) / 100);
  b.transferFee = fen(b.value * ToExtended(r[kTransfer]) / 100);
  b.otherFee = fen(ToExtended(r[kOther]));
  const long double fees = b.commission + b.stampDuty + b.transferFee + b.otherFee;
  b.amount = fen(isBuy ? b.value + fees : b.value - fees);
  return b;
}

TradeBreakdown ClassicTrade(FeeRates& rates, const IFeeSchedule& schedule, int quantity, int type,
                            bool isBuy, float price) {
  TradeBreakdown b;
  b.amount = ComputeTradeAmount(rates, schedule, quantity, type, isBuy, price);
  // The terms of that computation, with the rates it used, as it forms them.
  const long double product = static_cast<long double>(quantity) * price;
  const float gross = static_cast<float>(product);
  const long double c = rates.CommissionPercent;
  const long double m = rates.MinCommission;
  b.value = gross;
  b.commission = static_cast<long double>(gross) * c / 100 >= m ? product * c / 100 : m;
  if (std::trunc(static_cast<long double>(rates.TransferFeePercent) * 100) > 0)
    b.transferFee = quantity >= 1000 ? quantity / 1000 : 1;
  b.stampDuty = product * rates.StampTaxPercent / 100;
  b.otherFee = rates.OtherFee;
  return b;
}

}  // namespace

TradeBreakdown PriceTodaysTrade(const IFeeSchedule& schedule, int quantity, int type, bool isBuy,
                                long double price) {
  const ExactRates rates = SelectExactRates(schedule, type);
  if (auto exact = ExactTodaysTrade(rates, quantity, isBuy, price)) return *exact;
  return ExtendedTodaysTrade(rates, quantity, isBuy, price);
}

TradeBreakdown PriceTrade(FeeRule rule, FeeRates& rates, const IFeeSchedule& schedule, int quantity,
                          int type, bool isBuy, long double price) {
  if (rule == FeeRule::Today) return PriceTodaysTrade(schedule, quantity, type, isBuy, price);
  return ClassicTrade(rates, schedule, quantity, type, isBuy, ClassicValue(price));
}

const std::string& TypicalTodaySettingText(int k) {
  // By type, in FeeRates order (commission, minimum, stamp duty, other fee, transfer); a field
  // that no setting feeds is never read.
  static const std::array<std::array<const char*, kFieldCount>, kSecurityTypeCount> byType = {{
      {"0.025", "5", "0.05", "0", "0.001"},  // 上海A股
      {"0.025", "5", "0.05", "0", "0.001"},  // 深圳A股
      {"0.025", "5", "0", "0", "0"},         // 上海基金
      {"0.025", "5", "0", "0", "0"},         // 深圳基金
      {"0.025", "5", "0", "0", "0"},         // 上海投资基金
      {"0.025", "5", "0", "0", "0"},         // 深圳投资基金
      {"0.01", "1", "0", "0", "0"},          // 上海转债 (委托费)
      {"0.01", "1", "0", "0", "0"},          // 深圳转债 (委托费)
      {"0", "0", "0", "0", "0"},             // 柜台基金
  }};
  static const std::array<std::string, kFeeSettingCount> texts = [] {
    std::array<std::string, kFeeSettingCount> t;
    for (int type = 0; type < kSecurityTypeCount; ++type) {
      for (int field = 0; field < kFieldCount; ++field) {
        const int setting = FeeSettingFor(type, field);
        if (setting != 0)
          t[static_cast<std::size_t>(setting - 1)] =
              byType[static_cast<std::size_t>(type)][static_cast<std::size_t>(field)];
      }
    }
    return t;
  }();
  if (k < 1 || k > kFeeSettingCount) throw std::out_of_range("no fee setting " + std::to_string(k));
  return texts[static_cast<std::size_t>(k - 1)];
}

bool HasMoreThanTwoDecimals(const std::string& settingText) {
  return DecimalPlacesOf(settingText) > 2;
}

bool AnySettingHasMoreThanTwoDecimals(const IFeeSchedule& schedule) {
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    try {
      if (HasMoreThanTwoDecimals(schedule.SettingText(k))) return true;
    } catch (const ConversionError&) {
      // A box is never left holding no number; nothing to lose there either way.
    }
  }
  return false;
}

}  // namespace qentro
