/*
 * Shows computed figures in a grid whose sorting never moves the data itself. Refresh computes a
 * HoldingsTable from the session's portfolio and hands it to the model, which sorts a list of
 * indexes, order_; a displayed row reaches its data through order_ and then table_.rows. Two fixed
 * rows with the totals and the cash follow. A double-click goes the same way back to an index in
 * Stocks and passes it to the sell callback, while the session's signals bring the window back to
 * Refresh.
 */
#include "ui/holdings_table_window.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <variant>

#include "controls/EnterAsTab.h"
#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/pictures.h"
#include "ui/portfolio_session.h"
#include "ui/window_look.h"

namespace qentro::ui {

namespace {

// Red for a gain and green for a loss, as is the custom in the mainland Chinese markets.
const QColor kProfitColour(255, 0, 0);
const QColor kLossColour(0, 128, 0);

QString Q(const std::string& gbk) { return platform::ToQString(gbk); }

// A row's value for sorting in column: a number where the column holds one.
std::variant<long double, std::string> SortKey(const HoldingsTableRow& row, int column) {
  // A column must give the same kind of value for every row: std::variant orders different
  // alternatives by their position, so a mixture would split the column into two groups.
  switch (column) {
    case HoldingsTableModel::Code:
      return row.code;
    case HoldingsTableModel::Name:
      return row.fields.name;
    case HoldingsTableModel::Quantity:
      return static_cast<long double>(row.quantity);
    case HoldingsTableModel::CostPrice:
      // A row without a cost price sorts as -1, below every price of zero or more.
      return row.costPrice.value_or(-1);
    case HoldingsTableModel::CurrentPrice:
      return row.currentPrice;
    case HoldingsTableModel::MarketValue:
    case HoldingsTableModel::Share:
      return row.figures.marketValue;
    case HoldingsTableModel::Profit:
      return row.profit;
    default:
      // A profit of 50 on a cost of 200 sorts as 0.25. Without a cost there is nothing to divide
      // by, and the row stands among those that broke even.
      return row.figures.cost != 0 ? row.profit / row.figures.cost : 0.0L;
  }
}

}  // namespace

HoldingsTableModel::HoldingsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void HoldingsTableModel::Show(HoldingsTable table) {
  beginResetModel();
  // order_ still holds indexes into the old rows until Sort rebuilds it; the surrounding reset
  // keeps the view from reading in between.
  table_ = std::move(table);
  Sort();
  endResetModel();
}

int HoldingsTableModel::HoldingAt(int row) const {
  if (row < 0 || row >= static_cast<int>(order_.size())) return -1;
  // Two steps: with order_ {2, 0, 1}, row 0 shows table_.rows[2], and that entry's own index says
  // where the holding stands in Stocks.
  return table_.rows[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])].index;
}

int HoldingsTableModel::rowCount(const QModelIndex& parent) const {
  // The totals and the cash add two rows, which are there even when no holding is.
  return parent.isValid() ? 0 : static_cast<int>(order_.size()) + 2;
}

int HoldingsTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant HoldingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // In the order of the Column enum, which indexes this list.
  static const QStringList names = {
      QStringLiteral("代码"),     QStringLiteral("名称"),   QStringLiteral("数量"),
      QStringLiteral("成本价"),   QStringLiteral("现价"),   QStringLiteral("市值"),
      QStringLiteral("浮动盈亏"), QStringLiteral("盈亏比"), QStringLiteral("仓位")};
  return section >= 0 && section < kColumnCount ? names[section] : QVariant();
}

QVariant HoldingsTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  const int column = index.column();
  // Rows 0 to holdings - 1 are holdings, row holdings is the totals and the one after it the cash.
  // With 3 holdings these last two are rows 3 and 4.
  const int holdings = static_cast<int>(order_.size());
  // Answered before the rows are told apart, so the bottom two align like the others. The
  // comparison relies on Code and Name coming first in Column.
  if (role == Qt::TextAlignmentRole)
    return column <= Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (row < holdings) {
    const HoldingsTableRow& r =
        table_.rows[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])];
    if (role == Qt::ForegroundRole && (column == Profit || column == Ratio)) {
      // The colour comes from the unrounded figures and not from the displayed text; equal figures
      // keep the view's usual text colour.
      if (r.figures.marketValue > r.figures.cost) return kProfitColour;
      if (r.figures.marketValue < r.figures.cost) return kLossColour;
      return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
      case Code:
        return Q(r.code);
      case Name:
        return Q(r.fields.name);
      case Quantity:
        return Q(r.fields.quantity);
      case CostPrice:
        return Q(r.costPriceText);
      case CurrentPrice:
        return Q(r.fields.currentPrice);
      case MarketValue:
        return Q(r.fields.marketValue);
      case Profit:
        return Q(r.fields.profit);
      case Ratio:
        return Q(r.fields.ratio);
      default:
        return Q(r.shareText);
    }
  }
  const bool totals = row == holdings;
  if (role == Qt::ForegroundRole && totals && (column == Profit || column == Ratio)) {
    if (table_.totalMarketValue > table_.totalCost) return kProfitColour;
    if (table_.totalMarketValue < table_.totalCost) return kLossColour;
    return {};
  }
  // Holdings have returned by now, so only the totals and the cash are bold. Nothing but the
  // weight is set: the view's delegate fills in family and size from its own font.
  if (role == Qt::FontRole) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role != Qt::DisplayRole) return {};
  if (totals) {
    switch (column) {
      case Code:
        return QStringLiteral("合计");
      case MarketValue:
        return Q(table_.totalMarketValueText);
      case Profit:
        return Q(table_.totalProfitText);
      case Ratio:
        return Q(table_.totalRatioText);
      case Share:
        return Q(table_.totalShareText);
      // Name, quantity and both price columns stay blank in the totals.
      default:
        return QString();
    }
  }
  switch (column) {
    case Code:
      return QStringLiteral("现金");
    case MarketValue:
      return Q(table_.cashText);
    case Share:
      return Q(table_.cashShareText);
    default:
      return QString();
  }
}

