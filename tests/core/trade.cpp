// Buying and selling against the default fee schedule: type selection by code prefix, the funds
// check, new and merged holdings, partial and full sales and the record a sale leaves.

#include "core/trade.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/numtext.h"
#include "plain_fee_schedule.h"
#include "tests/support/exact_bits.h"
#include "tests/support/holding.h"

using namespace qentro;
using qentro::test::Exact;

namespace {

// Turns a std::string into a type that QCOMPARE can print when a comparison fails.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// The returned reference stays good when more holdings are added, because the list owns each
// holding through a pointer and only the pointers move. It ends when the holding is sold in full.
TStock& AddHolding(TStockList& list, const std::string& name, const std::string& code,
                   float buyPrice, int quantity, int type, float currentPrice,
                   const std::string& date) {
  list.Stocks.push_back(std::make_unique<TStock>(
      test::MakeHolding(name, code, buyPrice, quantity, type, currentPrice, date)));
  return *list.Stocks.back();
}

// For the classic rule: the count is in lots of 100, so 10 lots are 1,000 shares. Name and date
// are fixed, and the tests on new holdings expect exactly these.
PurchaseOrder Order(const std::string& code, float price, int lots, int type) {
  return {"浦发银行", code, price, lots, type, "2024年3月1日"};
}

// An order of today's rule: shares, not lots, and the price as a decimal's nearest extended value.
PurchaseOrder TodaysOrder(const std::string& code, long double price, long long shares, int type) {
  // Lots are left at zero, so a plan that counted lots here would find nothing to buy instead of
  // passing by chance.
  PurchaseOrder order{"名称", code, price, 0, type, "2026年3月2日"};
  order.shares = shares;
  return order;
}

// Plans and applies, as the buy dialog and the main window do one after the other.
PurchasePlan Buy(TStockList& list, const IFeeSchedule& fees, const PurchaseOrder& order) {
  const PurchasePlan plan = PlanPurchase(list, fees, order);
  // The result is dropped on purpose: a refused plan writes nothing, and the callers look at the
  // status and the list.
  ApplyPurchase(list, plan);
  return plan;
}

// Plans on the list as it is and applies to the same list at once, so the index in the plan still
// names the holding that was planned for. The plan is returned because a full sale leaves no
// holding to inspect.
SalePlan Sell(TStockList& list, int index, const IFeeSchedule& fees, const SaleOrder& order) {
  const SalePlan plan = PlanSale(list, index, fees, order);
  ApplySale(list, plan);
  return plan;
}

// Everything a holding holds, for telling whether it changed.
QByteArray Dump(const TStock& s) {
  // Nine significant digits tell any two different singles apart. The four figures and their bars
  // take at most about 60 characters, well within the buffer.
  char figures[96];
  std::snprintf(figures, sizeof figures, "|%.9Lg|%d|%d|%.9Lg|", s.BuyPrice, s.Quantity, s.TypeIndex,
                s.CurrentPrice);
  return QByteArray::fromStdString(s.Name + "|" + s.Code + figures + s.BuyDate);
}

QByteArray Dump(const TStockList& list) {
  char figures[64];
  std::snprintf(figures, sizeof figures, "%.9Lg|%.9Lg", list.Invested, list.Available);
  QByteArray dump = figures;
  // Holdings and pending records are added in list order, so a swap shows as well as a changed
  // figure.
  for (const auto& s : list.Stocks) dump += "\n" + Dump(*s);
  for (const auto& h : list.PendingHistory) dump += "\nrecord " + Bytes(h->Line);
  return dump;
}

}  // namespace

// Qt Test keeps table columns as variants, so a type used with addColumn and QFETCH has to be
// declared to the metatype system, at file scope and before its first use.
Q_DECLARE_METATYPE(PurchaseStatus)
Q_DECLARE_METATYPE(SaleStatus)
Q_DECLARE_METATYPE(CodeBoard)
Q_DECLARE_METATYPE(LotRule)
Q_DECLARE_METATYPE(long double)

class TradeTest final : public QObject {
  Q_OBJECT

 private slots:
  void codePrefix_data();
  void codePrefix();
  void typingSequence_data();
  void typingSequence();

  void newHolding();
  void initialCurrentPrice_data();
  void initialCurrentPrice();
  void fundsCheck_data();
  void fundsCheck();
  void refusedPurchaseChangesNothing_data();
  void refusedPurchaseChangesNothing();
  void mergeKeepsNameTypeAndCurrentPrice();
  void mergeGoesToLastHoldingOfTheCode();

  void partialSale_data();
  void partialSale();
  void fullSaleRemovesOnlyThatHolding();
  void refusedSaleChangesNothing_data();
  void refusedSaleChangesNothing();
  void buyThenSellWithDefaultFees();
  void costBasisUsesTheRatesInForceAtTheSale();
  void planChangesNothingUntilApplied_data();
  void planChangesNothingUntilApplied();
  void planThatNoLongerFitsIsNotApplied_data();
  void planThatNoLongerFitsIsNotApplied();

  // Today's rule.
  void todaysBoards_data();
  void todaysBoards();
  void lotRules_data();
  void lotRules();
  void todaysPurchase_data();
  void todaysPurchase();
  void todaysRefusedCountChangesNothing_data();
  void todaysRefusedCountChangesNothing();
  void todaysMergeKeepsTheFullAverage();
  void todaysFundsCheckToTheFen_data();
  void todaysFundsCheckToTheFen();
  void todaysSale_data();
  void todaysSale();
  void classicOrderCountsLots();

 private:
  // One object runs all the tests, so this schedule is shared. No test here changes it; the one
  // that needs a different rate sets it in a local schedule, which keeps the tests independent of
  // their order.
  PlainFeeSchedule fees_;
};

