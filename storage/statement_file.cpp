#include "storage/statement_file.h"

#include <algorithm>
#include <cstdlib>

namespace qentro {

namespace {

constexpr int kMostNames = 7;
constexpr int kColumns = kStatementColumnCount;

int Index(StatementColumn column) { return static_cast<int>(column); }

const std::array<std::vector<std::string_view>, kColumns>& AllHeaderNames() {
  static const std::array<std::vector<std::string_view>, kColumns> names = {{
      {"成交日期", "发生日期", "交收日期", "委托日期"},
      {"证券代码", "股票代码", "代码"},
      {"证券名称", "股票名称", "名称"},
      {"操作", "买卖标志", "摘要", "业务名称", "委托类别", "交易类别", "备注"},
      {"成交数量", "发生数量", "成交股数"},
      {"成交价格", "成交均价"},
      {"成交金额"},
      {"佣金", "手续费", "净佣金", "规费"},
      {"印花税"},
      {"过户费"},
      {"其他费", "其他杂费", "结算费"},
      {"发生金额", "清算金额", "本次金额"},
      {"资金余额", "剩余金额", "可用余额"},
      {"成交编号", "合同编号", "委托编号", "流水号"},
  }};
  return names;
}

// The ranks of the commission's header names.
constexpr int kCommission = 0, kHandlingFee = 1, kNetCommission = 2, kLevy = 3;

// Where a header row names each column: the cell of each of the column's names, -1 where the
// row does not name it that way.
struct HeaderCells {
  std::array<std::array<int, kMostNames>, kColumns> cell;
  int requiredFound = 0;

  HeaderCells() {
    for (auto& names : cell) names.fill(-1);
  }
  bool Names(int column) const {
    return std::any_of(cell[column].begin(), cell[column].end(), [](int c) { return c >= 0; });
  }
  // The cell of the column's best name, -1 when there is none.
  int Best(int column) const {
    for (int c : cell[column]) {
      if (c >= 0) return c;
    }
    return -1;
  }
};

HeaderCells MatchHeader(const TableRow& row) {
  HeaderCells header;
  const auto& all = AllHeaderNames();
  for (int i = 0; i < static_cast<int>(row.cells.size()); ++i) {
    const std::string_view name = HeaderName(row.cells[i]);
    if (name.empty()) continue;
    for (int column = 0; column < kColumns; ++column) {
      const auto& names = all[column];
      for (int rank = 0; rank < static_cast<int>(names.size()); ++rank) {
        if (names[rank] == name && header.cell[column][rank] < 0) header.cell[column][rank] = i;
      }
    }
  }
  for (int column = 0; column < kColumns; ++column) {
    if (IsRequiredColumn(static_cast<StatementColumn>(column)) && header.Names(column)) {
      ++header.requiredFound;
    }
  }
  return header;
}

int RequiredCount() {
  int count = 0;
  for (int column = 0; column < kColumns; ++column) {
    if (IsRequiredColumn(static_cast<StatementColumn>(column))) ++count;
  }
  return count;
}

bool IsTotalWordCell(const std::string& cell) { return IsTotalWord(cell); }

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view p) { return Contains(text, p); });
}

// The columns of one statement: which cell of a row holds each.
class Layout final {
 public:
  Layout(const TableRow& headerRow, const HeaderCells& header) : header_(header) {
    for (int column = 0; column < kColumns; ++column) best_[column] = header.Best(column);
    // A statement with both 净佣金 and 规费 shows the commission without the levy in 净佣金 (its
    // 佣金 or 手续费, if any, holding both); otherwise 佣金 or 手续费 is the commission without it.
    const auto& commission = header.cell[Index(StatementColumn::Commission)];
    if (commission[kNetCommission] >= 0 && commission[kLevy] >= 0) {
      commissionBase_ = commission[kNetCommission];
    } else {
      for (int rank : {kCommission, kHandlingFee, kNetCommission}) {
        if (commission[rank] >= 0) {
          commissionBase_ = commission[rank];
          break;
        }
      }
    }
    levy_ = commission[kLevy];
    best_[Index(StatementColumn::Commission)] = commissionBase_ >= 0 ? commissionBase_ : levy_;
    for (int column = 0; column < kColumns; ++column) {
      if (best_[column] >= 0) headers_[column] = headerRow.cells[best_[column]];
    }
    for (int cell = 0; cell < static_cast<int>(headerRow.cells.size()); ++cell) {
      headerCells_.push_back(headerRow.cells[cell]);
    }
  }