void HoldingsTableModel::sort(int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged();
  // Kept in the fields, so that figures passed to Show later are sorted in the same way.
  sortColumn_ = column;
  sortOrder_ = order;
  Sort();
  emit layoutChanged();
}

void HoldingsTableModel::Sort() {
  order_.resize(table_.rows.size());
  // Each sort starts again from the portfolio's order. Rows that tie therefore stand in that order
  // and not in the one left by the previous sort.
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  // Column -1 ends here and leaves the portfolio's order as it is.
  if (sortColumn_ < 0 || sortColumn_ >= kColumnCount) return;
  std::vector<std::variant<long double, std::string>> keys;
  keys.reserve(table_.rows.size());
  // One key per row, made once because the comparison runs many times. The keys stay at their
  // row's index in table_.rows while only order_ is rearranged.
  for (const HoldingsTableRow& row : table_.rows) keys.push_back(SortKey(row, sortColumn_));
  const bool descending = sortOrder_ == Qt::DescendingOrder;
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    const auto& ka = keys[static_cast<std::size_t>(a)];
    const auto& kb = keys[static_cast<std::size_t>(b)];
    // Descending swaps the operands instead of negating the result, so equal keys are never less
    // than each other, as stable_sort requires. Values 5, 9, 5 give rows 1, 0, 2 descending and 0,
    // 2, 1 ascending: the two fives keep their order both ways.
    return descending ? kb < ka : ka < kb;
  });
}

THoldingsTableForm::THoldingsTableForm(QWidget* owner, PortfolioSession& session,
                                       std::function<const IFeeSchedule&()> schedule,
                                       std::function<void(int)> sell)
    : QDialog(owner),
      session_(session),
      schedule_(std::move(schedule)),
      sell_(std::move(sell)),
      model_(new HoldingsTableModel(this)),
      table_(new QTableView(this)),
      close_(new QPushButton(QStringLiteral("关闭"), this)) {
  setObjectName(QStringLiteral("THoldingsTableForm"));
  setWindowTitle(QStringLiteral("持仓表"));
  // The window deletes itself when closed, so it has to be created with new and no pointer to it
  // may be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(SystemFont(12));
  table_->setObjectName(QStringLiteral("StringGrid1"));
  close_->setObjectName(QStringLiteral("BitBtn1"));
  // A button in a dialog is otherwise an automatic default, and Enter in the table would close the
  // window.
  close_->setAutoDefault(false);
  close_->setIcon(Picture(QStringLiteral("cancel")));

  table_->setModel(model_);
  // This sorts at once by the header's present indicator, so the call that sets the indicator to
  // -1 has to come after it.
  table_->setSortingEnabled(true);
  // Until a column is chosen the rows stand in the portfolio's order.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // Rows of one height: a table of any length is laid out without measuring each row.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Measured in the dialog's font, which must be set before this line.
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // In column order. They add up to 660, which leaves 60 of the window's 720 for margins and a
  // scroll bar.
  static const int widths[HoldingsTableModel::kColumnCount] = {64, 84, 64, 64, 64, 96, 88, 72, 64};
  for (int c = 0; c < HoldingsTableModel::kColumnCount; ++c) table_->setColumnWidth(c, widths[c]);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttons);
  resize(720, 420);

  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(table_, &QTableView::doubleClicked, this, &THoldingsTableForm::TableDblClick);
  // Escape closes the window as 关闭 does.
  DialogKeys::Install(this, DialogKeyRules{nullptr, close_, false});

  // The table follows the portfolio; without one it has nothing to show.
  // Every change of the books and of a price comes with FiguresChanged, an undo or redo too.
  connect(&session_, &PortfolioSession::FiguresChanged, this, &THoldingsTableForm::Refresh);
  connect(&session_, &PortfolioSession::PortfolioReplaced, this,
          [this](PortfolioSession::Replacement how) {
            // Restored is left to the FiguresChanged connection above, so that the figures are not
            // computed twice.
            if (how == PortfolioSession::Replacement::Closed)
              close();
            else if (how != PortfolioSession::Replacement::Restored)
              Refresh();
          });
  Refresh();
}

THoldingsTableForm::~THoldingsTableForm() = default;

void THoldingsTableForm::Refresh() {
  const TStockList* portfolio = session_.Portfolio();
  if (!portfolio) return;
  try {
    // The schedule is asked for at every refresh, so changed fee settings take effect with the
    // next one.
    model_->Show(ComputeHoldingsTable(*portfolio, schedule_(), session_.Rule()));
  } catch (const ConversionError& error) {
    // Emptied before the warning appears, so that outdated figures do not stand behind it as if
    // they were current.
    model_->Show({});
    platform::Warning(this, platform::ErrorText(error));
  }
}

void THoldingsTableForm::TableDblClick(const QModelIndex& index) {
  const int holding = model_->HoldingAt(index.row());
  // The bottom rows give -1 and sell nothing. An empty sell_ is skipped, since calling an empty
  // std::function throws. Selling can refresh the table during the call, so index is not used
  // after it.
  if (holding >= 0 && sell_) sell_(holding);
}

}  // namespace qentro::ui