// The number of digits needed differs by range: 0 decides with one, 45 with two, 600 with three
// and 5005 with four. The rows therefore test prefixes on both sides of the point of decision as
// well as whole codes.
void TradeTest::codePrefix_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("type");  // -1: no match

  QTest::newRow("empty") << QByteArray("") << -1;
  QTest::newRow("6 is too short") << QByteArray("6") << -1;
  QTest::newRow("60 is too short") << QByteArray("60") << -1;
  QTest::newRow("600 Shanghai A") << QByteArray("600") << 0;
  QTest::newRow("600519 Shanghai A") << QByteArray("600519") << 0;
  QTest::newRow("0 Shenzhen A") << QByteArray("0") << 1;
  QTest::newRow("000001 Shenzhen A") << QByteArray("000001") << 1;
  // The fourth digit separates 5005, type 2, from 5000, type 4, so three digits must not choose
  // yet.
  QTest::newRow("500 undecided") << QByteArray("500") << -1;
  QTest::newRow("5005 Shanghai fund") << QByteArray("5005") << 2;
  QTest::newRow("500501 Shanghai fund") << QByteArray("500501") << 2;
  QTest::newRow("5000 Shanghai investment fund") << QByteArray("5000") << 4;
  QTest::newRow("550 Shanghai fund") << QByteArray("550001") << 2;
  // The range needs a third digit, unlike 45 below, which is decided with two.
  QTest::newRow("55 is too short") << QByteArray("55") << -1;
  QTest::newRow("40 Shenzhen fund") << QByteArray("400001") << 3;
  QTest::newRow("45 Shenzhen fund") << QByteArray("45") << 3;
  QTest::newRow("46 Shenzhen investment fund") << QByteArray("460001") << 5;
  QTest::newRow("4 is too short") << QByteArray("4") << -1;
  // Codes from 110 lead to type 6 but 112 to nothing, so two digits are not enough.
  QTest::newRow("11 waits for its third digit") << QByteArray("11") << -1;
  QTest::newRow("110 Shanghai convertible") << QByteArray("110001") << 6;
  QTest::newRow("112 is no convertible range") << QByteArray("112001") << -1;
  QTest::newRow("125 is no convertible range") << QByteArray("125001") << -1;
  // The code contains 600, but not at its start.
  QTest::newRow("prefix must lead") << QByteArray("1600") << -1;
  QTest::newRow("today's ranges are three digits: 30 undecided") << QByteArray("30") << -1;
  QTest::newRow("303 is no ChiNext range") << QByteArray("303001") << -1;
  QTest::newRow("520 is no fund range") << QByteArray("520001") << -1;
  QTest::newRow("590 is past the fund ranges") << QByteArray("590001") << -1;
  QTest::newRow("over-the-counter funds are never chosen") << QByteArray("700001") << -1;

  // Listed securities of each board and range.
  QTest::newRow("601318 Ping An, Shanghai main board") << QByteArray("601318") << 0;
  QTest::newRow("603288 Haitian, Shanghai main board") << QByteArray("603288") << 0;
  QTest::newRow("605499 Eastroc, Shanghai main board") << QByteArray("605499") << 0;
  QTest::newRow("688981 SMIC, STAR Market") << QByteArray("688981") << 0;
  QTest::newRow("689009 Ninebot, STAR Market CDR") << QByteArray("689009") << 0;
  QTest::newRow("001979 China Merchants Shekou, Shenzhen main board") << QByteArray("001979") << 1;
  QTest::newRow("002594 BYD, Shenzhen main board") << QByteArray("002594") << 1;
  QTest::newRow("003816 CGN Power, Shenzhen main board") << QByteArray("003816") << 1;
  QTest::newRow("300750 CATL, ChiNext") << QByteArray("300750") << 1;
  QTest::newRow("301269 Empyrean, ChiNext") << QByteArray("301269") << 1;
  QTest::newRow("302132 AVIC Chengdu, ChiNext") << QByteArray("302132") << 1;
  QTest::newRow("510300 CSI 300 ETF, Shanghai") << QByteArray("510300") << 2;
  QTest::newRow("512880 securities ETF, Shanghai") << QByteArray("512880") << 2;
  QTest::newRow("560010 CSI 1000 ETF, Shanghai") << QByteArray("560010") << 2;
  QTest::newRow("588000 STAR 50 ETF, Shanghai") << QByteArray("588000") << 2;
  QTest::newRow("159915 ChiNext ETF, Shenzhen") << QByteArray("159915") << 3;
  QTest::newRow("110059 SPDB convertible") << QByteArray("110059") << 6;
  QTest::newRow("111000 Shanghai convertible") << QByteArray("111000") << 6;
  QTest::newRow("113052 Industrial Bank convertible") << QByteArray("113052") << 6;
  QTest::newRow("118003 STAR convertible") << QByteArray("118003") << 6;
  QTest::newRow("123107 Shenzhen ChiNext convertible") << QByteArray("123107") << 7;
  QTest::newRow("127045 Shenzhen main-board convertible") << QByteArray("127045") << 7;
  QTest::newRow("128136 Shenzhen SME convertible") << QByteArray("128136") << 7;
  // A pasted text may hold what no typed code does: only digits select by a range.
  QTest::newRow("57a is no fund range") << QByteArray("57a") << -1;
  // The slash is the character just before 0 in ASCII, so a digit check without a lower bound
  // would let it through.
  QTest::newRow("58/ is no fund range") << QByteArray("58/001") << -1;
  // The classic prefixes still decide first.
  QTest::newRow("500 then 5 is not a fund range") << QByteArray("5005") << 2;
  QTest::newRow("550 stays a Shanghai fund") << QByteArray("550001") << 2;
}

void TradeTest::codePrefix() {
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  // An empty result becomes -1, which is no type, so that one int column can also express no
  // match.
  const std::optional<int> got = SecurityTypeForCode(code.toStdString());
  QCOMPARE(got.value_or(-1), type);
}

// The selection after each edit depends on the one before it, so a row gives the whole sequence of
// texts and only the final choice is compared.
void TradeTest::typingSequence_data() {
  QTest::addColumn<int>("initial");
  QTest::addColumn<QStringList>("texts");  // the code text after each edit
  QTest::addColumn<int>("selected");

  // The first two texts match nothing and keep type 5; the third matches and replaces it with 0.
  QTest::newRow("600 decides at the third digit") << 5 << QStringList{"6", "60", "600"} << 0;
  QTest::newRow("two digits of 600 change nothing") << 5 << QStringList{"6", "60"} << 5;
  // Shorter texts match nothing, and no match keeps the last choice. Even an empty box does not
  // bring back the initial type 5.
  QTest::newRow("deleting back keeps the choice")
      << 5 << QStringList{"6", "60", "600", "60", "6", ""} << 0;
  QTest::newRow("500 waits for 5005") << 0 << QStringList{"5", "50", "500", "5005"} << 2;
  QTest::newRow("500 waits for 5000") << 0 << QStringList{"5", "50", "500", "5000"} << 4;
  // 5000 has chosen type 4. Going back to 500 leaves the prefix undecided again, and undecided
  // means no change.
  QTest::newRow("deleting the fourth digit keeps 5000's choice")
      << 0 << QStringList{"5", "50", "500", "5000", "500"} << 4;
  // None of the four texts matches a range, so a type picked by hand is left alone.
  QTest::newRow("hand-picked counter fund survives 11 and 112")
      << 8 << QStringList{"1", "11", "112", "1120"} << 8;
  // A match wins over a choice made by hand, and the fourth digit matches again with the same
  // result.
  QTest::newRow("110 completes a convertible prefix over a hand-picked type")
      << 8 << QStringList{"1", "11", "110", "1100"} << 6;
  QTest::newRow("601318 after 000001 is Shanghai A")
      << 1 << QStringList{"6", "60", "601", "6013", "60131", "601318"} << 0;
  QTest::newRow("60 after 000001 keeps Shenzhen A") << 1 << QStringList{"6", "60"} << 1;
  QTest::newRow("300750 over a hand-picked type is ChiNext")
      << 8 << QStringList{"3", "30", "300", "3007"} << 1;
  // The second text replaces the first instead of extending it, and is judged by itself: 0 gives
  // type 1.
  QTest::newRow("retyping the code re-tests it") << 0 << QStringList{"600", "0"} << 1;
}

void TradeTest::typingSequence() {
  QFETCH(int, initial);
  QFETCH(QStringList, texts);
  QFETCH(int, selected);

  // One edit of the code box after another, each handled as the buy dialog handles it.
  int selection = initial;
  // Each result is the starting point for the next edit; the function keeps no state between
  // calls.
  for (const QString& text : texts) selection = TypeAfterCodeEdit(selection, text.toStdString());
  QCOMPARE(selection, selected);
}

void TradeTest::newHolding() {
  TStockList list;
  // Invested and available cash start out equal, so the checks below can show that a purchase
  // moves only the second.
  list.Available = 20000;
  list.Invested = 20000;
  const PurchasePlan r = Buy(list, fees_, Order("600000", 10.0f, 10, 0));

  QCOMPARE(r.status, PurchaseStatus::Booked);
  QCOMPARE(r.shares, 1000);
  // 10,000 + 35 commission + 1 transfer + 40 stamp tax + 3 other fee. QCOMPARE accepts near
  // matches for bare floating-point values, so money goes through Exact.
  QCOMPARE(Exact(r.cost), Exact(10079.0f));
  QCOMPARE(r.merged, false);
  QCOMPARE(r.index, 0);
  // 20,000 - 10,079 = 9,921. The invested sum on the next line records money put in, which a
  // purchase does not alter.
  QCOMPARE(Exact(list.Available), Exact(9921.0f));
  QCOMPARE(Exact(list.Invested), Exact(20000.0f));
  QCOMPARE(list.Stocks.size(), size_t{1});
  const TStock& s = *list.Stocks[0];
  QCOMPARE(Bytes(s.Name), QByteArray("浦发银行"));
  QCOMPARE(Bytes(s.Code), QByteArray("600000"));
  QCOMPARE(Exact(s.BuyPrice), Exact(10.0f));
  QCOMPARE(s.Quantity, 1000);
  QCOMPARE(s.TypeIndex, 0);
  QCOMPARE(Bytes(s.BuyDate), QByteArray("2024年3月1日"));
  // 10.00 + 2 x 0.079 + 0.01
  QCOMPARE(Exact(s.CurrentPrice), Exact(10.17f));
  QVERIFY(list.PendingHistory.empty());
}

