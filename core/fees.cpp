#include "core/fees.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/numtext.h"

namespace qentro {

const std::string& SecurityTypeName(int type) {
  static const std::array<std::string, kSecurityTypeCount> names = {
      "上海A股",      "深圳A股",  "上海基金", "深圳基金", "上海投资基金",
      "深圳投资基金", "上海转债", "深圳转债", "柜台基金"};
  static const std::string none;
  if (type < 0 || type >= kSecurityTypeCount) return none;
  return names[static_cast<size_t>(type)];
}

namespace {

constexpr int kFieldCount = kFeeRateFieldCount;

// Setting k at index k - 1, in file order, which is neither by type nor by field.
constexpr FeeSettingPlace kSettingPlaces[kFeeSettingCount] = {
    {0, kCommissionPercent},  {0, kStampTaxPercent},    {0, kOtherFee},
    {0, kTransferFeePercent}, {1, kCommissionPercent},  {1, kStampTaxPercent},
    {1, kOtherFee},           {1, kTransferFeePercent}, {0, kMinCommission},
    {1, kMinCommission},      {2, kCommissionPercent},  {2, kMinCommission},
    {4, kCommissionPercent},  {2, kOtherFee},           {2, kTransferFeePercent},
    {3, kMinCommission},      {3, kCommissionPercent},  {4, kMinCommission},
    {3, kOtherFee},           {3, kTransferFeePercent}, {6, kCommissionPercent},
    {6, kMinCommission},      {8, kCommissionPercent},  {5, kMinCommission},
    {5, kCommissionPercent},  {8, kMinCommission},      {7, kMinCommission},
    {7, kCommissionPercent},  {6, kTransferFeePercent}, {8, kTransferFeePercent},
    {7, kTransferFeePercent},
};

using SettingsByPlace = std::array<std::array<int, kFieldCount>, kSecurityTypeCount>;

// The table read the other way round, made from it when the program is compiled: the setting
// numbers per type, fields in FeeRates order; 0 is a rate fixed at zero.
constexpr SettingsByPlace ByPlace() {
  SettingsByPlace settings{};
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    const FeeSettingPlace& place = kSettingPlaces[k - 1];
    settings[static_cast<std::size_t>(place.type)][static_cast<std::size_t>(place.field)] = k;
  }
  return settings;
}

constexpr SettingsByPlace kSettingOf = ByPlace();

// Each setting has a place of its own: no two settings fill the same rate.
constexpr bool EachPlaceOnce() {
  int filled = 0;
  for (const auto& type : kSettingOf)
    for (const int k : type) filled += k != 0 ? 1 : 0;
  return filled == kFeeSettingCount;
}
static_assert(EachPlaceOnce(), "two fee settings fill the same rate");

// Read afresh on every call: a revaluation of 1,000 holdings, run on every key press in the
// current-price box, converts its texts in well under a millisecond.
float SettingValue(const IFeeSchedule& schedule, int k) {
  return TextToSingle(schedule.SettingText(k));
}

}  // namespace

const FeeSettingPlace& FeeSettingPlaceOf(int k) {
  if (k < 1 || k > kFeeSettingCount) throw std::out_of_range("no fee setting " + std::to_string(k));
  return kSettingPlaces[k - 1];
}

int FeeSettingFor(int type, int field) {
  if (type < 0 || type >= kSecurityTypeCount || field < 0 || field >= kFieldCount) return 0;
  return kSettingOf[static_cast<std::size_t>(type)][static_cast<std::size_t>(field)];
}

void SelectFeeRates(FeeRates& rates, const IFeeSchedule& schedule, int type) {
  if (type < 0 || type >= kSecurityTypeCount) return;
  float* const fields[kFieldCount] = {&rates.CommissionPercent, &rates.MinCommission,
                                      &rates.StampTaxPercent, &rates.OtherFee,
                                      &rates.TransferFeePercent};
  // Field by field, so that a setting that does not convert leaves the earlier ones loaded.
  for (int field = 0; field < kFieldCount; ++field) {
    const int k = kSettingOf[static_cast<std::size_t>(type)][static_cast<std::size_t>(field)];
    *fields[field] = k == 0 ? 0.0f : SettingValue(schedule, k);
  }
}

float ComputeTradeAmount(FeeRates& rates, const IFeeSchedule& schedule, int quantity, int type,
                         bool isBuy, float price) {
  const long double product = static_cast<long double>(quantity) * price;
  const float gross = static_cast<float>(product);
  SelectFeeRates(rates, schedule, type);
  const long double c = rates.CommissionPercent;
  const long double m = rates.MinCommission;
  const long double s = rates.StampTaxPercent;
  const long double o = rates.OtherFee;
  const long double t = rates.TransferFeePercent;

  // The minimum test uses the rounded gross, the commission itself the exact product.
  const long double commission =
      static_cast<long double>(gross) * c / 100 >= m ? product * c / 100 : m;
  float amount = static_cast<float>(isBuy ? gross + commission : gross - commission);

  // Only whether the setting reaches one hundredth counts; 0.01 itself stored as single does not.
  if (std::trunc(t * 100) > 0) {
    const long double fee = quantity >= 1000 ? quantity / 1000 : 1;
    amount = static_cast<float>(isBuy ? amount + fee : amount - fee);
  }

  const long double stampTax = product * s / 100;
  amount = static_cast<float>(isBuy ? (stampTax + amount) + o : (amount - stampTax) - o);
  return amount;
}

}  // namespace qentro
