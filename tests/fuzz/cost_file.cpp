// Fuzz target: the Cost.cst loader and the rewrite that ends every load.
//
// Input: the file, loaded under either accounting rule. What a load gives is at most 31 texts
// ("%.2f" under the classic rule, four decimals at most without trailing zeros under today's),
// all 31 when the file is valid, each one that converts back to a number. The boxes filled as the
// settings window fills them (the texts read, the defaults after them) are rewritten: that file is
// valid, gives the same texts, and rewritten from them gives the same bytes, so a rewrite is a
// fixed point.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/money.h"
#include "core/numtext.h"
#include "fuzz_support.h"
#include "storage/fee_settings_file.h"

using namespace qentro;

namespace {

CostFileContent Load(std::string_view bytes, FeeRule rule = FeeRule::Classic) {
  const auto file = fuzz::MemoryFile(bytes);
  return LoadCostFile(*file, rule);
}

// A text of today's load: an optional minus, digits, and at most four decimals of which the last
// is no zero; never "-0".
bool IsTodaysText(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && body.front() == '-') body.remove_prefix(1);
  if (body.empty()) return false;
  const std::size_t point = body.find('.');
  const std::string_view whole = body.substr(0, point);
  if (whole.empty() || (whole.size() > 1 && whole[0] == '0')) return false;
  for (const char c : whole)
    if (c < '0' || c > '9') return false;
  if (point != std::string_view::npos) {
    const std::string_view decimals = body.substr(point + 1);
    if (decimals.empty() || decimals.size() > 4 || decimals.back() == '0') return false;
    for (const char c : decimals)
      if (c < '0' || c > '9') return false;
  }
  return text != "-0";
}

}  // namespace

// Literals of the fuzz build are code page 936 bytes, as in the g++ build (see user_file.cpp).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "A股", "上海", "佣金(%)"
  if (std::string(FeeSetting(1).page) != "A\xB9\xC9" ||
      std::string(FeeSetting(1).column) != "\xC9\xCF\xBA\xA3" ||
      std::string(FeeSetting(1).label) != "\xD3\xB6\xBD\xF0(%)") {
    std::fprintf(stderr, "code page 936 literal wrong: the first fee setting's names\n");
    std::abort();
  }
  return 0;
}

namespace {

// The properties under one rule: "%.2f" texts classic, today's texts to four decimals without
// trailing zeros.
void CheckLoad(std::string_view input, FeeRule rule) {
  const CostFileContent content = Load(input, rule);
  FUZZ_CHECK(content.texts.size() <= static_cast<std::size_t>(kFeeSettingCount));
  if (content.valid) FUZZ_CHECK(content.texts.size() == static_cast<std::size_t>(kFeeSettingCount));
  for (const std::string& text : content.texts) {
    FUZZ_CHECK(rule == FeeRule::Classic ? fuzz::IsFixed2Text(text) : IsTodaysText(text));
    TextToFloat(text);  // a ConversionError here ends the run as a crash
  }

  FeeScheduleTable boxes;
  for (std::size_t i = 0; i < content.texts.size(); ++i) {
    boxes.SetSettingText(static_cast<int>(i) + 1, content.texts[i]);
  }
  const std::string rewritten = CostFileBytes(boxes);
  FUZZ_CHECK(rewritten.size() == 343);

  const CostFileContent reread = Load(rewritten, rule);
  FUZZ_CHECK(reread.valid);
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    const std::string& text = reread.texts[static_cast<std::size_t>(k - 1)];
    if (static_cast<std::size_t>(k) <= content.texts.size()) {
      FUZZ_CHECK(text == content.texts[static_cast<std::size_t>(k - 1)]);
    } else {
      FUZZ_CHECK(text == CostFileText(TextToFloat(FeeSetting(k).defaultText), rule));
    }
  }

  FeeScheduleTable again;
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    again.SetSettingText(k, reread.texts[static_cast<std::size_t>(k - 1)]);
  }
  const std::string rewrittenAgain = CostFileBytes(again);
  FUZZ_CHECK(rewrittenAgain == rewritten);
  const CostFileContent rereadAgain = Load(rewrittenAgain, rule);
  FUZZ_CHECK(rereadAgain.valid && rereadAgain.texts == reread.texts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckLoad(fuzz::Bytes(data, size), FeeRule::Classic);
  CheckLoad(fuzz::Bytes(data, size), FeeRule::Today);
  return 0;
}
