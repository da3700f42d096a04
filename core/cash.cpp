#include "core/cash.h"

namespace qentro {

namespace {

float Single(long double value) { return static_cast<float>(value); }

}  // namespace

CashResult ChangeCash(TStockList& list, CashOperation operation, float amount) {
  // Typing admits only digits and points; a negative amount can only be pasted in.
  if (!(amount >= 0)) return CashResult::NegativeAmount;
  const long double invested = list.Invested;
  const long double available = list.Available;
  switch (operation) {
    case CashOperation::Deposit:
      list.Invested = Single(invested + amount);
      list.Available = Single(available + amount);
      break;
    case CashOperation::Withdraw:
      // Only while more than the amount is there: the whole cash cannot be taken out at once.
      if (!(list.Available > amount)) return CashResult::NotEnoughCash;
      list.Invested = Single(invested - amount);
      list.Available = Single(available - amount);
      break;
    case CashOperation::Correct:
      list.Available = amount;
      break;
  }
  return CashResult::Done;
}

}  // namespace qentro
