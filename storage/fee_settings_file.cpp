#include "storage/fee_settings_file.h"

#include <cerrno>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string_view>

#include "core/numtext.h"
#include "storage/file_io.h"
#include "storage/value_stream.h"

namespace qentro {

namespace {

// The file order is the order of the settings window's original boxes, neither by page nor by
// type; reading and writing both follow this table.
const FeeSettingInfo kSettings[kFeeSettingCount] = {
    {"A股", "上海", "佣金(%)", "0.35"},      {"A股", "上海", "印花税(%)", "0.40"},
    {"A股", "上海", "其它费用(元)", "3"},    {"A股", "上海", "过户费(%)", "0.10"},
    {"A股", "深圳", "佣金(%)", "0.35"},      {"A股", "深圳", "印花税(%)", "0.40"},
    {"A股", "深圳", "其它费用(元)", "3"},    {"A股", "深圳", "过户费(%)", "0"},
    {"A股", "上海", "最低佣金(元)", "10"},   {"A股", "深圳", "最低佣金(元)", "5"},
    {"基金", "上海", "佣金(%)", "0.35"},     {"基金", "上海", "最低佣金(元)", "10"},
    {"投资基金", "上海", "佣金(%)", "0.25"}, {"基金", "上海", "其它费用(元)", "3"},
    {"基金", "上海", "过户费(%)", "0.10"},   {"基金", "深圳", "最低佣金(元)", "5"},
    {"基金", "深圳", "佣金(%)", "0.30"},     {"投资基金", "上海", "最低佣金(元)", "5"},
    {"基金", "深圳", "其它费用(元)", "3"},   {"基金", "深圳", "过户费(%)", "0"},
    {"转债", "上海", "佣金(%)", "0.20"},     {"转债", "上海", "最低佣金(元)", "5"},
    {"柜台基金", "", "佣金(%)", "0.35"},     {"投资基金", "深圳", "最低佣金(元)", "5"},
    {"投资基金", "深圳", "佣金(%)", "0.25"}, {"柜台基金", "", "最低佣金(元)", "3"},
    {"转债", "深圳", "最低佣金(元)", "5"},   {"转债", "深圳", "佣金(%)", "0.20"},
    {"转债", "上海", "委托费(%)", "0.10"},   {"柜台基金", "", "过户费(%)", "0.10"},
    {"转债", "深圳", "委托费(%)", "0"},
};

int CheckedIndex(int k) {
  if (k < 1 || k > kFeeSettingCount) throw std::out_of_range("no fee setting " + std::to_string(k));
  return k - 1;
}

}  // namespace

const FeeSettingInfo& FeeSetting(int k) { return kSettings[CheckedIndex(k)]; }

FeeScheduleTable::FeeScheduleTable() {
  for (int i = 0; i < kFeeSettingCount; ++i) texts_[i] = kSettings[i].defaultText;
}

const std::string& FeeScheduleTable::SettingText(int k) const { return texts_[CheckedIndex(k)]; }

void FeeScheduleTable::SetSettingText(int k, const std::string& text) {
  texts_[CheckedIndex(k)] = text;
}

std::string CostFileBytes(const IFeeSchedule& boxes) {
  ValueWriter writer;
  writer.Reserve(2 + 11 * kFeeSettingCount);
  writer.BeginList();
  for (int k = 1; k <= kFeeSettingCount; ++k) writer.PutFloat(TextToFloat(boxes.SettingText(k)));
  writer.EndList();
  return writer.Bytes();
}

namespace {

// Whether path is a regular file that holds exactly bytes; anything that keeps us from telling
// (no file, a pipe, a read error) counts as no.
bool FileHolds(const std::string& path, std::string_view bytes) {
  try {
    InputFile file(path);
    if (file.BytesLeft() != bytes.size()) return false;
    std::string held(bytes.size(), '\0');
    for (std::size_t got = 0; got < held.size();) {
      const std::size_t n = file.Read(held.data() + got, held.size() - got);
      if (n == 0) return false;
      got += n;
    }
    return held == bytes;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

void SaveCostFile(const IFeeSchedule& boxes, const std::string& path) {
  WriteFileReplacing(path, CostFileBytes(boxes));
}

namespace {

constexpr int kTodaysSettingDecimals = 4;

void ReadCostValues(ValueReader& reader, CostFileContent& content, FeeRule rule) {
  reader.ExpectListBegin();
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    const long double value = reader.GetFloat();
    // A setting has to be a number the boxes can show and convert back. Near the top of the
    // extended range, the text's rounding to 18 digits can pass the largest number there is.
    if (!std::isfinite(value)) throw ReadError("fee setting is not a finite number");
    std::string text = CostFileText(value, rule);
    try {
      TextToFloat(text);
    } catch (const ConversionError&) {
      throw ReadError("fee setting has no text that converts back");
    }
    content.texts.push_back(std::move(text));
  }
  reader.ExpectListEnd();
}

}  // namespace

std::string CostFileText(long double value, FeeRule rule) {
  return rule == FeeRule::Classic ? Fixed2(value) : TrimmedFixed(value, kTodaysSettingDecimals);
}

CostFileContent LoadCostFile(InputFile& file, FeeRule rule) {
  CostFileContent content;
  try {
    ValueReader reader(file);
    ReadCostValues(reader, content, rule);
    content.valid = true;
  } catch (const ReadError&) {
    content.valid = false;
  } catch (const std::bad_alloc&) {
    throw FileError(FileError::Op::Read, file.Path(), ENOMEM);
  }
  return content;
}

CostFileContent LoadCostFile(const std::string& path, FeeRule rule) {
  InputFile file(path);
  return LoadCostFile(file, rule);
}

bool RewriteCostFileAfterLoad(const IFeeSchedule& boxes, const std::string& path) {
  const std::string bytes = CostFileBytes(boxes);
  // Every start loads the file, and nearly always it already holds what the load would write: a
  // replacement, with its two waits for the disk, would then only delay the main window.
  if (FileHolds(path, bytes)) return true;
  try {
    WriteFileReplacing(path, bytes);
  } catch (const FileError& e) {
    // The file or its folder is read-only: the load changes nothing on disk, as when the old file
    // could not be deleted to make way for the new one.
    if (e.Code() == EACCES || e.Code() == EPERM || e.Code() == EROFS) return false;
    throw;
  }
  return true;
}

}  // namespace qentro
