#pragma once
// The journal entries of the operations the program applies to the books, made from the plans the
// dialogs hand back, each with the cash the portfolio holds once the operation is applied.

#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/cash.h"
#include "core/exrights.h"
#include "core/journal.h"
#include "core/portfolio.h"
#include "core/trade.h"

namespace qentro {

// The date an operation takes: its dialog's date text when it reads as a long date
// ("2026年12月15日"), else today.
CivilDate OperationDate(std::string_view dateText, const CivilDate& today);

// Cash in yuan as the panels show it, in fen; an amount beyond the range of fen (only a hand-made
// file holds one) at its limit.
long long CashFen(long double yuan);

// Appends entry with its cashMoved set to the difference between its cashAfter and the cash after
// the last entry of entries (0 when there is none), so that the balances chain. A difference
// beyond the range of 64 bits stops at its limit.
void AppendOperation(std::vector<JournalEntry>& entries, JournalEntry entry);

// 存入, 取出 or 修正, once ChangeCash has left the cash at availableAfter (yuan).
JournalEntry CashEntry(CashOperation operation, long double availableAfter, const CivilDate& today,
                       FeeRule rule);

// 买入 of a booked plan: the holding's code, name and type, the shares and price, the trade's value
// and fees as the rule computed them, the cash after; dated by the buy date.
JournalEntry PurchaseEntry(const PurchasePlan& plan, const CivilDate& today, FeeRule rule);

// 卖出 of a sold plan from holding as it was before the sale; dated by the sale date.
JournalEntry SaleEntry(const TStock& holding, const SalePlan& plan, const CivilDate& today,
                       FeeRule rule);

// A booked ex-rights plan of holding as it was before: the 除权 line with the shares the action
// added, the new current price and the rights paid (as cash moved), then, when the plan pays a
// dividend, the 红利 line that receives it.
std::vector<JournalEntry> ExRightsEntries(const TStock& holding, const ExRightsPlan& plan,
                                          const CivilDate& today, FeeRule rule);

// 编辑 of holding as the edit leaves it (its shares and current price), with the cash unchanged.
JournalEntry EditEntry(const TStock& holding, long double available, const CivilDate& today,
                       FeeRule rule);

}  // namespace qentro
