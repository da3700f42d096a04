// Fuzz target: the reader of a broker's statement.
//
// Input: any bytes, read as a statement file. The read never fails; a row it says can be booked
// has a date, its entry's cells (code, shares, price; a nonzero amount for cash) and no negative
// fee, and rows come in the order of the file. The same bytes also choose a statement: rows of
// every entry with their figures, the columns under any of their names (a unit after some) and in
// any order, the fees in one or several columns, title lines, blank lines, a line of totals; codes
// as formulas, thousands separators, every date form, sales as negative quantities, net amounts
// signed or as sizes. It is written as tab-separated text, CSV or HTML in GBK, UTF-8 (with or
// without its mark) or UTF-16LE, and reads back as those rows, field for field.

#include "storage/statement_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "table_maker.h"

using namespace qentro;
using namespace qentro::fuzz;

namespace {

using Fen = std::optional<std::int64_t>;

constexpr std::int64_t kLargest = 1000000000000000000;

// Kind texts of each entry, in code page 936 (this file is compiled as UTF-8).
const std::vector<std::vector<std::string>>& KindTexts() {
  static const std::vector<std::vector<std::string>> kinds = {
      // 证券买入, 买入, 担保品买入
      {"\xD6\xA4\xC8\xAF\xC2\xF2\xC8\xEB", "\xC2\xF2\xC8\xEB",
       "\xB5\xA3\xB1\xA3\xC6\xB7\xC2\xF2\xC8\xEB"},
      // 证券卖出, 卖出, 担保品卖出
      {"\xD6\xA4\xC8\xAF\xC2\xF4\xB3\xF6", "\xC2\xF4\xB3\xF6",
       "\xB5\xA3\xB1\xA3\xC6\xB7\xC2\xF4\xB3\xF6"},
      // 红利入账, 股息入账
      {"\xBA\xEC\xC0\xFB\xC8\xEB\xD5\xCB", "\xB9\xC9\xCF\xA2\xC8\xEB\xD5\xCB"},
      // 红股入账
      {"\xBA\xEC\xB9\xC9\xC8\xEB\xD5\xCB"},
      // 股息红利税补缴
      {"\xB9\xC9\xCF\xA2\xBA\xEC\xC0\xFB\xCB\xB0\xB2\xB9\xBD\xC9"},
      // 银行转存, 银证转入
      {"\xD2\xF8\xD0\xD0\xD7\xAA\xB4\xE6", "\xD2\xF8\xD6\xA4\xD7\xAA\xC8\xEB"},
      // 银行转取, 银证转出
      {"\xD2\xF8\xD0\xD0\xD7\xAA\xC8\xA1", "\xD2\xF8\xD6\xA4\xD7\xAA\xB3\xF6"},
      // 新股申购, 配号, 融资买入, 逆回购
      {"\xD0\xC2\xB9\xC9\xC9\xEA\xB9\xBA", "\xC5\xE4\xBA\xC5", "\xC8\xDA\xD7\xCA\xC2\xF2\xC8\xEB",
       "\xC4\xE6\xBB\xD8\xB9\xBA"},
  };
  return kinds;
}

const char* const kUnsupported = "\xB2\xBB\xD6\xA7\xB3\xD6\xB5\xC4\xD2\xB5\xCE\xF1\xA3\xBA";
const char* const kTotals = "\xBA\xCF\xBC\xC6";  // 合计

// What names are made of: letters, digits, signs that need quoting or escaping, and characters
// of code page 936 (招 商 银 行 科 技).
const char* const kNamePieces[] = {"A",        "b",        "7",        "&",        ",",
                                   "'",        "<",        ">",        "\xD5\xD0", "\xC9\xCC",
                                   "\xD2\xF8", "\xD0\xD0", "\xBF\xC6", "\xBC\xBC"};

bool Outgoing(StatementEntry e) {
  return e == StatementEntry::Buy || e == StatementEntry::DividendTax ||
         e == StatementEntry::Withdrawal;
}

bool CashEntry(StatementEntry e) {
  return e == StatementEntry::CashDividend || e == StatementEntry::DividendTax ||
         e == StatementEntry::Deposit || e == StatementEntry::Withdrawal;
}

bool Trade(StatementEntry e) { return e == StatementEntry::Buy || e == StatementEntry::Sell; }

// ---------------------------------------------------------------------------------------------
// Any bytes

void CheckAnyStatement(std::string_view bytes) {
  const Statement s = ReadStatement(bytes);
  FUZZ_CHECK((s.outcome == StatementOutcome::Spreadsheet) ==
             (SpreadsheetSignature(bytes) != SpreadsheetKind::None));
  FUZZ_CHECK((s.outcome == StatementOutcome::MissingColumns) == !s.missingColumns.empty());
  if (s.outcome != StatementOutcome::Read) FUZZ_CHECK(s.rows.empty());
  int line = s.headerLine;
  for (const StatementRow& r : s.rows) {
    FUZZ_CHECK(r.line > line);
    line = r.line;
    FUZZ_CHECK(r.quantity >= 0 && r.quantity <= kLargest / 10000);
    FUZZ_CHECK(r.price >= 0 && r.price <= kLargest);
    for (const Fen& fee : {r.value, r.commission, r.stampTax, r.transferFee, r.otherFees}) {
      FUZZ_CHECK(!fee || (*fee >= 0 && *fee <= 3 * kLargest));
    }
    for (const Fen& amount : {r.netAmount, r.balance}) {
      FUZZ_CHECK(!amount || (*amount >= -kLargest && *amount <= kLargest));
    }
    if (r.entry == StatementEntry::Unsupported) FUZZ_CHECK(!r.CanBeBooked());
    if (!r.CanBeBooked()) continue;
    FUZZ_CHECK(r.date >= 10000101 && r.date <= 99991231);
    if (Trade(r.entry)) FUZZ_CHECK(!r.code.empty() && r.quantity > 0 && r.price > 0);
    if (r.entry == StatementEntry::BonusShares) FUZZ_CHECK(!r.code.empty() && r.quantity > 0);
    if (CashEntry(r.entry)) FUZZ_CHECK(r.netAmount && *r.netAmount != 0);
  }
}

// ---------------------------------------------------------------------------------------------
// A statement made of choices

// The columns a statement may be written with; the commission may come with 规费 and the other
// fees in up to three columns.
enum Written {
  kDate,
  kCode,
  kName,
  kKind,
  kQuantity,
  kPrice,
  kValue,
  kCommission,
  kLevy,
  kStamp,
  kTransfer,
  kOther1,
  kOther2,
  kOther3,
  kNet,
  kBalance,
  kTradeId,
  kWrittenCount
};

struct Made {
  std::vector<std::string> header;
  std::vector<int> order;  // the Written column of each cell
  bool has[kWrittenCount] = {};
  std::string dateHeader;
  std::vector<StatementRow> rows;
};

std::string DateText(int year, int month, int day, unsigned form) {
  char text[32];
  switch (form % 6) {
    case 0:
      std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%d-%d-%d", year, month, day);
      break;
    case 4:  // 年 月 日
      std::snprintf(text, sizeof text, "%d\xC4\xEA%d\xD4\xC2%d\xC8\xD5", year, month, day);
      break;
    default:
      std::snprintf(text, sizeof text, "%d/%d/%d", year, month, day);
      break;
  }
  return text;
}

std::string HeaderText(const std::string& name, Choices& c) {
  switch (c.Below(4)) {
    case 1:
      return name + "(\xD4\xAA)";  // (元)
    case 2:
      return name + "\xA3\xA8\xD4\xAA\xA3\xA9";  // （元）
    default:
      return name;
  }
}

std::string Name(StatementColumn column, unsigned choice) {
  const auto& names = StatementHeaderNames(column);
  return std::string(names[choice % names.size()]);
}

void CheckStatementOfChoices(Choices& c) {
  using C = StatementColumn;
  Made made;
  const auto layout = static_cast<TableLayout>(c.Below(3));
  const unsigned encoding = c.Below(4);
  // The required columns always, the others at times; the fees under any of their names.
  for (int w = 0; w < kWrittenCount; ++w) {
    made.has[w] =
        w == kDate || w == kCode || w == kKind || w == kQuantity || w == kPrice || c.Flag();
  }
  std::vector<std::pair<int, std::string>> columns;
  const std::pair<int, C> simple[] = {
      {kDate, C::Date},     {kCode, C::Code},         {kName, C::Name},
      {kKind, C::Kind},     {kQuantity, C::Quantity}, {kPrice, C::Price},
      {kValue, C::Value},   {kStamp, C::StampTax},    {kTransfer, C::TransferFee},
      {kNet, C::NetAmount}, {kBalance, C::Balance},   {kTradeId, C::TradeId}};
  for (const auto& [w, column] : simple) {
    if (!made.has[w]) continue;
    std::string name = Name(column, c.Byte());
    if (w == kDate) made.dateHeader = name;
    const bool figure =
        w == kValue || w == kStamp || w == kTransfer || w == kNet || w == kBalance || w == kPrice;
    columns.push_back({w, figure ? HeaderText(name, c) : name});
  }
  // 佣金, 手续费 or 净佣金; 规费; 其他费, 其他杂费, 结算费.
  if (made.has[kCommission]) columns.push_back({kCommission, Name(C::Commission, c.Below(3))});
  if (made.has[kLevy]) columns.push_back({kLevy, Name(C::Commission, 3)});
  for (int w : {kOther1, kOther2, kOther3}) {
    if (made.has[w]) columns.push_back({w, Name(C::OtherFees, w - kOther1)});
  }
  // Any order.
  for (std::size_t i = columns.size(); i > 1; --i) std::swap(columns[i - 1], columns[c.Below(i)]);
  for (const auto& [w, name] : columns) {
    made.order.push_back(w);
    made.header.push_back(name);
  }

  const bool signedNet = c.Flag();
  const bool negativeSales = c.Flag();
  const bool formulas = layout != TableLayout::Html && c.Flag();
  TableWriter writer(layout, c);
  for (unsigned t = c.Below(3); t > 0; --t)
    writer.Title("\xD7\xD4\xD1\xA1\xB9\xC9" + std::to_string(t));
  const int headerLine = writer.Row(made.header);

  const unsigned count = c.Below(16);
  for (unsigned n = 0; n < count; ++n) {
    if (c.Below(8) == 0) writer.Blank();
    StatementRow r;
    auto entry = static_cast<StatementEntry>(c.Below(8));
    // A cash entry needs a column for its amount.
    if (CashEntry(entry) && !made.has[kNet] && !made.has[kValue]) entry = StatementEntry::Buy;
    r.entry = entry;
    const auto& kinds = KindTexts()[static_cast<int>(entry)];
    r.kindText = kinds[c.Below(static_cast<unsigned>(kinds.size()))];
    if (entry == StatementEntry::Unsupported) r.problem = kUnsupported + r.kindText;
    const int year = 1990 + static_cast<int>(c.Below(110));
    const int month = 1 + static_cast<int>(c.Below(12));
    const int day = 1 + static_cast<int>(c.Below(28));
    r.date = year * 10000 + month * 100 + day;
    const std::string dateText = DateText(year, month, day, c.Byte());
    const bool noCode =
        (entry == StatementEntry::Deposit || entry == StatementEntry::Withdrawal) && c.Flag();
    if (!noCode) {
      char code[8];
      std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(c.UpTo(999999)));
      r.code = code;
    }
    if (made.has[kName]) {
      for (unsigned k = c.Below(6); k > 0; --k) r.name += kNamePieces[c.Below(14)];
    }
    if (made.has[kTradeId]) r.tradeId = std::to_string(c.UpTo(9999999999));
    const bool shares = Trade(entry) || entry == StatementEntry::BonusShares;
    r.quantity = static_cast<std::int64_t>(shares ? 1 + c.UpTo(999999999) : c.UpTo(99999));
    r.price = static_cast<std::int64_t>(Trade(entry) ? 1 + c.UpTo(999999999) : c.UpTo(99999));
    const std::int64_t value = static_cast<std::int64_t>(c.UpTo(999999999999));
    const bool thousands = c.Flag();

    std::int64_t net = 0;
    bool netBlank = false;
    if (CashEntry(entry)) {
      const auto amount = static_cast<std::int64_t>(1 + c.UpTo(9999999999));
      net = Outgoing(entry) ? -amount : amount;
      // Without a net amount (or with its cell blank) the value is the amount.
      netBlank = !made.has[kNet] || (made.has[kValue] && c.Below(4) == 0);
    } else if (entry == StatementEntry::Buy) {
      net = -static_cast<std::int64_t>(c.UpTo(999999999999));
    } else {
      net = static_cast<std::int64_t>(c.UpTo(999999999999));
      netBlank = made.has[kNet] && c.Below(8) == 0;
    }
    const std::int64_t writtenValue = CashEntry(entry) && netBlank ? std::llabs(net) : value;
    if (made.has[kValue]) r.value = writtenValue;
    if (made.has[kNet] && !netBlank) r.netAmount = net;
    if (CashEntry(entry) && netBlank) r.netAmount = net;

    std::vector<std::string> cells;
    std::int64_t fees[kWrittenCount] = {};
    for (int w : made.order) {
      std::string cell;
      switch (w) {
        case kDate:
          cell = dateText;
          break;
        case kCode:
          cell = formulas && c.Flag() ? "=\"" + r.code + "\"" : r.code;
          break;
        case kName:
          cell = r.name;
          break;
        case kKind:
          cell = r.kindText;
          break;
        case kQuantity: {
          const bool negative = entry == StatementEntry::Sell && negativeSales;
          cell = (negative ? "-" : "") +
                 (thousands ? MoneyText(r.quantity * 100, true) : std::to_string(r.quantity));
          break;
        }
        case kPrice:
          cell = r.price == 0 && c.Flag() ? "" : PriceText(r.price, c.Flag());
          break;
        case kValue:
          cell = MoneyText(writtenValue, thousands);
          break;
        case kCommission:
        case kLevy:
        case kStamp:
        case kTransfer:
        case kOther1:
        case kOther2:
        case kOther3:
          fees[w] = static_cast<std::int64_t>(c.UpTo(9999999));
          cell = fees[w] == 0 && c.Flag() ? "" : MoneyText(fees[w], thousands);
          break;
        case kNet: {
          const std::int64_t written = !signedNet && Outgoing(entry) ? std::llabs(net) : net;
          cell = netBlank ? "" : MoneyText(written, thousands);
          break;
        }
        case kBalance:
          if (c.Flag()) {
            r.balance = static_cast<std::int64_t>(c.UpTo(999999999999)) - 99999999999;
            cell = MoneyText(*r.balance, thousands);
          }
          break;
        case kTradeId:
          cell = formulas && c.Flag() ? "=\"" + r.tradeId + "\"" : r.tradeId;
          break;
      }
      cells.push_back(cell);
    }
    if (made.has[kCommission] || made.has[kLevy]) r.commission = fees[kCommission] + fees[kLevy];
    if (made.has[kStamp]) r.stampTax = fees[kStamp];
    if (made.has[kTransfer]) r.transferFee = fees[kTransfer];
    if (made.has[kOther1] || made.has[kOther2] || made.has[kOther3]) {
      r.otherFees = fees[kOther1] + fees[kOther2] + fees[kOther3];
    }
    // A price or shares of 0 where the entry has none read as none.
    r.line = writer.Row(cells);
    made.rows.push_back(r);
  }
  if (c.Flag()) {
    std::vector<std::string> totals(made.order.size());
    totals[0] = kTotals;
    writer.Row(totals);
  }

