#include "core/csv.h"

#include "core/sale_record.h"

namespace qentro {

namespace {

// What a spreadsheet takes for the start of a formula: the signs, also behind a tab, a carriage
// return, a line feed or a NUL, which spreadsheets pass over (so those are quoted whatever
// follows); and the full-width signs, which a Chinese input method types and spreadsheets read as
// the plain ones. This text is code page 936, as the model's is: each full-width sign is two
// bytes (＝ is A3 BD) and is compared as such.
constexpr std::string_view kFormulaLeaders[] = {
    "=", "+", "-", "@", "\t", "\r", "\n", std::string_view("\0", 1), "＝", "＋", "－", "＠",
};

}  // namespace

std::string SpreadsheetText(std::string_view text) {
  for (const std::string_view leader : kFormulaLeaders) {
    if (text.starts_with(leader)) return "'" + std::string(text);
  }
  return std::string(text);
}

std::vector<CsvRow> ReportTable(const std::vector<ReportFields>& rows) {
  std::vector<CsvRow> table;
  table.reserve(rows.size() + 1);
  const auto& names = ReportColumnNames();
  table.emplace_back(names.begin(), names.end());
  for (const ReportFields& fields : rows) {
    ReportFields cells = fields;
    cells.name = SpreadsheetText(fields.name);
    cells.buyDate = SpreadsheetText(fields.buyDate);
    const auto list = FieldList(cells);
    table.emplace_back(list.begin(), list.end());
  }
  return table;
}

std::vector<CsvRow> SaleLogTable(std::string_view log) {
  std::vector<CsvRow> table;
  const auto& names = SaleRecordColumnNames();
  table.emplace_back(names.begin(), names.end());
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = log.size();
    const std::string_view line = log.substr(start, end - start);
    start = end;
    if (start < log.size() && log[start] == '\r') ++start;
    if (start < log.size() && log[start] == '\n') ++start;
    if (line.empty()) continue;

    CsvRow row(kSaleRecordFieldCount);
    if (const auto fields = ParseSaleRecordLine(line)) {
      row.assign(fields->begin(), fields->end());
      for (const int text : {0, 6, 7}) row[text] = SpreadsheetText(row[text]);
    } else {
      row[0] = SpreadsheetText(line);
    }
    table.push_back(std::move(row));
  }
  return table;
}

std::string CsvText(const std::vector<CsvRow>& table) {
  std::string text;
  for (const CsvRow& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ',';
      const std::string& cell = row[i];
      if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        text += cell;
        continue;
      }
      text += '"';
      for (const char c : cell) {
        if (c == '"') text += '"';
        text += c;
      }
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace qentro
