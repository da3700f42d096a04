// The ex-rights calculator: the Shanghai and Shenzhen price computations with their checks, and
// the booking of the action into the holding and the available cash.

#include "core/exrights.h"

#include <QtTest>
#include <charconv>

#include "core/numtext.h"
#include "plain_fee_schedule.h"
#include "tests/support/exact_bits.h"
#include "tests/support/holding.h"

using namespace qentro;
using qentro::test::Exact;

namespace {

// Checks the ex-rights calculation in three stages: the text boxes become four values and a price
// text, a plan is drawn up from the values, the holding and the cash, and applying the plan
// changes the portfolio. A computation that stops must leave the earlier values alone, and a
// refused plan must leave the holding and the cash alone. Most tests follow the classic rule,
// whose booking includes the buy fees; the last pair follows today's rule, which counts in fen and
// leaves the fees out.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Joins the four values into one text, so that one comparison covers them all. The using
// declaration inside is needed because this function's own name hides the imported overloads for
// single figures.
QByteArray Exact(const ExRightsValues& v) {
  using qentro::test::Exact;
  return Exact(v.CashDividendTotal) + " " + Exact(v.RightsCost) + " " + Exact(v.NewQuantity) + " " +
         Exact(v.ExRightsPrice);
}

// The holding has the same name, code and date throughout; tests vary only the figures that the
// calculation or the booking depends on.
TStock Holding(int type, int quantity, float buyPrice, float currentPrice) {
  return test::MakeHolding("浦发银行", "600000", buyPrice, quantity, type, currentPrice,
                           "2026年12月15日");
}

// Boxes in the window's order: close, rights price, total capital, 送, 转, 配, 派.
ExRightsBoxes Boxes(const char* close, const char* rightsPrice, const char* capital,
                    const char* bonus, const char* capitalisation, const char* rights,
                    const char* dividend) {
  return {close, rightsPrice, capital, bonus, capitalisation, rights, dividend};
}

// The worked example: 送3 转2 配3 at 5.00 and 派1.00 per 10 shares on a close of 10.00.
ExRightsBoxes Example(const char* capital = "10000") {
  // Ratios count per 10 shares, so 1,000 shares gain 300 + 200 + 300 and become 1,800.
  return Boxes("10.00", "5.00", capital, "3", "2", "3", "1.00");
}

// Booking values before a computation, so that a stopped computation shows they stayed.
constexpr ExRightsValues kEarlier{1, 2, 3, 4};

constexpr int kShanghai = 0;  // 上海A股
constexpr int kShenzhen = 1;  // 深圳A股

// Plans the booking against the holding and the cash, then applies it, as the main window does.
ExRightsPlan Book(TStockList& list, TStock& stock, const ExRightsValues& values,
                  const IFeeSchedule& schedule) {
  const ExRightsPlan plan = PlanExRights(stock, list.Available, values, schedule);
  // The plan is applied even when it was refused, so the tests that use this helper also show that
  // applying a refused plan changes nothing.
  ApplyExRights(list, stock, plan);
  return plan;
}

}  // namespace

Q_DECLARE_METATYPE(ExRightsBoxes)
Q_DECLARE_METATYPE(ExRightsValues)
Q_DECLARE_METATYPE(ExRightsStop)
Q_DECLARE_METATYPE(long double)

class ExRightsTest final : public QObject {
  Q_OBJECT

 private slots:
  void variantAndName_data();
  void variantAndName();
  void computed_data();
  void computed();
  void stopped_data();
  void stopped();
  void booking_data();
  void booking();
  void bookingRefusedForRightsBeyondCash();
  void bookingRefusedForShareCountBeyondRange();
  void bookingWithoutSharesKeepsBuyPrice();
  void bookingWithNothingComputedChangesNothing_data();
  void bookingWithNothingComputedChangesNothing();
  void shenzhenPriceGoneWhenCapitalEmptied();
  void todaysBooking_data();
  void todaysBooking();
};

void ExRightsTest::variantAndName_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("shenzhen");
  QTest::addColumn<QByteArray>("nameText");
  for (int type = 0; type < kSecurityTypeCount; ++type) {
    // The market follows from the type index alone: even types belong to Shanghai and odd ones to
    // Shenzhen. The loop covers every type, so a new one inserted out of turn fails here.
    const bool shenzhen = type % 2 == 1;
    QTest::addRow("%s", SecurityTypeName(type).c_str())
        << type << shenzhen << QByteArray(shenzhen ? "(深) 浦发银行" : "(沪) 浦发银行");
  }
}

