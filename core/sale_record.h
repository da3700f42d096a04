#pragma once
// The fixed-column line that one completed sale leaves in the trade history. Text is code page 936;
// widths count bytes.

#include <string>

namespace qentro {

// What a sale record shows. Prices are yuan per share, amounts yuan, all single precision.
struct SaleRecord {
  std::string name;      // the holding's name
  float buyPrice = 0;    // the holding's buy price
  float sellPrice = 0;   // price per share of the sale
  int quantity = 0;      // shares sold
  float costBasis = 0;   // fee-inclusive cost of the sold shares at the buy price
  float proceeds = 0;    // sale amount net of fees
  std::string buyDate;   // the holding's buy date text
  std::string saleDate;  // the sale date text
};

// The record line, without a line end. Profit (proceeds - cost basis) and ratio (profit in per
// cent of the cost basis) are computed in extended precision and shown with two decimals, with a
// plus sign only when the proceeds are strictly above the cost basis. All widths are minimum
// widths: a long name or date pushes the rest of the line to the right. A cost basis of zero gives
// a ratio of 0.
std::string SaleRecordLine(const SaleRecord& record);

}  // namespace qentro