  const std::array<std::string, kColumns>& Headers() const { return headers_; }
  bool Has(StatementColumn column) const { return best_[Index(column)] >= 0; }
  // A column's caption in messages: its header in this statement, or its usual name.
  std::string Caption(StatementColumn column) const {
    return Has(column) ? headers_[Index(column)]
                       : std::string(StatementHeaderNames(column).front());
  }
  std::string CaptionOfCell(int cell) const { return headerCells_[cell]; }

  static std::string_view At(const TableRow& row, int cell) {
    return cell >= 0 && cell < static_cast<int>(row.cells.size())
               ? std::string_view(row.cells[cell])
               : std::string_view();
  }
  std::string_view Cell(const TableRow& row, StatementColumn column) const {
    return At(row, best_[Index(column)]);
  }
  int BestCell(StatementColumn column) const { return best_[Index(column)]; }
  // The cells whose fees make up the commission: the commission itself, then the levy.
  std::array<int, 2> CommissionCells() const { return {commissionBase_, levy_}; }
  const std::array<int, kMostNames>& NameCells(StatementColumn column) const {
    return header_.cell[Index(column)];
  }

 private:
  HeaderCells header_;
  std::array<int, kColumns> best_{};
  int commissionBase_ = -1;
  int levy_ = -1;
  std::array<std::string, kColumns> headers_;
  std::vector<std::string> headerCells_;
};

bool IsTrade(StatementEntry entry) {
  return entry == StatementEntry::Buy || entry == StatementEntry::Sell;
}

bool IsCashEntry(StatementEntry entry) {
  return entry == StatementEntry::CashDividend || entry == StatementEntry::DividendTax ||
         entry == StatementEntry::Deposit || entry == StatementEntry::Withdrawal;
}

// The entries that take cash out of the account.
bool IsOutgoing(StatementEntry entry) {
  return entry == StatementEntry::Buy || entry == StatementEntry::DividendTax ||
         entry == StatementEntry::Withdrawal;
}

// Reads one row below the header, keeping the first reason it cannot be booked.
class RowReader final {
 public:
  RowReader(const Layout& layout, const TableRow& row) : layout_(layout), row_(row) {
    out_.line = row.line;
  }

  StatementRow Read() {
    using C = StatementColumn;
    out_.kindText = layout_.Cell(row_, C::Kind);
    out_.entry = ClassifyEntry(out_.kindText);
    out_.code = layout_.Cell(row_, C::Code);
    out_.name = layout_.Cell(row_, C::Name);
    out_.tradeId = layout_.Cell(row_, C::TradeId);
    if (out_.kindText.empty()) {
      Blank(C::Kind);
    } else if (out_.entry == StatementEntry::Unsupported) {
      Problem("不支持的业务：" + QuotedCell(out_.kindText));
    }

    const std::string_view date = layout_.Cell(row_, C::Date);
    if (const std::optional<int> day = ParseDate(date)) {
      out_.date = *day;
    } else if (date.empty()) {
      Blank(C::Date);
    } else {
      Invalid(layout_.Caption(C::Date), date);
    }

    const bool trade = IsTrade(out_.entry);
    const bool shares = trade || out_.entry == StatementEntry::BonusShares;
    if (shares && out_.code.empty()) Blank(C::Code);
    Quantity(shares);
    Price(trade);

    out_.value = Figure(layout_.BestCell(C::Value), layout_.Caption(C::Value));
    if (out_.value) out_.value = std::llabs(*out_.value);
    const auto commission = layout_.CommissionCells();
    out_.commission = Fee({commission[0], commission[1]});
    out_.stampTax = Fee({layout_.BestCell(C::StampTax)});
    out_.transferFee = Fee({layout_.BestCell(C::TransferFee)});
    const auto& other = layout_.NameCells(C::OtherFees);
    out_.otherFees = Fee({other[0], other[1], other[2]});
    out_.netAmount = Figure(layout_.BestCell(C::NetAmount), layout_.Caption(C::NetAmount));
    out_.balance = Figure(layout_.BestCell(C::Balance), layout_.Caption(C::Balance));
    return std::move(out_);
  }