  const std::string text = writer.Text();
  std::string bytes;
  TextEncoding expected = TextEncoding::Gbk;
  switch (encoding) {
    case 0:
      bytes = text;
      break;
    case 1:
      bytes = FromCodePage936(text, "UTF-8");
      expected = TextEncoding::Utf8;
      break;
    case 2:
      bytes = "\xEF\xBB\xBF" + FromCodePage936(text, "UTF-8");
      expected = TextEncoding::Utf8Bom;
      break;
    default:
      bytes = "\xFF\xFE" + FromCodePage936(text, "UTF-16LE");
      expected = TextEncoding::Utf16LeBom;
      break;
  }

  const Statement s = ReadStatement(bytes);
  FUZZ_CHECK(s.outcome == StatementOutcome::Read);
  FUZZ_CHECK(s.encoding == expected);
  FUZZ_CHECK(static_cast<int>(s.format) == static_cast<int>(layout));
  FUZZ_CHECK(s.headerLine == headerLine);
  FUZZ_CHECK(s.headers[static_cast<int>(C::Date)] == made.dateHeader);
  FUZZ_CHECK(s.rows.size() == made.rows.size());
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const StatementRow& a = s.rows[i];
    const StatementRow& e = made.rows[i];
    FUZZ_CHECK(a.line == e.line);
    FUZZ_CHECK(a.problem == e.problem);
    FUZZ_CHECK(a.entry == e.entry);
    FUZZ_CHECK(a.kindText == e.kindText);
    FUZZ_CHECK(a.date == e.date);
    FUZZ_CHECK(a.code == e.code);
    FUZZ_CHECK(a.name == e.name);
    FUZZ_CHECK(a.tradeId == e.tradeId);
    FUZZ_CHECK(a.quantity == e.quantity);
    FUZZ_CHECK(a.price == e.price);
    FUZZ_CHECK(a.value == e.value);
    FUZZ_CHECK(a.commission == e.commission);
    FUZZ_CHECK(a.stampTax == e.stampTax);
    FUZZ_CHECK(a.transferFee == e.transferFee);
    FUZZ_CHECK(a.otherFees == e.otherFees);
    FUZZ_CHECK(a.netAmount == e.netAmount);
    FUZZ_CHECK(a.balance == e.balance);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The library's literals are code page 936 bytes: 成交日期.
  if (StatementHeaderNames(StatementColumn::Date).front() != "\xB3\xC9\xBD\xBB\xC8\xD5\xC6\xDA") {
    std::fprintf(stderr, "code page 936 literal wrong: the date column's name\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckAnyStatement(Bytes(data, size));
  Choices choices(data, size);
  CheckStatementOfChoices(choices);
  return 0;
}
