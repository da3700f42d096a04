#pragma once
// A holding for the report's tests: a Shanghai code, bought on the report's sample date.

#include "core/portfolio.h"

namespace qentro::test {

inline constexpr const char* kReportDate = "2026年12月15日";

inline TStock ReportHolding(const char* name, int type, float buyPrice, int quantity,
                            float currentPrice, const char* date = kReportDate) {
  TStock stock;
  stock.Name = name;
  stock.Code = "600000";
  stock.TypeIndex = type;
  stock.BuyPrice = buyPrice;
  stock.Quantity = quantity;
  stock.CurrentPrice = currentPrice;
  stock.BuyDate = date;
  return stock;
}

}  // namespace qentro::test
