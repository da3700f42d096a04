#include "core/exrights.h"

#include <initializer_list>
#include <optional>

#include "core/decimal.h"
#include "core/numtext.h"

namespace qentro {

namespace {

// Inputs are compared with small tolerances rather than 0, so that a value that is 0 up to
// rounding is not refused.
constexpr long double kNegativeLimit = -0.00001L;
constexpr long double kMinClosePrice = 0.0099999L;
constexpr long double kMinBookedPrice = 0.0001L;

// A named value as the rule keeps it, read back for further extended arithmetic: a single under
// the classic rule, unrounded under today's.
long double Kept(FeeRule rule, long double value) {
  return rule == FeeRule::Classic ? static_cast<float>(value) : value;
}

// Converts the boxes in the order the computation needs them and remembers the last text tried,
// which is the one a ConversionError is about.
class BoxNumbers final {
 public:
  long double operator()(const std::string& text) {
    last_ = &text;
    return text.empty() ? 0.0L : TextToFloat(text);
  }
  const std::string& LastText() const { return *last_; }

 private:
  const std::string* last_ = nullptr;
};

ExRightsUpdate& Stop(ExRightsUpdate& update, ExRightsStop stop, std::string message) {
  update.stop = stop;
  update.message = std::move(message);
  return update;
}

ExRightsUpdate& StopInvalid(ExRightsUpdate& update, const std::string& text) {
  return Stop(update, ExRightsStop::InvalidNumber, "[" + text + "]无效，请输入数字！");
}

ExRightsUpdate& StopClosePrice(ExRightsUpdate& update, const TStock& stock, FeeRule rule) {
  update.closePriceRefill = PriceText(rule, stock.TypeIndex, StorePrice(rule, stock.CurrentPrice));
  return Stop(update, ExRightsStop::ClosePriceTooLow, "股权登记日收盘价必须大于或等于0.01！");
}

ExRightsUpdate& StopNegative(ExRightsUpdate& update) {
  return Stop(update, ExRightsStop::NegativeInput, "不能输入负数！");
}

// The rights price: an empty box means no rights price and a disabled rights box. Returns false
// when the computation stops on a negative price.
bool ReadRightsPrice(const ExRightsBoxes& boxes, BoxNumbers& number, ExRightsUpdate& update,
                     FeeRule rule, long double& price) {
  if (boxes.RightsPrice.empty()) {
    price = 0;
    update.rightsBoxEnabled = false;
    return true;
  }
  price = Kept(rule, number(boxes.RightsPrice));
  if (price < kNegativeLimit) {
    Stop(update, ExRightsStop::NegativeRightsPrice, "不能输入负数！");
    update.clearRightsPrice = true;
    update.rightsBoxEnabled = false;
    return false;
  }
  update.rightsBoxEnabled = true;
  return true;
}

std::string ResultText(FeeRule rule, int type, long double price) {
  return PriceText(rule, type, price) + "元";
}

// A box's exact decimal; an empty box is 0. Only called once the box converted.
Decimal BoxDecimal(const std::string& text) {
  return text.empty() ? Decimal{} : ParseDecimal(text);
}

std::optional<Decimal> Product(std::initializer_list<Decimal> factors) {
  std::optional<Decimal> product = Decimal{1, 0};
  for (const Decimal& factor : factors) {
    if (product) product = Multiply(*product, factor);
  }
  return product;
}

// Today's amounts and share count, exactly from the boxes' decimals: the cash dividend q x 派 /
// 10 and the rights cost q x 配 / 10 x the rights price, each to the fen; the new count q x (10 +
// 送 + 转 + 配) / 10. rightsPrice is 0 where the box is empty. Where a product leaves the exact
// range (no box is that long), the extended figures already in values stay, the amounts rounded
// to the fen.
void TodaysExactValues(const ExRightsBoxes& boxes, int quantity, const Decimal& rightsPrice,
                       ExRightsValues& values) {
  values.CashDividendTotal = StoreAmount(FeeRule::Today, values.CashDividendTotal);
  values.RightsCost = StoreAmount(FeeRule::Today, values.RightsCost);
  const Decimal q{quantity, 0};
  const Decimal tenth{1, -1};
  const Decimal rights = BoxDecimal(boxes.Rights);
  const auto fen = [](const std::optional<Decimal>& amount) -> std::optional<long long> {
    if (!amount) return std::nullopt;
    const auto rounded = RoundToDecimals(*amount, 2);
    if (!rounded || *rounded >= kFenLimit || *rounded <= -kFenLimit) return std::nullopt;
    return static_cast<long long>(*rounded);
  };
  if (const auto dividend = fen(Product({q, BoxDecimal(boxes.Dividend), tenth})))
    values.CashDividendTotal = FromFen(*dividend);
  if (const auto cost = fen(Product({q, rights, tenth, rightsPrice})))
    values.RightsCost = FromFen(*cost);
  std::optional<Decimal> perTen = Add(Decimal{10, 0}, BoxDecimal(boxes.Bonus));
  if (perTen) perTen = Add(*perTen, BoxDecimal(boxes.Capitalisation));
  if (perTen) perTen = Add(*perTen, rights);
  if (perTen) {
    if (const auto count = Product({q, *perTen, tenth})) values.NewQuantity = ToExtended(*count);
  }
}

}  // namespace

bool IsShenzhenVariant(int typeIndex) { return typeIndex % 2 != 0; }

std::string ExRightsNameText(const TStock& stock) {
  return (IsShenzhenVariant(stock.TypeIndex) ? "(深) " : "(沪) ") + stock.Name;
}

ExRightsUpdate ComputeShanghaiExRights(const ExRightsBoxes& boxes, const TStock& stock,
                                       ExRightsValues& values, FeeRule rule) {
  ExRightsUpdate update;
  BoxNumbers number;
  try {
    const long double P = Kept(rule, number(boxes.ClosePrice));
    if (P < kMinClosePrice) return StopClosePrice(update, stock, rule);
    const long double D = Kept(rule, number(boxes.Dividend) / 10);
    long double R = 0;
    if (!ReadRightsPrice(boxes, number, update, rule, R)) return update;
    const long double r = Kept(rule, number(boxes.Rights) / 10);
    const long double s = Kept(rule, number(boxes.Bonus));
    const long double z = Kept(rule, number(boxes.Capitalisation));
    if (D < kNegativeLimit || r < kNegativeLimit || s < kNegativeLimit || z < kNegativeLimit)
      return StopNegative(update);

    const long double b = Kept(rule, (s + z) / 10);
    const long double q = stock.Quantity;
    const long double S = Kept(rule, q * r);
    ExRightsValues computed;
    computed.CashDividendTotal = Kept(rule, q * D);
    computed.RightsCost = Kept(rule, S * R);
    computed.NewQuantity = Kept(rule, q + (q * b + S));
    computed.ExRightsPrice = Kept(rule, ((P - D) + R * r) / ((1 + b) + r));
    if (rule == FeeRule::Today) {
      const Decimal rightsPrice =
          boxes.RightsPrice.empty() ? Decimal{} : BoxDecimal(boxes.RightsPrice);
      TodaysExactValues(boxes, stock.Quantity, rightsPrice, computed);
    }
    values = computed;
  } catch (const ConversionError&) {
    return StopInvalid(update, number.LastText());
  }
  update.computed = true;
  update.priceText = ResultText(rule, stock.TypeIndex, values.ExRightsPrice);
  return update;
}

ExRightsUpdate ComputeShenzhenExRights(const ExRightsBoxes& boxes, const TStock& stock,
                                       ExRightsValues& values, FeeRule rule) {
  ExRightsUpdate update;
  BoxNumbers number;
  try {
    const long double P = Kept(rule, number(boxes.ClosePrice));
    if (P < kMinClosePrice) return StopClosePrice(update, stock, rule);
    const long double C = Kept(rule, number(boxes.TotalCapital));
    const long double q = stock.Quantity;
    long double Dt = 0;
    long double V = 0;
    if (!boxes.Dividend.empty()) {
      const long double dividend = number(boxes.Dividend);
      Dt = Kept(rule, (dividend * C) / 10);
      V = Kept(rule, (q * dividend) / 10);
    }
    long double R = 0;
    if (!ReadRightsPrice(boxes, number, update, rule, R)) return update;
    const long double s = Kept(rule, number(boxes.Bonus));
    const long double z = Kept(rule, number(boxes.Capitalisation));
    long double p = 0;
    long double S = 0;
    long double K = 0;
    if (!boxes.Rights.empty()) {
      p = Kept(rule, number(boxes.Rights));
      S = Kept(rule, (q * p) / 10);
      K = Kept(rule, S * R);
    }
    if (C < kNegativeLimit || Dt < kNegativeLimit || s < kNegativeLimit || z < kNegativeLimit ||
        p < kNegativeLimit)
      return StopNegative(update);

    const long double Bt = Kept(rule, ((s + z) * C) / 10);
    ExRightsValues computed;
    computed.CashDividendTotal = Kept(rule, V);
    computed.RightsCost = Kept(rule, K);
    computed.NewQuantity = Kept(rule, q + ((q * (s + z)) / 10 + S));
    // Without a company total there is no price to show, and none to book: a total of 0 would
    // make the price 0 / 0.
    if (boxes.TotalCapital.empty() || C == 0) {
      computed.ExRightsPrice = 0;
    } else {
      const long double rightsTotal = (C * p) / 10;
      computed.ExRightsPrice =
          Kept(rule, ((P * C - Dt) + rightsTotal * R) / ((C + Bt) + rightsTotal));
      update.priceText = ResultText(rule, stock.TypeIndex, computed.ExRightsPrice);
    }
    if (rule == FeeRule::Today) {
      const Decimal rightsPrice =
          boxes.RightsPrice.empty() ? Decimal{} : BoxDecimal(boxes.RightsPrice);
      TodaysExactValues(boxes, stock.Quantity, rightsPrice, computed);
    }
    values = computed;
  } catch (const ConversionError&) {
    return StopInvalid(update, number.LastText());
  }
  update.computed = true;
  return update;
}

ExRightsUpdate ComputeExRights(const ExRightsBoxes& boxes, const TStock& stock,
                               ExRightsValues& values, FeeRule rule) {
  return IsShenzhenVariant(stock.TypeIndex) ? ComputeShenzhenExRights(boxes, stock, values, rule)
                                            : ComputeShanghaiExRights(boxes, stock, values, rule);
}

ExRightsPlan PlanExRights(const TStock& stock, long double available, const ExRightsValues& values,
                          const IFeeSchedule& schedule, FeeRule rule) {
  ExRightsPlan plan;
  // The values and the cash as the rule reads them.
  const long double rightsCost = StoreAmount(rule, values.RightsCost);
  const long double dividend = StoreAmount(rule, values.CashDividendTotal);
  const long double newQuantity =
      rule == FeeRule::Classic ? ClassicValue(values.NewQuantity) : values.NewQuantity;
  const long double exRightsPrice = StorePrice(rule, values.ExRightsPrice);
  const long double cash = StoreAmount(rule, available);
  const long double buyPrice = StorePrice(rule, stock.BuyPrice);
  // A computation that got through never leaves a holding with shares at 0 shares; the values
  // are still those of a window whose every computation stopped (a holding priced 0 refuses its
  // own close price), and booking them would set the holding to 0 shares.
  if (newQuantity == 0 && stock.Quantity != 0) {
    plan.result = ExRightsBookingResult::NothingComputed;
    return plan;
  }
  if (rightsCost > cash) {
    plan.result = ExRightsBookingResult::NotEnoughCash;
    plan.message = "可用金额不够，不能配股，请存足资金再试！";
    return plan;
  }
  // A share count beyond the 32-bit range cannot be held; truncating it would book nonsense.
  if (!(newQuantity > -2147483649.0L && newQuantity < 2147483648.0L)) {
    plan.result = ExRightsBookingResult::QuantityOutOfRange;
    plan.message = "送配后的股数超出范围，不能登记！";
    return plan;
  }

  // Classic: the fee-inclusive cost of the holding (its own type loads all five rates, so no
  // earlier selection reaches it). Today's: the plain value; the report adds the buy fees once.
  long double cost = static_cast<long double>(stock.Quantity) * buyPrice;
  if (rule == FeeRule::Classic) {
    FeeRates rates;
    cost = ComputeTradeAmount(rates, schedule, stock.Quantity, stock.TypeIndex, true,
                              ClassicValue(buyPrice));
  }
  // No shares after the action (a holding of 0 shares from a damaged file): there is no average
  // price to take, and infinity must not reach the user file.
  plan.buyPrice =
      newQuantity != 0 ? StorePrice(rule, (cost + rightsCost - dividend) / newQuantity) : buyPrice;
  plan.quantity = static_cast<int>(newQuantity);
  plan.currentPrice =
      exRightsPrice > kMinBookedPrice ? exRightsPrice : StorePrice(rule, stock.CurrentPrice);
  plan.availableAfterRights = SubtractAmounts(rule, cash, rightsCost);
  plan.availableAfter = AddAmounts(rule, plan.availableAfterRights, dividend);
  plan.rightsCost = rightsCost;
  plan.cashDividend = dividend;
  return plan;
}

bool ApplyExRights(TStockList& list, TStock& stock, const ExRightsPlan& plan) {
  if (plan.result != ExRightsBookingResult::Booked) return false;
  stock.BuyPrice = plan.buyPrice;
  stock.Quantity = plan.quantity;
  stock.CurrentPrice = plan.currentPrice;
  list.Available = plan.availableAfter;
  return true;
}

}  // namespace qentro
