#pragma once
// A holding for the report's tests: a Shanghai code, bought on the report's sample date.

#include "core/portfolio.h"
#include "tests/support/holding.h"

namespace qentro::test {

inline constexpr const char* kReportDate = "2026年12月15日";

inline TStock ReportHolding(const char* name, int type, float buyPrice, int quantity,
                            float currentPrice, const char* date = kReportDate) {
  return MakeHolding(name, "600000", buyPrice, quantity, type, currentPrice, date);
}

}  // namespace qentro::test