// The price is raised by twice the purchase fee per share and one cent more, then rounded to the
// cent.
void TradeTest::initialCurrentPrice_data() {
  QTest::addColumn<float>("price");
  QTest::addColumn<int>("shares");
  QTest::addColumn<float>("cost");
  QTest::addColumn<float>("expected");

  // 30 of fees on 1,000 shares is 0.03 each: 10.00 + 0.06 + 0.01 = 10.07.
  QTest::newRow("fees 30 on 10000") << 10.0f << 1000 << 10030.0f << 10.07f;
  QTest::newRow("default fees on 10000") << 10.0f << 1000 << 10079.0f << 10.17f;
  // 16 of fees on only 100 shares is 0.16 each, so the result is 5.00 + 0.32 + 0.01 = 5.33.
  QTest::newRow("minimum fees on 500") << 5.0f << 100 << 516.0f << 5.33f;
  // 0.25 on 100 shares is 0.0025 each, twice that is 0.005, and 1.015 becomes 1.02.
  QTest::newRow("half a cent rounds up") << 1.0f << 100 << 100.25f << 1.02f;
  // Without fees the extra cent alone is left.
  QTest::newRow("no fees") << 3.0f << 100 << 300.0f << 3.01f;
}

void TradeTest::initialCurrentPrice() {
  QFETCH(float, price);
  QFETCH(int, shares);
  QFETCH(float, cost);
  QFETCH(float, expected);
  QCOMPARE(Exact(InitialCurrentPrice(price, shares, cost)), Exact(expected));
}

// The purchase is the same in each row and costs 10,079; only the cash differs, so the rows close
// in on the limit from both sides.
void TradeTest::fundsCheck_data() {
  QTest::addColumn<float>("available");
  QTest::addColumn<PurchaseStatus>("status");
  QTest::addColumn<float>("availableAfter");

  QTest::newRow("cost equal to the cash is accepted") << 10079.0f << PurchaseStatus::Booked << 0.0f;
  QTest::newRow("one cent short is refused")
      << 10078.99f << PurchaseStatus::InsufficientFunds << 10078.99f;
  // The single just below 10,079 is about 0.001 less. The refusal shows that the two amounts are
  // compared as they are, not after rounding to the cent.
  QTest::newRow("smallest shortfall is refused")
      << std::nextafter(10079.0f, 0.0f) << PurchaseStatus::InsufficientFunds
      << std::nextafter(10079.0f, 0.0f);
  QTest::newRow("more than enough") << 50000.0f << PurchaseStatus::Booked << 39921.0f;
}

void TradeTest::fundsCheck() {
  QFETCH(float, available);
  QFETCH(PurchaseStatus, status);
  QFETCH(float, availableAfter);

  TStockList list;
  list.Available = available;
  const PurchasePlan r = Buy(list, fees_, Order("600000", 10.0f, 10, 0));
  QCOMPARE(r.status, status);
  // The cost is filled in for a refused purchase as well, so a message can name it.
  QCOMPARE(Exact(r.cost), Exact(10079.0f));
  QCOMPARE(Exact(list.Available), Exact(availableAfter));
  QCOMPARE(list.Stocks.size(), size_t{status == PurchaseStatus::Booked ? 1u : 0u});
}

void TradeTest::refusedPurchaseChangesNothing_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<float>("price");
  QTest::addColumn<int>("lots");
  QTest::addColumn<PurchaseStatus>("status");

  QTest::newRow("price 0") << QByteArray("600001") << 0.0f << 10 << PurchaseStatus::PriceTooLow;
  // Just under the smallest price of 0.01, and it would print as 0.01.
  QTest::newRow("price below a cent")
      << QByteArray("600001") << 0.0099f << 10 << PurchaseStatus::PriceTooLow;
  QTest::newRow("negative price") << QByteArray("600001") << -5.0f << 10
                                  << PurchaseStatus::PriceTooLow;
  QTest::newRow("0 lots") << QByteArray("600001") << 10.0f << 0 << PurchaseStatus::QuantityTooLow;
  QTest::newRow("negative lots") << QByteArray("600001") << 10.0f << -1
                                 << PurchaseStatus::QuantityTooLow;
  // 21,474,837 lots are 2,147,483,700 shares, 53 more than an int holds. The cost is also far
  // above the cash, so the status shows that the count is tested before the funds.
  QTest::newRow("shares beyond 32 bits")
      << QByteArray("600001") << 0.01f << 21474837 << PurchaseStatus::TooManyShares;
  // The order's 999,999,900 shares fit by themselves; with the 2,000,000,000 already held they do
  // not. The sum has to be formed in a wider type for the check to work.
  QTest::newRow("merged holding beyond 32 bits")
      << QByteArray("600000") << 0.01f << 9999999 << PurchaseStatus::TooManyShares;
  // 100,000 shares at 10.00 cost over a million against 50,000 in cash, while the merged count
  // still fits.
  QTest::newRow("cost above the cash")
      << QByteArray("600000") << 10.0f << 1000 << PurchaseStatus::InsufficientFunds;
}

void TradeTest::refusedPurchaseChangesNothing() {
  QFETCH(QByteArray, code);
  QFETCH(float, price);
  QFETCH(int, lots);
  QFETCH(PurchaseStatus, status);

  TStockList list;
  list.Available = 50000;
  // A holding this large makes the merge row overflow, and its code differs from the 600001 used
  // by the rows that must not merge.
  AddHolding(list, "浦发银行", "600000", 9.0f, 2000000000, 0, 9.5f, "2024年1月5日");
  const PurchasePlan r = Buy(list, fees_, Order(code.toStdString(), price, lots, 0));

  QCOMPARE(r.status, status);
  QCOMPARE(Exact(list.Available), Exact(50000.0f));
  QCOMPARE(list.Stocks.size(), size_t{1});
  QCOMPARE(list.Stocks[0]->Quantity, 2000000000);
  QCOMPARE(Exact(list.Stocks[0]->BuyPrice), Exact(9.0f));
  // A merge takes over the new date, so an old date here shows that nothing of the merge was
  // begun.
  QCOMPARE(Bytes(list.Stocks[0]->BuyDate), QByteArray("2024年1月5日"));
}

