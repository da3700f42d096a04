#pragma once
// The main window's cash operations on the open portfolio: deposit, withdraw and correct.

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

// Applies amount (yuan, single precision) to list; each changed figure is the extended result
// rounded to single. Changes nothing unless the result is Done.
CashResult ChangeCash(TStockList& list, CashOperation operation, float amount);

}  // namespace qentro
