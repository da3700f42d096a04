#pragma once
// A broker's statement of trades and cash movements (交割单, 对账单, 成交记录) as brokers' programs
// export it: tab-separated text (.txt, or an .xls that is really such text), CSV, or an HTML
// table saved as .xls; GBK / GB18030, UTF-8 with or without its byte order mark, or UTF-16LE
// with its byte order mark, told apart from the bytes (storage/text_encoding.h). Everything read
// is code page 936 text; a character code page 936 cannot hold becomes "?".
//
// The columns are found by their header texts (StatementHeaderNames): the header row is the first
// row that names all the required columns (date, code, kind, quantity and price; the name, the
// figures and the trade id may be missing), so title lines above it are passed over. Below it,
// blank lines, repeated header rows and lines that are no trade (a line of totals, 合计 ..., or a
// note of a single cell, whose date does not read) are left out; every other row is returned, in
// file order, with why it cannot be booked where it cannot.
//
// Figures are exact: money in fen, prices in 1/10000 yuan, quantities in shares (or 张), each
// read from its decimal text and rounded half up (away from zero) where the text has more
// decimals than that.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/table_text.h"
#include "storage/text_encoding.h"

namespace qentro {

enum class StatementColumn {
  Date,      // 成交日期 ...
  Code,      // 证券代码 ...
  Name,      // 证券名称 ...
  Kind,      // the kind of business: 买卖标志, 摘要 ...
  Quantity,  // shares
  Price,     // per share
  Value,     // 成交金额: quantity × price
  Commission,  // 佣金 (or 手续费, or 净佣金), with 规费 added where a statement shows it apart
  StampTax,     // 印花税
  TransferFee,  // 过户费
  OtherFees,    // 其他费 + 其他杂费 + 结算费
  NetAmount,    // 发生金额 ...: the cash the row moved
  Balance,      // 资金余额 ...: the cash after the row
  TradeId,      // 成交编号 ...
};
inline constexpr int kStatementColumnCount = 14;

// The header texts that name column, as brokers write them, the first one being the column's
// caption in messages. A header cell names a column when its text, up to a parenthesis ("成交金额
// (元)"), is one of them. Where a statement has several, the one listed first is read, except:
// the commission is 净佣金 + 规费 when both are there, else 佣金 (or 手续费, or 净佣金) + 规费;
// the other fees add up every one of their columns.
const std::vector<std::string_view>& StatementHeaderNames(StatementColumn column);

// Date, code, kind, quantity and price: without these a statement is not read.
bool IsRequiredColumn(StatementColumn column);

enum class StatementEntry {
  Buy,           // 证券买入, 买入, 担保品买入 ...
  Sell,          // 证券卖出, 卖出, 担保品卖出 ...
  CashDividend,  // 红利入账, 股息入账 ...
  BonusShares,   // 红股入账 (also 送股, 转增 shares)
  DividendTax,   // 股息红利税补缴, 股息红利差异扣税 ...
  Deposit,       // 银行转存, 银证转入, 银行转证券
  Withdrawal,    // 银行转取, 银证转出, 证券转银行
  Unsupported,   // anything else: 申购, 配号, 逆回购, margin trading (融资, 融券) ...
};

// The entry a kind text stands for.
StatementEntry ClassifyEntry(std::string_view kindText);

// A short caption of entry, for lists: "买入", "卖出", "红利入账", "红股入账", "股息红利税",
// "银证转入", "银证转出", "不支持".
std::string_view StatementEntryCaption(StatementEntry entry);

inline constexpr std::int64_t kPriceUnitsPerYuan = 10000;

struct StatementRow {
  int line = 0;  // 1-based, in the file (TableRow::line)
  // Empty when the row can be booked; else why not, short, naming the cell ("成交价格无效：abc",
  // "不支持的业务：新股申购").
  std::string problem;
  StatementEntry entry = StatementEntry::Unsupported;
  std::string kindText;  // the kind cell as the statement writes it
  int date = 0;          // yyyymmdd; 0 when the date did not read
  std::string code;
  std::string name;
  std::string tradeId;
  // Shares (or 张), never negative: a sale that a statement shows as negative is its size. 0 where
  // the statement shows none or the entry has none.
  std::int64_t quantity = 0;
  std::int64_t price = 0;  // 1/10000 yuan per share; 0 where there is none
  // Fen; each is empty when the statement has no column for it (or, for the value, net amount and
  // balance, the cell is blank). Value and fees are never negative.
  std::optional<std::int64_t> value;
  std::optional<std::int64_t> commission;
  std::optional<std::int64_t> stampTax;
  std::optional<std::int64_t> transferFee;
  std::optional<std::int64_t> otherFees;
  // The cash the row moved into the account, negative when it went out: the net amount cell with
  // the sign the statement gives it where the statement signs its outgoing amounts, else with the
  // sign of the entry. For a cash entry without a net amount cell, the value cell with the sign of
  // the entry. Always there for the cash entries that can be booked.
  std::optional<std::int64_t> netAmount;
  std::optional<std::int64_t> balance;  // fen, as the statement shows it

  bool CanBeBooked() const { return problem.empty(); }
};

enum class StatementOutcome {
  Read,            // the rows are in rows
  Spreadsheet,     // a spreadsheet program's own file (see spreadsheet), not its text export
  MissingColumns,  // no row names every required column (see missingColumns)
};

struct Statement {
  StatementOutcome outcome = StatementOutcome::Read;
  SpreadsheetKind spreadsheet = SpreadsheetKind::None;
  TextEncoding encoding = TextEncoding::Utf8;
  TableFormat format = TableFormat::Tabbed;
  int headerLine = 0;  // the header row's line (TableRow::line), 0 when there is none
  // The required columns that the row which names most of them does not name, in the order of
  // StatementColumn.
  std::vector<StatementColumn> missingColumns;
  // The header text of each column found (the first of several), empty for a column not found.
  std::array<std::string, kStatementColumnCount> headers;
  std::vector<StatementRow> rows;

  bool Has(StatementColumn column) const { return !headers[static_cast<int>(column)].empty(); }
};

// Reads a statement from its bytes.
Statement ReadStatement(std::string_view bytes);

// Reads the statement file at path. Throws FileOpenError when it cannot be opened (or is no
// regular file), FileError (Op::Read) when reading fails or the file is larger than any
// statement (kLargestTableFile, EFBIG).
Statement ReadStatementFile(const std::string& path);

}  // namespace qentro
