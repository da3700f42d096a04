/*
 * Builds tables of text cells from report rows and from the sale log, writes them as CSV, and
 * reads CSV back one record at a time. Cells that could start a formula are marked while a table
 * is built; the CSV writer only quotes, so a table made elsewhere must have its cells marked
 * before it is written. The reader keeps its position and line count between steps, and its first
 * fault is final.
 */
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
    // One CR and then one LF are stepped over, so CR LF is a single line end. An LF followed by a
    // CR counts as two, which merely leaves an empty line to be dropped.
    if (start < log.size() && log[start] == '\r') ++start;
    if (start < log.size() && log[start] == '\n') ++start;
    if (line.empty()) continue;

    // Sized before parsing, so a line that does not parse still gives a row of full width.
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
  for (const CsvRow& row : table) AppendCsvRecord(text, row);
  return text;
}

void AppendCsvRecord(std::string& text, std::span<const std::string> cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& cell = cells[i];
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
      text += cell;
      continue;
    }
    text += '"';
    for (const char c : cell) {
      // A cell holding a"b,c goes out as "a""b,c".
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  text += "\r\n";
}

namespace {

// Single bytes can be tested in code page 936 too: the second byte of its two-byte characters is
// 0x40 or above, higher than all four of these.
bool IsPlainCellByte(char c) { return c != ',' && c != '"' && c != '\r' && c != '\n'; }

}  // namespace

// line_ stays on the start of the broken record, and failed_ makes each later step return the
// fault at once. The caller's cells may then hold part of that record beside leftovers of the one
// before.
CsvReader::Step CsvReader::Fail() {
  failed_ = true;
  ended_ = false;
  return Step::Fault;
}

CsvReader::Step CsvReader::Next(std::vector<std::string>& cells) {
  if (failed_) return Step::Fault;
  const std::size_t n = text_.size();
  if (pos_ >= n) return Step::End;
  line_ = nextLine_;
  ended_ = false;
  std::size_t count = 0;
  for (;;) {
    // Strings of the previous record are reused along with their storage; the resize after the
    // loop cuts off any surplus.
    if (count == cells.size()) cells.emplace_back();
    std::string& cell = cells[count++];
    cell.clear();
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
      for (;;) {
        // Goes from quote to quote. For "a""b" the first part is a; another quote follows, so one
        // quote is kept and the loop goes on; after b none follows and the cell is complete.
        const std::size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos) return Fail();
        const std::string_view part = text_.substr(pos_, quote - pos_);
        cell.append(part);
        // Line ends inside quotes are counted here, or the lines given for later records would be
        // too low.
        nextLine_ += CountLineEnds(part);
        pos_ = quote + 1;
        if (pos_ < n && text_[pos_] == '"') {
          cell.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
    } else {
      std::size_t end = pos_;
      while (end < n && IsPlainCellByte(text_[end])) ++end;
      if (end < n && text_[end] == '"') return Fail();
      cell.append(text_, pos_, end - pos_);
      pos_ = end;
    }
    // A comma as the last byte goes round once more and adds an empty cell before stopping here,
    // so "a," has two cells.
    if (pos_ == n) break;
    const char c = text_[pos_];
    if (c == ',') {
      ++pos_;
      continue;
    }
    // Only a CR directly before an LF is stepped over. A lone CR, or text after a closing quote,
    // fails the test that follows.
    if (c == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ++pos_;
    if (text_[pos_] != '\n') return Fail();
    ++pos_;
    ++nextLine_;
    ended_ = true;
    break;
  }
  cells.resize(count);
  return Step::Record;
}

int CountLineEnds(std::string_view text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF is left to its LF, so "a\r\nb\rc" counts two line ends.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  return lines;
}

}  // namespace qentro
