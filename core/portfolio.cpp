#include "core/portfolio.h"

namespace qentro {

std::unique_ptr<TStockList> MakeEmptyPortfolio(const std::string& userName,
                                               const std::string& passwordVerifier) {
  auto list = std::make_unique<TStockList>();
  list->UserName = userName;
  list->Invested = 0;
  list->Available = 0;
  list->PasswordVerifier = passwordVerifier;
  return list;
}

bool FindHoldingByCode(const TStockList& list, const std::string& code, int& index) {
  // No early exit: when codes repeat, the holding added last is the one a purchase merges into.
  bool found = false;
  for (size_t i = 0; i < list.Stocks.size(); ++i) {
    if (list.Stocks[i]->Code == code) {
      index = static_cast<int>(i);
      found = true;
    }
  }
  return found;
}

}  // namespace qentro
