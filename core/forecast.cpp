/*
 * Builds the texts of a price ladder: a caption, a title and five lines that pair an upward with a
 * downward price. The short ComputeForecast goes straight to the fixed ladders picked by name. The
 * long one first stores the price under the accounting rule, then takes the same path or derives
 * its factors in whole ten-thousandths: a limit from code and type, a step from limit and
 * fraction, then a text that is both shown and multiplied by.
 */
#include "core/forecast.h"

#include "core/code_ranges.h"
#include "core/numtext.h"
#include "core/trade.h"

namespace qentro {

namespace {

// One level: its factors are the numbers the formats show in parentheses, used exactly so.
struct Level {
  long double upFactor;
  const char* upFormat;
  long double downFactor;
  const char* downFormat;
  const char* separator;
};

using Ladder = std::array<Level, kForecastLines>;

constexpr const char* kLimitSeparator = "       ";
constexpr const char* kLevelSeparator = "   ";

// These factors equal what LadderFactor gives for a limit of 1000: the second line's step is 1000
// x 809 / 1000 = 809, hence 1.0809 and 0.9191. A change here breaks the match with the derived ±10
// % ladder.
const Ladder kNormalLadder = {{
    {1.1L, "涨停价(1.1)：%.2f", 0.9L, "跌停价(0.9)：%.2f", kLimitSeparator},
    {1.0809L, "涨四价(1.0809)：%.2f", 0.9191L, "跌四价(0.9191)：%.2f", kLevelSeparator},
    {1.0618L, "涨三价(1.0618)：%.2f", 0.9382L, "跌三价(0.9382)：%.2f", kLevelSeparator},
    {1.0382L, "涨二价(1.0382)：%.2f", 0.9618L, "跌二价(0.9618)：%.2f", kLevelSeparator},
    {1.0191L, "涨一价(1.0191)：%.2f", 0.9809L, "跌一价(0.9809)：%.2f", kLevelSeparator},
}};

// LadderFactor with a limit of 500 cannot replace this table: at 809 the step would be 405 and the
// downward factor 0.9595, while the table multiplies by the 0.959 it shows.
const Ladder kSpecialTreatmentLadder = {{
    {1.05L, "涨停价(1.05)：%.2f", 0.95L, "跌停价(0.95)：%.2f", kLimitSeparator},
    {1.0405L, "涨四价(1.0405)：%.2f", 0.959L, "跌四价(0.959)：%.2f", kLevelSeparator},
    {1.0309L, "涨三价(1.0309)：%.2f", 0.969L, "跌三价(0.969)：%.2f", kLevelSeparator},
    {1.0191L, "涨二价(1.0191)：%.2f", 0.981L, "跌二价(0.981)：%.2f", kLevelSeparator},
    {1.0095L, "涨一价(1.0095)：%.2f", 0.991L, "跌一价(0.991)：%.2f", kLevelSeparator},
}};

// The level names from the limit inwards; the fractions of the limit they sit at.
constexpr const char* kUpNames[kForecastLines] = {"涨停价", "涨四价", "涨三价", "涨二价", "涨一价"};
constexpr const char* kDownNames[kForecastLines] = {"跌停价", "跌四价", "跌三价", "跌二价",
                                                    "跌一价"};
constexpr int kLevelFractions[kForecastLines] = {1000, 809, 618, 382, 191};

constexpr int kMainBoardLimit = 1000;

constexpr const char* kClassicCaption = "预测";

// The caption says which rule drew the ladder, so that a ±20 % ladder is never read as the
// classic one.
std::string ByBoardCaption(int limitPercent) {
  return "预测（现行规则 ±" + std::to_string(limitPercent) + "%）";
}

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A pattern of the ladder with its "%.2f" made "%.3f" where three decimals are shown.
std::string WithDecimals(std::string pattern, int decimals) {
  if (decimals == 2) return pattern;
  const std::size_t at = pattern.find("%.2f");
  if (at != std::string::npos) pattern.replace(at, 4, "%." + std::to_string(decimals) + "f");
  return pattern;
}

// The classic ladder by name at price, its numbers shown with `decimals` decimals.
ForecastTexts NamedLadder(const std::string& name, long double price, int decimals) {
  ForecastTexts texts;
  texts.caption = kClassicCaption;
  texts.title = ForecastTitle(name, price, decimals);
  texts.specialTreatment = IsSpecialTreatmentTitle(texts.title);
  texts.limitPercent = texts.specialTreatment ? 5 : 10;
  const Ladder& ladder = texts.specialTreatment ? kSpecialTreatmentLadder : kNormalLadder;
  for (int i = 0; i < kForecastLines; ++i) {
    const Level& level = ladder[i];
    texts.lines[i] = Format(WithDecimals(level.upFormat, decimals), {price * level.upFactor}) +
                     level.separator +
                     Format(WithDecimals(level.downFormat, decimals), {price * level.downFactor});
  }
  return texts;
}

}  // namespace

std::string ForecastTitle(const std::string& name, float currentPrice) {
  return ForecastTitle(name, static_cast<long double>(currentPrice), 2);
}

std::string ForecastTitle(const std::string& name, long double currentPrice, int decimals) {
  // The name is joined outside Format, so a percent sign in it is not taken for part of the
  // pattern.
  return name + " " + Format(WithDecimals("[当前价]：%.2f元", decimals), {currentPrice});
}

bool IsSpecialTreatmentTitle(std::string_view title) {
  // The size test comes first because it guards both indexes. A name of the single byte S does not
  // match, since the title's second byte is then the blank.
  return title.size() >= 2 && Capital(title[0]) == 'S' && Capital(title[1]) == 'T';
}

ForecastTexts ComputeForecast(const std::string& name, float currentPrice) {
  return NamedLadder(name, currentPrice, 2);
}

int BoardLimit(std::string_view code) {
  switch (CodeRangeBoard(code)) {
    case CodeBoard::ChiNext:
    case CodeBoard::StarMarket:
      return 2000;
    case CodeBoard::Beijing:
      return 3000;
    default:
      return kMainBoardLimit;
  }
}

int PriceLimitFor(std::string_view code, int type) {
  constexpr int kBondLimit = 2000;
  constexpr int kStarMarketFundLimit = 2000;
  if (type == 0 || type == 1) return BoardLimit(code);
  if (type == 6 || type == 7) return kBondLimit;
  if (type >= 2 && type <= 5 && TodaysBoardOfCode(code) == CodeBoard::StarMarketFund)
    return kStarMarketFundLimit;
  return kMainBoardLimit;
}

int LadderFactor(int limit, int fraction, bool up) {
  // Adding 500 before the division rounds half up: 500 x 191 = 95500 becomes 96, not 95. One step
  // serves both sides, so a limit of 2000 at 809 gives 11618 and 8382, equally far from 10000.
  const int step = (limit * fraction + 500) / 1000;
  return up ? 10000 + step : 10000 - step;
}

std::string FactorText(int factor) {
  std::string text = std::to_string(factor / 10000);
  // Adding 10000 keeps the leading zeros: 10191 leaves 191, which becomes 10191 and, without its
  // first digit, 0191. For 12000 the loop then leaves 2, giving 1.2; for 10000 it leaves nothing,
  // giving 1 without a point. The factor must not be negative.
  std::string fraction = std::to_string(10000 + factor % 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

ForecastTexts ComputeForecast(const std::string& name, const std::string& code, int type,
                              long double currentPrice, PriceLimitRule rule, FeeRule feeRule) {
  const long double price = StorePrice(feeRule, currentPrice);
  const int decimals = PriceDecimals(feeRule, type);
  if (rule == PriceLimitRule::Classic) return NamedLadder(name, price, decimals);

  ForecastTexts texts;
  texts.title = ForecastTitle(name, price, decimals);
  const int limit = PriceLimitFor(code, type);
  texts.limitPercent = limit / 100;
  texts.caption = ByBoardCaption(texts.limitPercent);
  const std::string number = "%." + std::to_string(decimals) + "f";
  for (int i = 0; i < kForecastLines; ++i) {
    // The price is multiplied by the factor read back from this text, so the number in parentheses
    // is the one used. With a limit of 2000, a price of 10 and two decimals, the second line shows
    // 11.62 and 8.38, from 1.1618 and 0.8382.
    const std::string up = FactorText(LadderFactor(limit, kLevelFractions[i], true));
    const std::string down = FactorText(LadderFactor(limit, kLevelFractions[i], false));
    texts.lines[i] =
        Format(std::string(kUpNames[i]) + "(" + up + ")：" + number, {price * TextToFloat(up)}) +
        (i == 0 ? kLimitSeparator : kLevelSeparator) +
        Format(std::string(kDownNames[i]) + "(" + down + ")：" + number,
               {price * TextToFloat(down)});
  }
  return texts;
}

}  // namespace qentro
