/*
 * Each builder here copies what a plan already worked out into one journal entry and stamps it
 * with the cash held once the step is applied. The builders leave cashMoved at 0: AppendOperation
 * fills it in from the balance of the entry before, so entries have to be appended in the order
 * the operations were applied.
 */
#include "core/journal_operations.h"

#include <limits>
#include <utility>

#include "core/fen.h"
#include "core/money.h"

namespace qentro {

namespace {

JournalEntry HoldingEntry(JournalKind kind, const TStock& holding, const CivilDate& date,
                          FeeRule rule) {
  JournalEntry e;
  e.date = date;
  e.kind = kind;
  e.code = holding.Code;
  e.name = holding.Name;
  e.type = holding.TypeIndex;
  e.rule = rule;
  return e;
}

}  // namespace

CivilDate OperationDate(std::string_view dateText, const CivilDate& today) {
  return ParseLongDate(dateText).value_or(today);
}

// FenOf yields nothing for an amount beyond its range, and only then does Fen step in, which stops
// at the limit with the amount's sign.
long long CashFen(long double yuan) { return FenOf(yuan).value_or(Fen(yuan)); }

void AppendOperation(std::vector<JournalEntry>& entries, JournalEntry entry) {
  const long long before = entries.empty() ? 0 : entries.back().cashAfter;
  long long moved = 0;
  // The subtraction overflows only when the two balances have opposite signs, so comparing them
  // tells which limit the difference ran past.
  if (__builtin_sub_overflow(entry.cashAfter, before, &moved))
    moved = entry.cashAfter > before ? std::numeric_limits<long long>::max()
                                     : std::numeric_limits<long long>::min();
  entry.cashMoved = moved;
  entries.push_back(std::move(entry));
}

JournalEntry CashEntry(CashOperation operation, long double availableAfter, const CivilDate& today,
                       FeeRule rule) {
  JournalEntry e;
  e.date = today;
  e.kind = operation == CashOperation::Deposit    ? JournalKind::Deposit
           : operation == CashOperation::Withdraw ? JournalKind::Withdrawal
                                                  : JournalKind::Correction;
  e.cashAfter = CashFen(availableAfter);
  e.rule = rule;
  return e;
}

JournalEntry PurchaseEntry(const PurchasePlan& plan, const CivilDate& today, FeeRule rule) {
  JournalEntry e = HoldingEntry(JournalKind::Buy, plan.holding,
                                OperationDate(plan.holding.BuyDate, today), rule);
  e.quantity = plan.shares;
  e.price = PriceDecimal(rule, plan.price);
  SetTradeFigures(e, plan.trade);
  e.cashAfter = CashFen(plan.availableAfter);
  return e;
}

JournalEntry SaleEntry(const TStock& holding, const SalePlan& plan, const CivilDate& today,
                       FeeRule rule) {
  JournalEntry e = HoldingEntry(JournalKind::Sell, holding, OperationDate(plan.date, today), rule);
  // remainingShares counts only while the holding stays. With 1000 held and 400 remaining the sale
  // is 600 shares; with the holding removed it is all 1000.
  e.quantity = plan.sharesHeld - (plan.holdingRemoved ? 0 : plan.remainingShares);
  e.price = PriceDecimal(rule, plan.price);
  SetTradeFigures(e, plan.sale);
  e.cashAfter = CashFen(plan.availableAfter);
  return e;
}

std::vector<JournalEntry> ExRightsEntries(const TStock& holding, const ExRightsPlan& plan,
                                          const CivilDate& today, FeeRule rule) {
  std::vector<JournalEntry> entries;
  JournalEntry action = HoldingEntry(JournalKind::ExRights, holding, today, rule);
  // holding must still have its count from before the action: 1000 shares that become 1300 give
  // 300.
  action.quantity = static_cast<std::int64_t>(plan.quantity) - holding.Quantity;
  action.price = PriceDecimal(rule, plan.currentPrice);
  action.cashAfter = CashFen(plan.availableAfterRights);
  entries.push_back(std::move(action));
  // Tested in fen, so a dividend of 0.004 yuan, which shows as 0.00, makes no entry.
  if (CashFen(plan.cashDividend) != 0) {
    JournalEntry dividend = HoldingEntry(JournalKind::CashDividend, holding, today, rule);
    // The 除权 entry stops at the cash after the rights, so that chaining splits the two movements.
    // Cash going from 10000.00 to 9000.00 for rights and then to 9100.00 gives -1000.00 on the
    // first entry and +100.00 on this one.
    dividend.cashAfter = CashFen(plan.availableAfter);
    entries.push_back(std::move(dividend));
  }
  return entries;
}

JournalEntry EditEntry(const TStock& holding, long double available, const CivilDate& today,
                       FeeRule rule) {
  JournalEntry e = HoldingEntry(JournalKind::Edit, holding, today, rule);
  e.quantity = holding.Quantity;
  e.price = PriceDecimal(rule, holding.CurrentPrice);
  e.cashAfter = CashFen(available);
  return e;
}

}  // namespace qentro
