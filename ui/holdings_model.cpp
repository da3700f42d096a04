/*
 * Serves a list view directly from the portfolio's Stocks, through a pointer it does not own. The
 * portfolio changes first; then Show, Appended, Removed or Renamed brings the model into step and
 * notifies the view. ShowHoldingsIn gives the view a delegate that asks for the widest line.
 */
#include "ui/holdings_model.h"

#include <QListView>

#include "platform/text.h"
#include "ui/uniform_rows.h"

HoldingsModel::HoldingsModel(QObject* parent) : QAbstractListModel(parent) {}

void HoldingsModel::Show(const qentro::TStockList* portfolio) {
  beginResetModel();
  portfolio_ = portfolio;
  rows_ = portfolio ? static_cast<int>(portfolio->Stocks.size()) : 0;
  FindWidest();
  endResetModel();
}

void HoldingsModel::Appended() {
  if (!portfolio_) return;
  const int rows = static_cast<int>(portfolio_->Stocks.size());
  if (rows <= rows_) return;
  beginInsertRows(QModelIndex(), rows_, rows - 1);
  rows_ = rows;
  FindWidest();
  endInsertRows();
}

void HoldingsModel::Removed(int row) {
  // rows_ still counts the removed line here, so the last one passes although Stocks is already
  // shorter.
  if (row < 0 || row >= rows_) return;
  beginRemoveRows(QModelIndex(), row, row);
  --rows_;
  FindWidest();
  endRemoveRows();
}

void HoldingsModel::Renamed(int row) {
  if (row < 0 || row >= rows_) return;
  FindWidest();
  const QModelIndex line = index(row);
  emit dataChanged(line, line, {Qt::DisplayRole});
}

void HoldingsModel::FindWidest() {
  // Sizes only, no text is converted: a pass over a large portfolio costs next to nothing.
  widestRow_ = -1;
  std::size_t widest = 0;
  for (int row = 0; row < rows_; ++row) {
    const qentro::TStock* holding = Holding(row);
    const std::size_t bytes = holding ? holding->Name.size() : 0;
    // The first line is taken even when its name is empty, and a tie keeps the earlier line.
    if (widestRow_ < 0 || bytes > widest) {
      widestRow_ = row;
      widest = bytes;
    }
  }
}

const qentro::TStock* HoldingsModel::Holding(int row) const {
  // The last bound matters between a removal from Stocks and the call of Removed, while rows_ is
  // still too high.
  if (!portfolio_ || row < 0 || row >= rows_ || row >= static_cast<int>(portfolio_->Stocks.size()))
    return nullptr;
  return portfolio_->Stocks[static_cast<std::size_t>(row)].get();
}

int HoldingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant HoldingsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const qentro::TStock* holding = Holding(index.row());
  if (!holding) return {};
  return qentro::platform::ToQString(holding->Name);
}

Qt::ItemFlags HoldingsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void ShowHoldingsIn(QListView& list, HoldingsModel& model, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  list.setFont(bold);
  QPalette palette = list.palette();
  palette.setColor(QPalette::Text, QColor(0, 128, 0));
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  list.setPalette(palette);
  list.setModel(&model);
  // The lambda keeps a bare pointer, so the model must outlive the delegate's use of it.
  list.setItemDelegate(new UniformRowsDelegate(&list, [m = &model] { return m->WidestRow(); }));
}