void TradeTest::mergeKeepsNameTypeAndCurrentPrice() {
  TStockList list;
  list.Available = 10000;
  // The type is 0 here and 1 in the order below, so that the test can tell which of the two sets
  // the fees and which one stays.
  AddHolding(list, "浦发银行", "600000", 9.0f, 1000, 0, 9.5f, "2024年1月5日");
  // Priced as a Shenzhen share: no transfer fee, minimum commission 5.
  const PurchasePlan r = Buy(list, fees_, {"新名字", "600000", 12.0f, 5, 1, "2024年3月1日"});

  QCOMPARE(r.status, PurchaseStatus::Booked);
  QCOMPARE(r.merged, true);
  QCOMPARE(r.index, 0);
  // 6000 + 21 commission + 24 stamp tax + 3 other fee.
  QCOMPARE(Exact(r.cost), Exact(6048.0f));
  QCOMPARE(Exact(list.Available), Exact(3952.0f));
  QCOMPARE(list.Stocks.size(), size_t{1});
  const TStock& s = *list.Stocks[0];
  QCOMPARE(s.Quantity, 1500);
  QCOMPARE(Exact(s.BuyPrice), Exact(10.0f));  // (9000 + 6000) / 1500, fees left out
  // The merged holding takes the date of the latest purchase; the earlier one is lost.
  QCOMPARE(Bytes(s.BuyDate), QByteArray("2024年3月1日"));
  QCOMPARE(Bytes(s.Name), QByteArray("浦发银行"));
  QCOMPARE(s.TypeIndex, 0);
  QCOMPARE(Exact(s.CurrentPrice), Exact(9.5f));
}

void TradeTest::mergeGoesToLastHoldingOfTheCode() {
  TStockList list;
  list.Available = 100000;
  // Two holdings share a code, which the list allows. Their prices differ, so the average shows
  // which one received the shares.
  AddHolding(list, "甲", "600000", 10.0f, 100, 0, 10.0f, "d1");
  AddHolding(list, "乙", "000001", 10.0f, 100, 1, 10.0f, "d2");
  AddHolding(list, "丙", "600000", 20.0f, 100, 0, 20.0f, "d3");
  const PurchasePlan r = Buy(list, fees_, Order("600000", 10.0f, 1, 0));

  QCOMPARE(r.merged, true);
  QCOMPARE(r.index, 2);
  // The first holding of the same code is left as it was.
  QCOMPARE(list.Stocks[0]->Quantity, 100);
  QCOMPARE(list.Stocks[2]->Quantity, 200);
  // (100 x 20 + 100 x 10) / 200 = 15; merging into the first holding would have given 10.
  QCOMPARE(Exact(list.Stocks[2]->BuyPrice), Exact(15.0f));

  // A code that differs by a trailing blank is another holding.
  const PurchasePlan other = Buy(list, fees_, Order("600000 ", 10.0f, 1, 0));
  QCOMPARE(other.merged, false);
  // Codes are compared as they stand, without trimming, so this purchase is added at the end.
  QCOMPARE(other.index, 3);
  QCOMPARE(list.Stocks.size(), size_t{4});
}

// The cost basis covers only the shares sold, with purchase fees worked out anew for that part,
// not as a share of the fees once paid.
void TradeTest::partialSale_data() {
  QTest::addColumn<float>("price");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<float>("costBasis");
  QTest::addColumn<float>("proceeds");
  QTest::addColumn<QByteArray>("priceText");

  // 3000 + 10.5 commission + 1 transfer + 12 stamp tax + 3 other fee.
  QTest::newRow("300 of 1000 at 12.50")
      << 12.5f << 300 << 3026.5f << 3717.875f << QByteArray("12.50");
  // The price box shows two decimals; the holding keeps the price as typed until the box's
  // own change handling applies the shown value.
  QTest::newRow("one share at 12.345")
      << 12.345f << 1 << 24.04f << -1.70437968f << QByteArray("12.35");
  // 999 shares are worth 9,990, and the fees come to 78.925 on each side. One share stays behind,
  // so the holding must not be removed.
  QTest::newRow("999 of 1000") << 10.0f << 999 << 10068.9248f << 9911.0752f << QByteArray("10.00");
}

void TradeTest::partialSale() {
  QFETCH(float, price);
  QFETCH(int, quantity);
  QFETCH(float, costBasis);
  QFETCH(float, proceeds);
  QFETCH(QByteArray, priceText);

  TStockList list;
  list.Available = 1000;
  list.Invested = 20000;
  AddHolding(list, "浦发银行", "600000", 10.0f, 1000, 0, 10.17f, "2024年1月5日");
  const SalePlan r = Sell(list, 0, fees_, {price, quantity, "2024年2月10日"});

  QCOMPARE(r.status, SaleStatus::Sold);
  QCOMPARE(r.holdingRemoved, false);
  // The count before the sale, which the plan still gives after the holding itself has changed.
  QCOMPARE(r.sharesHeld, 1000);
  QCOMPARE(r.remainingShares, 1000 - quantity);
  QCOMPARE(Exact(r.costBasis), Exact(costBasis));
  QCOMPARE(Exact(r.proceeds), Exact(proceeds));
  QCOMPARE(Bytes(r.priceText), priceText);
  // The sum is formed in extended precision and rounded once to a single, as the expected bits
  // demand. For the sale of one share the proceeds are negative, since the fees exceed the price,
  // and the cash goes down.
  QCOMPARE(Exact(list.Available),
           Exact(static_cast<float>(1000.0L + static_cast<long double>(proceeds))));
  QCOMPARE(Exact(list.Invested), Exact(20000.0f));
  QCOMPARE(list.Stocks.size(), size_t{1});
  const TStock& s = *list.Stocks[0];
  QCOMPARE(s.Quantity, 1000 - quantity);
  // The price of the sale becomes the holding's current price, while the buy price and date stay
  // for the shares that remain.
  QCOMPARE(Exact(s.CurrentPrice), Exact(price));
  QCOMPARE(Exact(s.BuyPrice), Exact(10.0f));
  QCOMPARE(Bytes(s.BuyDate), QByteArray("2024年1月5日"));
  QCOMPARE(list.PendingHistory.size(), size_t{1});
}

void TradeTest::fullSaleRemovesOnlyThatHolding() {
  TStockList list;
  AddHolding(list, "甲", "600000", 10.0f, 100, 0, 10.0f, "d1");
  AddHolding(list, "乙", "000001", 10.0f, 700, 1, 10.0f, "d2");
  AddHolding(list, "丙", "600001", 20.0f, 100, 0, 20.0f, "d3");
  // A record already waiting shows whether the new one is appended or takes its place.
  list.PendingHistory.push_back(std::make_unique<THistory>());
  list.PendingHistory.back()->Line = "earlier sale";
  // The middle holding is sold, so removing the first or the last by mistake would be seen.
  const SalePlan r = Sell(list, 1, fees_, {11.0f, 700, "d4"});

  QCOMPARE(r.status, SaleStatus::Sold);
  QCOMPARE(r.holdingRemoved, true);
  QCOMPARE(list.Stocks.size(), size_t{2});
  QCOMPARE(Bytes(list.Stocks[0]->Name), QByteArray("甲"));
  QCOMPARE(Bytes(list.Stocks[1]->Name), QByteArray("丙"));
  // The record is appended after the pending ones and names the sold holding.
  QCOMPARE(list.PendingHistory.size(), size_t{2});
  QCOMPARE(Bytes(list.PendingHistory[0]->Line), QByteArray("earlier sale"));
  // A name of one character takes two bytes, hence six blanks in front to fill the column of
  // eight.
  QVERIFY(Bytes(list.PendingHistory[1]->Line).startsWith("      乙"));
  // Priced both ways with the holding's own type: a Shenzhen share pays no transfer fee, where a
  // Shanghai one would pay one yuan more on each side.
  // 7000 + 24.5 commission + 28 stamp tax + 3 other fee.
  QCOMPARE(Exact(r.costBasis), Exact(7055.5f));
  // 7700 - 26.95 commission - 30.8 stamp tax - 3 other fee.
  QCOMPARE(Exact(r.proceeds), Exact(7639.25f));
}

