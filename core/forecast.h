#pragma once
// The next day's price-limit ladder of a holding: the limit prices and four levels on each side,
// with the ±5 % ladder for names beginning with ST and the ±10 % ladder for all others.

#include <array>
#include <string>
#include <string_view>

namespace qentro {

inline constexpr int kForecastLines = 5;

// The window's texts (code page 936): the title and the five ladder lines, limits first.
struct ForecastTexts {
  std::string title;
  bool specialTreatment = false;  // the ±5 % ladder
  std::array<std::string, kForecastLines> lines;
};

// name + " " + "[当前价]：%.2f元" of currentPrice.
std::string ForecastTitle(const std::string& name, float currentPrice);

// Whether the first two bytes of title, letters a to z made capital, read "ST".
bool IsSpecialTreatmentTitle(std::string_view title);

// Each line is "up format" of currentPrice x up factor, a separator (seven spaces after the
// limits, three after the others) and "down format" of currentPrice x down factor. The products
// run in extended precision and are shown with the "%.2f" rounding, with no rounding to a tick.
ForecastTexts ComputeForecast(const std::string& name, float currentPrice);

}  // namespace qentro
