/*
 * Writes a journal as CSV text and reads it back under the same rules. JournalText checks the
 * marks and the entries, lays each entry out as cells and appends the records; ParseJournalText
 * walks the same layout, a line of marks, a line of column names, then the entries, and stops at
 * the first fault with its line and, for a bad cell, its column. The Column enum ties the two
 * directions together: writer, reader and column names index the same cells.
 */
#include "core/journal.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "core/csv.h"
#include "core/fees.h"

namespace qentro {

namespace {

// Indexed by the value of JournalKind, so the order must follow that enum. The texts are also what
// ReadEntry looks up, so rewording one makes files that hold the old word unreadable.
constexpr std::array<std::string_view, kJournalKindCount> kKindTexts = {
    "期初", "期初（外部修改）", "存入", "取出", "修正", "买入", "卖出", "除权", "红利",
    "红股", "红利税",           "编辑",
};

constexpr std::string_view kFormatName = "Qentro交易流水";
constexpr std::string_view kVersionLabel = "格式版本";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kUserFileLabel = "用户文件SHA-256";
constexpr std::string_view kPreviousLabel = "上次保存的用户文件SHA-256";
constexpr std::string_view kPreviousEntriesLabel = "上次保存时的行数";
// The format name, the version label and the version make three cells; three pairs of label and
// value add six.
constexpr std::size_t kFirstLineCells = 9;

// The columns, by index in JournalColumnNames.
enum Column {
  // The order is the file's layout. A column added or moved here must take the same place in
  // JournalColumnNames, and files with the former header line are then refused, because the reader
  // compares that line whole.
  kDate,
  kKind,
  kCode,
  kName,
  kType,
  kQuantity,
  kPrice,
  kValue,
  kCommission,
  kStampDuty,
  kTransferFee,
  kOtherFee,
  kCashMoved,
  kCashAfter,
  kRule,
  kSource,
  kSourceFile,
  kSourceRow,
  kTradeId,
  kNetAmount,
};

// The largest amount a cell holds: ParseFenText's bound.
constexpr long long kLargestFen = kFenLimit;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text cell as CsvText's tables write them (SpreadsheetText), and an apostrophe before a text
// that already begins with one, so that reading takes exactly one off.
std::string TextCell(const std::string& text) {
  // SetText undoes this: a text 'A is written as ''A and comes back as 'A. Without the second
  // apostrophe the reader would take off the text's own.
  if (!text.empty() && text.front() == '\'') return "'" + text;
  return SpreadsheetText(text);
}

void SetText(std::string& out, std::string_view cell) {
  if (!cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
  out.assign(cell);
}

std::string IntegerText(long long value) {
  // std::to_string has no locale of its own to trip over, and no pattern to parse.
  return std::to_string(value);
}

// An optional minus and decimal digits within the range of T; nothing else.
template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Catches a lone minus as well as an empty text, since the sign is already taken off.
  if (text.empty()) return std::nullopt;
  // Through unsigned, so that the most negative value has a magnitude.
  const unsigned long long limit =
      negative ? 0ULL - static_cast<unsigned long long>(std::numeric_limits<T>::min())
               : static_cast<unsigned long long>(std::numeric_limits<T>::max());
  unsigned long long magnitude = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    const auto digit = static_cast<unsigned long long>(c - '0');
    // Tests before multiplying, so the magnitude cannot overflow. For a positive int the limit is
    // 2147483647: after 214748364 a digit 7 passes, as (limit - 7) / 10 is 214748364, while a
    // digit 8 gives 214748363 and is refused.
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // Negating in unsigned arithmetic wraps to the bit pattern of the negative value, so the lowest
  // value of T is reached without a signed overflow.
  return static_cast<T>(negative ? 0ULL - magnitude : magnitude);
}

std::string MoneyCell(const std::optional<long long>& fen) {
  // An empty cell means that no amount is known, which differs from a known zero, written 0.00;
  // ReadEntry keeps the two apart.
  return fen ? FenText(*fen) : std::string();
}

bool InRange(long long fen) { return fen >= -kLargestFen && fen <= kLargestFen; }

std::optional<std::string> MarksFault(const JournalMarks& marks, std::size_t entries) {
  if (!IsDigestText(marks.userFile)) return "userFile is no digest";
  if (!IsDigestText(marks.previousUserFile)) return "previousUserFile is no digest";
  if (marks.previousEntries > entries) return "previousEntries beyond the entries";
  return std::nullopt;
}

// The cells of one entry, into cells (kJournalColumnCount of them).
void EntryCells(const JournalEntry& e, std::vector<std::string>& cells) {
  // The caller reuses the vector from entry to entry, so each column must be assigned even when it
  // has nothing to show; a skipped one would repeat the previous entry's cell. The entry must have
  // passed JournalEntryFault, which keeps the kind and type within their tables.
  cells[kDate] = IsoDateText(e.date);
  cells[kKind] = JournalKindText(e.kind);
  cells[kCode] = TextCell(e.code);
  cells[kName] = TextCell(e.name);
  cells[kType] = e.type >= 0 ? SecurityTypeName(e.type) : std::string();
  cells[kQuantity] = e.quantity ? IntegerText(*e.quantity) : std::string();
  cells[kPrice] = e.price;
  cells[kValue] = MoneyCell(e.value);
  cells[kCommission] = MoneyCell(e.commission);
  cells[kStampDuty] = MoneyCell(e.stampDuty);
  cells[kTransferFee] = MoneyCell(e.transferFee);
  cells[kOtherFee] = MoneyCell(e.otherFee);
  cells[kCashMoved] = FenText(e.cashMoved);
  cells[kCashAfter] = FenText(e.cashAfter);
  cells[kRule] = FeeRuleKey(e.rule);
  cells[kSource] = JournalSourceText(e.source);
  cells[kSourceFile] = TextCell(e.sourceFile);
  cells[kSourceRow] = e.sourceRow ? IntegerText(*e.sourceRow) : std::string();
  cells[kTradeId] = TextCell(e.tradeId);
  cells[kNetAmount] = MoneyCell(e.netAmount);
}

// Reads the cells of one entry line; gives the first column that does not read, or -1.
int ReadEntry(const std::vector<std::string>& cells, JournalEntry& e) {
  // The caller has already checked the number of cells, so the indexes below need no test. Success
  // is -1 because 0 is a real column, the date. On a failure the entry is left partly filled and
  // the caller discards it.
  const auto date = ParseIsoDate(cells[kDate]);
  if (!date) return kDate;
  e.date = *date;

  int kind = 0;
  while (kind < kJournalKindCount && kKindTexts[kind] != cells[kKind]) ++kind;
  if (kind == kJournalKindCount) return kKind;
  e.kind = static_cast<JournalKind>(kind);

  SetText(e.code, cells[kCode]);
  SetText(e.name, cells[kName]);

  e.type = -1;
  if (!cells[kType].empty()) {
    int type = 0;
    while (type < kSecurityTypeCount && SecurityTypeName(type) != cells[kType]) ++type;
    if (type == kSecurityTypeCount) return kType;
    e.type = type;
  }

  // Reset first, so that an empty cell gives no quantity whatever the entry held before.
  e.quantity.reset();
  if (!cells[kQuantity].empty()) {
    e.quantity = ParseInteger<std::int64_t>(cells[kQuantity]);
    if (!e.quantity) return kQuantity;
  }

  if (!cells[kPrice].empty() && !IsPlainDecimal(cells[kPrice])) return kPrice;
  e.price = cells[kPrice];

  struct Money {
    int column;
    std::optional<long long>* field;
  };
  // Pairs each optional amount with its column, so that a cell that does not read is reported
  // under its own column. The two cash figures stay out of this loop: they are required, and an
  // empty cell there is a fault.
  for (const Money& m : {Money{kValue, &e.value}, Money{kCommission, &e.commission},
                         Money{kStampDuty, &e.stampDuty}, Money{kTransferFee, &e.transferFee},
                         Money{kOtherFee, &e.otherFee}, Money{kNetAmount, &e.netAmount}}) {
    m.field->reset();
    if (cells[m.column].empty()) continue;
    *m.field = ParseFenText(cells[m.column]);
    if (!*m.field) return m.column;
  }
  const auto moved = ParseFenText(cells[kCashMoved]);
  if (!moved) return kCashMoved;
  e.cashMoved = *moved;
  const auto after = ParseFenText(cells[kCashAfter]);
  if (!after) return kCashAfter;
  e.cashAfter = *after;

  if (cells[kRule] == FeeRuleKey(FeeRule::Classic)) {
    e.rule = FeeRule::Classic;
  } else if (cells[kRule] == FeeRuleKey(FeeRule::Today)) {
    e.rule = FeeRule::Today;
  } else {
    return kRule;
  }

  if (cells[kSource] == JournalSourceText(JournalSource::Typed)) {
    e.source = JournalSource::Typed;
  } else if (cells[kSource] == JournalSourceText(JournalSource::Statement)) {
    e.source = JournalSource::Statement;
  } else {
    return kSource;
  }
  SetText(e.sourceFile, cells[kSourceFile]);
  e.sourceRow.reset();
  if (!cells[kSourceRow].empty()) {
    e.sourceRow = ParseInteger<int>(cells[kSourceRow]);
    if (!e.sourceRow || *e.sourceRow < 1) return kSourceRow;
  }
  // A typed entry names no statement; an imported one names its row.
  if (e.source == JournalSource::Typed && !e.sourceFile.empty()) return kSourceFile;
  // Both wrong cases make the two sides equal: a typed entry with a row is true == true, an
  // imported one without a row is false == false. An imported entry may still have an empty file
  // name.
  if ((e.source == JournalSource::Typed) == e.sourceRow.has_value()) return kSourceRow;
  SetText(e.tradeId, cells[kTradeId]);
  return -1;
}

std::optional<std::string> ReadMarks(const std::vector<std::string>& cells, JournalMarks& marks) {
  // Needs all nine cells; the caller tests their number first and has already matched the format
  // name and version in cells 0 and 2. The marks are assigned after the last check, so a refused
  // line leaves them untouched.
  if (cells[1] != kVersionLabel) return "label";
  if (cells[3] != kUserFileLabel || cells[5] != kPreviousLabel || cells[7] != kPreviousEntriesLabel)
    return "label";
  if (!IsDigestText(cells[4]) || !IsDigestText(cells[6])) return "digest";
  const auto previous = ParseInteger<std::int64_t>(cells[8]);
  // The test for a minus also refuses "-0", which parses as 0. Looking at the front character is
  // valid here because an empty cell has already failed to parse.
  if (!previous || *previous < 0 || cells[8].front() == '-') return "count";
  marks.userFile = cells[4];
  marks.previousUserFile = cells[6];
  marks.previousEntries = static_cast<std::size_t>(*previous);
  return std::nullopt;
}

}  // namespace

std::string_view JournalKindText(JournalKind kind) {
  return kKindTexts.at(static_cast<std::size_t>(kind));
}

std::string_view JournalSourceText(JournalSource source) {
  return source == JournalSource::Statement ? "对账单" : "录入";
}

void SetTradeFigures(JournalEntry& entry, const TradeBreakdown& trade) {
  // Each amount is rounded to fen by itself, and one that FenOf cannot hold becomes empty rather
  // than keeping its old value. The net amount and the cash figures are not touched; the caller
  // sets them.
  entry.value = FenOf(trade.value);
  entry.commission = FenOf(trade.commission);
  entry.stampDuty = FenOf(trade.stampDuty);
  entry.transferFee = FenOf(trade.transferFee);
  entry.otherFee = FenOf(trade.otherFee);
}

const std::vector<std::string>& JournalColumnNames() {
  static const std::vector<std::string> names = {
      "日期",     "类别", "代码",     "名称",   "类型",     "数量",     "价格",
      "成交金额", "佣金", "印花税",   "过户费", "其他费用", "资金变动", "资金余额",
      "计费规则", "来源", "来源文件", "来源行", "成交编号", "发生金额",
  };
  return names;
}

bool IsDigestText(std::string_view text) {
  // An empty text passes, so a mark may be absent; otherwise exactly 64 lower-case hexadecimal
  // digits are required, and capitals are refused.
  if (text.empty()) return true;
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
  }
  return true;
}