void ExRightsTest::variantAndName() {
  QFETCH(int, type);
  QFETCH(bool, shenzhen);
  QFETCH(QByteArray, nameText);
  QCOMPARE(IsShenzhenVariant(type), shenzhen);
  QCOMPARE(Bytes(ExRightsNameText(Holding(type, 1000, 10, 10))), nameText);
}

void ExRightsTest::computed_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<ExRightsBoxes>("boxes");
  QTest::addColumn<ExRightsValues>("values");
  QTest::addColumn<QByteArray>("priceText");
  QTest::addColumn<bool>("rightsBoxEnabled");

  // 1,000 shares receive 100 in dividends and pay 1,500 for 300 rights shares at 5.00. The price
  // is (10,000 - 100 + 1,500) / 1,800 = 6.3333.
  QTest::newRow("shanghai worked example")
      << kShanghai << 1000 << Example() << ExRightsValues{100, 1500, 1800, 6.3333335f}
      << QByteArray("6.33元") << true;
  // 深圳A股 charges no transfer fee: cost with fees 8063.
  QTest::newRow("shenzhen worked example")
      << kShenzhen << 1000 << Example() << ExRightsValues{100, 1500, 1800, 6.3333335f}
      << QByteArray("6.33元") << true;
  // What the window computes when it opens: the close price filled in, every other box empty.
  QTest::newRow("shanghai as opened")
      << kShanghai << 1000 << Boxes("9.88", "", "", "", "", "", "")
      << ExRightsValues{0, 0, 1000, 9.88f} << QByteArray("9.88元") << false;
  // The Shenzhen price is worked out over the company's total capital. Without one the price value
  // is 0 and its text empty, yet the computation counts as done and the share count is still set.
  QTest::newRow("shenzhen as opened, no capital no price")
      << kShenzhen << 1000 << Boxes("9.88", "", "", "", "", "", "") << ExRightsValues{0, 0, 1000, 0}
      << QByteArray() << false;
  // A capital of 0 behaves like an empty box: no price, while the dividend, the rights cost and
  // the new quantity are computed as usual.
  QTest::newRow("shenzhen capital 0, no price")
      << kShenzhen << 1000 << Example("0") << ExRightsValues{100, 1500, 1800, 0} << QByteArray()
      << true;
  // 1,005 × 1.1 = 1,105.5. The fraction stays in the value because the booking later divides the
  // cost by it; the price is 10 / 1.1 = 9.0909.
  QTest::newRow("1005 shares 10送1 keeps the half share")
      << kShanghai << 1005 << Boxes("10.00", "", "", "1", "", "", "")
      << ExRightsValues{0, 0, 1105.5f, 9.090909f} << QByteArray("9.09元") << false;
  // An emptied rights price disables the rights box, which still counts at a price of 0.
  QTest::newRow("shanghai rights without a price")
      << kShanghai << 1000 << Boxes("10.00", "", "", "", "", "3", "")
      << ExRightsValues{0, 0, 1300, 7.6923075f} << QByteArray("7.69元") << false;
  QTest::newRow("shenzhen rights without a price")
      << kShenzhen << 1000 << Boxes("10.00", "", "10000", "", "", "3", "")
      << ExRightsValues{0, 0, 1300, 7.6923075f} << QByteArray("7.69元") << false;
  QTest::newRow("least close price")
      << kShanghai << 1000 << Boxes("0.01", "", "", "", "", "", "")
      << ExRightsValues{0, 0, 1000, 0.01f} << QByteArray("0.01元") << false;
  // The rights price box holds a point and is therefore not empty, so the rights box stays enabled
  // although the price counts as 0. With 2 new shares per 10 the price is 10,000 / 1,200 = 8.33.
  QTest::newRow("lone point counts as 0")
      << kShanghai << 1000 << Boxes("10", ".", "", ".", "2", ".", ".")
      << ExRightsValues{0, 0, 1200, 8.333333f} << QByteArray("8.33元") << true;
  // The Shenzhen dividend check looks at the company total, which is 0 without a capital.
  QTest::newRow("shenzhen negative dividend without capital")
      << kShenzhen << 1000 << Boxes("10.00", "", "", "", "", "", "-1")
      << ExRightsValues{-100, 0, 1000, 0} << QByteArray() << false;
}

