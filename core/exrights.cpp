#include "core/exrights.h"

#include "core/numtext.h"

namespace qentro {

namespace {

// Inputs are compared with small tolerances rather than 0, so that a value that is 0 up to
// rounding is not refused.
constexpr long double kNegativeLimit = -0.00001L;
constexpr long double kMinClosePrice = 0.0099999L;
constexpr long double kMinBookedPrice = 0.0001L;

// A value kept in single precision, read back for further extended arithmetic.
long double Single(long double value) { return static_cast<float>(value); }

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

ExRightsUpdate& StopClosePrice(ExRightsUpdate& update, const TStock& stock) {
  update.closePriceRefill = Fixed2(stock.CurrentPrice);
  return Stop(update, ExRightsStop::ClosePriceTooLow, "股权登记日收盘价必须大于或等于0.01！");
}

ExRightsUpdate& StopNegative(ExRightsUpdate& update) {
  return Stop(update, ExRightsStop::NegativeInput, "不能输入负数！");
}

// The rights price: an empty box means no rights price and a disabled rights box. Returns false
// when the computation stops on a negative price.
bool ReadRightsPrice(const ExRightsBoxes& boxes, BoxNumbers& number, ExRightsUpdate& update,
                     long double& price) {
  if (boxes.RightsPrice.empty()) {
    price = 0;
    update.rightsBoxEnabled = false;
    return true;
  }
  price = Single(number(boxes.RightsPrice));
  if (price < kNegativeLimit) {
    Stop(update, ExRightsStop::NegativeRightsPrice, "不能输入负数！");
    update.clearRightsPrice = true;
    update.rightsBoxEnabled = false;
    return false;
  }
  update.rightsBoxEnabled = true;
  return true;
}

std::string PriceText(long double price) { return Format("%.2f元", {price}); }

}  // namespace

bool IsShenzhenVariant(int typeIndex) { return typeIndex % 2 != 0; }

std::string ExRightsNameText(const TStock& stock) {
  return (IsShenzhenVariant(stock.TypeIndex) ? "(深) " : "(沪) ") + stock.Name;
}

ExRightsUpdate ComputeShanghaiExRights(const ExRightsBoxes& boxes, const TStock& stock,
                                       ExRightsValues& values) {
  ExRightsUpdate update;
  BoxNumbers number;
  try {
    const long double P = Single(number(boxes.ClosePrice));
    if (P < kMinClosePrice) return StopClosePrice(update, stock);
    const long double D = Single(number(boxes.Dividend) / 10);
    long double R = 0;
    if (!ReadRightsPrice(boxes, number, update, R)) return update;
    const long double r = Single(number(boxes.Rights) / 10);
    const long double s = Single(number(boxes.Bonus));
    const long double z = Single(number(boxes.Capitalisation));
    if (D < kNegativeLimit || r < kNegativeLimit || s < kNegativeLimit || z < kNegativeLimit)
      return StopNegative(update);

    const long double b = Single((s + z) / 10);
    const long double q = stock.Quantity;
    const long double S = Single(q * r);
    values.CashDividendTotal = static_cast<float>(q * D);
    values.RightsCost = static_cast<float>(S * R);
    values.NewQuantity = static_cast<float>(q + (q * b + S));
    values.ExRightsPrice = static_cast<float>(((P - D) + R * r) / ((1 + b) + r));
  } catch (const ConversionError&) {
    return StopInvalid(update, number.LastText());
  }
  update.computed = true;
  update.priceText = PriceText(values.ExRightsPrice);
  return update;
}

ExRightsUpdate ComputeShenzhenExRights(const ExRightsBoxes& boxes, const TStock& stock,
                                       ExRightsValues& values) {
  ExRightsUpdate update;
  BoxNumbers number;
  try {
    const long double P = Single(number(boxes.ClosePrice));
    if (P < kMinClosePrice) return StopClosePrice(update, stock);
    const long double C = Single(number(boxes.TotalCapital));
    const long double q = stock.Quantity;
    long double Dt = 0;
    long double V = 0;
    if (!boxes.Dividend.empty()) {
      const long double dividend = number(boxes.Dividend);
      Dt = Single((dividend * C) / 10);
      V = Single((q * dividend) / 10);
    }
    long double R = 0;
    if (!ReadRightsPrice(boxes, number, update, R)) return update;
    const long double s = Single(number(boxes.Bonus));
    const long double z = Single(number(boxes.Capitalisation));
    long double p = 0;
    long double S = 0;
    long double K = 0;
    if (!boxes.Rights.empty()) {
      p = Single(number(boxes.Rights));
      S = Single((q * p) / 10);
      K = Single(S * R);
    }
    if (C < kNegativeLimit || Dt < kNegativeLimit || s < kNegativeLimit || z < kNegativeLimit ||
        p < kNegativeLimit)
      return StopNegative(update);

    const long double Bt = Single(((s + z) * C) / 10);
    values.CashDividendTotal = static_cast<float>(V);
    values.RightsCost = static_cast<float>(K);
    values.NewQuantity = static_cast<float>(q + ((q * (s + z)) / 10 + S));
    // Without a company total there is no price to show, and none to book: a total of 0 would
    // make the price 0 / 0.
    if (boxes.TotalCapital.empty() || C == 0) {
      values.ExRightsPrice = 0;
    } else {
      const long double rightsTotal = (C * p) / 10;
      values.ExRightsPrice =
          static_cast<float>(((P * C - Dt) + rightsTotal * R) / ((C + Bt) + rightsTotal));
      update.priceText = PriceText(values.ExRightsPrice);
    }
  } catch (const ConversionError&) {
    return StopInvalid(update, number.LastText());
  }
  update.computed = true;
  return update;
}

ExRightsUpdate ComputeExRights(const ExRightsBoxes& boxes, const TStock& stock,
                               ExRightsValues& values) {
  return IsShenzhenVariant(stock.TypeIndex) ? ComputeShenzhenExRights(boxes, stock, values)
                                            : ComputeShanghaiExRights(boxes, stock, values);
}

ExRightsPlan PlanExRights(const TStock& stock, float available, const ExRightsValues& values,
                          const IFeeSchedule& schedule) {
  ExRightsPlan plan;
  // A computation that got through never leaves a holding with shares at 0 shares; the values
  // are still those of a window whose every computation stopped (a holding priced 0 refuses its
  // own close price), and booking them would set the holding to 0 shares.
  if (values.NewQuantity == 0 && stock.Quantity != 0) {
    plan.result = ExRightsBookingResult::NothingComputed;
    return plan;
  }
  if (values.RightsCost > available) {
    plan.result = ExRightsBookingResult::NotEnoughCash;
    plan.message = "可用金额不够，不能配股，请存足资金再试！";
    return plan;
  }
  // A share count beyond the 32-bit range cannot be held; truncating it would book nonsense.
  const long double newQuantity = values.NewQuantity;
  if (!(newQuantity > -2147483649.0L && newQuantity < 2147483648.0L)) {
    plan.result = ExRightsBookingResult::QuantityOutOfRange;
    plan.message = "送配后的股数超出范围，不能登记！";
    return plan;
  }

  // The holding's own type loads all five rates, so no earlier selection reaches the cost.
  FeeRates rates;
  const long double cost =
      ComputeTradeAmount(rates, schedule, stock.Quantity, stock.TypeIndex, true, stock.BuyPrice);
  // No shares after the action (a holding of 0 shares from a damaged file): there is no average
  // price to take, and infinity must not reach the user file.
  plan.buyPrice =
      newQuantity != 0
          ? static_cast<float>((cost + values.RightsCost - values.CashDividendTotal) / newQuantity)
          : stock.BuyPrice;
  plan.quantity = static_cast<int>(newQuantity);
  plan.currentPrice =
      values.ExRightsPrice > kMinBookedPrice ? values.ExRightsPrice : stock.CurrentPrice;
  const float paid = static_cast<float>(static_cast<long double>(available) - values.RightsCost);
  plan.availableAfter =
      static_cast<float>(static_cast<long double>(paid) + values.CashDividendTotal);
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
