#pragma once
// What a security code's leading digits tell: the security type the buy dialog selects and the
// board whose daily price limit applies. One table answers both, tested in order: the classic
// prefixes first, so that every code they decide keeps its type, then the code ranges the
// exchanges opened since.

#include <optional>
#include <string_view>

namespace qentro {

// The board a code's leading digits place it on, as far as the rules that read it need to know.
enum class CodeBoard {
  None,             // the classic prefixes name a type only
  MainBoard,        // Shanghai 601, 603, 605
  StarMarket,       // 688, 689
  ChiNext,          // 300 to 302
  Beijing,          // the Beijing exchange: 43, 83, 87, 920 (none of the nine types)
  ExchangeFund,     // exchange-traded funds: Shanghai 510-519 and 560-587, Shenzhen 159
  StarMarketFund,   // exchange-traded funds on the STAR Market, 588 and 589
  ConvertibleBond,  // Shanghai 110, 111, 113, 118; Shenzhen 123, 127, 128
};

// One row of the table: the codes whose first digits, as many as low has, lie from low to high
// (low and high have the same number of digits).
struct CodeRange {
  std::string_view low;
  std::string_view high;
  int type;  // the security type the row selects; kNoCodeType: none
  CodeBoard board;
};

inline constexpr int kNoCodeType = -1;

// The type of the first row that holds code and selects one; nothing for any other code (an
// empty or too short text included, and one whose leading characters are no digits).
std::optional<int> CodeRangeType(std::string_view code);

// The board of the first row that holds code; None for a code that no row holds.
CodeBoard CodeRangeBoard(std::string_view code);

}  // namespace qentro
