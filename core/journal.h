#pragma once
// The journal: one line for every operation that changes the books, in order, kept beside the
// portfolio in its own file (NAME.jnl). This unit holds the lines and their text: CSV (RFC 4180)
// in code page 936, which the file keeps as UTF-8 (storage/journal_file.h).
//
// The text: a first line that names the format, its version and the save marks (below), a line of
// column names, then one line per entry, each ended by CR LF:
//
//   Qentro交易流水,格式版本,1,用户文件SHA-256,<hex>,上次保存的用户文件SHA-256,<hex>,上次保存时的行数,<n>
//   日期,类别,代码,名称,类型,数量,价格,成交金额,佣金,印花税,过户费,其他费用,资金变动,资金余额,计费规则,
//   来源,来源文件,来源行,成交编号,发生金额
//
// Money is written in yuan with two decimals and read back exactly in fen. Under the classic rule,
// whose figures are single-precision amounts that are never rounded to the fen, each figure is
// taken to the fen as the windows show it ("%.2f", FenOf): the journal then says what the user saw,
// its columns add up in a spreadsheet as they do in the yearly figures, and every figure reads back
// exactly; each differs from the rule's own amount by at most half a fen. The cash after an entry
// is the cash as the portfolio holds it then; the cash moved is the difference to the cash after
// the entry before, so that the balances chain exactly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/fen.h"
#include "core/money.h"
#include "core/pricing.h"

