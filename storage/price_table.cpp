/*
 * Turns a file, its bytes or plain text into quotes and per-row problems; the three entry points
 * feed one another and end in ReadTable. A spreadsheet's signature stops the work before any
 * decoding. Otherwise ReadTable splits the text in each format that could fit and looks for a
 * header row, and only when no format has one does it judge the columns by their content. ReadRows
 * then sorts the rows into quotes and problems, relying on the header line and column numbers
 * already set in the table.
 */
#include "storage/price_table.h"

#include <algorithm>

namespace qentro {

namespace {

// The order is the rank NamedCell compares, and the first name also serves as the caption in
// problem texts when the table has no header.
const std::vector<std::string_view>& Names(PriceColumn column) {
  static const std::vector<std::string_view> code = {"代码", "证券代码", "股票代码"};
  static const std::vector<std::string_view> price = {"现价",   "最新价", "最新",
                                                      "收盘价", "收盘",   "今收"};
  return column == PriceColumn::Code ? code : price;
}

// The cell of the row that names column by its best name, -1 when none does.
int NamedCell(const TableRow& row, PriceColumn column) {
  const auto& names = Names(column);
  int best = -1;
  // One past the last rank, which is also what a cell that matches no name gets, so such a cell
  // never wins. With 最新 (rank 2) in cell 1 and 现价 (rank 0) in cell 3 the result is 3; of equal
  // ranks the leftmost stays.
  std::size_t bestRank = names.size();
  for (int i = 0; i < static_cast<int>(row.cells.size()); ++i) {
    const auto found = std::find(names.begin(), names.end(), HeaderName(row.cells[i]));
    const auto rank = static_cast<std::size_t>(found - names.begin());
    if (rank < bestRank) {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}

bool IsSixDigitCode(std::string_view cell) {
  return cell.size() == 6 &&
         std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A price as a trading program shows one: digits with a decimal point, above 0.
bool LooksLikePrice(std::string_view cell) {
  // Without the demand for a point, a column of whole numbers such as quantities could pass for
  // prices: 1200 is refused, 12.34 counts. This only serves to find the column; ReadRows does not
  // ask for a point.
  if (cell.find('.') == std::string_view::npos || cell.starts_with("-") || cell.starts_with("+")) {
    return false;
  }
  const std::optional<std::int64_t> price = ParseDecimal(cell, 4);
  return price && *price > 0;
}

// Rows may be shorter than the header, so a missing cell reads as empty. The view points into the
// row and must not outlive it.
std::string_view At(const TableRow& row, int cell) {
  return cell >= 0 && cell < static_cast<int>(row.cells.size()) ? std::string_view(row.cells[cell])
                                                                : std::string_view();
}

std::ptrdiff_t Filled(const TableRow& row) {
  return std::count_if(row.cells.begin(), row.cells.end(),
                       [](const std::string& c) { return !c.empty(); });
}

// The code and price columns of a table without a header: the first column in which most rows
// (of those with two cells or more) hold a 6-digit code, and the first other one in which most
// hold a price. Counted in one pass over the cells.
bool FindColumns(const std::vector<TableRow>& rows, int& codeColumn, int& priceColumn) {
  std::vector<int> codes, prices;
  int counted = 0;
  for (const TableRow& row : rows) {
    // Titles and remarks must not weigh against the majority.
    if (Filled(row) < 2) continue;
    ++counted;
    // Widths differ from row to row; growing keeps the counts so far and starts the new columns at
    // 0.
    if (row.cells.size() > codes.size()) {
      codes.resize(row.cells.size());
      prices.resize(row.cells.size());
    }
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      if (IsSixDigitCode(row.cells[i])) ++codes[i];
      if (LooksLikePrice(row.cells[i])) ++prices[i];
    }
  }
  codeColumn = priceColumn = -1;
  for (int i = 0; i < static_cast<int>(codes.size()) && codeColumn < 0; ++i) {
    // More than half is needed: 3 of 5 rows will do, 2 of 4 will not.
    if (2 * codes[i] > counted) codeColumn = i;
  }
  for (int i = 0; i < static_cast<int>(prices.size()) && priceColumn < 0; ++i) {
    if (i != codeColumn && 2 * prices[i] > counted) priceColumn = i;
  }
  // On false one of the two may still be set, so the result decides, not the column numbers.
  return codeColumn >= 0 && priceColumn >= 0;
}

void ReadRows(PriceTable& table, const std::vector<TableRow>& rows, std::size_t first,
              const std::string& codeCaption, const std::string& priceCaption) {
  const bool header = table.headerLine > 0;
  for (std::size_t i = first; i < rows.size(); ++i) {
    const TableRow& row = rows[i];
    const std::string_view code = At(row, table.codeColumn);
    const std::string_view price = At(row, table.priceColumn);
    // A line of totals, or a note (a title, a remark): no price, and none meant.
    if (std::any_of(row.cells.begin(), row.cells.end(),
                    [](const std::string& c) { return IsTotalWord(c); }) ||
        (Filled(row) < 2 && !IsSixDigitCode(code))) {
      continue;
    }
    auto problem = [&](std::string reason) { table.problems.push_back({row.line, reason}); };
    // The first check that fails gives the row its only problem. Under a header any code that is
    // not empty passes. A row holding nothing but a 6-digit code was not skipped above, so that
    // its missing price is reported.
    if (code.empty()) {
      problem(codeCaption + "为空");
    } else if (!header && !IsSixDigitCode(code)) {
      problem(codeCaption + "无效：" + QuotedCell(code));
    } else if (IsBlankNumber(price)) {
      problem(priceCaption + "为空");
    } else if (const std::optional<std::int64_t> value = ParseDecimal(price, 4);
               !value || *value <= 0) {
      problem(priceCaption + "无效：" + QuotedCell(price));
    } else {
      // The value from the condition above is still in scope and is known to be above 0; 12.34 is
      // stored as 123400.
      table.quotes.push_back({row.line, std::string(code), *value});
    }
  }
}

PriceTable ReadTable(std::string_view text, PriceTable table) {
  std::vector<TableFormat> formats;
  if (LooksLikeHtml(text)) {
    formats = {TableFormat::Html};
  } else if (text.find('\t') != std::string_view::npos) {
    // A tab may also stand inside a comma-separated text, so CSV remains the second choice.
    formats = {TableFormat::Tabbed, TableFormat::Csv};
  } else {
    formats = {TableFormat::Csv};
  }
  std::vector<std::vector<TableRow>> split;
  // A header in any format goes before columns guessed in an earlier one, hence two passes; the
  // splits are kept for the second.
  for (TableFormat format : formats) {
    split.push_back(SplitTable(text, format));
    const std::vector<TableRow>& rows = split.back();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int code = NamedCell(rows[i], PriceColumn::Code);
      const int price = NamedCell(rows[i], PriceColumn::Price);
      if (code < 0 || price < 0) continue;
      table.format = format;
      // Must be set before ReadRows, which takes a line above 0 as the sign of a header and then
      // accepts codes of other forms.
      table.headerLine = rows[i].line;
      table.codeColumn = code;
      table.priceColumn = price;
      ReadRows(table, rows, i + 1, rows[i].cells[code], rows[i].cells[price]);
      return table;
    }
  }
  for (std::size_t f = 0; f < formats.size(); ++f) {
    if (!FindColumns(split[f], table.codeColumn, table.priceColumn)) continue;
    table.format = formats[f];
    // The header line is still 0 here, so reading starts at the first row and insists on 6-digit
    // codes.
    ReadRows(table, split[f], 0, std::string(Names(PriceColumn::Code).front()),
             std::string(Names(PriceColumn::Price).front()));
    return table;
  }
  table.outcome = PriceTableOutcome::NoColumns;
  table.format = formats.front();
  return table;
}

}  // namespace

const std::vector<std::string_view>& PriceHeaderNames(PriceColumn column) { return Names(column); }

PriceTable ReadPriceText(std::string_view text) { return ReadTable(text, PriceTable{}); }

PriceTable ReadPriceBytes(std::string_view bytes) {
  PriceTable table;
  table.spreadsheet = SpreadsheetSignature(bytes);
  if (table.spreadsheet != SpreadsheetKind::None) {
    table.outcome = PriceTableOutcome::Spreadsheet;
    return table;
  }
  DecodedText decoded = DecodeText(bytes);
  table.encoding = decoded.encoding;
  return ReadTable(decoded.text, std::move(table));
}

PriceTable ReadPriceFile(const std::string& path) { return ReadPriceBytes(ReadTableFile(path)); }

}  // namespace qentro
