// The journal line of each operation on the books, under both accounting rules: the kind, the
// date it takes, the figures of the trade as the rule priced them, and the cash it moved, chained
// from the line before.

#include "core/journal_operations.h"

#include <QTest>
#include <memory>
#include <string>

#include "plain_fee_schedule.h"
#include "tests/support/holding.h"

using namespace qentro;

namespace {

// The portfolio every row starts from: 20,000 yuan in hand, 1,000 shares of 600000.
std::unique_ptr<TStockList> Fixture(FeeRule rule) {
  // The cash here and the opening entry in LinesOf must name the same amount, 20000 yuan and
  // 2000000 fen. The first line of an operation takes its cash moved from the difference.
  auto list = std::make_unique<TStockList>();
  list->Invested = 20000;
  list->Available = 20000;
  list->Stocks.push_back(std::make_unique<TStock>(
      test::MakeHolding("浦发银行", "600000", 10.0f, 1000, 0, 11.0f, "2026年1月5日")));
  // The helper takes its prices as float. Both are set again through StorePrice, so that the
  // holding carries them in the form the rule under test keeps them in.
  list->Stocks.back()->BuyPrice = StorePrice(rule, 10.0L);
  list->Stocks.back()->CurrentPrice = StorePrice(rule, 11.0L);
  return list;
}

// This day differs from the dates given in the purchase and sale orders, so a line shows whether
// it took the order's date or fell back on today.
const CivilDate kToday{2026, 12, 18};

// The journal's text after its opening cash line and the lines of one operation: the operation's
// lines alone, each ended by CR LF.
std::string LinesOf(const std::vector<JournalEntry>& operation, FeeRule rule) {
  // AppendOperation works out the cash moved from the balance of the entry before, so the
  // operation needs an opening line to start from. For the classic purchase that is 9921.00 -
  // 20000.00 = -10079.00.
  Journal journal;
  JournalEntry opening;
  opening.date = {2026, 1, 5};
  opening.kind = JournalKind::Opening;
  opening.cashAfter = 2000000;
  opening.cashMoved = 2000000;
  opening.rule = rule;
  journal.entries.push_back(opening);
  for (const JournalEntry& e : operation) AppendOperation(journal.entries, e);
  const std::string text = JournalText(journal);
  // Line 1 the format, line 2 the column names, line 3 the opening line.
  std::size_t at = 0;
  // Each turn finds the next CR LF and steps over its two bytes. Counting line ends this way is
  // enough because none of the first three lines has one inside a quoted cell.
  for (int line = 0; line < 3; ++line) at = text.find("\r\n", at) + 2;
  return text.substr(at);
}

// Each branch follows the order the program needs: plan, apply to the list, then make the entry
// from the result. An operation that is refused, or a name no branch knows, returns no entries,
// and OperationLines fails on that.
std::vector<JournalEntry> Operation(const std::string& name, FeeRule rule) {
  const PlainFeeSchedule classicFees;
  const PlainFeeSchedule todaysFees = TodaysTerms();
  const IFeeSchedule& fees =
      rule == FeeRule::Classic ? static_cast<const IFeeSchedule&>(classicFees) : todaysFees;
  const auto list = Fixture(rule);
  // This is a copy, not a reference, because applying the operation changes the list. SaleEntry
  // and ExRightsEntries describe the holding as it was before that.
  const TStock before = *list->Stocks[0];
  if (name == "buy new" || name == "buy merged") {
    // Both orders say 招商银行, but the merged one carries the code already held. Its expected line
    // reads 浦发银行, so the entry takes the name from the holding and not from the order.
    PurchaseOrder order{"招商银行",    name == "buy new" ? "600036" : "600000", 20, 5, 0,
                        "2026年3月2日"};
    order.shares = 500;
    order.price = TextToPrice(rule, "20.00");
    const PurchasePlan plan = PlanPurchase(*list, fees, order, rule);
    if (!ApplyPurchase(*list, plan)) return {};
    return {PurchaseEntry(plan, kToday, rule)};
  }
  if (name == "sell part" || name == "sell all") {
    const SaleOrder order{TextToPrice(rule, "12.50"), name == "sell part" ? 400 : 1000,
                          "2026年4月1日"};
    const SalePlan plan = PlanSale(*list, 0, fees, order, rule);
    if (!ApplySale(*list, plan)) return {};
    return {SaleEntry(before, plan, kToday, rule)};
  }
  if (name == "deposit" || name == "withdraw" || name == "correct") {
    const CashOperation op = name == "deposit"    ? CashOperation::Deposit
                             : name == "withdraw" ? CashOperation::Withdraw
                                                  : CashOperation::Correct;
    const long double amount = TextToAmount(rule, name == "correct" ? "12345.67" : "1000.10");
    // The cash must change before the entry is made, since CashEntry is given the balance that
    // results. A correction sets the balance instead of adding to it: 12345.67 becomes the cash,
    // and the line shows 12345.67 - 20000.00 = -7654.33.
    if (ChangeCash(*list, op, amount, rule) != CashResult::Done) return {};
    return {CashEntry(op, list->Available, kToday, rule)};
  }
  if (name == "ex-rights dividend" || name == "ex-rights rights") {
    // 10送3派2: 300 bonus shares, 200 yuan; or 10配2 at 5 yuan: 200 shares for 1,000 yuan.
    ExRightsValues values;
    const bool dividend = name == "ex-rights dividend";
    values.CashDividendTotal = dividend ? 200 : 0;
    values.RightsCost = dividend ? 0 : 1000;
    // The quantity is the new total, while the line records the shares added: 1300 - 1000 = 300
    // for the dividend and 1200 - 1000 = 200 for the rights.
    values.NewQuantity = dividend ? 1300 : 1200;
    values.ExRightsPrice = dividend ? TextToPrice(rule, "8.31") : TextToPrice(rule, "10.00");
    const ExRightsPlan plan = PlanExRights(before, list->Available, values, fees, rule);
    if (!ApplyExRights(*list, *list->Stocks[0], plan)) return {};
    return ExRightsEntries(before, plan, kToday, rule);
  }
  if (name == "edit") {
    // The date in the edit belongs to the holding, so the line is still dated today. The entry is
    // made after the edit and therefore shows the new name.
    EditHolding(*list->Stocks[0], {"浦发", std::string("2026年2月1日")});
    return {EditEntry(*list->Stocks[0], list->Available, kToday, rule)};
  }
  return {};
}

}  // namespace

