#pragma once
// The next day's price-limit ladder of a holding: the limit prices and four levels on each side.
// The classic rule: the ±5 % ladder for names beginning with ST and the ±10 % ladder for all
// others. Today's rule, by board: a share's limit follows from its code (±20 % ChiNext and STAR
// Market, ±30 % Beijing, ±10 % every other share, ST or not); convertible bonds ±20 %, exchange
// funds on the STAR Market ±20 %, every other fund ±10 %. The limits follow the price-limit rule
// alone; the decimals the prices show follow the accounting rule (three for funds and bonds under
// today's, PriceDecimals).

#include <array>
#include <string>
#include <string_view>

#include "core/money.h"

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
// The same with the price to `decimals` decimals (2 or 3): "[当前价]：%.3f元".
std::string ForecastTitle(const std::string& name, long double currentPrice, int decimals);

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

// The daily limit of a security under today's rules, in ten-thousandths: a share's (type 0 or 1)
// BoardLimit; 2000 for convertible bonds (types 6 and 7, since 2022-08-01) and for exchange funds
// on the STAR Market (588, 589); 1000 for every other fund (a fund that tracks ChiNext cannot be
// told from its code).
int PriceLimitFor(std::string_view code, int type);

// The factor of a ladder level under a limit: 1 + limit x fraction going up, 1 - limit x fraction
// going down, both in ten-thousandths (limit in ten-thousandths, fraction in thousandths: 1000 for
// the limit line, then 809, 618, 382, 191), rounded half up.
int LadderFactor(int limit, int fraction, bool up);
// A factor in ten-thousandths as the ladder writes it: without trailing zeros ("1.2", "0.8382").
std::string FactorText(int factor);

// The ladder of a holding under a price-limit rule and an accounting rule. Classic limits are
// ComputeForecast's ladders by name. ByBoard builds the ladder on PriceLimitFor of the code and
// type, whatever the name: each factor is its FactorText converted by the text-to-number rule, so
// that a 10 % limit gives the classic ±10 % ladder bit for bit; its caption names the rule and
// limitPercent. The price is read as feeRule holds it (classic: its single) and shown with
// PriceDecimals(feeRule, type) decimals, in the title and every line.
ForecastTexts ComputeForecast(const std::string& name, const std::string& code, int type,
                              long double currentPrice, PriceLimitRule rule,
                              FeeRule feeRule = FeeRule::Classic);

}  // namespace qentro