void TradeTest::refusedSaleChangesNothing_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<float>("price");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<SaleStatus>("status");

  QTest::newRow("no holding selected") << -1 << 11.0f << 100 << SaleStatus::NoHolding;
  // The list has one holding, so index 1 is the first that does not exist.
  QTest::newRow("index past the end") << 1 << 11.0f << 100 << SaleStatus::NoHolding;
  QTest::newRow("price 0") << 0 << 0.0f << 100 << SaleStatus::PriceTooLow;
  QTest::newRow("price below a cent") << 0 << 0.0099f << 100 << SaleStatus::PriceTooLow;
  QTest::newRow("0 shares") << 0 << 11.0f << 0 << SaleStatus::QuantityTooLow;
  // The holding has 1,000 shares, so this is the smallest count that cannot be met.
  QTest::newRow("one more than held") << 0 << 11.0f << 1001 << SaleStatus::NotEnoughShares;
  // The largest int must be refused like any other count, without overflowing on the way.
  QTest::newRow("largest count") << 0 << 11.0f << INT_MAX << SaleStatus::NotEnoughShares;
}

void TradeTest::refusedSaleChangesNothing() {
  QFETCH(int, index);
  QFETCH(float, price);
  QFETCH(int, quantity);
  QFETCH(SaleStatus, status);

  TStockList list;
  list.Available = 1000;
  AddHolding(list, "浦发银行", "600000", 10.0f, 1000, 0, 10.17f, "2024年1月5日");
  const SalePlan r = Sell(list, index, fees_, {price, quantity, "2024年2月10日"});

  QCOMPARE(r.status, status);
  // The count held is checked only for this status, where a message needs it.
  if (status == SaleStatus::NotEnoughShares) QCOMPARE(r.sharesHeld, 1000);
  // Cash, holding and pending records are looked at in turn, because a sale writes to all three.
  QCOMPARE(Exact(list.Available), Exact(1000.0f));
  QCOMPARE(list.Stocks.size(), size_t{1});
  QCOMPARE(list.Stocks[0]->Quantity, 1000);
  QCOMPARE(Exact(list.Stocks[0]->CurrentPrice), Exact(10.17f));
  QVERIFY(list.PendingHistory.empty());
}

void TradeTest::buyThenSellWithDefaultFees() {
  TStockList list;
  // Exactly the cost of the purchase, so the cash afterwards is 0 and then consists of the
  // proceeds alone.
  list.Invested = 10079;
  list.Available = 10079;
  const PurchasePlan bought = Buy(list, fees_, Order("600000", 10.0f, 10, 0));
  QCOMPARE(bought.status, PurchaseStatus::Booked);
  QCOMPARE(Exact(list.Available), Exact(0.0f));

  const SalePlan sold = Sell(list, 0, fees_, {11.0f, 1000, "2024年2月10日"});
  QCOMPARE(sold.status, SaleStatus::Sold);
  QCOMPARE(Exact(sold.costBasis), Exact(10079.0f));
  // 11000 - 38.5 commission - 1 transfer - 44 stamp tax - 3 other fee.
  QCOMPARE(Exact(sold.proceeds), Exact(10913.5f));
  QCOMPARE(Exact(list.Available), Exact(10913.5f));
  QCOMPARE(sold.holdingRemoved, true);
  QVERIFY(list.Stocks.empty());
  QCOMPARE(list.PendingHistory.size(), size_t{1});
  // 10,913.50 - 10,079 = 834.50, and divided by 10,079 this is 8.28 per cent. The buy date in the
  // line comes from the holding, the sale date from the order.
  QCOMPARE(Bytes(list.PendingHistory[0]->Line), QByteArray("浦发银行"
                                                           "   10.00 "
                                                           "   11.00 "
                                                           "      1000 "
                                                           "     +834.50 "
                                                           "    +8.28%"
                                                           "   2024年3月1日"
                                                           "  2024年2月10日"));
}

void TradeTest::costBasisUsesTheRatesInForceAtTheSale() {
  TStockList list;
  list.Available = 10079;
  // A local schedule, because the test raises a rate in it; changing the shared one would alter
  // the other tests.
  PlainFeeSchedule fees;
  QCOMPARE(Buy(list, fees, Order("600000", 10.0f, 10, 0)).status, PurchaseStatus::Booked);
  // Set between purchase and sale, so that the two possible cost bases differ: 10,079 under the
  // old rate and 10,094 under the new.
  fees.Set(1, "0.50");  // Shanghai A commission raised after the purchase

  const SalePlan sold = Sell(list, 0, fees, {10.0f, 1000, "2024年2月10日"});
  // 10000 + 50 commission + 1 transfer + 40 stamp tax + 3 other fee, not the 10079 paid.
  QCOMPARE(Exact(sold.costBasis), Exact(10094.0f));
  // 10000 - 50 - 1 - 40 - 3.
  QCOMPARE(Exact(sold.proceeds), Exact(9906.0f));
}

void TradeTest::planChangesNothingUntilApplied_data() {
  // The second word is the code for a purchase and the number of shares for a sale.
  QTest::addColumn<QString>("trade");
  QTest::newRow("purchase of a new holding") << "buy 600001";
  QTest::newRow("purchase merged into a holding") << "buy 600000";
  QTest::newRow("partial sale") << "sell 300";
  QTest::newRow("full sale") << "sell 1000";
}

// A dialog plans while it is open; the portfolio changes only when the main window applies the
// plan, and then exactly by the figures the plan holds.
void TradeTest::planChangesNothingUntilApplied() {
  QFETCH(QString, trade);
  TStockList list;
  list.Invested = 20000;
  list.Available = 20000;
  AddHolding(list, "浦发银行", "600000", 9.0f, 1000, 0, 9.5f, "2024年1月5日");
  // A second holding that no trade touches; after each sale it has to be the last one in the list.
  AddHolding(list, "深发展A", "000001", 10.0f, 500, 1, 10.5f, "2024年1月6日");
  // The whole portfolio as text, taken before planning, so that one comparison covers cash,
  // holdings and records.
  const QByteArray before = Dump(list);
  const QStringList words = trade.split(u' ');

  if (words[0] == QLatin1String("buy")) {
    // 500 shares at 10.00 cost 5,041.50 with fees. Code 600000 is already held and merges; 600001
    // is not and makes a third holding.
    const PurchasePlan plan = PlanPurchase(list, fees_, Order(words[1].toStdString(), 10.0f, 5, 0));
    QCOMPARE(plan.status, PurchaseStatus::Booked);
    QCOMPARE(Dump(list), before);
    QVERIFY(ApplyPurchase(list, plan));
    QCOMPARE(Exact(list.Available), Exact(plan.availableAfter));
    QCOMPARE(Exact(list.Available), Exact(20000.0f - static_cast<float>(plan.cost)));
    // The plan carries the finished holding, so applying only has to store it; nothing is worked
    // out a second time.
    QCOMPARE(Dump(*list.Stocks.at(static_cast<size_t>(plan.index))), Dump(plan.holding));
    // A merge leaves two holdings, a new one makes three.
    QCOMPARE(list.Stocks.size(), size_t{plan.merged ? 2u : 3u});
  } else {
    const SalePlan plan = PlanSale(list, 0, fees_, {12.5f, words[1].toInt(), "2024年2月10日"});
    QCOMPARE(plan.status, SaleStatus::Sold);
    QCOMPARE(Dump(list), before);
    QVERIFY(ApplySale(list, plan));
    QCOMPARE(Exact(list.Available), Exact(plan.availableAfter));
    QCOMPARE(list.PendingHistory.size(), size_t{1});
    // The record is composed while planning and stored unchanged, so a dialog can show the very
    // line that will be written.
    QCOMPARE(Bytes(list.PendingHistory[0]->Line), Bytes(plan.record));
    QCOMPARE(list.Stocks.size(), size_t{plan.holdingRemoved ? 1u : 2u});
    // Holds after a partial and after a full sale alike: removing the first holding moves this one
    // up, but it stays last.
    QCOMPARE(Bytes(list.Stocks.back()->Name), QByteArray("深发展A"));
    if (!plan.holdingRemoved) QCOMPARE(list.Stocks[0]->Quantity, plan.remainingShares);
  }
  // Guards the comparison above: if the dump could not see a trade, finding it unchanged after
  // planning would prove nothing.
  QVERIFY(Dump(list) != before);
  QCOMPARE(Exact(list.Invested), Exact(20000.0f));
}

