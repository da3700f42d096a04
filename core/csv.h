#pragma once
// Tables for spreadsheets: the report and the sale log as rows of cells, and their text as CSV
// (RFC 4180), written and read. Cells of the tables are code page 936 like the model; CsvText and
// CsvReader take any text whose commas, quotes and line ends are single bytes (code page 936,
// UTF-8).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/report.h"

namespace qentro {

using CsvRow = std::vector<std::string>;

// A text cell (code page 936) as a spreadsheet may open it: one that begins with = + - @ or their
// full-width forms ＝ ＋ － ＠, a tab, a carriage return, a line feed or a NUL would be run as a
// formula, so it gets a single quote in front. Number cells are never passed through here: a sign
// in front of a number is no formula.
std::string SpreadsheetText(std::string_view text);

// The column names, then one row per report row, with the fields the report shows. The name and
// the buy date are text cells; the figures stay numbers.
std::vector<CsvRow> ReportTable(const std::vector<ReportFields>& rows);

// The column names, then one row per line of the sale log (bytes of the history file: lines end in
// CR LF, CR or LF; empty lines are left out). A line in the record's form gives its eight fields;
// any other line goes whole into the first cell, the others empty.
std::vector<CsvRow> SaleLogTable(std::string_view log);

// The table as CSV: cells joined by commas, each record ended by CR LF; a cell holding a comma, a
// quote, a carriage return or a line feed is put in quotes and its quotes are doubled.
std::string CsvText(const std::vector<CsvRow>& table);

// One record of CsvText appended to text.
void AppendCsvRecord(std::string& text, std::span<const std::string> cells);

// Reads CSV strictly, record by record: cells separated by commas, records ended by CR LF or LF.
// A cell that begins with a double quote runs to the next quote that is not doubled, and may hold
// commas, line ends and doubled quotes; only a comma or the record's end may follow it. A quote in
// any other cell, a carriage return that is no part of CR LF outside quotes, and a quote that
// nothing closes are faults.
class CsvReader final {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  enum class Step {
    Record,  // cells hold the next record
    End,     // the text is read
    Fault,   // the record that begins on Line() breaks the rules above; so do all later steps
  };
  // Replaces cells by the cells of the next record.
  Step Next(std::vector<std::string>& cells);

  // The 1-based line on which the record last read (or the fault) begins; lines end in LF, CR LF
  // or a lone carriage return inside quotes.
  int Line() const { return line_; }
  // Whether the record last read ended with a line end, rather than with the text.
  bool Ended() const { return ended_; }

 private:
  Step Fail();

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 0;
  int nextLine_ = 1;
  bool ended_ = false;
  bool failed_ = false;
};

// The line ends in text (LF, CR LF, or a carriage return alone), as a line count of a cell that
// runs over several lines.
int CountLineEnds(std::string_view text);

}  // namespace qentro