void ExRightsTest::computed() {
  QFETCH(int, type);
  QFETCH(int, quantity);
  QFETCH(ExRightsBoxes, boxes);
  QFETCH(ExRightsValues, values);
  QFETCH(QByteArray, priceText);
  QFETCH(bool, rightsBoxEnabled);
  // Starts from the earlier values and not from zeros, so a value that the computation forgot to
  // set shows up.
  ExRightsValues kept = kEarlier;
  const ExRightsUpdate update = ComputeExRights(boxes, Holding(type, quantity, 8, 9.88f), kept);
  QCOMPARE(update.stop, ExRightsStop::None);
  QCOMPARE(Bytes(update.message), QByteArray());
  QVERIFY(update.computed);
  QCOMPARE(Exact(kept), Exact(values));
  QCOMPARE(Bytes(update.priceText), priceText);
  QVERIFY(update.rightsBoxEnabled.has_value());
  QCOMPARE(*update.rightsBoxEnabled, rightsBoxEnabled);
  // A completed computation asks for no change to the typed boxes: the rights price is not cleared
  // and no close price is put back.
  QVERIFY(!update.clearRightsPrice);
  QCOMPARE(Bytes(update.closePriceRefill), QByteArray());
}

void ExRightsTest::stopped_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<ExRightsBoxes>("boxes");
  QTest::addColumn<ExRightsStop>("stop");
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("refill");
  QTest::addColumn<bool>("clearRightsPrice");
  // The update may leave the state of the rights box undecided, so the column needs a third value
  // besides on and off.
  QTest::addColumn<int>("rightsBoxEnabled");  // -1: left as it was

  const QByteArray tooLow("股权登记日收盘价必须大于或等于0.01！");
  const QByteArray negative("不能输入负数！");
  // The rows in the loop hold for both markets, which share the order of these checks; the rows
  // after it cover what differs between them.
  for (int type : {kShanghai, kShenzhen}) {
    const char* variant = type == kShanghai ? "shanghai" : "shenzhen";
    // The refill is the holding's current price, 12.345 in the test below, shown with two
    // decimals. The stop comes before the rights box is decided, hence -1.
    QTest::addRow("%s emptied close price", variant)
        << type << Boxes("", "5", "10000", "3", "", "", "") << ExRightsStop::ClosePriceTooLow
        << tooLow << QByteArray("12.35") << false << -1;
    QTest::addRow("%s close price begun with a point", variant)
        << type << Boxes(".", "", "", "", "", "", "") << ExRightsStop::ClosePriceTooLow << tooLow
        << QByteArray("12.35") << false << -1;
    QTest::addRow("%s close price below a cent", variant)
        << type << Boxes("0.009", "", "", "", "", "", "") << ExRightsStop::ClosePriceTooLow
        << tooLow << QByteArray("12.35") << false << -1;
    // This is the only stop that asks for the rights price to be cleared, and the rights box is
    // switched off along with it.
    QTest::addRow("%s negative rights price", variant)
        << type << Boxes("10", "-1", "10000", "", "", "3", "") << ExRightsStop::NegativeRightsPrice
        << negative << QByteArray() << true << 0;
    // The rights price of 5 has already enabled the rights box by the time the sign of the bonus
    // is checked, so a stop can still carry a decision about the box.
    QTest::addRow("%s negative bonus", variant)
        << type << Boxes("10", "5", "10000", "-1", "", "3", "") << ExRightsStop::NegativeInput
        << negative << QByteArray() << false << 1;
    QTest::addRow("%s negative capitalisation", variant)
        << type << Boxes("10", "", "10000", "", "-2", "", "") << ExRightsStop::NegativeInput
        << negative << QByteArray() << false << 0;
    QTest::addRow("%s negative rights", variant)
        << type << Boxes("10", "5", "10000", "", "", "-3", "") << ExRightsStop::NegativeInput
        << negative << QByteArray() << false << 1;
    // With a capital of 10,000 the company's total dividend is negative, so Shenzhen refuses it
    // too; without a capital the same input passes, as a computed row shows.
    QTest::addRow("%s negative dividend", variant)
        << type << Boxes("10", "", "10000", "", "", "", "-1") << ExRightsStop::NegativeInput
        << negative << QByteArray() << false << 0;
    // Unlike a close price that is too low, text that is no number is quoted in the message and
    // not replaced with a refill.
    QTest::addRow("%s close price no number", variant)
        << type << Boxes("1.2.", "", "10000", "", "", "", "") << ExRightsStop::InvalidNumber
        << QByteArray("[1.2.]无效，请输入数字！") << QByteArray() << false << -1;
    QTest::addRow("%s rights price no number", variant)
        << type << Boxes("10", "5..", "10000", "", "", "", "") << ExRightsStop::InvalidNumber
        << QByteArray("[5..]无效，请输入数字！") << QByteArray() << false << -1;
    // The rights box was already decided when the bonus failed to convert.
    QTest::addRow("%s bonus no number", variant)
        << type << Boxes("10", "5", "10000", "1.2.", "", "", "") << ExRightsStop::InvalidNumber
        << QByteArray("[1.2.]无效，请输入数字！") << QByteArray() << false << 1;
  }
  // Together with the next row this shows the order in Shenzhen: the capital is converted before
  // the rights box is decided, but its sign is checked after, so the box is off here and undecided
  // there.
  QTest::newRow("shenzhen negative capital")
      << kShenzhen << Boxes("10", "", "-10000", "", "", "", "") << ExRightsStop::NegativeInput
      << negative << QByteArray() << false << 0;
  QTest::newRow("shenzhen capital no number")
      << kShenzhen << Boxes("10", "", "1..", "", "", "", "") << ExRightsStop::InvalidNumber
      << QByteArray("[1..]无效，请输入数字！") << QByteArray() << false << -1;
  // The dividend is converted before the rights price, which is then never looked at.
  QTest::newRow("shanghai dividend converted before rights price")
      << kShanghai << Boxes("10", "-5", "", "", "", "", "x") << ExRightsStop::InvalidNumber
      << QByteArray("[x]无效，请输入数字！") << QByteArray() << false << -1;
}

