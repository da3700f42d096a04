#pragma once
// The main window's cash operations on the open portfolio: deposit, withdraw and correct.

#include "core/money.h"
#include "core/portfolio.h"

namespace qentro {

enum class CashOperation {
  Deposit,   // 存入: Invested and Available both rise by the amount
  Withdraw,  // 取出: both fall by it, only while Available stays above it
  Correct,   // 修正: Available becomes the amount; Invested stays
};

enum class CashResult {
  Done,
  NegativeAmount,  // the amount is not >= 0 (negative, or no number at all): nothing changes
  NotEnoughCash,   // a withdrawal of Available or more: nothing changes
};

// Applies amount (yuan, as TextToAmount gives it under rule) to list. Classic: the amount and the
// figures taken as singles, each changed figure the extended result rounded to single. Today's:
// exact in fen (an amount between fen is taken to its nearest fen, half away from zero). Changes
// nothing unless the result is Done.
CashResult ChangeCash(TStockList& list, CashOperation operation, long double amount,
                      FeeRule rule = FeeRule::Classic);

}  // namespace qentro
