/*
 * Turns the rows of a read statement into changes of a portfolio and the journal lines that record
 * them. PrepareImport marks each row as new or already imported and sets the two fee figures side
 * by side; TryImport then sends the ticked rows through a Booker that works on a deep copy, so a
 * trial can be thrown away or repeated. The rows have to be in date order by then, because each
 * booking meets the cash and holdings left by the ones before it; PrepareImport's sort provides
 * that order. CalibrateFees stands apart: it changes neither rows nor portfolio and only searches
 * for commission terms that fit.
 */
#include "storage/statement_import.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_set>
#include <utility>

#include "core/calendar.h"
#include "core/cash.h"
#include "core/fen.h"
#include "core/sale_record.h"
#include "core/trade.h"

namespace qentro {

namespace {

bool IsTrade(StatementEntry entry) {
  return entry == StatementEntry::Buy || entry == StatementEntry::Sell;
}

// Withdrawal and Unsupported share the value after the switch, so for an unsupported row the
// result carries no meaning.
JournalKind KindOf(StatementEntry entry) {
  switch (entry) {
    case StatementEntry::Buy:
      return JournalKind::Buy;
    case StatementEntry::Sell:
      return JournalKind::Sell;
    case StatementEntry::CashDividend:
      return JournalKind::CashDividend;
    case StatementEntry::BonusShares:
      return JournalKind::BonusShares;
    case StatementEntry::DividendTax:
      return JournalKind::DividendTax;
    case StatementEntry::Deposit:
      return JournalKind::Deposit;
    case StatementEntry::Withdrawal:
    case StatementEntry::Unsupported:
      break;
  }
  return JournalKind::Withdrawal;
}

// 20240315 gives year 2024, month 202403 % 100 = 3 and day 15.
CivilDate DateOf(int yyyymmdd) { return {yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100}; }

// The cast comes before the division, which would otherwise drop everything below a whole yuan.
long double Yuan(std::int64_t priceUnits) {
  return static_cast<long double>(priceUnits) / kPriceUnitsPerYuan;
}

// A price in 1/10000 yuan as a plain decimal with at least two decimals: "39.85", "3.456".
std::string PriceUnitsText(std::int64_t units) {
  std::string text = std::to_string(units / kPriceUnitsPerYuan) + '.';
  std::string decimals = std::to_string(units % kPriceUnitsPerYuan);
  // to_string drops leading zeros: 50005 units leave a remainder of "5", which has to become
  // "0005" for the text to read 5.0005 and not 5.5.
  decimals.insert(0, 4 - decimals.size(), '0');
  while (decimals.size() > 2 && decimals.back() == '0') decimals.pop_back();
  return text + decimals;
}

// Empty only when the row shows none of the four fees; a fee shown as zero still makes the sum a
// known zero. StatementAmount relies on that difference.
std::optional<std::int64_t> StatementFeesOf(const StatementRow& row) {
  std::optional<std::int64_t> sum;
  for (const auto& fee : {row.commission, row.stampTax, row.transferFee, row.otherFees})
    if (fee) sum = sum.value_or(0) + *fee;
  return sum;
}

// The value the statement prints wins. Without one, 300 shares at 398500 units (39.85 yuan) give
// 11955 yuan, that is 1195500 fen.
std::int64_t TradeValueOf(const StatementRow& row) {
  if (row.value) return *row.value;
  return Fen(static_cast<long double>(row.quantity) * Yuan(row.price));
}

// Each fee is turned into fen before the addition, as a statement lists them, so the sum can be
// compared with StatementFeesOf.
std::int64_t FeesOf(const TradeBreakdown& trade) {
  return Fen(trade.commission) + Fen(trade.stampDuty) + Fen(trade.transferFee) +
         Fen(trade.otherFee);
}

// The shares a row's journal line records: none for the cash rows.
std::int64_t BookedQuantity(const StatementRow& row) {
  // Has to agree with what Booker writes: Cash sets no quantity on its line, which EarlierImports
  // reads back as 0.
  return IsTrade(row.entry) || row.entry == StatementEntry::BonusShares ? row.quantity : 0;
}

// What makes a row the same as a journal line without looking at the trade id: date, code, kind,
// quantity, price and net amount.
std::string RowKey(const CivilDate& date, const std::string& code, JournalKind kind,
                   std::int64_t quantity, const std::string& price,
                   const std::optional<long long>& net) {
  // A missing net amount is written as "-", so it stays distinct from a net amount of 0.
  std::string key = IsoDateText(date);
  key += '|' + code + '|' + std::to_string(static_cast<int>(kind)) + '|' +
         std::to_string(quantity) + '|' + price + '|' + (net ? std::to_string(*net) : "-");
  return key;
}

// Has to spell its parts as the booked line does, the price through PriceUnitsText as in
// TradeLine. A change of form on one side alone would make earlier imports look new.
std::string RowKey(const StatementRow& row) {
  return RowKey(DateOf(row.date), row.code, KindOf(row.entry), BookedQuantity(row),
                row.price > 0 ? PriceUnitsText(row.price) : std::string(), row.netAmount);
}

// The lines of earlier imports, looked up by trade id or, where either side has none, by RowKey.
class EarlierImports {
 public:
  explicit EarlierImports(const std::vector<JournalEntry>& journal) {
    for (const JournalEntry& line : journal) {
      // Lines from other sources are passed over, so a trade entered by hand does not mark a
      // statement row as imported.
      if (line.source != JournalSource::Statement) continue;
      const std::string key = RowKey(line.date, line.code, line.kind, line.quantity.value_or(0),
                                     line.price, line.netAmount);
      // keys_ takes the key of each statement line, keysWithoutId_ only those of lines that have
      // no trade id; Holds needs both.
      keys_.insert(key);
      if (line.tradeId.empty())
        keysWithoutId_.insert(key);
      else
        ids_.insert(line.tradeId);
    }
  }
  // A row without an id is compared by key with all earlier statement lines. A row with an id
  // matches the same id, or the key of a line that has none. Two fills with equal figures but
  // different ids therefore stay two trades. Rows of the same statement are not compared with each
  // other, since only the journal feeds the sets.
  bool Holds(const StatementRow& row) const {
    if (keys_.empty()) return false;
    if (row.tradeId.empty()) return keys_.count(RowKey(row)) > 0;
    return ids_.count(row.tradeId) > 0 || keysWithoutId_.count(RowKey(row)) > 0;
  }