void ExRightsTest::stopped() {
  QFETCH(int, type);
  QFETCH(ExRightsBoxes, boxes);
  QFETCH(ExRightsStop, stop);
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, refill);
  QFETCH(bool, clearRightsPrice);
  QFETCH(int, rightsBoxEnabled);
  ExRightsValues kept = kEarlier;
  const ExRightsUpdate update = ComputeExRights(boxes, Holding(type, 1000, 8, 12.345f), kept);
  QCOMPARE(update.stop, stop);
  QCOMPARE(Bytes(update.message), message);
  QCOMPARE(Bytes(update.closePriceRefill), refill);
  QCOMPARE(update.clearRightsPrice, clearRightsPrice);
  // Folds the optional state into the column's three numbers: no decision becomes -1, off 0 and on
  // 1.
  QCOMPARE(update.rightsBoxEnabled.has_value() ? int(*update.rightsBoxEnabled) : -1,
           rightsBoxEnabled);
  QVERIFY(!update.computed);
  // None of the four values may be touched by a stopped computation, whichever check stopped it; a
  // later booking works from whatever is kept.
  QCOMPARE(Exact(kept), Exact(kEarlier));
}

void ExRightsTest::booking_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("buyPrice");
  QTest::addColumn<float>("currentPrice");
  QTest::addColumn<float>("available");
  QTest::addColumn<ExRightsBoxes>("boxes");
  QTest::addColumn<float>("newBuyPrice");
  QTest::addColumn<int>("newQuantity");
  QTest::addColumn<float>("newCurrentPrice");
  QTest::addColumn<float>("newAvailable");

  // Cost with fees 8064: (8064 + 1500 - 100) / 1800.
  QTest::newRow("worked example on 上海A股")
      << kShanghai << 1000 << 8.0f << 10.0f << 5000.0f << Example() << 5.2577777f << 1800
      << 6.3333335f << 3600.0f;
  // Cash that just covers the rights is enough, unlike a withdrawal of all the cash, which is
  // refused; the dividend of 100 is what remains.
  QTest::newRow("rights cost equal to the cash")
      << kShanghai << 1000 << 8.0f << 10.0f << 1500.0f << Example() << 5.2577777f << 1800
      << 6.3333335f << 100.0f;
  // Without the transfer fee the cost is 8,063, so the buy price is (8,063 + 1,500 - 100) / 1,800
  // = 5.2572.
  QTest::newRow("shenzhen worked example")
      << kShenzhen << 1000 << 8.0f << 10.0f << 5000.0f << Example() << 5.2572222f << 1800
      << 6.3333335f << 3600.0f;
  // Cost with fees 10129.375 divided by 1105.5 shares; the half share is then dropped.
  QTest::newRow("1005 shares 10送1")
      << kShanghai << 1005 << 10.0f << 10.0f << 0.0f << Boxes("10.00", "", "", "1", "", "", "")
      << 9.162709f << 1105 << 9.090909f << 0.0f;
  // OK right after opening: the buy fees go into the buy price, the shown close price becomes
  // the current price in Shanghai and nothing changes it in Shenzhen.
  QTest::newRow("shanghai as opened")
      << kShanghai << 1000 << 10.0f << 9.876f << 50.0f << Boxes("9.88", "", "", "", "", "", "")
      << 10.079f << 1000 << 9.88f << 50.0f;
  // A holding of 100 shares costs 1,012 with its fees, which gives 10.12 a share. There is no
  // computed price, so the current price stays at 9.876 and is not replaced by the 9.88 in the
  // box.
  QTest::newRow("shenzhen as opened")
      << kShenzhen << 100 << 10.0f << 9.876f << 50.0f << Boxes("9.88", "", "", "", "", "", "")
      << 10.12f << 100 << 9.876f << 50.0f;
  QTest::newRow("shenzhen capital 0 keeps the current price")
      << kShenzhen << 1000 << 8.0f << 10.0f << 5000.0f << Example("0") << 5.2572222f << 1800
      << 10.0f << 3600.0f;
}