std::optional<std::string> JournalEntryFault(const JournalEntry& e) {
  if (!IsCivilDate(e.date)) return "date is no day of the calendar";
  if (static_cast<int>(e.kind) < 0 || static_cast<int>(e.kind) >= kJournalKindCount)
    return "kind out of range";
  if (e.type < -1 || e.type >= kSecurityTypeCount) return "type out of range";
  if (!e.price.empty() && !IsPlainDecimal(e.price)) return "price is no plain decimal";
  // The two cash figures are wrapped as optionals so that one loop covers all eight amounts; an
  // absent amount has no range to break.
  for (const auto& fen :
       {e.value, e.commission, e.stampDuty, e.transferFee, e.otherFee, e.netAmount,
        std::optional<long long>(e.cashMoved), std::optional<long long>(e.cashAfter)}) {
    if (fen && !InRange(*fen)) return "amount out of range";
  }
  if (e.rule != FeeRule::Classic && e.rule != FeeRule::Today) return "rule out of range";
  if (e.source == JournalSource::Typed) {
    if (!e.sourceFile.empty() || e.sourceRow) return "typed entry names a statement";
  } else if (e.source == JournalSource::Statement) {
    if (!e.sourceRow || *e.sourceRow < 1) return "imported entry without its row";
  } else {
    return "source out of range";
  }
  return std::nullopt;
}