void TradeTest::planThatNoLongerFitsIsNotApplied_data() {
  QTest::addColumn<QString>("trade");
  QTest::newRow("new holding, the list grew since") << "buy new";
  QTest::newRow("merge, its holding gone since") << "buy merge";
  QTest::newRow("refused purchase") << "buy refused";
  QTest::newRow("sale, its holding gone since") << "sell gone";
  QTest::newRow("refused sale") << "sell refused";
}

// Applying is writing what was worked out; a plan that names no place in the list as it now is
// (or was refused) writes nothing, rather than writing past the end of the holdings.
void TradeTest::planThatNoLongerFitsIsNotApplied() {
  QFETCH(QString, trade);
  // The list a plan is made on; it is not the one the plan is applied to.
  TStockList planned;
  planned.Available = 20000;
  AddHolding(planned, "甲", "600000", 10.0f, 100, 0, 10.0f, "d1");
  AddHolding(planned, "乙", "000001", 10.0f, 700, 1, 10.0f, "d2");

  // The list as it has become. By default its second holding is missing, which leaves index 1,
  // used by the merge and the sale, past the end.
  TStockList now;
  now.Available = 20000;
  AddHolding(now, "甲", "600000", 10.0f, 100, 0, 10.0f, "d1");
  // With three holdings here against two when planned, the new holding's index 2 is already taken.
  if (trade == QLatin1String("buy new"))
    AddHolding(now, "乙", "000001", 10.0f, 700, 1, 10.0f, "d2");
  if (trade == QLatin1String("buy new")) AddHolding(now, "丙", "600001", 9.0f, 100, 0, 9.0f, "d3");
  const QByteArray before = Dump(now);

  // Starts as true, so the test passes only if a branch really ran and its apply call refused.
  bool written = true;
  if (trade == QLatin1String("buy new")) {
    written = ApplyPurchase(now, PlanPurchase(planned, fees_, Order("600002", 10.0f, 1, 0)));
  } else if (trade == QLatin1String("buy merge")) {
    written = ApplyPurchase(now, PlanPurchase(planned, fees_, Order("000001", 10.0f, 1, 1)));
  } else if (trade == QLatin1String("buy refused")) {
    // 1,000 lots at 10.00 need over a million against 20,000 in cash, so the plan is refused
    // before it is applied.
    written = ApplyPurchase(now, PlanPurchase(planned, fees_, Order("600002", 10.0f, 1000, 0)));
  } else if (trade == QLatin1String("sell gone")) {
    written = ApplySale(now, PlanSale(planned, 1, fees_, {11.0f, 100, "d4"}));
  } else {
    // Holding 0 exists in both lists, so the index fits; it is the refusal, 101 shares wanted of
    // 100, that stops the plan.
    written = ApplySale(now, PlanSale(planned, 0, fees_, {11.0f, 101, "d4"}));
  }
  QVERIFY(!written);
  QCOMPARE(Dump(now), before);
}

void TradeTest::todaysBoards_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<CodeBoard>("board");
  QTest::newRow("Shanghai main board") << QByteArray("601318") << CodeBoard::MainBoard;
  // The classic prefixes are handled elsewhere, so this function reports None for a code that
  // still has a type. None therefore does not mean that the code is unknown.
  QTest::newRow("classic prefix: no range of today's") << QByteArray("600000") << CodeBoard::None;
  QTest::newRow("STAR Market share") << QByteArray("688981") << CodeBoard::StarMarket;
  QTest::newRow("STAR Market CDR") << QByteArray("689009") << CodeBoard::StarMarket;
  QTest::newRow("ChiNext") << QByteArray("300750") << CodeBoard::ChiNext;
  QTest::newRow("Shanghai ETF") << QByteArray("510300") << CodeBoard::ExchangeFund;
  // Together with the next row this fixes the border: 587 is an ordinary exchange fund, 588 and
  // 589 are STAR Market funds.
  QTest::newRow("last ETF before the STAR funds")
      << QByteArray("587000") << CodeBoard::ExchangeFund;
  QTest::newRow("STAR 50 ETF") << QByteArray("588000") << CodeBoard::StarMarketFund;
  QTest::newRow("STAR fund 589") << QByteArray("589001") << CodeBoard::StarMarketFund;
  QTest::newRow("Shenzhen ETF") << QByteArray("159915") << CodeBoard::ExchangeFund;
  QTest::newRow("Shanghai convertible") << QByteArray("113052") << CodeBoard::ConvertibleBond;
  QTest::newRow("Shenzhen convertible") << QByteArray("128136") << CodeBoard::ConvertibleBond;
  QTest::newRow("too short") << QByteArray("68") << CodeBoard::None;
  // The code has the right length, but a letter in its prefix, so it is in no range.
  QTest::newRow("no digits") << QByteArray("68a981") << CodeBoard::None;
}

void TradeTest::todaysBoards() {
  QFETCH(QByteArray, code);
  QFETCH(CodeBoard, board);
  QCOMPARE(TodaysBoardOfCode(code.toStdString()), board);
}

// Two questions for each row: which rule applies to the code and type, and whether that rule
// accepts the count.
void TradeTest::lotRules_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("type");
  QTest::addColumn<LotRule>("rule");
  QTest::addColumn<qlonglong>("shares");
  QTest::addColumn<bool>("allowed");
  const auto round = LotRule::RoundLots;
  const auto star = LotRule::StarMarket;
  const auto bond = LotRule::BondLots;
  const auto any = LotRule::AnyCount;
  QTest::newRow("main board 100") << QByteArray("600000") << 0 << round << 100LL << true;
  QTest::newRow("main board 150") << QByteArray("600000") << 0 << round << 150LL << false;
  QTest::newRow("main board 0") << QByteArray("600000") << 0 << round << 0LL << false;
  QTest::newRow("Shenzhen 1,000") << QByteArray("000001") << 1 << round << 1000LL << true;
  QTest::newRow("ChiNext 250") << QByteArray("300750") << 1 << round << 250LL << false;
  QTest::newRow("STAR 199") << QByteArray("688981") << 0 << star << 199LL << false;
  // The smallest count on this market; the next row shows that above it shares go up one at a
  // time.
  QTest::newRow("STAR 200") << QByteArray("688981") << 0 << star << 200LL << true;
  QTest::newRow("STAR 201") << QByteArray("689009") << 0 << star << 201LL << true;
  QTest::newRow("STAR 250") << QByteArray("688981") << 0 << star << 250LL << true;
  QTest::newRow("STAR 100") << QByteArray("688981") << 0 << star << 100LL << false;
  // For a share, the code decides even when the type picked is the other exchange's.
  QTest::newRow("STAR code picked as Shenzhen A")
      << QByteArray("688981") << 1 << star << 250LL << true;
  // The market's own counting covers its shares only. A fund from the 588 range keeps to multiples
  // of 100, so 250 is refused.
  QTest::newRow("STAR 50 ETF counts in 100")
      << QByteArray("588000") << 2 << round << 250LL << false;
  QTest::newRow("Shenzhen ETF 300") << QByteArray("159915") << 3 << round << 300LL << true;
  QTest::newRow("investment fund 100") << QByteArray("500001") << 4 << round << 100LL << true;
  QTest::newRow("investment fund 10") << QByteArray("460001") << 5 << round << 10LL << false;
  QTest::newRow("bond 10") << QByteArray("110059") << 6 << bond << 10LL << true;
  // Bonds go in tens, so 15 falls between two allowed counts.
  QTest::newRow("bond 15") << QByteArray("110059") << 6 << bond << 15LL << false;
  QTest::newRow("bond 1") << QByteArray("127045") << 7 << bond << 1LL << false;
  // Here the type outweighs the code: the STAR rule would have accepted 255, the bond rule does
  // not.
  QTest::newRow("bond on a STAR code: the type decides")
      << QByteArray("688981") << 6 << bond << 255LL << false;
  QTest::newRow("over-the-counter fund 1") << QByteArray("700001") << 8 << any << 1LL << true;
  QTest::newRow("over-the-counter fund 7") << QByteArray("700001") << 8 << any << 7LL << true;
  // Even the rule without lots requires at least one unit.
  QTest::newRow("over-the-counter fund 0") << QByteArray("700001") << 8 << any << 0LL << false;
  // The rule looks only at the lot size and takes counts beyond 32 bits. The limit on size is the
  // plan's business, which answers such a count with TooManyShares.
  QTest::newRow("ten digits") << QByteArray("600000") << 0 << round << 9999999900LL << true;
}

