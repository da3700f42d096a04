#pragma once
// Tables that other programs export as text (a broker's statement, a price list): rows of cells
// from tab-separated text, CSV or an HTML table; the decimal numbers and dates in their cells; and
// the bounded read of such a file. All text is code page 936.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qentro {

enum class TableFormat {
  Tabbed,  // one row a line, cells separated by tabs
  Csv,     // RFC 4180: commas, cells in double quotes may hold commas, quotes ("") and line ends
  Html,    // the rows (<tr>) and cells (<td>, <th>) of HTML tables
};

struct TableRow {
  // 1-based: the line of the file on which the row begins; in an HTML table, the row's number
  // among all the rows (<tr>) of the file, as a spreadsheet showing it numbers them.
  int line = 0;
  std::vector<std::string> cells;  // each as CleanCell gives it
};

// Text whose first character other than blanks is "<" is an HTML page.
bool LooksLikeHtml(std::string_view text);

// The most cells a row keeps: no export has nearly as many columns, and the cells beyond would
// only cost memory (an empty cell costs many times the byte that makes it).
constexpr std::size_t kMostCells = 256;

// The rows of text that hold at least one cell that is not empty, each with at most kMostCells
// cells. In HTML, entities (&nbsp; &amp; &#12288; ...) are decoded, tags inside a cell are left
// out, runs of blanks inside a cell become one blank, and a cell that spans columns (colspan) is
// followed by as many empty cells.
std::vector<TableRow> SplitTable(std::string_view text, TableFormat format);

// A cell as spreadsheets mean it: blanks (and the ideographic blank) at both ends removed, a cell
// written as a formula that gives a text, ="600519", taken as that text (600519).
std::string CleanCell(std::string_view cell);

// Whether a cell holds no number: empty, or only dashes ("-", "--"), which exports write for
// "none".
bool IsBlankNumber(std::string_view cell);

// A decimal number, with a sign and thousands separators allowed ("-1,234.50"), as a whole number
// of units of 10^-decimals: 12.3456 with 4 decimals is 123456. Digits beyond those decimals are
// rounded half up (away from zero). Nothing when the cell is no such number, or its value lies
// beyond ±10^18 units.
std::optional<std::int64_t> ParseDecimal(std::string_view cell, int decimals);

// A date as 20260105, 2026-01-05, 2026/01/05 or 2026年1月5日 (one-digit months and days allowed
// in the last three) as the number yyyymmdd; nothing when it is no date of the calendar.
std::optional<int> ParseDate(std::string_view cell);

// A header cell without what follows its first parenthesis, ASCII or full-width: "成交价格(元)"
// names the same column as "成交价格".
std::string_view HeaderName(std::string_view cell);

// Whether a cell begins with a word that marks a line of totals (合计, 总计, 小计, 汇总, 共计).
bool IsTotalWord(std::string_view cell);

// The largest file read as a table. A statement of 10,000 rows is about 1.5 MB as text and 5 MB
// as HTML; a larger file is no export of a broker's or a trading program's, and is refused before
// it is read, so that the rows and cells made of it stay within a few hundred megabytes.
constexpr std::uint64_t kLargestTableFile = 16ull << 20;

// The bytes of the regular file at path. Throws FileOpenError when it cannot be opened or is no
// regular file, FileError (Op::Read) when reading fails, with EFBIG when it holds more than
// kLargestTableFile bytes, ENOMEM when it does not fit into memory.
std::string ReadTableFile(const std::string& path);

// A cell quoted in a message: at most about 40 bytes, never ending inside a character.
std::string QuotedCell(std::string_view cell);

}  // namespace qentro
