#pragma once
// Tables for spreadsheets: the report and the sale log as rows of cells, and their text as CSV
// (RFC 4180). Cells of the tables are code page 936 like the model; CsvText takes any text whose
// commas, quotes and line ends are single bytes (code page 936, UTF-8).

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

}  // namespace qentro