 private:
  std::unordered_set<std::string> ids_, keys_, keysWithoutId_;
};

// The fee terms a statement's own trade carries, as a breakdown of the rule's form.
TradeBreakdown StatementBreakdown(const StatementRow& row, long double amount) {
  // A fee the statement does not show enters as zero, and amount is taken as given, so the parts
  // need not add up to it.
  TradeBreakdown trade;
  trade.value = FromFen(TradeValueOf(row));
  trade.commission = FromFen(row.commission.value_or(0));
  trade.stampDuty = FromFen(row.stampTax.value_or(0));
  trade.transferFee = FromFen(row.transferFee.value_or(0));
  trade.otherFee = FromFen(row.otherFees.value_or(0));
  trade.amount = amount;
  return trade;
}

// The cash a trade moves by the statement, in fen and unsigned: its net amount, else its value
// with its fees, else nothing (then Qentro's own figure stands).
std::optional<std::int64_t> StatementAmount(const StatementRow& row) {
  // The sign is dropped because the kind of entry already says which way the cash goes. Without a
  // net amount, a value of 1195500 fen with fees of 500 gives 1196000 for a buy and 1195000 for a
  // sale.
  if (row.netAmount) return *row.netAmount < 0 ? -*row.netAmount : *row.netAmount;
  const std::optional<std::int64_t> fees = StatementFeesOf(row);
  if (!fees) return std::nullopt;
  const std::int64_t value = TradeValueOf(row);
  return row.entry == StatementEntry::Buy ? value + *fees : value - *fees;
}

class Booker {
 public:
  // Keeps references to the list, the schedule and the file name, so all three must outlive the
  // Booker.
  Booker(TStockList& list, const IFeeSchedule& schedule, FeeRule rule, const std::string& file)
      : list_(list), schedule_(schedule), rule_(rule), file_(file) {}

