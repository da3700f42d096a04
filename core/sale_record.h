#pragma once
// The fixed-column line that one completed sale leaves in the trade history. Text is code page 936;
// widths count bytes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qentro {

// What a sale record shows. Prices are yuan per share, amounts yuan, as the accounting rule holds
// them (singles under the classic rule; the amounts whole fen under today's).
struct SaleRecord {
  std::string name;           // the holding's name
  long double buyPrice = 0;   // the holding's buy price
  long double sellPrice = 0;  // price per share of the sale
  int quantity = 0;           // shares sold
  long double costBasis = 0;  // fee-inclusive cost of the sold shares at the buy price
  long double proceeds = 0;   // sale amount net of fees
  std::string buyDate;        // the holding's buy date text
  std::string saleDate;       // the sale date text
};

// The record line, without a line end. Profit (proceeds - cost basis) and ratio (profit in per
// cent of the cost basis) are computed in extended precision and shown with two decimals, with a
// plus sign only when the proceeds are strictly above the cost basis. All widths are minimum
// widths: a long name or date pushes the rest of the line to the right. A cost basis of zero gives
// a ratio of 0.
std::string SaleRecordLine(const SaleRecord& record);

// The texts of a record line's eight fields without their padding, as the line shows them: name,
// buy price, sell price, shares sold, profit ("+915.00", "-158.00", "0.00"), ratio ("+9.12%"),
// buy date, sale date.
inline constexpr int kSaleRecordFieldCount = 8;
using SaleRecordFields = std::array<std::string, kSaleRecordFieldCount>;

// The column names, in field order, as the history viewer's header names them (code page 936).
const SaleRecordFields& SaleRecordColumnNames();

// Splits a record line (code page 936, no line end) back into its fields. The columns give the
// boundaries where the values fit them; a value wider than its column is told from its neighbours
// by the spaces and the shapes of the numbers. Nothing when the line does not have the record's
// form. A name's own leading blanks cannot be told from its padding and are dropped; a name that
// ends in digits and stands right against a buy price of eight or more characters gives those
// digits to the price.
std::optional<SaleRecordFields> ParseSaleRecordLine(std::string_view line);

}  // namespace qentro
