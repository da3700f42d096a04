#include "core/fees.h"

#include <array>
#include <cmath>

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

constexpr int kFieldCount = 5;

// Setting numbers per type, fields in FeeRates order; 0 is a rate fixed at zero.
constexpr int kSettingOf[kSecurityTypeCount][kFieldCount] = {
    {1, 9, 2, 3, 4},     {5, 10, 6, 7, 8},   {11, 12, 0, 14, 15},
    {17, 16, 0, 19, 20}, {13, 18, 0, 0, 0},  {25, 24, 0, 0, 0},
    {21, 22, 0, 0, 29},  {28, 27, 0, 0, 31}, {23, 26, 0, 0, 30},
};

// Read afresh on every call: a revaluation of 1,000 holdings, run on every key press in the
// current-price box, converts its texts in well under a millisecond.
float SettingValue(const IFeeSchedule& schedule, int k) {
  return TextToSingle(schedule.SettingText(k));
}

}  // namespace

int FeeSettingFor(int type, int field) {
  if (type < 0 || type >= kSecurityTypeCount || field < 0 || field >= kFieldCount) return 0;
  return kSettingOf[type][field];
}

void SelectFeeRates(FeeRates& rates, const IFeeSchedule& schedule, int type) {
  if (type < 0 || type >= kSecurityTypeCount) return;
  float* const fields[kFieldCount] = {&rates.CommissionPercent, &rates.MinCommission,
                                      &rates.StampTaxPercent, &rates.OtherFee,
                                      &rates.TransferFeePercent};
  // Field by field, so that a setting that does not convert leaves the earlier ones loaded.
  for (int field = 0; field < kFieldCount; ++field) {
    const int k = kSettingOf[type][field];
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