  // Books row; empty when booked, else why not.
  std::string Book(const ImportRow& item, std::vector<JournalEntry>& lines) {
    const StatementRow& row = item.row;
    JournalEntry line;
    line.date = DateOf(row.date);
    line.kind = KindOf(row.entry);
    line.rule = rule_;
    line.source = JournalSource::Statement;
    line.sourceFile = file_;
    line.sourceRow = row.line;
    line.tradeId = row.tradeId;
    line.netAmount = row.netAmount;
    // Taken before the booking, so that cashMoved below comes out signed: a buy costing 1196000
    // fen records -1196000.
    const std::int64_t before = Fen(list_.Available);
    std::string reason;
    switch (row.entry) {
      case StatementEntry::Buy:
        reason = Buy(item, line);
        break;
      case StatementEntry::Sell:
        reason = Sell(item, line);
        break;
      case StatementEntry::CashDividend:
      case StatementEntry::DividendTax:
      case StatementEntry::Deposit:
      case StatementEntry::Withdrawal:
        reason = Cash(row, line);
        break;
      case StatementEntry::BonusShares:
        reason = Bonus(row, line);
        break;
      case StatementEntry::Unsupported:
        reason = row.problem;
        break;
    }
    // A refused row leaves no journal line; the line begun above is dropped with the return.
    if (!reason.empty()) return reason;
    line.cashAfter = Fen(list_.Available);
    line.cashMoved = line.cashAfter - before;
    lines.push_back(std::move(line));
    return {};
  }

 private:
  std::string Buy(const ImportRow& item, JournalEntry& line) {
    const StatementRow& row = item.row;
    // Comes first because the count is narrowed to int for the lots below.
    if (row.quantity > INT_MAX) return "成交数量过大";
    PurchaseOrder order;
    order.name = row.name;
    order.code = row.code;
    order.price = StorePrice(rule_, Yuan(row.price));
    order.type = item.type;
    order.date = LongDateText(line.date);
    order.shares = row.quantity;
    // The classic rule counts in lots of 100: 300 shares become 3 lots, 250 are refused.
    if (rule_ == FeeRule::Classic) {
      if (row.quantity % 100 != 0) return "数量不是100股的整数倍";
      order.lots = static_cast<int>(row.quantity / 100);
    }
    const std::optional<std::int64_t> amount =
        rule_ == FeeRule::Today ? StatementAmount(row) : std::nullopt;
    // With the statement's amount, the cash is checked against that, not against Qentro's fees.
    const long double available = list_.Available;
    // The plan is made against the cash in the list, so the list shows a very large sum during
    // that call. The real figure has to be back before any return below, or later rows would be
    // booked against the raised one.
    if (amount) list_.Available = FromFen(kFenLimit / 2);
    PurchasePlan plan = PlanPurchase(list_, schedule_, order, rule_);
    list_.Available = available;
    // The statement's amount replaces the cost Qentro worked out. Cost, breakdown and remaining
    // cash have to change together, as ApplyPurchase and the journal line take their figures from
    // the plan.
    if (amount && plan.status == PurchaseStatus::Booked) {
      if (*amount > Fen(available)) return "资金不足";
      plan.cost = FromFen(*amount);
      plan.trade = StatementBreakdown(row, plan.cost);
      plan.availableAfter = SubtractAmounts(rule_, available, plan.cost);
    }
    switch (plan.status) {
      case PurchaseStatus::Booked:
        break;
      case PurchaseStatus::PriceTooLow:
        return "成交价格过低";
      case PurchaseStatus::QuantityTooLow:
        return "成交数量无效";
      case PurchaseStatus::TooManyShares:
        return "成交数量过大";
      case PurchaseStatus::InsufficientFunds:
        return "资金不足";
      case PurchaseStatus::QuantityRefused:
        return LotRuleMessage(plan.lotRule);
    }
    // Reached only with a Booked plan, since each other status has returned its message above.
    ApplyPurchase(list_, plan);
    TradeLine(line, row, item.type, plan.shares, plan.trade);
    return {};
  }