std::string JournalText(const Journal& journal) {
  if (const auto fault = MarksFault(journal.marks, journal.entries.size()))
    throw std::invalid_argument("journal marks: " + *fault);
  std::string text;
  // About 130 bytes a line, most of them figures.
  text.reserve(512 + journal.entries.size() * 160);
  const std::string previousEntries =
      IntegerText(static_cast<long long>(journal.marks.previousEntries));
  const std::vector<std::string> first = {std::string(kFormatName),
                                          std::string(kVersionLabel),
                                          std::string(kVersion),
                                          std::string(kUserFileLabel),
                                          journal.marks.userFile,
                                          std::string(kPreviousLabel),
                                          journal.marks.previousUserFile,
                                          std::string(kPreviousEntriesLabel),
                                          previousEntries};
  AppendCsvRecord(text, first);
  AppendCsvRecord(text, JournalColumnNames());
  std::vector<std::string> cells(kJournalColumnCount);
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const JournalEntry& entry = journal.entries[i];
    // Checked before EntryCells, which relies on it. The message counts entries from 1, and as the
    // text is local, a throw leaves the caller with no partial journal.
    if (const auto fault = JournalEntryFault(entry))
      throw std::invalid_argument("journal entry " + std::to_string(i + 1) + ": " + *fault);
    EntryCells(entry, cells);
    AppendCsvRecord(text, cells);
  }
  return text;
}