void ExRightsTest::booking() {
  QFETCH(int, type);
  QFETCH(int, quantity);
  QFETCH(float, buyPrice);
  QFETCH(float, currentPrice);
  QFETCH(float, available);
  QFETCH(ExRightsBoxes, boxes);
  QFETCH(float, newBuyPrice);
  QFETCH(int, newQuantity);
  QFETCH(float, newCurrentPrice);
  QFETCH(float, newAvailable);

  TStockList list;
  list.Invested = 20000;
  list.Available = available;
  list.Stocks.push_back(std::make_unique<TStock>(Holding(type, quantity, buyPrice, currentPrice)));
  TStock& stock = *list.Stocks[0];
  // Works on the holding in the list, so that the values and the plan below rest on the same
  // quantity.
  ExRightsValues values;
  QCOMPARE(ComputeExRights(boxes, stock, values).stop, ExRightsStop::None);

  PlainFeeSchedule schedule;
  const ExRightsPlan booking = PlanExRights(stock, list.Available, values, schedule);
  QCOMPARE(booking.result, ExRightsBookingResult::Booked);
  QCOMPARE(Bytes(booking.message), QByteArray());
  // The plan holds the figures; the holding and the cash change only when it is applied.
  QCOMPARE(Exact(booking.buyPrice), Exact(newBuyPrice));
  QCOMPARE(booking.quantity, newQuantity);
  QCOMPARE(Exact(booking.currentPrice), Exact(newCurrentPrice));
  QCOMPARE(Exact(booking.availableAfter), Exact(newAvailable));
  // Planning has to leave the portfolio alone, so the old figures are checked between the plan and
  // its application.
  QCOMPARE(stock.Quantity, quantity);
  QCOMPARE(Exact(stock.BuyPrice), Exact(buyPrice));
  QCOMPARE(Exact(stock.CurrentPrice), Exact(currentPrice));
  QCOMPARE(Exact(list.Available), Exact(available));

  QVERIFY(ApplyExRights(list, stock, booking));
  QCOMPARE(Exact(stock.BuyPrice), Exact(newBuyPrice));
  QCOMPARE(stock.Quantity, newQuantity);
  QCOMPARE(Exact(stock.CurrentPrice), Exact(newCurrentPrice));
  QCOMPARE(Exact(list.Available), Exact(newAvailable));
  // What the action does not touch.
  const TStock before = Holding(type, quantity, buyPrice, currentPrice);
  QCOMPARE(Bytes(stock.Name), Bytes(before.Name));
  QCOMPARE(Bytes(stock.Code), Bytes(before.Code));
  QCOMPARE(Bytes(stock.BuyDate), Bytes(before.BuyDate));
  QCOMPARE(stock.TypeIndex, type);
  // Dividends and rights move the available cash only; the invested capital stays at 20,000.
  QCOMPARE(Exact(list.Invested), Exact(20000.0f));
}