void TradeTest::lotRules() {
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  QFETCH(LotRule, rule);
  QFETCH(qlonglong, shares);
  QFETCH(bool, allowed);
  QCOMPARE(LotRuleFor(code.toStdString(), type), rule);
  QCOMPARE(LotRuleAllows(rule, shares), allowed);
  // Each rule has a text to show, including the one that accepts any positive count.
  QVERIFY(!LotRuleMessage(rule).empty());
}

void TradeTest::todaysPurchase_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("type");
  QTest::addColumn<long double>("price");
  QTest::addColumn<qlonglong>("shares");
  // Whole fen, a hundredth of a yuan, so the table holds exact integers and FromFen makes the
  // amounts from them.
  QTest::addColumn<qlonglong>("cost");  // fen
  QTest::addColumn<qlonglong>("commission");
  QTest::addColumn<qlonglong>("transferFee");
  // 11,417.50 + 5 commission (2.85 below the minimum) + 0.11 transfer.
  QTest::newRow("250 STAR shares")
      << QByteArray("688981") << 0 << 45.67L << 250LL << 1142261LL << 500LL << 11LL;
  // 10,000 + 5 minimum commission + 0.10 transfer = 10,005.10.
  QTest::newRow("1,000 at 10.00") << QByteArray("600000") << 0 << 10.0L << 1000LL << 1000510LL
                                  << 500LL << 10LL;
  // 3,952.00 + 5 commission. A fund pays no transfer fee.
  QTest::newRow("ETF at 3.952") << QByteArray("510300") << 2 << 3.952L << 1000LL << 395700LL
                                << 500LL << 0LL;
  // 1,234.56 + 1 commission = 1,235.56: the commission for a bond is 1 yuan here, not the 5 of
  // shares and funds.
  QTest::newRow("10 张 of a bond")
      << QByteArray("110059") << 6 << 123.456L << 10LL << 123556LL << 100LL << 0LL;
  // 7 x 1.235 is 8.645, which becomes 8.65: half a fen goes up. No fee is added.
  QTest::newRow("7 units of an over-the-counter fund")
      << QByteArray("700001") << 8 << 1.235L << 7LL << 865LL << 0LL << 0LL;
}

void TradeTest::todaysPurchase() {
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  QFETCH(long double, price);
  QFETCH(qlonglong, shares);
  QFETCH(qlonglong, cost);
  QFETCH(qlonglong, commission);
  QFETCH(qlonglong, transferFee);
  const PlainFeeSchedule fees = TodaysTerms();
  TStockList list;
  list.Invested = FromFen(10000000);
  list.Available = FromFen(10000000);
  // The rule is named here; without the last argument, as in the tests above, a plan follows the
  // classic one.
  const PurchasePlan plan = PlanPurchase(
      list, fees, TodaysOrder(code.toStdString(), price, shares, type), FeeRule::Today);
  QCOMPARE(plan.status, PurchaseStatus::Booked);
  QCOMPARE(Exact(plan.cost), Exact(FromFen(cost)));
  QCOMPARE(Exact(plan.trade.amount), Exact(FromFen(cost)));
  QCOMPARE(Exact(plan.trade.commission), Exact(FromFen(commission)));
  QCOMPARE(Exact(plan.trade.transferFee), Exact(FromFen(transferFee)));
  // A purchase pays no stamp duty under today's rule; only the sale does.
  QCOMPARE(Exact(plan.trade.stampDuty), Exact(0.0L));
  QVERIFY(ApplyPurchase(list, plan));
  QCOMPARE(Exact(list.Available), Exact(FromFen(10000000 - cost)));
  QCOMPARE(Exact(list.Invested), Exact(FromFen(10000000)));
  const TStock& s = *list.Stocks.at(0);
  QCOMPARE(s.Quantity, static_cast<int>(shares));
  QCOMPARE(s.TypeIndex, type);
  // The price as typed is kept in extended precision, all three decimals included, and is not
  // passed through a single.
  QCOMPARE(Exact(s.BuyPrice), Exact(price));
  // The market's price, not the classic break-even price.
  QCOMPARE(Exact(s.CurrentPrice), Exact(price));
}

void TradeTest::todaysRefusedCountChangesNothing_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("type");
  QTest::addColumn<qlonglong>("shares");
  QTest::addColumn<PurchaseStatus>("status");
  QTest::addColumn<LotRule>("rule");
  QTest::newRow("150 STAR shares") << QByteArray("688981") << 0 << 150LL
                                   << PurchaseStatus::QuantityRefused << LotRule::StarMarket;
  // 250 shares at 45.67 also cost more than the 10,000 yuan in cash, so this status shows that the
  // lot rule is tested before the funds.
  QTest::newRow("250 main-board shares") << QByteArray("600000") << 0 << 250LL
                                         << PurchaseStatus::QuantityRefused << LotRule::RoundLots;
  QTest::newRow("15 张") << QByteArray("110059") << 6 << 15LL << PurchaseStatus::QuantityRefused
                         << LotRule::BondLots;
  // Type 8's own rule is AnyCount, yet the refused plan shows RoundLots. With this status lotRule
  // says nothing about the order and should not be used for a message.
  QTest::newRow("no shares") << QByteArray("700001") << 8 << 0LL << PurchaseStatus::QuantityTooLow
                             << LotRule::RoundLots;
  // A multiple of 100, so the lot rule has no objection; the count simply does not fit the
  // holding's int.
  QTest::newRow("past 32 bits") << QByteArray("600000") << 0 << 9999999900LL
                                << PurchaseStatus::TooManyShares << LotRule::RoundLots;
  // 2,000 x 45.67 is 91,340 yuan against 10,000 in cash.
  QTest::newRow("more than the cash") << QByteArray("688981") << 0 << 2000LL
                                      << PurchaseStatus::InsufficientFunds << LotRule::StarMarket;
}

void TradeTest::todaysRefusedCountChangesNothing() {
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  QFETCH(qlonglong, shares);
  QFETCH(PurchaseStatus, status);
  QFETCH(LotRule, rule);
  const PlainFeeSchedule fees = TodaysTerms();
  TStockList list;
  list.Available = FromFen(1000000);
  const QByteArray before = Dump(list);
  const PurchasePlan plan = PlanPurchase(
      list, fees, TodaysOrder(code.toStdString(), 45.67L, shares, type), FeeRule::Today);
  QCOMPARE(plan.status, status);
  // The plan carries the rule, so a caller can word its refusal without working the rule out
  // again.
  QCOMPARE(plan.lotRule, rule);
  QVERIFY(!ApplyPurchase(list, plan));
  QCOMPARE(Dump(list), before);
}