namespace qentro {

enum class JournalKind {
  Opening,          // 期初: the cash, or one holding, as the journal found them
  OpeningExternal,  // 期初（外部修改）: what changed outside the program since the journal's last
                    // save
  Deposit,       // 存入
  Withdrawal,    // 取出
  Correction,    // 修正: the cash set to an amount
  Buy,           // 买入
  Sell,          // 卖出
  ExRights,      // 除权: bonus, capitalisation and rights shares, the rights paid
  CashDividend,  // 红利
  BonusShares,   // 红股
  DividendTax,   // 红利税
  Edit,          // 编辑: a holding renamed or given a new buy date
};
inline constexpr int kJournalKindCount = 12;

// The kind's text in the file (code page 936).
std::string_view JournalKindText(JournalKind kind);

// Where an entry came from: typed in the program (录入), or a row of a broker's statement (对账单).
enum class JournalSource { Typed, Statement };
std::string_view JournalSourceText(JournalSource source);

// One operation. Text is code page 936. An operation's date is its own where its dialog has one
// (ParseLongDate of the dialog's text), else the day it was made. A 除权 booking that pays a cash
// dividend is two entries: the 除权 with the shares and the rights paid, then the dividend as a
// 红利 entry of its own, so that the year's dividends add up from 红利 entries alone. A current
// price typed in is a valuation, no operation: it has no entry. What the fields hold for each kind:
// - quantity: shares bought, sold, received (红股) or added by the action (除权); the shares of the
//   holding for 期初 and 编辑; the change of shares for 期初（外部修改）. Empty for cash entries.
// - price: yuan per share as typed (a plain decimal, see PlainDecimal) or as the file holds it
//   (PriceDecimal); for 期初 lines the current price. Empty where there is none.
// - value: the trade value (quantity x price) for 买入 and 卖出; for the holdings of 期初 and 期初
//   （外部修改） the holding's value as the valuation counts it, net of the fees of selling it.
// - the fees: as the rule in force computed them, for trades (and imported rows that give them).
// - cashMoved: signed, into the account positive; cashAfter: the cash after the entry.
struct JournalEntry {
  CivilDate date;
  JournalKind kind = JournalKind::Opening;
  std::string code;
  std::string name;
  int type = -1;  // security type 0..8, -1 for none (cash entries)
  std::optional<std::int64_t> quantity;
  std::string price;
  std::optional<long long> value;
  std::optional<long long> commission;
  std::optional<long long> stampDuty;
  std::optional<long long> transferFee;
  std::optional<long long> otherFee;
  long long cashMoved = 0;
  long long cashAfter = 0;
  FeeRule rule = FeeRule::Classic;  // in the file as FeeRuleKey gives it: "classic", "today"
  JournalSource source = JournalSource::Typed;
  std::string sourceFile;              // the statement file, for imported rows
  std::optional<int> sourceRow;        // its row (line) in that file, from 1, for imported rows
  std::string tradeId;                 // the statement's 成交编号
  std::optional<long long> netAmount;  // the statement's net amount (发生金额)
  bool operator==(const JournalEntry&) const = default;
};

// Which user file a journal was saved with, so that a journal and a user file that a crash or
// another program left apart are recognised at the next open (see ReconcileJournal). Digests are
// SHA-256 of the user file's bytes as 64 lowercase hexadecimal digits (UserFileDigest), or empty.
struct JournalMarks {
  std::string userFile;          // the user file this journal was saved with
  std::string previousUserFile;  // the user file on disk before that save (as opened or last saved)
  std::size_t previousEntries = 0;  // how many of the entries describe previousUserFile: the
                                    // ones before the operations that save added
  bool operator==(const JournalMarks&) const = default;
};

struct Journal {
  JournalMarks marks;
  std::vector<JournalEntry> entries;
  bool operator==(const Journal&) const = default;
};

// The value and the four fees of a priced trade (PriceTrade) into entry, each in fen as FenOf takes
// it: under today's rule the rule's own fen, under the classic rule as the panels would show it
// (the classic rule's own terms are never rounded to the fen). A figure beyond the range of fen is
// left empty.
void SetTradeFigures(JournalEntry& entry, const TradeBreakdown& trade);

// The column names of the entry lines, in order (code page 936).
inline constexpr int kJournalColumnCount = 20;
const std::vector<std::string>& JournalColumnNames();

// Whether text is empty or 64 lowercase hexadecimal digits.
bool IsDigestText(std::string_view text);

// Why an entry cannot be written: nothing when it can. Entries the program makes always can; a
// field outside its range is a fault of the code that made it.
std::optional<std::string> JournalEntryFault(const JournalEntry& entry);

// The journal's text (code page 936). Throws std::invalid_argument naming the first entry that
// cannot be written (JournalEntryFault), or marks whose digests are no digests or whose
// previousEntries exceed the entries.
std::string JournalText(const Journal& journal);

// Why a journal's text does not read.
enum class JournalFault {
  NotJournal,      // line 1 is no journal's first line
  UnknownVersion,  // a format version this program does not know
  BadMarks,        // the save marks of line 1 do not read
  BadHeader,       // line 2 is not the column names
  BadCsv,          // a quote out of place, or a quoted cell that does not close
  NoLineEnd,       // the last line does not end: the file was cut short
  CellCount,       // not one cell per column
  BadCell,         // a cell that does not hold what its column takes (see column)
  BadText,         // bytes that are no UTF-8, or a character code page 936 does not have
};

struct JournalReadError {
  int line = 0;  // 1-based line of the file where the line that does not read begins
  JournalFault fault = JournalFault::NotJournal;
  int column = -1;  // BadCell: the column's index in JournalColumnNames
  bool operator==(const JournalReadError&) const = default;
};

// What went wrong, short, in code page 936 ("日期无效", "格式版本不支持"), for a message.
std::string JournalFaultText(const JournalReadError& error);

struct JournalReading {
  Journal journal;                        // complete when error is empty
  std::optional<JournalReadError> error;  // the first line that does not read
};

// Reads a journal's text (code page 936) strictly: every line must be as JournalText writes it,
// except that lines may end in LF alone, money may have no or one decimal, and a text cell's
// leading apostrophe (which JournalText puts before a text a spreadsheet would take for a
// formula) is taken off.
JournalReading ParseJournalText(std::string_view text);

}  // namespace qentro