std::string JournalFaultText(const JournalReadError& error) {
  switch (error.fault) {
    case JournalFault::NotJournal:
      return "不是交易流水文件";
    case JournalFault::UnknownVersion:
      return "格式版本不支持";
    case JournalFault::BadMarks:
      return "保存标记无效";
    case JournalFault::BadHeader:
      return "列名不符";
    case JournalFault::BadCsv:
      return "引号不配对";
    case JournalFault::NoLineEnd:
      return "最后一行不完整";
    case JournalFault::CellCount:
      return "列数不符";
    case JournalFault::BadCell:
      // The column's own name leads the message: a bad price reads "价格无效". A column outside the
      // table gets the bare word.
      if (error.column >= 0 && error.column < kJournalColumnCount)
        return JournalColumnNames()[static_cast<std::size_t>(error.column)] + "无效";
      return "无效";
    case JournalFault::BadText:
      return "文字编码无效";
  }
  return {};
}

JournalReading ParseJournalText(std::string_view text) {
  JournalReading reading;
  // Returns a copy of the reading as it stands, so marks and entries read before the fault are
  // still in it; a caller must look at error before taking the journal as complete.
  auto fail = [&](int line, JournalFault fault, int column = -1) {
    reading.error = JournalReadError{line, fault, column};
    return reading;
  };
  CsvReader reader(text);
  std::vector<std::string> cells;
  cells.reserve(kJournalColumnCount);

  // Every line must end: a last line without its line end is a file cut short, and its cells, cut
  // with it, might still read as figures.
  enum class Step { Line, End, BadCsv, NoLineEnd };
  auto next = [&]() {
    switch (reader.Next(cells)) {
      case CsvReader::Step::Record:
        return reader.Ended() ? Step::Line : Step::NoLineEnd;
      case CsvReader::Step::End:
        return Step::End;
      case CsvReader::Step::Fault:
        break;
    }
    return Step::BadCsv;
  };

  Step step = next();
  // A first line without its line end is still examined, so that a foreign file is reported as no
  // journal rather than as one cut short. Empty text and a quoting fault on this line also end as
  // NotJournal.
  const bool named = (step == Step::Line || step == Step::NoLineEnd) && !cells.empty() &&
                     cells[0] == kFormatName && cells.size() >= 3 && cells[1] == kVersionLabel;
  if (!named) return fail(1, JournalFault::NotJournal);
  // Tested before the number of cells, so that a line of another version with a different layout
  // is reported by its version and not as bad marks.
  if (cells[2] != kVersion) return fail(1, JournalFault::UnknownVersion);
  if (cells.size() != kFirstLineCells || ReadMarks(cells, reading.journal.marks))
    return fail(1, JournalFault::BadMarks);
  if (step == Step::NoLineEnd) return fail(1, JournalFault::NoLineEnd);

  step = next();
  if (step == Step::End) return fail(2, JournalFault::BadHeader);
  if (step == Step::BadCsv) return fail(reader.Line(), JournalFault::BadCsv);
  // Compares number, order and spelling of the names at once; the fixed column indexes of
  // ReadEntry are valid only after this.
  if (cells != JournalColumnNames()) return fail(reader.Line(), JournalFault::BadHeader);
  if (step == Step::NoLineEnd) return fail(reader.Line(), JournalFault::NoLineEnd);

  for (;;) {
    step = next();
    if (step == Step::End) break;
    if (step == Step::BadCsv) return fail(reader.Line(), JournalFault::BadCsv);
    if (step == Step::NoLineEnd) return fail(reader.Line(), JournalFault::NoLineEnd);
    if (cells.size() != kJournalColumnCount) return fail(reader.Line(), JournalFault::CellCount);
    // The entry is filled in place and taken off again if a cell fails, so the list holds only
    // entries that were read to the end.
    JournalEntry& entry = reading.journal.entries.emplace_back();
    if (const int column = ReadEntry(cells, entry); column >= 0) {
      reading.journal.entries.pop_back();
      return fail(reader.Line(), JournalFault::BadCell, column);
    }
  }
  if (reading.journal.marks.previousEntries > reading.journal.entries.size())
    return fail(1, JournalFault::BadMarks);
  return reading;
}

}  // namespace qentro