void TradeTest::todaysMergeKeepsTheFullAverage() {
  const PlainFeeSchedule fees = TodaysTerms();
  TStockList list;
  list.Available = FromFen(1000000);
  // The helper takes its prices as singles, so they are passed as 0 and set below. As a single,
  // 10.01 would differ from 10.01L and spoil the exact average.
  AddHolding(list, "浦发银行", "600000", 0, 100, 0, 0, "2024年1月5日");
  list.Stocks[0]->BuyPrice = 10.01L;
  list.Stocks[0]->CurrentPrice = 10.5L;
  const PurchasePlan plan =
      PlanPurchase(list, fees, TodaysOrder("600000", 10.02L, 200, 0), FeeRule::Today);
  QCOMPARE(plan.status, PurchaseStatus::Booked);
  QVERIFY(plan.merged);
  // 2,004.00 + 5 commission + 0.02 transfer.
  QCOMPARE(Exact(plan.cost), Exact(FromFen(200902)));
  QVERIFY(ApplyPurchase(list, plan));
  const TStock& s = *list.Stocks[0];
  QCOMPARE(s.Quantity, 300);
  // The average is 10.01666..., kept unrounded and without fees. The expected value is worked out
  // in extended precision too, since the bits have to match.
  QCOMPARE(Exact(s.BuyPrice), Exact((100 * 10.01L + 200 * 10.02L) / 300));
  // A merge keeps the market price the holding had, and does not take the 10.02 just paid.
  QCOMPARE(Exact(s.CurrentPrice), Exact(10.5L));
  QCOMPARE(Exact(list.Available), Exact(FromFen(1000000 - 200902)));
}

void TradeTest::todaysFundsCheckToTheFen_data() {
  QTest::addColumn<qlonglong>("available");
  QTest::addColumn<PurchaseStatus>("status");
  QTest::addColumn<qlonglong>("availableAfter");
  QTest::newRow("cost equal to the cash") << 1000510LL << PurchaseStatus::Booked << 0LL;
  // The cost is 10,005.10 yuan, so the cash of 10,005.09 lacks the smallest unit there is.
  QTest::newRow("one fen short") << 1000509LL << PurchaseStatus::InsufficientFunds << 1000509LL;
  // Above 130,000 yuan a single has no fen left; today's cash keeps each.
  QTest::newRow("a million and one fen") << 100000001LL << PurchaseStatus::Booked << 98999491LL;
}

void TradeTest::todaysFundsCheckToTheFen() {
  QFETCH(qlonglong, available);
  QFETCH(PurchaseStatus, status);
  QFETCH(qlonglong, availableAfter);
  const PlainFeeSchedule fees = TodaysTerms();
  TStockList list;
  list.Available = FromFen(available);
  const PurchasePlan plan =
      PlanPurchase(list, fees, TodaysOrder("600000", 10.0L, 1000, 0), FeeRule::Today);
  // Applied whatever the status, so the refused row also proves that the cash stays as it was.
  ApplyPurchase(list, plan);
  QCOMPARE(plan.status, status);
  QCOMPARE(Exact(list.Available), Exact(FromFen(availableAfter)));
}

void TradeTest::todaysSale_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<long double>("buyPrice");
  QTest::addColumn<int>("held");
  QTest::addColumn<long double>("price");
  QTest::addColumn<int>("quantity");
  QTest::addColumn<qlonglong>("costBasis");
  QTest::addColumn<qlonglong>("proceeds");
  QTest::addColumn<QByteArray>("priceText");
  QTest::addColumn<QByteArray>("profitAndRatio");
  // 5,500 - 5 commission - 2.75 stamp duty - 0.06 transfer; cost 5,000 + 5 + 0.05.
  QTest::newRow("500 of 1,000 at 11.00")
      << 1 << 10.0L << 1000 << 11.0L << 500 << 500505LL << 549219LL << QByteArray("11.00")
      << QByteArray("     +487.14     +9.73%");
  // An odd lot is sold whole: any count up to the holding.
  QTest::newRow("50 of 250 STAR shares")
      << 0 << 45.67L << 250 << 50.0L << 50 << 228852LL << 249372LL << QByteArray("50.00")
      << QByteArray("     +205.20     +8.97%");
  // The price text has three decimals for a fund and two for a share. The loss is 391.10 - 400.20
  // = -9.10, or -2.27 per cent.
  QTest::newRow("fund price with three decimals")
      << 2 << 3.952L << 1000 << 3.961L << 100 << 40020LL << 39110LL << QByteArray("3.961")
      << QByteArray("       -9.10     -2.27%");
}

void TradeTest::todaysSale() {
  QFETCH(int, type);
  QFETCH(long double, buyPrice);
  QFETCH(int, held);
  QFETCH(long double, price);
  QFETCH(int, quantity);
  QFETCH(qlonglong, costBasis);
  QFETCH(qlonglong, proceeds);
  QFETCH(QByteArray, priceText);
  QFETCH(QByteArray, profitAndRatio);
  const PlainFeeSchedule fees = TodaysTerms();
  TStockList list;
  // 1,234,567.89 yuan, a sum a single could not hold to the fen, so a detour through one would
  // show in the comparison after the sale.
  list.Available = FromFen(123456789);
  // The code is the same in each row, so the differences in fees and in the decimals of the price
  // come from the type.
  AddHolding(list, "名称", "000001", 0, held, type, 0, "2024年1月5日");
  list.Stocks[0]->BuyPrice = buyPrice;
  const SalePlan plan = PlanSale(list, 0, fees, {price, quantity, "2026年3月2日"}, FeeRule::Today);
  QCOMPARE(plan.status, SaleStatus::Sold);
  QCOMPARE(Exact(plan.costBasis), Exact(FromFen(costBasis)));
  QCOMPARE(Exact(plan.proceeds), Exact(FromFen(proceeds)));
  // The breakdown of the fees has to arrive at the same total as the proceeds.
  QCOMPARE(Exact(plan.sale.amount), Exact(FromFen(proceeds)));
  QCOMPARE(Bytes(plan.priceText), priceText);
  // Both columns are compared as one text with their padding, so their places in the record are
  // covered too.
  QVERIFY2(Bytes(plan.record).contains(profitAndRatio), plan.record.c_str());
  QVERIFY(ApplySale(list, plan));
  QCOMPARE(Exact(list.Available), Exact(FromFen(123456789 + proceeds)));
  QCOMPARE(list.Stocks[0]->Quantity, held - quantity);
  QCOMPARE(Exact(list.Stocks[0]->CurrentPrice), Exact(price));
}

void TradeTest::classicOrderCountsLots() {
  // The classic rule counts the order in lots of 100 and leaves the shares of today's order alone.
  TStockList list;
  list.Available = 20000;
  PurchaseOrder order = Order("600000", 10.0f, 10, 0);
  // Differs from the 1,000 shares of the ten lots, so that using the wrong field would change both
  // the count and the cost.
  order.shares = 250;
  const PurchasePlan plan = PlanPurchase(list, fees_, order);
  QCOMPARE(plan.status, PurchaseStatus::Booked);
  QCOMPARE(plan.shares, 1000);
  QCOMPARE(Exact(plan.cost), Exact(10079.0f));
  QCOMPARE(Exact(plan.trade.amount), Exact(10079.0f));
  // The classic formula's own commission term: 0.35 % as a single, not rounded.
  QCOMPARE(Exact(plan.trade.commission), Exact(10000.0L * static_cast<long double>(0.35f) / 100));
}

QTEST_APPLESS_MAIN(TradeTest)
#include "trade.moc"
