/*
 * Looks a code up by its leading digits in one fixed table, scanned from the top, where the first
 * match decides. Both lookups share the same matching test. The type lookup passes over rows that
 * select no type, while the board lookup takes the first row that matches.
 */
#include "core/code_ranges.h"

namespace qentro {

namespace {

constexpr CodeRange kCodeRanges[] = {
    // The classic prefixes.
    {"600", "600", 0, CodeBoard::None},
    {"0", "0", 1, CodeBoard::None},
    {"5005", "5005", 2, CodeBoard::None},
    {"550", "550", 2, CodeBoard::None},
    {"40", "40", 3, CodeBoard::None},
    {"45", "45", 3, CodeBoard::None},
    {"5000", "5000", 4, CodeBoard::None},
    {"46", "46", 5, CodeBoard::None},
    // The ranges opened since, by their first three digits.
    {"601", "601", 0, CodeBoard::MainBoard},
    {"603", "603", 0, CodeBoard::MainBoard},
    {"605", "605", 0, CodeBoard::MainBoard},
    {"688", "689", 0, CodeBoard::StarMarket},
    {"300", "302", 1, CodeBoard::ChiNext},
    {"510", "519", 2, CodeBoard::ExchangeFund},
    {"560", "587", 2, CodeBoard::ExchangeFund},
    {"588", "589", 2, CodeBoard::StarMarketFund},
    {"159", "159", 3, CodeBoard::ExchangeFund},
    {"110", "111", 6, CodeBoard::ConvertibleBond},
    {"113", "113", 6, CodeBoard::ConvertibleBond},
    {"118", "118", 6, CodeBoard::ConvertibleBond},
    {"123", "123", 7, CodeBoard::ConvertibleBond},
    {"127", "128", 7, CodeBoard::ConvertibleBond},
    {"43", "43", kNoCodeType, CodeBoard::Beijing},
    {"83", "83", kNoCodeType, CodeBoard::Beijing},
    {"87", "87", kNoCodeType, CodeBoard::Beijing},
    {"920", "920", kNoCodeType, CodeBoard::Beijing},
};

// Only digits are compared: byte order alone would put "57a" between 560 and 589.
bool Holds(const CodeRange& range, std::string_view code) {
  // The row's own width sets how much of the code is read: "5005" looks at four characters, "0" at
  // one, and whatever follows is ignored.
  const std::size_t digits = range.low.size();
  if (code.size() < digits) return false;
  const std::string_view lead = code.substr(0, digits);
  for (const char c : lead)
    if (c < '0' || c > '9') return false;
  // Among digit strings of equal length byte order is number order, so "575" lies between "560"
  // and "587".
  return lead >= range.low && lead <= range.high;
}

}  // namespace

std::optional<int> CodeRangeType(std::string_view code) {
  for (const CodeRange& range : kCodeRanges) {
    if (range.type != kNoCodeType && Holds(range, code)) return range.type;
  }
  return std::nullopt;
}

// A code such as 600000 stops at its classic row and gives None, the same answer as a code that no
// row holds.
CodeBoard CodeRangeBoard(std::string_view code) {
  for (const CodeRange& range : kCodeRanges) {
    if (Holds(range, code)) return range.board;
  }
  return CodeBoard::None;
}

}  // namespace qentro