  std::string Sell(const ImportRow& item, JournalEntry& line) {
    const StatementRow& row = item.row;
    int index = -1;
    if (!FindHoldingByCode(list_, row.code, index)) return "未持有该证券";
    const TStock& stock = *list_.Stocks[index];
    // Besides refusing an oversized sale, this bounds the count by the holding before it is
    // narrowed to int.
    if (row.quantity > stock.Quantity)
      return "持有数量不足（持有" + std::to_string(stock.Quantity) + "股）";
    SaleOrder order;
    order.price = StorePrice(rule_, Yuan(row.price));
    order.quantity = static_cast<int>(row.quantity);
    order.date = LongDateText(line.date);
    SalePlan plan = PlanSale(list_, index, schedule_, order, rule_);
    if (plan.status == SaleStatus::PriceTooLow) return "成交价格过低";
    if (plan.status != SaleStatus::Sold) return "成交数量无效";
    const std::optional<std::int64_t> amount =
        rule_ == FeeRule::Today ? StatementAmount(row) : std::nullopt;
    // As in Buy, the statement's amount overrides the planned one, here without a cash check
    // because a sale brings money in. The history record holds the proceeds in its text, so it has
    // to be written anew; the cost basis stays as planned.
    if (amount) {
      plan.proceeds = FromFen(*amount);
      plan.sale = StatementBreakdown(row, plan.proceeds);
      plan.record =
          SaleRecordLine({stock.Name, StorePrice(rule_, stock.BuyPrice), plan.price, order.quantity,
                          plan.costBasis, plan.proceeds, stock.BuyDate, order.date});
      plan.availableAfter = AddAmounts(rule_, list_.Available, plan.proceeds);
    }
    // stock refers to an element of the list that ApplySale is about to change, so its type is
    // copied beforehand.
    const int type = stock.TypeIndex;
    line.name = stock.Name;
    ApplySale(list_, plan);
    TradeLine(line, row, type, order.quantity, plan.sale);
    if (!row.name.empty()) line.name = row.name;
    return {};
  }

  void TradeLine(JournalEntry& line, const StatementRow& row, int type, int shares,
                 const TradeBreakdown& trade) {
    line.code = row.code;
    line.name = row.name;
    line.type = type;
    line.quantity = shares;
    // The statement's own price goes in, not the form StorePrice gave it, so that RowKey finds
    // this line again at the next import.
    line.price = PriceUnitsText(row.price);
    SetTradeFigures(line, trade);
  }

  std::string Cash(const StatementRow& row, JournalEntry& line) {
    const std::int64_t net = row.netAmount.value_or(0);
    // The entry's kind decides the direction of the cash, so only the size of the net amount is
    // used.
    const std::int64_t size = net < 0 ? -net : net;
    line.code = row.code;
    line.name = row.name;
    switch (row.entry) {
      case StatementEntry::Deposit:
      case StatementEntry::Withdrawal: {
        line.code.clear();
        line.name.clear();
        const bool in = row.entry == StatementEntry::Deposit;
        const CashResult result = ChangeCash(
            list_, in ? CashOperation::Deposit : CashOperation::Withdraw, FromFen(size), rule_);
        if (result == CashResult::NotEnoughCash) return "资金不足";
        // Whatever else ChangeCash refuses is put down to the amount.
        if (result != CashResult::Done) return "发生金额无效";
        return {};
      }
      // Only the cash moves; the holding's buy price is not lowered by a dividend.
      case StatementEntry::CashDividend:
        list_.Available = AddAmounts(rule_, list_.Available, FromFen(size));
        return {};
      case StatementEntry::DividendTax:
        // Compared in whole fen before the subtraction, so the tax cannot take the cash below
        // zero.
        if (size > Fen(list_.Available)) return "资金不足";
        list_.Available = SubtractAmounts(rule_, list_.Available, FromFen(size));
        return {};
      // Book hands over only the four kinds above.
      default:
        return "不支持的业务";
    }
  }

  std::string Bonus(const StatementRow& row, JournalEntry& line) {
    int index = -1;
    if (!FindHoldingByCode(list_, row.code, index)) return "未持有该证券";
    TStock& stock = *list_.Stocks[index];
    if (row.quantity < 1) return "红股数量无效";
    if (stock.Quantity + row.quantity > INT_MAX) return "成交数量过大";
    const auto shares = static_cast<int>(stock.Quantity + row.quantity);
    // The holding's total cost stays: the same money now buys more shares.
    stock.BuyPrice = StorePrice(rule_, StorePrice(rule_, stock.BuyPrice) * stock.Quantity /
                                           static_cast<long double>(shares));
    stock.Quantity = shares;
    line.code = row.code;
    line.name = row.name.empty() ? stock.Name : row.name;
    line.type = stock.TypeIndex;
    line.quantity = row.quantity;
    return {};
  }

