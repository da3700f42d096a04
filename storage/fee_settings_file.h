#pragma once
// The fee settings: the 31 settings with their defaults, and the file Cost.cst.

#include <string>
#include <vector>

#include "core/fees.h"
#include "core/money.h"
#include "storage/errors.h"
#include "storage/file_io.h"

namespace qentro {

// One fee setting as the settings window shows it; texts in code page 936. The type and rate it
// feeds are core's table (FeeSettingPlaceOf).
struct FeeSettingInfo {
  const char* page;
  const char* column;  // empty on the single-column page
  const char* label;
  const char* defaultText;
};

// Setting k (1..31) in file order.
const FeeSettingInfo& FeeSetting(int k);

// A plain table of setting texts, starting from the defaults (tests, benchmarks, start-up).
class FeeScheduleTable final : public IFeeSchedule {
 public:
  FeeScheduleTable();
  const std::string& SettingText(int k) const override;
  void SetSettingText(int k, const std::string& text);

 private:
  std::string texts_[kFeeSettingCount];
};

inline constexpr const char* kCostFileName = "Cost.cst";

// The bytes of the file: the 31 settings as extended floats. Throws ConversionError for a box
// text that is no number.
std::string CostFileBytes(const IFeeSchedule& boxes);

// Writes the 31 settings as extended floats, replacing path safely. Throws FileError, and
// ConversionError for a box text that is no number.
void SaveCostFile(const IFeeSchedule& boxes, const std::string& path = kCostFileName);

// What a load of Cost.cst read: the text of each value in file order, as far as the file was
// valid, and whether all of it was. A value that is not a number, or whose text would not convert
// back to a number, makes the file invalid there. The classic rule shows each value with "%.2f";
// today's rounds it half up to four decimals and drops trailing zeros and the point
// (TrimmedFixed: "0.025", "0.001", "0.0085", "5"), so that rates like 万2.5 survive the load.
struct CostFileContent {
  std::vector<std::string> texts;
  bool valid = false;
};

// Reads path as a stream up to the end of its list; bytes after it are never read. A file that
// cannot be opened throws FileOpenError, one that fails while it is read (ENOMEM when it asks for
// more memory than there is) FileError of Op::Read. The caller puts the texts into the boxes in
// order, then reports an invalid file as "文件[Cost.cst]无效！", then calls
// RewriteCostFileAfterLoad.
CostFileContent LoadCostFile(const std::string& path = kCostFileName,
                             FeeRule rule = FeeRule::Classic);
// The same from a file already open, read from where it stands; errors name file.Path().
CostFileContent LoadCostFile(InputFile& file, FeeRule rule = FeeRule::Classic);

// The text a load shows for a setting's value under rule: "%.2f" classic, TrimmedFixed to four
// decimals today.
std::string CostFileText(long double value, FeeRule rule);

// The end of every load: path replaced by a fresh copy of the boxes (SaveCostFile), unless it
// already holds exactly those bytes, when it is left as it is. A file this process may not replace
// (read-only, or in a read-only folder) and that differs is left as it is without an error: false
// then. Other failures throw FileError.
bool RewriteCostFileAfterLoad(const IFeeSchedule& boxes, const std::string& path = kCostFileName);

}  // namespace qentro
