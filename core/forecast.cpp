#include "core/forecast.h"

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
  texts.title = ForecastTitle(name, currentPrice);
  texts.specialTreatment = IsSpecialTreatmentTitle(texts.title);
  const Ladder& ladder = texts.specialTreatment ? kSpecialTreatmentLadder : kNormalLadder;
  const long double price = currentPrice;
  for (int i = 0; i < kForecastLines; ++i) {
    const Level& level = ladder[i];
    texts.lines[i] = Format(level.upFormat, {price * level.upFactor}) + level.separator +
                     Format(level.downFormat, {price * level.downFactor});
  }
  return texts;
}

}  // namespace qentro