void ExRightsTest::bookingRefusedForRightsBeyondCash() {
  TStockList list;
  // One fen short of the rights cost of 1,500. The dividend of 100 would cover the gap but is not
  // counted towards it.
  list.Available = 1499.99f;
  list.Stocks.push_back(std::make_unique<TStock>(Holding(kShanghai, 1000, 8, 10)));
  TStock& stock = *list.Stocks[0];
  ExRightsValues values;
  ComputeExRights(Example(), stock, values);

  PlainFeeSchedule schedule;
  const ExRightsPlan booking = Book(list, stock, values, schedule);
  QCOMPARE(booking.result, ExRightsBookingResult::NotEnoughCash);
  QCOMPARE(Bytes(booking.message), QByteArray("可用金额不够，不能配股，请存足资金再试！"));
  QCOMPARE(Exact(list.Available), Exact(1499.99f));
  QCOMPARE(stock.Quantity, 1000);
  QCOMPARE(Exact(stock.BuyPrice), Exact(8.0f));
  QCOMPARE(Exact(stock.CurrentPrice), Exact(10.0f));
}

void ExRightsTest::bookingRefusedForShareCountBeyondRange() {
  // 1,000,000 shares and 99999 bonus shares per 10: about 1e10 shares, more than a count holds.
  TStockList list;
  list.Available = 100;
  list.Stocks.push_back(std::make_unique<TStock>(Holding(kShanghai, 1000000, 8, 10)));
  TStock& stock = *list.Stocks[0];
  ExRightsValues values;
  // The computation accepts the ratio, since its quantity is a floating-point value. The limit is
  // met only when the booking needs a whole number of shares.
  QCOMPARE(ComputeExRights(Boxes("10", "", "", "99999", "", "", ""), stock, values).stop,
           ExRightsStop::None);

  PlainFeeSchedule schedule;
  const ExRightsPlan booking = Book(list, stock, values, schedule);
  QCOMPARE(booking.result, ExRightsBookingResult::QuantityOutOfRange);
  QVERIFY(!booking.message.empty());
  QCOMPARE(stock.Quantity, 1000000);
  QCOMPARE(Exact(stock.BuyPrice), Exact(8.0f));
  QCOMPARE(Exact(stock.CurrentPrice), Exact(10.0f));
  QCOMPARE(Exact(list.Available), Exact(100.0f));
}

void ExRightsTest::bookingWithoutSharesKeepsBuyPrice() {
  // Only a damaged file holds 0 shares; the booking must not put an infinite price into it.
  TStockList list;
  list.Available = 100;
  list.Stocks.push_back(std::make_unique<TStock>(Holding(kShanghai, 0, 8, 10)));
  TStock& stock = *list.Stocks[0];
  ExRightsValues values;
  ComputeExRights(Boxes("10", "", "", "3", "", "", ""), stock, values);

  PlainFeeSchedule schedule;
  QCOMPARE(Book(list, stock, values, schedule).result, ExRightsBookingResult::Booked);
  // The new quantity is 0 × 1.3 = 0, and dividing the cost by it gives no usable price, so the old
  // buy price is kept. The plan is still booked.
  QCOMPARE(Exact(stock.BuyPrice), Exact(8.0f));
  QCOMPARE(stock.Quantity, 0);
  // The ex-rights price does not depend on the number of shares held: 10 / 1.3 = 7.6923 becomes
  // the current price even here.
  QCOMPARE(Exact(stock.CurrentPrice), Exact(7.6923075f));
}