Q_DECLARE_METATYPE(FeeRule)

class JournalOperationsTest final : public QObject {
  Q_OBJECT

 private slots:
  void OperationLines_data();
  void OperationLines();
  void DateFromDialog_data();
  void DateFromDialog();
  void CashMovedChainsAndStopsAtItsLimit();
};

void JournalOperationsTest::OperationLines_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<FeeRule>("rule");
  QTest::addColumn<QByteArray>("lines");
  struct Row {
    const char* name;
    const char* operation;
    FeeRule rule;
    const char* lines;
  };
  // The two rules price the same trades differently. Today's commission on 10000.00 would be 2.50
  // and is raised to the least amount of 5.00. Selling all 1000 shares costs 5.00 + 6.25 + 0.13,
  // so 12500.00 brings in 12488.62. An ex-rights dividend gives two lines: the shares first with
  // no cash moved, then the 200.00 under 红利. Prices lose their trailing zeros, 12.50 becoming
  // 12.5.
  const Row rows[] = {
      {"buy new, classic", "buy new", FeeRule::Classic,
       "2026-03-02,买入,600036,招商银行,上海A股,500,20,10000.00,35.00,40.00,1.00,3.00,-10079.00,"
       "9921.00,classic,录入,,,,\r\n"},
      {"buy merged, classic", "buy merged", FeeRule::Classic,
       "2026-03-02,买入,600000,浦发银行,上海A股,500,20,10000.00,35.00,40.00,1.00,3.00,-10079.00,"
       "9921.00,classic,录入,,,,\r\n"},
      {"sell part, classic", "sell part", FeeRule::Classic,
       "2026-04-01,卖出,600000,浦发银行,上海A股,400,12.5,5000.00,17.50,20.00,1.00,3.00,4958.50,"
       "24958.50,classic,录入,,,,\r\n"},
      {"sell all, classic", "sell all", FeeRule::Classic,
       "2026-04-01,卖出,600000,浦发银行,上海A股,1000,12.5,12500.00,43.75,50.00,1.00,3.00,12402.25,"
       "32402.25,classic,录入,,,,\r\n"},
      {"deposit, classic", "deposit", FeeRule::Classic,
       "2026-12-18,存入,,,,,,,,,,,1000.10,21000.10,classic,录入,,,,\r\n"},
      {"withdraw, classic", "withdraw", FeeRule::Classic,
       "2026-12-18,取出,,,,,,,,,,,-1000.10,18999.90,classic,录入,,,,\r\n"},
      {"correct, classic", "correct", FeeRule::Classic,
       "2026-12-18,修正,,,,,,,,,,,-7654.33,12345.67,classic,录入,,,,\r\n"},
      {"ex-rights dividend, classic", "ex-rights dividend", FeeRule::Classic,
       "2026-12-18,除权,600000,浦发银行,上海A股,300,8.31,,,,,,0.00,20000.00,classic,录入,,,,"
       "\r\n2026-12-18,红利,600000,浦发银行,上海A股,,,,,,,,200.00,20200.00,classic,录入,,,,\r\n"},
      {"ex-rights rights, classic", "ex-rights rights", FeeRule::Classic,
       "2026-12-18,除权,600000,浦发银行,上海A股,200,10,,,,,,-1000.00,19000.00,classic,录入,,,,"
       "\r\n"},
      {"edit, classic", "edit", FeeRule::Classic,
       "2026-12-18,编辑,600000,浦发,上海A股,1000,11,,,,,,0.00,20000.00,classic,录入,,,,\r\n"},
      {"buy new, today", "buy new", FeeRule::Today,
       "2026-03-02,买入,600036,招商银行,上海A股,500,20,10000.00,5.00,0.00,0.10,0.00,-10005.10,9994."
       "90,today,录入,,,,\r\n"},
      {"buy merged, today", "buy merged", FeeRule::Today,
       "2026-03-02,买入,600000,浦发银行,上海A股,500,20,10000.00,5.00,0.00,0.10,0.00,-10005.10,9994."
       "90,today,录入,,,,\r\n"},
      {"sell part, today", "sell part", FeeRule::Today,
       "2026-04-01,卖出,600000,浦发银行,上海A股,400,12.5,5000.00,5.00,2.50,0.05,0.00,4992.45,24992."
       "45,today,录入,,,,\r\n"},
      {"sell all, today", "sell all", FeeRule::Today,
       "2026-04-01,卖出,600000,浦发银行,上海A股,1000,12.5,12500.00,5.00,6.25,0.13,0.00,12488.62,"
       "32488.62,today,录入,,,,\r\n"},
      {"deposit, today", "deposit", FeeRule::Today,
       "2026-12-18,存入,,,,,,,,,,,1000.10,21000.10,today,录入,,,,\r\n"},
      {"withdraw, today", "withdraw", FeeRule::Today,
       "2026-12-18,取出,,,,,,,,,,,-1000.10,18999.90,today,录入,,,,\r\n"},
      {"correct, today", "correct", FeeRule::Today,
       "2026-12-18,修正,,,,,,,,,,,-7654.33,12345.67,today,录入,,,,\r\n"},
      {"ex-rights dividend, today", "ex-rights dividend", FeeRule::Today,
       "2026-12-18,除权,600000,浦发银行,上海A股,300,8.31,,,,,,0.00,20000.00,today,录入,,,,\r\n2026-"
       "12-18,红利,600000,浦发银行,上海A股,,,,,,,,200.00,20200.00,today,录入,,,,\r\n"},
      {"ex-rights rights, today", "ex-rights rights", FeeRule::Today,
       "2026-12-18,除权,600000,浦发银行,上海A股,200,10,,,,,,-1000.00,19000.00,today,录入,,,,\r\n"},
      {"edit, today", "edit", FeeRule::Today,
       "2026-12-18,编辑,600000,浦发,上海A股,1000,11,,,,,,0.00,20000.00,today,录入,,,,\r\n"},
  };
  for (const Row& row : rows)
    QTest::newRow(row.name) << QString::fromLatin1(row.operation) << row.rule
                            << QByteArray(row.lines);
}

