// Fuzz target: the reader of a price list.
//
// Input: any bytes, read both as a file and as pasted text. The read never fails; every price it
// gives is above 0 with a code, and quotes and problems come in the order of the text. The same
// bytes also choose a list: codes and prices, with a header (any of the names, a title above it,
// columns of names, changes and volumes around) or without one, tab- or comma-separated, in GBK
// or UTF-8 (or handed over as code page 936 text, as the clipboard is). It reads back as those
// quotes, line for line.

#include "storage/price_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "table_maker.h"

using namespace qentro;
using namespace qentro::fuzz;

namespace {

constexpr std::int64_t kLargest = 1000000000000000000;

void CheckTable(const PriceTable& table) {
  if (table.outcome != PriceTableOutcome::Read) {
    FUZZ_CHECK(table.quotes.empty() && table.problems.empty());
    return;
  }
  FUZZ_CHECK(table.codeColumn >= 0 && table.priceColumn >= 0 &&
             table.codeColumn != table.priceColumn);
  std::size_t q = 0, p = 0;
  int line = table.headerLine;
  // Both lists merged by line run through the text once.
  while (q < table.quotes.size() || p < table.problems.size()) {
    const bool quote = p == table.problems.size() ||
                       (q < table.quotes.size() && table.quotes[q].line < table.problems[p].line);
    const int next = quote ? table.quotes[q].line : table.problems[p].line;
    FUZZ_CHECK(next > line);
    line = next;
    if (quote) {
      FUZZ_CHECK(!table.quotes[q].code.empty());
      FUZZ_CHECK(table.quotes[q].price > 0 && table.quotes[q].price <= kLargest);
      ++q;
    } else {
      FUZZ_CHECK(!table.problems[p].reason.empty());
      ++p;
    }
  }
}

void CheckAnyList(std::string_view bytes) {
  const PriceTable file = ReadPriceBytes(bytes);
  FUZZ_CHECK((file.outcome == PriceTableOutcome::Spreadsheet) ==
             (SpreadsheetSignature(bytes) != SpreadsheetKind::None));
  CheckTable(file);
  const PriceTable pasted = ReadPriceText(bytes);
  FUZZ_CHECK(pasted.outcome != PriceTableOutcome::Spreadsheet);
  CheckTable(pasted);
}

// Columns around the code and the price: a row number, a name, a change in percent, a volume.
enum Extra { kNumber, kName, kChange, kVolume };

std::string ExtraCell(Extra extra, unsigned row, Choices& c) {
  switch (extra) {
    case kNumber:
      return std::to_string(row + 1);
    case kName:
      return c.Flag() ? "\xD5\xD0\xC9\xCC" : "\xBF\xC6\xBC\xBC";  // 招商, 科技
    case kChange:
      return std::string(c.Flag() ? "+" : "-") + std::to_string(c.Below(10)) + "." +
             std::to_string(10 + c.Below(90)) + "%";
    default: {
      // With its thousands separator: never six digits, never a decimal point.
      const std::string thousands = std::to_string(1000 + c.UpTo(998));
      return std::to_string(1 + c.Below(999)) + "," + thousands.substr(1);
    }
  }
}

const char* const kExtraNames[] = {"No", "\xC3\xFB\xB3\xC6", "\xD5\xC7\xB7\xF9",
                                   "\xD7\xDC\xC1\xBF"};  // 名称, 涨幅, 总量

void CheckListOfChoices(Choices& c) {
  const bool header = c.Flag();
  const auto layout = c.Flag() ? TableLayout::Csv : TableLayout::Tabbed;
  const unsigned encoding = c.Below(3);  // code page 936 text, GBK file, UTF-8 file
  // Where the code and the price go among the other columns. Without a header, nothing before the
  // code may be a column of codes, nor anything before the price one of prices.
  std::vector<int> order;  // -1 code, -2 price, else an Extra
  for (unsigned k = c.Below(4); k > 0; --k) order.push_back(static_cast<int>(c.Below(4)));
  order.insert(order.begin() + c.Below(static_cast<unsigned>(order.size()) + 1), -1);
  order.insert(order.begin() + c.Below(static_cast<unsigned>(order.size()) + 1), -2);

  TableWriter writer(layout, c);
  int headerLine = 0;
  if (c.Flag()) writer.Title("\xD7\xD4\xD1\xA1\xB9\xC9");  // 自选股
  if (header) {
    std::vector<std::string> names;
    for (int column : order) {
      const auto& codeNames = PriceHeaderNames(PriceColumn::Code);
      const auto& priceNames = PriceHeaderNames(PriceColumn::Price);
      names.push_back(column == -1   ? std::string(codeNames[c.Below(codeNames.size())])
                      : column == -2 ? std::string(priceNames[c.Below(priceNames.size())])
                                     : kExtraNames[column]);
    }
    headerLine = writer.Row(names);
  }

  std::vector<PriceQuote> quotes;
  const unsigned count = 1 + c.Below(12);
  for (unsigned n = 0; n < count; ++n) {
    PriceQuote quote;
    char code[8];
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(c.UpTo(999999)));
    quote.code = code;
    quote.price = static_cast<std::int64_t>(1 + c.UpTo(99999999));
    // Without a header, a price shows its decimal point.
    const bool point = !header || c.Flag() || quote.price % 10000 != 0;
    const std::string price =
        point ? PriceText(quote.price, c.Flag()) : std::to_string(quote.price / 10000);
    std::vector<std::string> cells;
    for (int column : order) {
      cells.push_back(column == -1   ? quote.code
                      : column == -2 ? price
                                     : ExtraCell(static_cast<Extra>(column), n, c));
    }
    quote.line = writer.Row(cells);
    quotes.push_back(quote);
  }

  const std::string text = writer.Text();
  const PriceTable table = encoding == 0   ? ReadPriceText(text)
                           : encoding == 1 ? ReadPriceBytes(text)
                                           : ReadPriceBytes(FromCodePage936(text, "UTF-8"));
  FUZZ_CHECK(table.outcome == PriceTableOutcome::Read);
  FUZZ_CHECK(static_cast<int>(table.format) == static_cast<int>(layout));
  FUZZ_CHECK(table.headerLine == headerLine);
  FUZZ_CHECK(table.problems.empty());
  FUZZ_CHECK(table.quotes.size() == quotes.size());
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    FUZZ_CHECK(table.quotes[i].line == quotes[i].line);
    FUZZ_CHECK(table.quotes[i].code == quotes[i].code);
    FUZZ_CHECK(table.quotes[i].price == quotes[i].price);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The library's literals are code page 936 bytes: 代码.
  if (PriceHeaderNames(PriceColumn::Code).front() != "\xB4\xFA\xC2\xEB") {
    std::fprintf(stderr, "code page 936 literal wrong: the code column's name\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckAnyList(Bytes(data, size));
  Choices choices(data, size);
  CheckListOfChoices(choices);
  return 0;
}
