/*
 * Replays journal entries into a position of cash and shares per code, and compares that with the
 * portfolio read from the user file. The digests decide first how many entries stay; only those
 * are replayed, and each difference in cash or shares then becomes an added line. When no entry
 * stays, the opening lines take the place of the comparison. The journal passed in is left as it
 * is: the caller gets the count to keep and the lines to append.
 */
#include "core/journal_reconcile.h"

#include <limits>
#include <unordered_map>

#include "core/fees.h"
#include "core/numtext.h"

namespace qentro {

namespace {

// How an entry changes the shares of its code, by its kind and quantity.
std::int64_t SharesMoved(const JournalEntry& e) {
  if (!e.quantity) return 0;
  switch (e.kind) {
    case JournalKind::Opening:
    // The quantity here is a signed change, so a fall is already negative, whereas 卖出 carries the
    // count sold and is negated below.
    case JournalKind::OpeningExternal:
    case JournalKind::Buy:
    case JournalKind::BonusShares:
    case JournalKind::ExRights:
      return *e.quantity;
    case JournalKind::Sell:
      return -*e.quantity;
    // 编辑 carries the holding's whole share count, not a change; adding it would count those shares
    // twice.
    default:
      return 0;
  }
}

// Sums of shares stay within int64 for any file: each entry's quantity is an int64, but no
// account adds up to more than about 10^18 shares; beyond that the figure only saturates.
std::int64_t AddShares(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both terms have the same sign, so the sign of b picks the limit.
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// value x part / whole, to the fen; nothing when it does not come out as a number.
std::optional<long long> ShareOfValue(long double value, std::int64_t part, std::int64_t whole) {
  if (whole == 0) return std::nullopt;
  return FenOf(value * static_cast<long double>(part) / static_cast<long double>(whole));
}

// The sign of shares carries through: "10.5" and -200 shares give -2100.00 yuan, or -210000 fen. A
// price that is empty or does not convert leaves the value empty instead of failing the open.
std::optional<long long> ValueAtPrice(const std::string& price, std::int64_t shares) {
  if (price.empty()) return std::nullopt;
  try {
    return FenOf(TextToFloat(price) * static_cast<long double>(shares));
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// The holdings of list by code, in the order the codes first appear.
struct ListHolding {
  const TStock* first = nullptr;  // the first holding of the code: its name, type and price
  std::int64_t shares = 0;
  long double value = 0;
  bool valued = true;  // every holding of the code has a sale value
};

}  // namespace

std::vector<JournalEntry> OpeningEntries(const TStockList& list,
                                         std::span<const long double> saleValues,
                                         const CivilDate& date, FeeRule rule) {
  std::vector<JournalEntry> entries;
  entries.reserve(list.Stocks.size() + 1);
  JournalEntry cash;
  cash.date = date;
  cash.kind = JournalKind::Opening;
  cash.rule = rule;
  cash.cashAfter = FenOf(list.Available).value_or(Fen(list.Available));
  cash.cashMoved = cash.cashAfter;
  entries.push_back(cash);
  for (std::size_t i = 0; i < list.Stocks.size(); ++i) {
    const TStock& stock = *list.Stocks[i];
    JournalEntry e;
    e.date = date;
    e.kind = JournalKind::Opening;
    e.code = stock.Code;
    e.name = stock.Name;
    // A type outside the known range becomes -1, the journal's mark for no type.
    e.type = stock.TypeIndex >= 0 && stock.TypeIndex < kSecurityTypeCount ? stock.TypeIndex : -1;
    e.quantity = stock.Quantity;
    e.price = PriceDecimal(rule, stock.CurrentPrice);
    if (i < saleValues.size()) e.value = FenOf(saleValues[i]);
    // Holdings repeat the cash line's balance and keep cashMoved at 0, so the balances chain
    // although no cash paid for these shares here.
    e.cashAfter = cash.cashAfter;
    e.rule = rule;
    entries.push_back(std::move(e));
  }
  return entries;
}

JournalPosition PositionAfter(std::span<const JournalEntry> entries) {
  JournalPosition position;
  if (!entries.empty()) position.cash = entries.back().cashAfter;
  std::unordered_map<std::string, std::size_t> index;
  for (const JournalEntry& e : entries) {
    if (e.code.empty() && !e.quantity) continue;  // a cash entry
    // The map holds positions in the vector, not pointers, because push_back may move the
    // holdings.
    auto [at, added] = index.try_emplace(e.code, position.holdings.size());
    if (added) position.holdings.push_back({e.code, {}, -1, 0, {}});
    JournalHolding& holding = position.holdings[at->second];
    // An entry that leaves name, type or price empty does not erase what an earlier entry of the
    // code gave.
    if (!e.name.empty()) holding.name = e.name;
    if (e.type >= 0) holding.type = e.type;
    holding.shares = AddShares(holding.shares, SharesMoved(e));
    if (!e.price.empty()) holding.price = e.price;
  }
  return position;
}

JournalReconciliation ReconcileJournal(const Journal& journal, std::string_view userFileDigest,
                                       const TStockList& list,
                                       std::span<const long double> saleValues,
                                       const CivilDate& date, FeeRule rule) {
  JournalReconciliation result;
  const JournalMarks& marks = journal.marks;
  result.keptEntries = journal.entries.size();
  // Marks may hold empty digests, so an empty one must not count as a match. The current digest is
  // tested before the previous one: if a save left the user file's bytes unchanged, both match and
  // no entry is cut.
  if (!userFileDigest.empty() && userFileDigest == marks.userFile) {
    result.agreement = JournalAgreement::InStep;
  } else if (!userFileDigest.empty() && userFileDigest == marks.previousUserFile &&
             marks.previousEntries <= journal.entries.size()) {
    // The bound checked above keeps the later first(keptEntries) inside the journal. With 12
    // entries and previousEntries at 9, the last 3 are cut, since the user file on disk never
    // received them.
    result.agreement = JournalAgreement::JournalAhead;
    result.keptEntries = marks.previousEntries;
  } else {
    result.agreement = JournalAgreement::UserFileChanged;
  }
  if (result.keptEntries == 0) {
    result.additions = OpeningEntries(list, saleValues, date, rule);
    return result;
  }

  const JournalPosition journalHas =
      PositionAfter(std::span(journal.entries).first(result.keptEntries));
  const long long cashAfter = FenOf(list.Available).value_or(Fen(list.Available));
  auto line = [&](JournalKind kind) {
    JournalEntry e;
    e.date = date;
    e.kind = kind;
    e.rule = rule;
    e.cashAfter = cashAfter;
    return e;
  };
  // FenOf and the journal's cells keep amounts far inside 64 bits; only other figures could
  // overflow.
  if (long long moved;
      cashAfter != journalHas.cash && !__builtin_sub_overflow(cashAfter, journalHas.cash, &moved)) {
    // The cash line goes first and takes the whole difference: 5000.00 in the journal and 5200.00
    // in the file move 20000 fen. The holding lines after it repeat the new balance with cashMoved
    // at 0, so the chain holds.
    JournalEntry e = line(JournalKind::OpeningExternal);
    e.cashMoved = moved;
    result.additions.push_back(std::move(e));
  }

  // The map has no order of its own; codes keeps the order of the list for the lines added below.
  std::vector<std::string> codes;
  std::unordered_map<std::string, ListHolding> listHas;
  for (std::size_t i = 0; i < list.Stocks.size(); ++i) {
    const TStock& stock = *list.Stocks[i];
    auto [at, added] = listHas.try_emplace(stock.Code);
    ListHolding& holding = at->second;
    if (added) {
      codes.push_back(stock.Code);
      holding.first = &stock;
    }
    holding.shares = AddShares(holding.shares, stock.Quantity);
    if (i < saleValues.size()) {
      holding.value += saleValues[i];
    } else {
      // One holding without a value makes the code's total incomplete, so its line then gets no
      // value at all.
      holding.valued = false;
    }
  }
  std::unordered_map<std::string, const JournalHolding*> journalByCode;
  for (const JournalHolding& h : journalHas.holdings) journalByCode.emplace(h.code, &h);

  for (const std::string& code : codes) {
    const ListHolding& now = listHas.at(code);
    const auto was = journalByCode.find(code);
    const std::int64_t before = was == journalByCode.end() ? 0 : was->second->shares;
    std::int64_t change;
    // Shares alone decide: a code whose name or price changed but whose count did not gets no
    // line.
    if (__builtin_sub_overflow(now.shares, before, &change) || change == 0) continue;
    const TStock& stock = *now.first;
    JournalEntry e = line(JournalKind::OpeningExternal);
    e.code = code;
    e.name = stock.Name;
    e.type = stock.TypeIndex >= 0 && stock.TypeIndex < kSecurityTypeCount ? stock.TypeIndex : -1;
    e.quantity = change;
    e.price = PriceDecimal(rule, stock.CurrentPrice);
    // The change takes its proportion of the present value. With 1200 shares worth 12000.00 now
    // and 1000 in the journal, the change of 200 is valued at 2000.00.
    if (now.shares != 0) {
      if (now.valued) e.value = ShareOfValue(now.value, change, now.shares);
    } else if (was != journalByCode.end()) {
      e.value = ValueAtPrice(was->second->price, change);
    }
    result.additions.push_back(std::move(e));
  }
  // Codes the list still names were settled above; what is left are holdings gone from the file,
  // each closed by a line that takes its shares back to 0.
  for (const JournalHolding& h : journalHas.holdings) {
    if (h.shares == 0 || listHas.contains(h.code)) continue;
    if (h.shares == std::numeric_limits<std::int64_t>::min()) continue;  // no negation to give
    JournalEntry e = line(JournalKind::OpeningExternal);
    e.code = h.code;
    e.name = h.name;
    e.type = h.type;
    e.quantity = -h.shares;
    e.price = h.price;
    e.value = ValueAtPrice(h.price, -h.shares);
    result.additions.push_back(std::move(e));
  }
  return result;
}

}  // namespace qentro
