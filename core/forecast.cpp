#include "core/forecast.h"

#include "core/code_ranges.h"
#include "core/numtext.h"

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

const Ladder kNormalLadder = {{
    {1.1L, "涨停价(1.1)：%.2f", 0.9L, "跌停价(0.9)：%.2f", kLimitSeparator},
    {1.0809L, "涨四价(1.0809)：%.2f", 0.9191L, "跌四价(0.9191)：%.2f", kLevelSeparator},
    {1.0618L, "涨三价(1.0618)：%.2f", 0.9382L, "跌三价(0.9382)：%.2f", kLevelSeparator},
    {1.0382L, "涨二价(1.0382)：%.2f", 0.9618L, "跌二价(0.9618)：%.2f", kLevelSeparator},
    {1.0191L, "涨一价(1.0191)：%.2f", 0.9809L, "跌一价(0.9809)：%.2f", kLevelSeparator},
}};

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

}  // namespace

std::string ForecastTitle(const std::string& name, float currentPrice) {
  return name + " " + Format("[当前价]：%.2f元", {static_cast<long double>(currentPrice)});
}

bool IsSpecialTreatmentTitle(std::string_view title) {
  return title.size() >= 2 && Capital(title[0]) == 'S' && Capital(title[1]) == 'T';
}

ForecastTexts ComputeForecast(const std::string& name, float currentPrice) {
  ForecastTexts texts;
  texts.caption = kClassicCaption;
  texts.title = ForecastTitle(name, currentPrice);
  texts.specialTreatment = IsSpecialTreatmentTitle(texts.title);
  texts.limitPercent = texts.specialTreatment ? 5 : 10;
  const Ladder& ladder = texts.specialTreatment ? kSpecialTreatmentLadder : kNormalLadder;
  const long double price = currentPrice;
  for (int i = 0; i < kForecastLines; ++i) {
    const Level& level = ladder[i];
    texts.lines[i] = Format(level.upFormat, {price * level.upFactor}) + level.separator +
                     Format(level.downFormat, {price * level.downFactor});
  }
  return texts;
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

int LadderFactor(int limit, int fraction, bool up) {
  const int step = (limit * fraction + 500) / 1000;
  return up ? 10000 + step : 10000 - step;
}

std::string FactorText(int factor) {
  std::string text = std::to_string(factor / 10000);
  std::string fraction = std::to_string(10000 + factor % 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

ForecastTexts ComputeForecast(const std::string& name, const std::string& code, int type,
                              float currentPrice, PriceLimitRule rule) {
  if (rule == PriceLimitRule::Classic) return ComputeForecast(name, currentPrice);
  const bool share = type == 0 || type == 1;
  if (!share) {
    ForecastTexts texts = ComputeForecast(name, currentPrice);
    texts.caption = ByBoardCaption(texts.limitPercent);
    return texts;
  }

  ForecastTexts texts;
  texts.title = ForecastTitle(name, currentPrice);
  const int limit = BoardLimit(code);
  texts.limitPercent = limit / 100;
  texts.caption = ByBoardCaption(texts.limitPercent);
  const long double price = currentPrice;
  for (int i = 0; i < kForecastLines; ++i) {
    const std::string up = FactorText(LadderFactor(limit, kLevelFractions[i], true));
    const std::string down = FactorText(LadderFactor(limit, kLevelFractions[i], false));
    texts.lines[i] =
        Format(std::string(kUpNames[i]) + "(" + up + ")：%.2f", {price * TextToFloat(up)}) +
        (i == 0 ? kLimitSeparator : kLevelSeparator) +
        Format(std::string(kDownNames[i]) + "(" + down + ")：%.2f", {price * TextToFloat(down)});
  }
  return texts;
}

}  // namespace qentro