// The check for an empty result comes first, so an operation that was refused shows up as such and
// not as a difference in text.
void JournalOperationsTest::OperationLines() {
  QFETCH(QString, operation);
  QFETCH(FeeRule, rule);
  QFETCH(QByteArray, lines);
  const std::vector<JournalEntry> entries = Operation(operation.toStdString(), rule);
  QVERIFY(!entries.empty());
  QCOMPARE(QByteArray::fromStdString(LinesOf(entries, rule)), lines);
}

// An empty text and a day the calendar does not have, such as 30 February, both end at the given
// today. The operation is still recorded, with a date that is valid in the journal.
void JournalOperationsTest::DateFromDialog_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("date");
  QTest::newRow("long date") << QByteArray("2026年3月2日") << QStringLiteral("2026-03-02");
  QTest::newRow("none: today") << QByteArray() << QStringLiteral("2026-12-18");
  QTest::newRow("no date: today") << QByteArray("2026年2月30日") << QStringLiteral("2026-12-18");
}

void JournalOperationsTest::DateFromDialog() {
  QFETCH(QByteArray, text);
  QFETCH(QString, date);
  QCOMPARE(QString::fromStdString(IsoDateText(OperationDate(text.toStdString(), kToday))), date);
}

// The first entry has none before it and moves its whole balance, 500. The second moves 120 - 500
// = -380. Callers set the balance only; AppendOperation fills in the difference.
void JournalOperationsTest::CashMovedChainsAndStopsAtItsLimit() {
  std::vector<JournalEntry> entries;
  JournalEntry e;
  e.cashAfter = 500;
  AppendOperation(entries, e);
  QCOMPARE(entries.back().cashMoved, 500LL);
  e.cashAfter = 120;
  AppendOperation(entries, e);
  QCOMPARE(entries.back().cashMoved, -380LL);
  // From the lowest balance to the highest the difference does not fit in a long long. The result
  // must stop at the highest value, as plain subtraction would overflow, which C++ leaves
  // undefined for signed numbers.
  entries.back().cashAfter = std::numeric_limits<long long>::min();
  e.cashAfter = std::numeric_limits<long long>::max();
  AppendOperation(entries, e);
  QCOMPARE(entries.back().cashMoved, std::numeric_limits<long long>::max());
}

QTEST_APPLESS_MAIN(JournalOperationsTest)
#include "journal_operations.moc"
