#pragma once
// A holding as the tests make one: every field given, the texts in code page 936 as the model
// keeps them.

#include <string>
#include <utility>

#include "core/portfolio.h"

namespace qentro::test {

inline TStock MakeHolding(std::string name, std::string code, float buyPrice, int quantity,
                          int type, float currentPrice, std::string date) {
  TStock stock;
  stock.Name = std::move(name);
  stock.Code = std::move(code);
  stock.BuyPrice = buyPrice;
  stock.Quantity = quantity;
  stock.TypeIndex = type;
  stock.CurrentPrice = currentPrice;
  stock.BuyDate = std::move(date);
  return stock;
}

}  // namespace qentro::test
