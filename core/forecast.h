#pragma once
// The next day's price-limit ladder of a holding: the limit prices and four levels on each side.
// The classic rule: the ±5 % ladder for names beginning with ST and the ±10 % ladder for all
// others. Today's rule, by board: a share's limit follows from its code (±20 % ChiNext and STAR
// Market, ±30 % Beijing, ±10 % every other share, ST or not); funds and bonds keep the classic
// ladder.

#include <array>
#include <string>
#include <string_view>

namespace qentro {

inline constexpr int kForecastLines = 5;

// The window's texts (code page 936): its caption, the title and the five ladder lines, limits
// first.
struct ForecastTexts {
  // "预测" under the classic rule; under today's rule it names the rule and the limit the ladder
  // is built on: "预测（现行规则 ±20%）".
  std::string caption;
  std::string title;
  bool specialTreatment = false;  // the ±5 % ladder
  int limitPercent = 10;          // the daily limit the ladder is built on: 5, 10, 20 or 30
  std::array<std::string, kForecastLines> lines;
};

enum class PriceLimitRule {
  Classic,  // the ladders of names, ±5 % for ST and ±10 % for the rest
  ByBoard,  // today's limits, by the share's board
};

// name + " " + "[当前价]：%.2f元" of currentPrice.
std::string ForecastTitle(const std::string& name, float currentPrice);

// Whether the first two bytes of title, letters a to z made capital, read "ST".
bool IsSpecialTreatmentTitle(std::string_view title);

// Each line is "up format" of currentPrice x up factor, a separator (seven spaces after the
// limits, three after the others) and "down format" of currentPrice x down factor. The products
// run in extended precision and are shown with the "%.2f" rounding, with no rounding to a tick.
ForecastTexts ComputeForecast(const std::string& name, float currentPrice);

// A share's daily limit under today's rules, in ten-thousandths, from its code alone (its board
// in the code-range table, core/code_ranges.h): 2000 for ChiNext (300, 301, 302) and STAR Market
// (688, 689), 3000 for the Beijing exchange (43, 83, 87, 920), 1000 for every other code.
int BoardLimit(std::string_view code);

// The factor of a ladder level under a limit: 1 + limit x fraction going up, 1 - limit x fraction
// going down, both in ten-thousandths (limit in ten-thousandths, fraction in thousandths: 1000 for
// the limit line, then 809, 618, 382, 191), rounded half up.
int LadderFactor(int limit, int fraction, bool up);
// A factor in ten-thousandths as the ladder writes it: without trailing zeros ("1.2", "0.8382").
std::string FactorText(int factor);

// The ladder of a holding under a rule. Classic is ComputeForecast. ByBoard builds the ladder of a
// share (type 0 or 1) on BoardLimit of its code, whatever its name: each factor is its FactorText
// converted by the text-to-number rule, so that a 10 % limit gives the classic ±10 % ladder bit
// for bit; other types get the classic ladder. Under ByBoard the caption names the rule and
// limitPercent, for funds and bonds too.
ForecastTexts ComputeForecast(const std::string& name, const std::string& code, int type,
                              float currentPrice, PriceLimitRule rule);

}  // namespace qentro
