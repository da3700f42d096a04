// A broker's statement booked into the portfolio: each fixture's month under today's rule follows
// the broker to the fen (cash after every row equal to the statement's balance), rows of an earlier
// import come unticked, rows the portfolio refuses are unticked with their reason while the rest go
// on, the classic rule books its own fees, and the broker's commission terms are found.

#include "storage/statement_import.h"

#include <QTest>
#include <array>
#include <cstdlib>
#include <string>

#include "core/money.h"
#include "core/pricing.h"

Q_DECLARE_METATYPE(std::string)

using namespace qentro;

namespace {

// The fee settings as texts: the settings window's first texts (the classic terms), or a broker's
// of 2026 (0.025 %, minimum 5 yuan, stamp duty 0.05 % on sales, transfer fee 0.001 %).
class Schedule final : public IFeeSchedule {
 public:
  explicit Schedule(bool today) {
    static const char* const kClassic[] = {
        "0.35", "0.40", "3",    "0.10", "0.35", "0.40", "3",    "0",    "10", "5",    "0.35",
        "10",   "0.25", "3",    "0.10", "5",    "0.30", "5",    "3",    "0",  "0.20", "5",
        "0.35", "5",    "0.25", "3",    "5",    "0.20", "0.10", "0.10", "0"};
    for (int k = 1; k <= kFeeSettingCount; ++k)
      texts_[k] = today ? TypicalTodaySettingText(k) : kClassic[k - 1];
  }
  const std::string& SettingText(int k) const override { return texts_.at(k); }

 private:
  std::array<std::string, kFeeSettingCount + 1> texts_;
};

Schedule TodaysTerms() { return Schedule(true); }

const std::string kFolder = QENTRO_FIXTURES "/statements/";

std::unique_ptr<TStockList> Empty() { return MakeEmptyPortfolio("test", ""); }

// The holdings as one line: code quantity buy-price, so a failed comparison shows them all.
std::string Holdings(const TStockList& list) {
  std::string text;
  for (const auto& stock : list.Stocks)
    text += stock->Code + " " + std::to_string(stock->Quantity) + " " +
            std::to_string(Fen(stock->BuyPrice * stock->Quantity)) + ";";
  return text;
}

StatementRow Row(StatementEntry entry, const std::string& code, std::int64_t quantity,
                 std::int64_t price, std::optional<std::int64_t> net, int line) {
  StatementRow row;
  row.line = line;
  row.entry = entry;
  row.date = 20260105 + line;
  row.code = code;
  row.name = "N" + code;
  row.quantity = quantity;
  row.price = price;
  row.netAmount = net;
  return row;
}

}  // namespace

class StatementImportTest final : public QObject {
  Q_OBJECT

 private slots:
  void EachFormatBooksTheMonth_data();
  void EachFormatBooksTheMonth();
  void StarMarketPurchaseOfGb18030();
  void RowsOfAnEarlierImportComeUnticked();
  void RefusedRowsAreUntickedAndTheRestBooked();
  void ClassicRuleBooksItsOwnFees();
  void BonusSharesKeepTheTotalCost();
  void CalibrationFindsTheBrokersTerms();
};

void StatementImportTest::EachFormatBooksTheMonth_data() {
  QTest::addColumn<std::string>("file");
  for (const char* file :
       {"gbk_tabbed.txt", "gbk_tabbed.xls", "html.xls", "utf8.csv", "utf8_bom.csv", "utf16le.txt"})
    QTest::newRow(file) << std::string(file);
}