 private:
  void Problem(std::string text) {
    if (out_.problem.empty()) out_.problem = std::move(text);
  }
  void Blank(StatementColumn column) { Problem(layout_.Caption(column) + "为空"); }
  void Invalid(const std::string& caption, std::string_view cell) {
    Problem(caption + "无效：" + QuotedCell(cell));
  }

  // Shares are whole: "100" or "100.00", never a fraction of one. A sale may be shown negative;
  // a purchase may not.
  void Quantity(bool needed) {
    using C = StatementColumn;
    const std::string_view cell = layout_.Cell(row_, C::Quantity);
    std::optional<std::int64_t> shares;
    if (!IsBlankNumber(cell)) {
      const std::optional<std::int64_t> units = ParseDecimal(cell, 4);
      if (units && *units % kPriceUnitsPerYuan == 0) shares = *units / kPriceUnitsPerYuan;
      if (!shares && needed) Invalid(layout_.Caption(C::Quantity), cell);
    }
    if (shares) out_.quantity = std::llabs(*shares);
    if (!needed || !shares) {
      if (needed && IsBlankNumber(cell)) Blank(C::Quantity);
      return;
    }
    if (*shares == 0) {
      Problem(layout_.Caption(C::Quantity) + "为0");
    } else if (*shares < 0 && out_.entry == StatementEntry::Buy) {
      Problem(layout_.Caption(C::Quantity) + "为负，与" + QuotedCell(out_.kindText) + "不符");
    }
  }

  void Price(bool needed) {
    using C = StatementColumn;
    const std::string_view cell = layout_.Cell(row_, C::Price);
    if (IsBlankNumber(cell)) {
      if (needed) Blank(C::Price);
      return;
    }
    const std::optional<std::int64_t> price = ParseDecimal(cell, 4);
    if (price && *price > 0) {
      out_.price = *price;
    } else if (needed) {
      Invalid(layout_.Caption(C::Price), cell);
    }
  }

  // The fen of a figure; empty when the statement has no such column or its cell is blank.
  std::optional<std::int64_t> Figure(int cell, const std::string& caption) {
    const std::string_view text = Layout::At(row_, cell);
    if (cell < 0 || IsBlankNumber(text)) return std::nullopt;
    const std::optional<std::int64_t> fen = ParseDecimal(text, 2);
    if (!fen) Invalid(caption, text);
    return fen;
  }

  // The fen of a fee made of one or several cells; empty when the statement has none of them. A
  // blank cell is no fee.
  std::optional<std::int64_t> Fee(std::initializer_list<int> cells) {
    std::optional<std::int64_t> total;
    for (int cell : cells) {
      if (cell < 0) continue;
      const std::optional<std::int64_t> fen = Figure(cell, layout_.CaptionOfCell(cell));
      total = total.value_or(0) + (fen ? std::llabs(*fen) : 0);
    }
    return total;
  }

  const Layout& layout_;
  const TableRow& row_;
  StatementRow out_;
};