void ExRightsTest::bookingWithNothingComputedChangesNothing_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<float>("currentPrice");
  QTest::addColumn<float>("available");
  QTest::addColumn<ExRightsBoxes>("boxes");  // what the window tried; every attempt stops

  for (const int type : {kShanghai, kShenzhen}) {
    const char* variant = type == kShanghai ? "shanghai" : "shenzhen";
    // An empty close price tells the test method to skip the computation, so this row books values
    // that nothing has ever set.
    QTest::addRow("%s untouched values", variant)
        << type << 10.0f << 5000.0f << Boxes("", "", "", "", "", "", "");
    // The window's first computation refuses the close price the holding's price gives it.
    QTest::addRow("%s holding priced 0", variant)
        << type << 0.0f << 5000.0f << Boxes("0.00", "", "", "", "", "", "");
    QTest::addRow("%s only a negative bonus tried", variant)
        << type << 10.0f << 5000.0f << Boxes("10.00", "", "10000", "-1", "", "", "");
    // Cash already below 0 must not be reported as too little for rights nobody took up.
    QTest::addRow("%s cash below 0", variant)
        << type << 0.0f << -50.0f << Boxes("0.00", "", "", "", "", "", "");
  }
}

void ExRightsTest::bookingWithNothingComputedChangesNothing() {
  QFETCH(int, type);
  QFETCH(float, currentPrice);
  QFETCH(float, available);
  QFETCH(ExRightsBoxes, boxes);

  TStockList list;
  list.Available = available;
  list.Stocks.push_back(std::make_unique<TStock>(Holding(type, 1000, 8, currentPrice)));
  TStock& stock = *list.Stocks[0];
  ExRightsValues values;
  // Every attempt must stop, or the values would no longer be the untouched zeros that the next
  // check and the booking expect.
  if (!boxes.ClosePrice.empty()) QVERIFY(!ComputeExRights(boxes, stock, values).computed);
  QCOMPARE(Exact(values), Exact(ExRightsValues{}));

  PlainFeeSchedule schedule;
  const ExRightsPlan booking = Book(list, stock, values, schedule);
  // A result of its own, without a message: the caller can tell it from a refusal that has to be
  // explained to the user.
  QCOMPARE(booking.result, ExRightsBookingResult::NothingComputed);
  QCOMPARE(Bytes(booking.message), QByteArray());
  QCOMPARE(stock.Quantity, 1000);
  QCOMPARE(Exact(stock.BuyPrice), Exact(8.0f));
  QCOMPARE(Exact(stock.CurrentPrice), Exact(currentPrice));
  QCOMPARE(Exact(list.Available), Exact(available));
}

void ExRightsTest::shenzhenPriceGoneWhenCapitalEmptied() {
  // A price computed with a capital, then the capital box emptied: nothing shown, nothing booked.
  TStockList list;
  list.Available = 5000;
  list.Stocks.push_back(std::make_unique<TStock>(Holding(kShenzhen, 1000, 8, 10)));
  TStock& stock = *list.Stocks[0];
  ExRightsValues values;
  QCOMPARE(Bytes(ComputeExRights(Example(), stock, values).priceText), QByteArray("6.33元"));
  // Reuses the values of the first computation. The 6.33 stored there has to be replaced by 0,
  // otherwise the booking below would still use a price that is no longer shown.
  const ExRightsUpdate emptied = ComputeExRights(Example(""), stock, values);
  QVERIFY(emptied.computed);
  QCOMPARE(Bytes(emptied.priceText), QByteArray());

  PlainFeeSchedule schedule;
  QCOMPARE(Book(list, stock, values, schedule).result, ExRightsBookingResult::Booked);
  // The quantity is booked but the holding keeps its price of 10, because a computed price of 0
  // means that there is none.
  QCOMPARE(Exact(stock.CurrentPrice), Exact(10.0f));
  QCOMPARE(stock.Quantity, 1800);
}