void StatementImportTest::EachFormatBooksTheMonth() {
  QFETCH(std::string, file);
  const Statement statement = ReadStatementFile(kFolder + file);
  QCOMPARE(statement.outcome, StatementOutcome::Read);
  const auto schedule = TodaysTerms();
  std::vector<ImportRow> rows = PrepareImport(statement, {}, schedule, FeeRule::Today);
  const auto list = Empty();
  const ImportTrial trial = TryImport(*list, rows, schedule, FeeRule::Today, "C:/对账单/" + file);

  QCOMPARE(trial.booked, 11);
  QCOMPARE(trial.lines.size(), size_t(11));
  QCOMPARE(trial.lastBalance, std::optional<std::int64_t>(7767407));
  QCOMPARE(trial.availableAfter, std::int64_t(7767407));
  QVERIFY(trial.BalanceMatches());
  QCOMPARE(Fen(trial.portfolio->Invested), 9000000LL);
  // 500 招商银行 left of 1000 bought at 39.85; 平安银行 and 宁德时代 sold whole.
  QCOMPARE(Holdings(*trial.portfolio), std::string("600036 500 1992500;"));
  QCOMPARE(trial.portfolio->PendingHistory.size(), size_t(3));
  // The portfolio the trial started from is as it was.
  QCOMPARE(list->Available, 0.0L);

  // Every booked row's line: the cash after it is the statement's balance after it, and it names
  // the file, the row and the trade id.
  size_t n = 0;
  for (const ImportRow& item : rows) {
    if (!item.ticked) {
      QVERIFY2(!item.reason.empty(), item.row.tradeId.c_str());
      continue;
    }
    const JournalEntry& line = trial.lines.at(n++);
    QCOMPARE(line.cashAfter, *item.row.balance);
    QCOMPARE(line.source, JournalSource::Statement);
    QCOMPARE(line.sourceFile, "C:/对账单/" + file);
    QCOMPARE(line.sourceRow, std::optional<int>(item.row.line));
    QCOMPARE(line.tradeId, item.row.tradeId);
    QCOMPARE(line.netAmount, item.row.netAmount);
    QCOMPARE(line.rule, FeeRule::Today);
  }
  QCOMPARE(n, trial.lines.size());
  // The broker took 3 fen more on 10009 than the rule gives: that row alone shows a difference.
  for (const ImportRow& item : rows) QCOMPARE(item.FeesDiffer(), item.row.tradeId == "10009");
  const JournalEntry& sale = trial.lines.at(8);
  QCOMPARE(sale.kind, JournalKind::Sell);
  QCOMPARE(sale.commission, rows.at(8).row.commission);
  QCOMPARE(sale.price, std::string("11.80"));
}

void StatementImportTest::StarMarketPurchaseOfGb18030() {
  const Statement statement = ReadStatementFile(kFolder + "gb18030.txt");
  const auto schedule = TodaysTerms();
  std::vector<ImportRow> rows = PrepareImport(statement, {}, schedule, FeeRule::Today);
  auto list = Empty();
  list->Available = 10000;
  const ImportTrial trial = TryImport(*list, rows, schedule, FeeRule::Today, "gb18030.txt");
  QCOMPARE(trial.booked, 1);
  QCOMPARE(trial.availableAfter, 1000000 - 500505);
  QVERIFY(!trial.lastBalance);
  QVERIFY(!trial.BalanceMatches());
  QCOMPARE(Holdings(*trial.portfolio), std::string("688001 200 500000;"));
}

void StatementImportTest::RowsOfAnEarlierImportComeUnticked() {
  const Statement statement = ReadStatementFile(kFolder + "gbk_tabbed.txt");
  const auto schedule = TodaysTerms();
  std::vector<ImportRow> first = PrepareImport(statement, {}, schedule, FeeRule::Today);
  const ImportTrial trial = TryImport(*Empty(), first, schedule, FeeRule::Today, "a.txt");

  // By trade id, and, where the journal line has none, by date, code, kind, quantity, price and
  // net amount.
  std::vector<JournalEntry> withoutIds = trial.lines;
  for (JournalEntry& line : withoutIds) line.tradeId.clear();
  for (const auto& journal : {trial.lines, withoutIds}) {
    const std::vector<ImportRow> again =
        PrepareImport(statement, journal, schedule, FeeRule::Today);
    int imported = 0;
    for (const ImportRow& item : again) {
      QVERIFY(!item.ticked);
      if (item.alreadyImported) ++imported;
    }
    QCOMPARE(imported, 11);
  }
  // A line typed in the program is no earlier import.
  std::vector<JournalEntry> typed = trial.lines;
  for (JournalEntry& line : typed) line.source = JournalSource::Typed;
  int ticked = 0;
  for (const ImportRow& item : PrepareImport(statement, typed, schedule, FeeRule::Today))
    ticked += item.ticked;
  QCOMPARE(ticked, 11);
}

void StatementImportTest::RefusedRowsAreUntickedAndTheRestBooked() {
  Statement statement;
  using E = StatementEntry;
  statement.rows = {
      Row(E::Sell, "600036", 100, 400000, 399000, 1),    // nothing held
      Row(E::Deposit, "", 0, 0, 1000000, 2),             // 10,000 yuan
      Row(E::Buy, "600036", 1000, 100000, -1000500, 3),  // 10,005 yuan: more than the cash
      Row(E::Buy, "600036", 500, 100000, -500500, 4),    // fits
      Row(E::Sell, "600036", 600, 110000, 659000, 5),    // more than held
      Row(E::DividendTax, "600036", 0, 0, -600000, 6),   // more than the cash
      Row(E::Withdrawal, "", 0, 0, -100000, 7),          // fits
  };
  const auto schedule = TodaysTerms();
  std::vector<ImportRow> rows = PrepareImport(statement, {}, schedule, FeeRule::Today);
  const ImportTrial trial = TryImport(*Empty(), rows, schedule, FeeRule::Today, "s.csv");
  const std::vector<std::string> reasons = {
      "未持有该证券", "", "资金不足", "", "持有数量不足（持有500股）", "资金不足", ""};
  for (size_t i = 0; i < rows.size(); ++i) {
    QCOMPARE(rows[i].reason, reasons[i]);
    QCOMPARE(rows[i].ticked, reasons[i].empty());
  }
  QCOMPARE(trial.booked, 3);
  QCOMPARE(trial.availableAfter, std::int64_t(1000000 - 500500 - 100000));
}

