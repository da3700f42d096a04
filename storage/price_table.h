#pragma once
// A list of prices copied from a trading program or saved from it: any table with a code column
// and a price column, tab-separated or comma-separated (CSV), with or without a header row.
//
// With a header, the first row that names both columns (PriceHeaderNames) is the header and the
// rows below it are read. Without one, the code column is the first in which most rows (of those
// with two cells or more) hold a 6-digit code, the price column the first other column in which
// most hold a price written with a decimal point (12.34), every row is read, and a code must be
// 6 digits. Either way lines of totals (合计 ...) and notes (a row of one cell that is no 6-digit
// code, such as a title) are left out. Prices are exact, in 1/10000 yuan, and must be above 0; a
// code is the cell's text. All text is code page 936.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/table_text.h"
#include "storage/text_encoding.h"

namespace qentro {

enum class PriceColumn { Code, Price };

// The header texts that name each column, best first: 代码, 证券代码, 股票代码; 现价, 最新价,
// 最新, 收盘价, 收盘, 今收. A header cell names a column as in a statement ("现价(元)" is 现价).
const std::vector<std::string_view>& PriceHeaderNames(PriceColumn column);

struct PriceQuote {
  int line = 0;  // 1-based, in the text (TableRow::line)
  std::string code;
  std::int64_t price = 0;  // 1/10000 yuan
};

struct PriceProblem {
  int line = 0;
  std::string reason;  // short, naming the cell: "现价无效：--"
};

enum class PriceTableOutcome {
  Read,         // quotes and problems hold every row
  Spreadsheet,  // a spreadsheet program's own file, not its text export
  NoColumns,    // neither a header nor columns of codes and prices
};

struct PriceTable {
  PriceTableOutcome outcome = PriceTableOutcome::Read;
  SpreadsheetKind spreadsheet = SpreadsheetKind::None;
  TextEncoding encoding = TextEncoding::Gbk;
  TableFormat format = TableFormat::Tabbed;
  int headerLine = 0;  // 0: the table has no header row
  int codeColumn = -1;
  int priceColumn = -1;  // 0-based cells
  // In the order of the text. A code may come more than once.
  std::vector<PriceQuote> quotes;
  std::vector<PriceProblem> problems;
};

// Reads code page 936 text (the clipboard's, as the window hands it over).
PriceTable ReadPriceText(std::string_view text);

// Reads the bytes of a file, whose encoding is told apart as a statement's is.
PriceTable ReadPriceBytes(std::string_view bytes);

// Reads the file at path. Throws FileOpenError when it cannot be opened (or is no regular file),
// FileError (Op::Read) when reading fails or the file is larger than kLargestTableFile (EFBIG).
PriceTable ReadPriceFile(const std::string& path);

}  // namespace qentro