  TStockList& list_;
  const IFeeSchedule& schedule_;
  FeeRule rule_;
  const std::string& file_;
};

// Commission terms in 1e-6 per cent of the value (25000 is 0.025 %), rounded half up to the fen.
std::int64_t Commission(std::int64_t value, std::int64_t rate, std::int64_t minimum) {
  // 1195500 fen at a rate of 25000 give 298.875: whole is 298, the remainder is more than half, so
  // the result is 299. With a minimum of 500 it becomes 500.
  const long double product = static_cast<long double>(value) * rate;
  long double whole = std::floor(product / 1e8L);
  if ((product - whole * 1e8L) * 2 >= 1e8L) whole += 1;
  return std::max(static_cast<std::int64_t>(whole), minimum);
}

// 25000 becomes "0." and "025000", then "0.025" once the trailing zeros are gone. One decimal
// stays, so 1000000 reads "1.0".
std::string RateText(std::int64_t rate) {
  std::string text = std::to_string(rate / 1000000) + '.';
  std::string decimals = std::to_string(rate % 1000000);
  decimals.insert(0, 6 - decimals.size(), '0');
  while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
  return text + decimals;
}

// The most frequent keys of counts, at most n.
std::vector<std::int64_t> MostFrequent(const std::map<std::int64_t, int>& counts, size_t n) {
  std::vector<std::pair<int, std::int64_t>> order;
  // The negated count makes an ascending sort put the most frequent first; equal counts go by the
  // smaller key. Counts of 7 for 500, 7 for 300 and 2 for 800 give 300, 500, 800.
  for (const auto& [key, count] : counts) order.emplace_back(-count, key);
  std::sort(order.begin(), order.end());
  std::vector<std::int64_t> keys;
  for (size_t i = 0; i < order.size() && i < n; ++i) keys.push_back(order[i].second);
  return keys;
}

}  // namespace

std::unique_ptr<TStockList> CopyPortfolio(const TStockList& list) {
  // Holdings and history lines are owned through pointers, so each is cloned; sharing them would
  // let a trial alter the real books. A field added to TStockList has to be copied here by hand.
  auto copy = std::make_unique<TStockList>();
  for (const auto& stock : list.Stocks) copy->Stocks.push_back(std::make_unique<TStock>(*stock));
  for (const auto& line : list.PendingHistory)
    copy->PendingHistory.push_back(std::make_unique<THistory>(*line));
  copy->Invested = list.Invested;
  copy->Available = list.Available;
  copy->UserName = list.UserName;
  copy->PasswordVerifier = list.PasswordVerifier;
  return copy;
}

std::vector<ImportRow> PrepareImport(const Statement& statement,
                                     const std::vector<JournalEntry>& journal,
                                     const IFeeSchedule& schedule, FeeRule rule) {
  const EarlierImports earlier(journal);
  std::vector<ImportRow> rows;
  rows.reserve(statement.rows.size());
  for (const StatementRow& row : statement.rows) {
    ImportRow item;
    item.row = row;
    item.reason = row.problem;
    // Rows that concern no security keep type -1.
    if (row.entry != StatementEntry::Deposit && row.entry != StatementEntry::Withdrawal &&
        row.entry != StatementEntry::Unsupported)
      item.type = SecurityTypeForCode(row.code).value_or(0);
    if (IsTrade(row.entry) && row.CanBeBooked()) {
      item.statementFees = StatementFeesOf(row);
      // PriceTrade receives the count as an int. A larger one leaves qentroFees empty, and
      // FeesDiffer is then false.
      if (row.quantity <= INT_MAX) {
        FeeRates rates;
        const TradeBreakdown trade =
            PriceTrade(rule, rates, schedule, static_cast<int>(row.quantity), item.type,
                       row.entry == StatementEntry::Buy, StorePrice(rule, Yuan(row.price)));
        item.qentroFees = FeesOf(trade);
      }
    }
    item.alreadyImported = earlier.Holds(row);
    // The reader's problem takes precedence over the note that the row was imported before.
    if (item.alreadyImported && item.reason.empty()) item.reason = "已导入";
    item.ticked = row.CanBeBooked() && !item.alreadyImported;
    rows.push_back(std::move(item));
  }
  // Stable, so rows of one day keep their file order; a buy listed before a sale of the same
  // shares is then booked first.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ImportRow& a, const ImportRow& b) { return a.row.date < b.row.date; });
  return rows;
}

void SetImportTick(ImportRow& item, bool ticked) {
  if (!item.row.CanBeBooked()) return;
  item.ticked = ticked;
  // The tick may be set on an imported row as well; the note stays beside it.
  item.reason = item.alreadyImported ? "已导入" : "";
}

ImportTrial TryImport(const TStockList& list, std::vector<ImportRow>& rows,
                      const IFeeSchedule& schedule, FeeRule rule, const std::string& sourceFile) {
  ImportTrial trial;
  trial.portfolio = CopyPortfolio(list);
  // The copy lives on the heap, so the Booker's reference holds while trial owns it.
  Booker booker(*trial.portfolio, schedule, rule, sourceFile);
  for (ImportRow& item : rows) {
    // Read before the tick is tested: a row that is not booked, for instance one imported earlier,
    // still tells the broker's balance.
    if (item.row.balance) trial.lastBalance = item.row.balance;
    if (!item.ticked) continue;
    const std::string reason = booker.Book(item, trial.lines);
    if (reason.empty()) {
      item.reason.clear();
      ++trial.booked;
    } else {
      item.reason = reason;
      // With the tick gone, a further trial passes this row over until it is ticked again.
      item.ticked = false;
    }
  }
  trial.availableAfter = Fen(trial.portfolio->Available);
  return trial;
}

// Each trade votes for a rate and for a minimum. The 20 most frequent of each, with a minimum of 0
// added, are tried in pairs, at most 20 times 21, and the pair that gives back the most
// commissions exactly is kept.
FeeCalibration CalibrateFees(const std::vector<ImportRow>& rows, const IFeeSchedule& schedule) {
  FeeCalibration calibration;
  struct Sample {
    std::int64_t value, commission;
  };
  std::vector<Sample> samples;
  std::map<std::int64_t, int> rates, minimums;
  for (const ImportRow& item : rows) {
    const StatementRow& row = item.row;
    if (!IsTrade(row.entry) || !row.CanBeBooked()) continue;
    const std::int64_t value = TradeValueOf(row);
    if (row.quantity <= INT_MAX) {
      const TradeBreakdown today =
          PriceTodaysTrade(schedule, static_cast<int>(row.quantity), item.type,
                           row.entry == StatementEntry::Buy, Yuan(row.price));
      // Counted only where the statement shows the fee, so a missing column does not look like a
      // mismatch.
      if (row.stampTax) {
        ++calibration.stampChecked;
        if (*row.stampTax == Fen(today.stampDuty)) ++calibration.stampMatches;
      }
      if (row.transferFee) {
        ++calibration.transferChecked;
        if (*row.transferFee == Fen(today.transferFee)) ++calibration.transferMatches;
      }
    }
    // A value of zero would be divided by below.
    if (!row.commission || value <= 0) continue;
    samples.push_back({value, *row.commission});
    // Commission turned round: 500 fen on 2000000 give 25000. Rounding to the fen blurs small
    // trades, as 299 on 1195500 give 25010, which is why the most frequent rates are tried and not
    // an average.
    const long double rate = static_cast<long double>(*row.commission) * 1e8L / value;
    // Keeps absurd rates out and llround well within 64 bits; the trade still counts as a sample.
    if (rate < 1e12L) ++rates[std::llround(rate)];
    // Small trades charged the minimum share the same commission, so a true minimum tends to turn
    // up often here.
    ++minimums[*row.commission];
  }
  calibration.trades = static_cast<int>(samples.size());
  if (samples.empty()) return calibration;
  std::vector<std::int64_t> minimumCandidates = MostFrequent(minimums, 20);
  // Stands for terms without a minimum. If 0 is already among the candidates, the second try only
  // ties and changes nothing.
  minimumCandidates.push_back(0);
  for (std::int64_t rate : MostFrequent(rates, 20)) {
    for (std::int64_t minimum : minimumCandidates) {
      int reproduced = 0;
      for (const Sample& sample : samples)
        if (Commission(sample.value, rate, minimum) == sample.commission) ++reproduced;
      // The most frequent terms come first and keep a tie.
      if (!calibration.found || reproduced > calibration.reproduced) {
        calibration.found = true;
        calibration.reproduced = reproduced;
        calibration.minimum = minimum;
        calibration.ratePercent = RateText(rate);
      }
    }
  }
  return calibration;
}

}  // namespace qentro