void ExRightsTest::todaysBooking_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<long double>("buyPrice");
  QTest::addColumn<qlonglong>("available");  // fen
  QTest::addColumn<ExRightsBoxes>("boxes");
  QTest::addColumn<QByteArray>("priceText");
  QTest::addColumn<qlonglong>("dividend");  // fen
  QTest::addColumn<qlonglong>("rightsCost");
  QTest::addColumn<int>("newQuantity");
  QTest::addColumn<QByteArray>("newBuyPrice");  // "%.6f"
  QTest::addColumn<qlonglong>("availableAfter");
  // 贵州茅台 paid 276.73 yuan per 10 shares for 2024; the buy price falls by the dividend alone.
  QTest::newRow("派 276.73 on 100 shares")
      << kShanghai << 100 << 1500.0L << 0LL << Boxes("1600.00", "", "", "", "", "", "276.73")
      << QByteArray("1572.33元") << 276730LL << 0LL << 100 << QByteArray("1472.327000") << 276730LL;
  // One share earns 0.025, booked as 3 fen, so the buy price falls to 0.97. The ex-rights price
  // uses the unrounded 0.025 and gives 0.975, shown with three decimals for this type.
  QTest::newRow("half a fen of dividend rounds up")
      << 8 << 1 << 1.0L << 0LL << Boxes("1.000", "", "", "", "", "", "0.25")
      << QByteArray("0.975元") << 3LL << 0LL << 1 << QByteArray("0.970000") << 3LL;
  // The rights come to 301.5 shares and cost 1,507.50. The buy price is 11,557.50 / 1,306.5 =
  // 8.846154, with the half share still in the divisor; only the booked quantity drops it to
  // 1,306.
  QTest::newRow("Shenzhen rights on 1005 shares: half a share and its cost")
      << kShenzhen << 1005 << 10.0L << 500000LL << Boxes("10.00", "5.00", "10000", "", "", "3", "")
      << QByteArray("8.85元") << 0LL << 150750LL << 1306 << QByteArray("8.846154") << 349250LL;
  // 8,000 spread over 1,500 shares gives 5.333333; the number of shares changes but no cash moves.
  QTest::newRow("送3 转2 without the buy fees")
      << kShanghai << 1000 << 8.0L << 0LL << Boxes("10.00", "", "", "3", "2", "", "")
      << QByteArray("6.67元") << 0LL << 0LL << 1500 << QByteArray("5.333333") << 0LL;
  // (8,000 + 1,500 - 100) / 1,800; the classic booking takes 8,064 with the fees.
  QTest::newRow("worked example") << kShanghai << 1000 << 8.0L << 500000LL << Example()
                                  << QByteArray("6.33元") << 10000LL << 150000LL << 1800
                                  << QByteArray("5.222222") << 360000LL;
}

void ExRightsTest::todaysBooking() {
  QFETCH(int, type);
  QFETCH(int, quantity);
  QFETCH(long double, buyPrice);
  QFETCH(qlonglong, available);
  QFETCH(ExRightsBoxes, boxes);
  QFETCH(QByteArray, priceText);
  QFETCH(qlonglong, dividend);
  QFETCH(qlonglong, rightsCost);
  QFETCH(int, newQuantity);
  QFETCH(QByteArray, newBuyPrice);
  QFETCH(qlonglong, availableAfter);

  TStockList list;
  list.Available = FromFen(available);
  TStock stock = Holding(type, quantity, 0, 0);
  // Holding takes its prices as float, so the extended price is set afterwards and does not pass
  // through single precision.
  stock.BuyPrice = buyPrice;
  stock.CurrentPrice = buyPrice;
  ExRightsValues values;
  const ExRightsUpdate update = ComputeExRights(boxes, stock, values, FeeRule::Today);
  QCOMPARE(update.stop, ExRightsStop::None);
  QCOMPARE(Bytes(update.priceText), priceText);
  QCOMPARE(Exact(values.CashDividendTotal), Exact(FromFen(dividend)));
  QCOMPARE(Exact(values.RightsCost), Exact(FromFen(rightsCost)));

  // No fee setting is read: the booking works on plain prices.
  PlainFeeSchedule schedule;
  schedule.Set(1, "no number");
  const ExRightsPlan plan = PlanExRights(stock, list.Available, values, schedule, FeeRule::Today);
  QCOMPARE(plan.result, ExRightsBookingResult::Booked);
  QCOMPARE(plan.quantity, newQuantity);
  // Compared as text with six decimals because quotients such as 9,400 / 1,800 have no short exact
  // literal.
  QCOMPARE(Bytes(Format("%.6f", {plan.buyPrice})), newBuyPrice);
  QCOMPARE(Exact(plan.availableAfter), Exact(FromFen(availableAfter)));
  // An empty price text means that no price was computed, and the plan then has none to take over
  // as the current price.
  if (!Bytes(update.priceText).isEmpty())
    QCOMPARE(Exact(plan.currentPrice), Exact(values.ExRightsPrice));
}

QTEST_APPLESS_MAIN(ExRightsTest)
#include "exrights.moc"
