#include "core/report_width.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/numtext.h"
#include "core/report.h"

namespace qentro {

namespace {

// Any index outside 0..8: the rate selection keeps the rates it is given, as the report's sale
// does after its purchase, and reads no fee setting.
constexpr int kKeepRates = 100;

class NoSettings final : public IFeeSchedule {
 public:
  const std::string& SettingText(int) const override { return none_; }

 private:
  std::string none_;
};

// Bytes of "%.2f" of value, minus sign included. The formatter takes the value to 18 significant
// digits and rounds half up at the third decimal, which can add a digit just below a power of ten
// and turn a tiny negative value into "0.00"; near those places, and for values too large for an
// exact margin, the text itself is made.
std::size_t Fixed2Length(long double value) {
  const long double magnitude = std::fabs(value);
  if (!(magnitude < 1e12L) || (magnitude > 0.0049L && magnitude < 0.0051L))
    return Fixed2(value).size();
  if (magnitude <= 0.0049L) return 4;  // "0.00", no sign
  std::size_t digits = 1;
  long double power = 10;
  while (magnitude >= power) {
    ++digits;
    power *= 10;
  }
  if (magnitude >= power - 0.0051L) return Fixed2(value).size();
  return (std::signbit(value) ? 1 : 0) + digits + 3;
}

std::size_t IntLength(long long value) {
  std::size_t length = value < 0 ? 2 : 1;
  for (unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
       rest >= 10; rest /= 10)
    ++length;
  return length;
}

// A right-aligned field: its width, or the text's length where that is more.
std::size_t Field(std::size_t width, std::size_t length) { return std::max(width, length); }

}  // namespace

std::size_t ReportRowLength(const TStock& stock, const FeeRates& purchaseRates) {
  // The figures as ReportRow has them (ComputeReportFigures), with the rates already selected,
  // from the stored values as the classic rule reads them.
  const NoSettings none;
  FeeRates rates = purchaseRates;
  const float buyPrice = ClassicValue(stock.BuyPrice);
  const float currentPrice = ClassicValue(stock.CurrentPrice);
  const float cost = ComputeTradeAmount(rates, none, stock.Quantity, kKeepRates, true, buyPrice);
  const float value =
      ComputeTradeAmount(rates, none, stock.Quantity, kKeepRates, false, currentPrice);
  const std::optional<float> breakEven = BreakEvenPrice(buyPrice, stock.Quantity, cost);

  std::size_t length = Field(8, stock.Name.size());                    // "%8s"
  length += Field(8, Fixed2Length(buyPrice)) + 1;                      // "%8.2f "
  length += Field(8, IntLength(stock.Quantity)) + 1;                   // "%8d "
  length += Field(12, Fixed2Length(cost)) + 1;                         // "%12.2f "
  length += Field(12, Fixed2Length(value)) + 1;                        // "%12.2f "
  length += Field(7, Fixed2Length(currentPrice)) + 1;                  // "%7.2f "
  length += (breakEven ? Field(7, Fixed2Length(*breakEven)) : 7) + 1;  // "%7.2f " or "%7s "

  const long double profit = static_cast<long double>(value) - cost;
  const bool ratioShown = breakEven.has_value() && cost != 0;
  const long double ratio = ratioShown ? profit / cost * 100 : 0;
  if (value > cost) {
    length += Field(10, 1 + Fixed2Length(profit)) + 1;                 // "%10s " of "+%.2f"
    length += ratioShown ? Field(8, 1 + Fixed2Length(ratio) + 1) : 8;  // "%8s" of "+%.2f%%"
  } else {
    length += Field(10, Fixed2Length(profit)) + 1;                 // "%10.2f "
    length += ratioShown ? Field(7, Fixed2Length(ratio)) + 1 : 8;  // "%7.2f%%" or "%8s"
  }
  return length + 2 + stock.BuyDate.size();
}

std::size_t ReportRowLength(const TStock& stock, const FeeRates& purchaseRates,
                            const IFeeSchedule& schedule, FeeRule rule) {
  if (rule == FeeRule::Classic) return ReportRowLength(stock, purchaseRates);
  FeeRates rates = purchaseRates;
  return ReportRow(stock, rates, schedule, rule).size();
}

}  // namespace qentro