// Whether a row below the header is no entry at all: the header again, a line of totals, a note.
bool IsNoEntry(const Layout& layout, const TableRow& row) {
  const std::string_view date = layout.Cell(row, StatementColumn::Date);
  if (ParseDate(date)) return false;
  if (!date.empty() && date == layout.Caption(StatementColumn::Date)) return true;
  const auto filled = std::count_if(row.cells.begin(), row.cells.end(),
                                    [](const std::string& c) { return !c.empty(); });
  return filled <= 1 || std::any_of(row.cells.begin(), row.cells.end(), IsTotalWordCell);
}

// The sign of the net amounts: a statement that shows any outgoing amount as negative signs them
// all; one that shows them all as positive gives sizes, whose direction is the entry's.
void SignAmounts(const Layout& layout, std::vector<StatementRow>& rows) {
  const bool signedAmounts = std::any_of(rows.begin(), rows.end(), [](const StatementRow& r) {
    return IsOutgoing(r.entry) && r.netAmount && *r.netAmount < 0;
  });
  for (StatementRow& row : rows) {
    if (row.netAmount && !signedAmounts && IsOutgoing(row.entry)) row.netAmount = -*row.netAmount;
    if (!IsCashEntry(row.entry)) continue;
    if (!row.netAmount && row.value) {
      row.netAmount = IsOutgoing(row.entry) ? -*row.value : *row.value;
    }
    std::string problem;
    if (!row.netAmount) {
      problem = layout.Has(StatementColumn::NetAmount) || layout.Has(StatementColumn::Value)
                    ? layout.Caption(StatementColumn::NetAmount) + "为空"
                    : "缺少" + layout.Caption(StatementColumn::NetAmount);
    } else if (*row.netAmount == 0) {
      problem = layout.Caption(StatementColumn::NetAmount) + "为0";
    }
    if (row.problem.empty()) row.problem = std::move(problem);
  }
}

}  // namespace

const std::vector<std::string_view>& StatementHeaderNames(StatementColumn column) {
  return AllHeaderNames()[Index(column)];
}

bool IsRequiredColumn(StatementColumn column) {
  switch (column) {
    case StatementColumn::Date:
    case StatementColumn::Code:
    case StatementColumn::Kind:
    case StatementColumn::Quantity:
    case StatementColumn::Price:
      return true;
    default:
      return false;
  }
}

StatementEntry ClassifyEntry(std::string_view kindText) {
  const std::string text = CleanCell(kindText);
  // Margin trading, repurchase agreements, subscriptions, cancelled orders: their names may end
  // in 买入 or 卖出 too (融资买入, 融券卖出), but they move neither shares nor cash as a trade
  // does.
  if (ContainsAny(text, {"融资", "融券", "还款", "还券", "回购", "购回", "申购", "赎回", "认购",
                         "配售", "配号", "中签", "撤"})) {
    return StatementEntry::Unsupported;
  }
  if (Contains(text, "税") && ContainsAny(text, {"红利", "股息", "红股"})) {
    return StatementEntry::DividendTax;
  }
  if (ContainsAny(text, {"红股", "送股", "转增"})) return StatementEntry::BonusShares;
  if (ContainsAny(text, {"红利", "股息", "派息", "分红"}) && !Contains(text, "再投资")) {
    return StatementEntry::CashDividend;
  }
  if (ContainsAny(text, {"银行转存", "银证转入", "银行转证券"})) return StatementEntry::Deposit;
  if (ContainsAny(text, {"银行转取", "银证转出", "证券转银行"})) return StatementEntry::Withdrawal;
  if (text == "买" || text.ends_with("买入")) return StatementEntry::Buy;
  if (text == "卖" || text.ends_with("卖出")) return StatementEntry::Sell;
  return StatementEntry::Unsupported;
}

