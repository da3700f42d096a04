#pragma once
// Fee rules: the nine security types, the five rates of a type and the fee-inclusive trade
// amount. Settings are read as texts through IFeeSchedule.

#include <string>

namespace qentro {

inline constexpr int kSecurityTypeCount = 9;
inline constexpr int kFeeSettingCount = 31;

// Name of a security type 0..8 in code page 936 ("上海A股" ...); empty text for other indexes.
const std::string& SecurityTypeName(int type);

// The rates in force for one type, each in single precision.
struct FeeRates {
  float CommissionPercent = 0;
  float MinCommission = 0;
  float StampTaxPercent = 0;
  float OtherFee = 0;
  float TransferFeePercent = 0;
};

// The 31 fee settings, numbered 1..31 in file order; each is the decimal text its box shows.
// Implementations must keep the returned reference valid until the next change of that setting.
class IFeeSchedule {
 public:
  virtual ~IFeeSchedule() = default;
  virtual const std::string& SettingText(int k) const = 0;
};

// The FeeRates fields in the order the settings table names them.
inline constexpr int kFeeRateFieldCount = 5;
enum FeeRateField : int {
  kCommissionPercent = 0,
  kMinCommission = 1,
  kStampTaxPercent = 2,
  kOtherFee = 3,
  kTransferFeePercent = 4,
};

// Where a setting goes: the type 0..8 whose rates it fills, and which of them (a FeeRateField).
struct FeeSettingPlace {
  int type;
  int field;
};

// The one table of the settings: setting k (1..31, file order) feeds this place. Throws
// std::out_of_range for any other k.
const FeeSettingPlace& FeeSettingPlaceOf(int k);

// The same table read by place: the setting feeding a type's field, in the order
// CommissionPercent, MinCommission, StampTaxPercent, OtherFee, TransferFeePercent; 0 means the
// rate is fixed at zero (and so does a type or field out of range).
int FeeSettingFor(int type, int field);

// Loads rates for type 0..8 from schedule (each text converted, rounded to single). Any other type
// leaves rates as they are. A setting that does not convert throws ConversionError; the rates
// loaded before it stay loaded.
void SelectFeeRates(FeeRates& rates, const IFeeSchedule& schedule, int type);

// Total cost of a purchase (isBuy) or net proceeds of a sale, in yuan, single precision; the
// intermediate arithmetic is extended, nothing is rounded to cents. Selects the type's rates
// into rates as a side effect.
float ComputeTradeAmount(FeeRates& rates, const IFeeSchedule& schedule, int quantity, int type,
                         bool isBuy, float price);

}  // namespace qentro
