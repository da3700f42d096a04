#pragma once
// A fee schedule held as plain texts, as the settings window's boxes hold them.

#include <array>
#include <string>

#include "core/fees.h"
#include "core/pricing.h"

class PlainFeeSchedule final : public qentro::IFeeSchedule {
 public:
  // The texts the settings window starts with, in file order.
  PlainFeeSchedule()
      : texts_{"",     "0.35", "0.40", "3",    "0.10", "0.35", "0.40", "3",    "0",    "10", "5",
               "0.35", "10",   "0.25", "3",    "0.10", "5",    "0.30", "5",    "3",    "0",  "0.20",
               "5",    "0.35", "5",    "0.25", "3",    "5",    "0.20", "0.10", "0.10", "0"} {}

  const std::string& SettingText(int k) const override { return texts_.at(k); }
  void Set(int k, std::string text) { texts_.at(k) = std::move(text); }

 private:
  std::array<std::string, qentro::kFeeSettingCount + 1> texts_;  // [0] unused
};

// The fee settings of a broker of 2026 (万2.5, minimum 5, stamp duty 0.05 % on sales, transfer
// 0.001 %), as the 现行费率 button fills them.
inline PlainFeeSchedule TodaysTerms() {
  PlainFeeSchedule schedule;
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
    schedule.Set(k, qentro::TypicalTodaySettingText(k));
  return schedule;
}