std::string_view StatementEntryCaption(StatementEntry entry) {
  switch (entry) {
    case StatementEntry::Buy:
      return "买入";
    case StatementEntry::Sell:
      return "卖出";
    case StatementEntry::CashDividend:
      return "红利入账";
    case StatementEntry::BonusShares:
      return "红股入账";
    case StatementEntry::DividendTax:
      return "股息红利税";
    case StatementEntry::Deposit:
      return "银证转入";
    case StatementEntry::Withdrawal:
      return "银证转出";
    case StatementEntry::Unsupported:
      break;
  }
  return "不支持";
}

namespace {

// A table whose header row has been found, or the best that was found.
struct Attempt {
  TableFormat format = TableFormat::Tabbed;
  std::vector<TableRow> rows;
  int headerRow = -1;  // the index of the header row in rows
  int bestRow = -1;    // otherwise: the row that names most required columns
  HeaderCells header;  // of headerRow, or bestRow
};

Attempt FindHeader(std::string_view text, TableFormat format) {
  Attempt attempt;
  attempt.format = format;
  attempt.rows = SplitTable(text, format);
  const int required = RequiredCount();
  for (int i = 0; i < static_cast<int>(attempt.rows.size()); ++i) {
    HeaderCells header = MatchHeader(attempt.rows[i]);
    if (header.requiredFound == required) {
      attempt.headerRow = i;
      attempt.header = header;
      return attempt;
    }
    if (header.requiredFound > attempt.header.requiredFound) {
      attempt.bestRow = i;
      attempt.header = header;
    }
  }
  return attempt;
}

}  // namespace

Statement ReadStatement(std::string_view bytes) {
  Statement statement;
  statement.spreadsheet = SpreadsheetSignature(bytes);
  if (statement.spreadsheet != SpreadsheetKind::None) {
    statement.outcome = StatementOutcome::Spreadsheet;
    return statement;
  }
  DecodedText decoded = DecodeText(bytes);
  statement.encoding = decoded.encoding;
  const std::string_view text = decoded.text;

  // Tab-separated text is tried first: its cells may hold commas (1,234.50), where a CSV's
  // cells rarely hold tabs.
  std::vector<TableFormat> formats;
  if (LooksLikeHtml(text)) {
    formats = {TableFormat::Html};
  } else if (text.find('\t') != std::string_view::npos) {
    formats = {TableFormat::Tabbed, TableFormat::Csv};
  } else {
    formats = {TableFormat::Csv};
  }
  Attempt chosen;
  for (TableFormat format : formats) {
    Attempt attempt = FindHeader(text, format);
    const bool better = attempt.headerRow >= 0 ||
                        attempt.header.requiredFound > chosen.header.requiredFound ||
                        format == formats.front();
    if (better) chosen = std::move(attempt);
    if (chosen.headerRow >= 0) break;
  }
  statement.format = chosen.format;

  if (chosen.headerRow < 0) {
    statement.outcome = StatementOutcome::MissingColumns;
    for (int column = 0; column < kColumns; ++column) {
      if (IsRequiredColumn(static_cast<StatementColumn>(column)) && !chosen.header.Names(column)) {
        statement.missingColumns.push_back(static_cast<StatementColumn>(column));
      }
    }
    if (chosen.bestRow >= 0) statement.headerLine = chosen.rows[chosen.bestRow].line;
    return statement;
  }

  const TableRow& headerRow = chosen.rows[chosen.headerRow];
  const Layout layout(headerRow, chosen.header);
  statement.headerLine = headerRow.line;
  statement.headers = layout.Headers();
  statement.rows.reserve(chosen.rows.size() - chosen.headerRow - 1);
  for (std::size_t i = chosen.headerRow + 1; i < chosen.rows.size(); ++i) {
    if (IsNoEntry(layout, chosen.rows[i])) continue;
    statement.rows.push_back(RowReader(layout, chosen.rows[i]).Read());
  }
  SignAmounts(layout, statement.rows);
  return statement;
}

Statement ReadStatementFile(const std::string& path) { return ReadStatement(ReadTableFile(path)); }

}  // namespace qentro