void StatementImportTest::ClassicRuleBooksItsOwnFees() {
  const Statement statement = ReadStatementFile(kFolder + "gbk_tabbed.txt");
  const Schedule schedule(false);  // the classic settings
  std::vector<ImportRow> rows = PrepareImport(statement, {}, schedule, FeeRule::Classic);
  const ImportTrial trial = TryImport(*Empty(), rows, schedule, FeeRule::Classic, "a.txt");
  QCOMPARE(trial.booked, 11);
  // Qentro's own fees moved the cash, so it is no longer the statement's balance.
  QVERIFY(!trial.BalanceMatches());
  const ImportRow& purchase = rows.at(1);
  QCOMPARE(purchase.row.tradeId, std::string("10002"));
  QCOMPARE(purchase.statementFees, std::optional<std::int64_t>(1036));
  QVERIFY(purchase.FeesDiffer());
  const JournalEntry& line = trial.lines.at(1);
  QCOMPARE(line.rule, FeeRule::Classic);
  // The classic amount is a single: within a fen of value and fees.
  QVERIFY(std::llabs(-line.cashMoved - (3985000 + *purchase.qentroFees)) <= 1);
  // A purchase that is no round lot cannot be booked under the classic rule.
  Statement odd;
  odd.rows = {Row(StatementEntry::Deposit, "", 0, 0, 1000000, 1),
              Row(StatementEntry::Buy, "688001", 250, 100000, -250200, 2)};
  std::vector<ImportRow> oddRows = PrepareImport(odd, {}, schedule, FeeRule::Classic);
  TryImport(*Empty(), oddRows, schedule, FeeRule::Classic, "b.txt");
  QCOMPARE(oddRows[1].reason, std::string("数量不是100股的整数倍"));
}

void StatementImportTest::BonusSharesKeepTheTotalCost() {
  Statement statement;
  statement.rows = {Row(StatementEntry::Deposit, "", 0, 0, 1000000, 1),
                    Row(StatementEntry::Buy, "000001", 1000, 100000, -1000500, 2),
                    Row(StatementEntry::BonusShares, "000001", 250, 0, 0, 3),
                    Row(StatementEntry::BonusShares, "000002", 100, 0, 0, 4)};
  statement.rows[1].netAmount = -500500;
  statement.rows[1].quantity = 500;
  const auto schedule = TodaysTerms();
  std::vector<ImportRow> rows = PrepareImport(statement, {}, schedule, FeeRule::Today);
  const ImportTrial trial = TryImport(*Empty(), rows, schedule, FeeRule::Today, "b.txt");
  QCOMPARE(rows[3].reason, std::string("未持有该证券"));
  QCOMPARE(trial.portfolio->Stocks.at(0)->Quantity, 750);
  QCOMPARE(Fen(trial.portfolio->Stocks.at(0)->BuyPrice * 750), 500000LL);
  QCOMPARE(trial.lines.back().kind, JournalKind::BonusShares);
  QCOMPARE(trial.lines.back().quantity, std::optional<std::int64_t>(250));
}

void StatementImportTest::CalibrationFindsTheBrokersTerms() {
  const auto schedule = TodaysTerms();
  // The tabbed statement's broker took 3 fen more commission on 10009; the CSV's shows them as a
  // 结算费 apart.
  for (const auto& [file, reproduced] :
       {std::pair("gbk_tabbed.txt", 5), std::pair("utf8.csv", 6)}) {
    const Statement statement = ReadStatementFile(kFolder + file);
    const std::vector<ImportRow> rows = PrepareImport(statement, {}, schedule, FeeRule::Today);
    const FeeCalibration calibration = CalibrateFees(rows, schedule);
    QVERIFY(calibration.found);
    QCOMPARE(calibration.ratePercent, std::string("0.025"));
    QCOMPARE(calibration.minimum, std::int64_t(500));
    QCOMPARE(calibration.trades, 6);
    QCOMPARE(calibration.reproduced, reproduced);
    QCOMPARE(calibration.stampMatches, calibration.stampChecked);
    QCOMPARE(calibration.transferMatches, calibration.transferChecked);
    QCOMPARE(calibration.stampChecked, 6);
  }
}

QTEST_APPLESS_MAIN(StatementImportTest)
#include "statement_import.moc"
