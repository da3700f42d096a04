#pragma once
// The in-memory portfolio: holdings, pending sale records and cash. Text is code page 936.

#include <memory>
#include <string>
#include <vector>

namespace qentro {

// One holding. Prices are yuan per share, held in extended precision; the accounting rule in force
// decides what a stored price is (core/money.h: a single under the classic rule).
class TStock final {
 public:
  std::string Name;
  std::string Code;
  long double BuyPrice = 0;
  int Quantity = 0;
  int TypeIndex = 0;
  long double CurrentPrice = 0;
  std::string BuyDate;
};

// One pending line of the trade history.
class THistory final {
 public:
  std::string Line;
};

// The portfolio of one user. Owns its holdings and pending lines. Amounts are yuan, held in
// extended precision and stored as the accounting rule in force rounds them (core/money.h: a
// single under the classic rule, whole fen under today's).
class TStockList final {
 public:
  std::vector<std::unique_ptr<TStock>> Stocks;
  std::vector<std::unique_ptr<THistory>> PendingHistory;
  long double Invested = 0;
  long double Available = 0;
  std::string UserName;
  std::string PasswordVerifier;
};

// A new user's portfolio: no holdings, no pending lines, Invested and Available 0, the name as
// typed and the verifier of its password.
std::unique_ptr<TStockList> MakeEmptyPortfolio(const std::string& userName,
                                               const std::string& passwordVerifier);

// Finds the holding whose Code equals code byte for byte; the last match wins. When nothing
// matches, returns false and leaves index untouched.
bool FindHoldingByCode(const TStockList& list, const std::string& code, int& index);

}  // namespace qentro
