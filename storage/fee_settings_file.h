#pragma once
// The fee settings: the 31 settings with their defaults, and the file Cost.cst.

#include <string>

#include "core/fees.h"
#include "storage/errors.h"

namespace qentro {

// One fee setting as the settings window shows it; texts in code page 936.
struct FeeSettingInfo {
  const char* page;
  const char* column;  // empty on the single-column page
  const char* label;
  const char* defaultText;
  int type;
  int field;  // 0 CommissionPercent, 1 MinCommission, 2 StampTaxPercent, 3 OtherFee, 4 Transfer
};

// Setting k (1..31) in file order.
const FeeSettingInfo& FeeSetting(int k);

// The settings boxes: reading the text of setting k, and putting a text into its box, which runs
// the box's change validation when the text differs from what it shows.
class IFeeSettingBoxes : public IFeeSchedule {
 public:
  virtual void SetSettingText(int k, const std::string& text) = 0;
};

// A plain table of setting texts, starting from the defaults (tests, benchmarks, start-up).
class FeeScheduleTable final : public IFeeSettingBoxes {
 public:
  FeeScheduleTable();
  const std::string& SettingText(int k) const override;
  void SetSettingText(int k, const std::string& text) override;

 private:
  std::string texts_[kFeeSettingCount];
};

inline constexpr const char* kCostFileName = "Cost.cst";

// Writes the 31 settings as extended floats, replacing path safely. Throws FileError, and
// ConversionError for a box text that is no number.
void SaveCostFile(const IFeeSchedule& boxes, const std::string& path = kCostFileName);

// Reads path into the boxes ("%.2f" of each value), reports an invalid file through sink as
// "文件[Cost.cst]无效！", then rewrites the file from the boxes. A file that cannot be opened
// throws FileOpenError, and one that fails while it is read FileError, before anything changes;
// a failed rewrite throws FileError. The caller clears its Modified flag after a normal return.
void LoadCostFile(IFeeSettingBoxes& boxes, IMessageSink& sink,
                  const std::string& path = kCostFileName);

}  // namespace qentro
