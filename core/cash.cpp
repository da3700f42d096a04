#include "core/cash.h"

namespace qentro {

CashResult ChangeCash(TStockList& list, CashOperation operation, long double amount, FeeRule rule) {
  const long double stored = StoreAmount(rule, amount);
  // Typing admits only digits and points; a negative amount can only be pasted in.
  if (!(stored >= 0)) return CashResult::NegativeAmount;
  switch (operation) {
    case CashOperation::Deposit:
      list.Invested = AddAmounts(rule, list.Invested, stored);
      list.Available = AddAmounts(rule, list.Available, stored);
      break;
    case CashOperation::Withdraw:
      // Only while more than the amount is there: the whole cash cannot be taken out at once.
      if (!(StoreAmount(rule, list.Available) > stored)) return CashResult::NotEnoughCash;
      list.Invested = SubtractAmounts(rule, list.Invested, stored);
      list.Available = SubtractAmounts(rule, list.Available, stored);
      break;
    case CashOperation::Correct:
      list.Available = stored;
      break;
  }
  return CashResult::Done;
}

}  // namespace qentro
