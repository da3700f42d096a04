#pragma once
// 持仓表 (选项 › 持仓表): every holding of the open portfolio in a sortable table, with a totals
// row and the cash, beside the main window. It follows the portfolio as it changes and closes when
// the user does; a double-click on a holding sells it. Its figures are the report's.

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <vector>

#include "core/fees.h"
#include "core/holdings_table.h"

class QPushButton;
class QTableView;

namespace qentro::ui {

class PortfolioSession;

// The table's rows: the holdings in the order sorted, then the totals row and the cash row, which
// no sorting moves.
class HoldingsTableModel final : public QAbstractTableModel {
 public:
  enum Column { Code, Name, Quantity, CostPrice, CurrentPrice, MarketValue, Profit, Ratio, Share };
  static constexpr int kColumnCount = 9;

  explicit HoldingsTableModel(QObject* parent = nullptr);

  // The figures shown, kept in the order last sorted.
  void Show(HoldingsTable table);
  // The holding's index in Stocks at row, or -1 for the totals and the cash.
  int HoldingAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void Sort();

  HoldingsTable table_;
  std::vector<int> order_;  // rows of table_.rows in the order shown
  int sortColumn_ = -1;     // -1: list order
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

class THoldingsTableForm final : public QDialog {
  Q_OBJECT

 public:
  // sell: sells the holding at an index of Stocks (the sell dialog, then the books).
  THoldingsTableForm(QWidget* owner, PortfolioSession& session,
                     std::function<const IFeeSchedule&()> schedule, std::function<void(int)> sell);
  ~THoldingsTableForm() override;

  const HoldingsTableModel& Model() const { return *model_; }
  QTableView* Table() const { return table_; }
  // Reads the portfolio's figures again.
  void Refresh();

 private:
  void TableDblClick(const QModelIndex& index);

  PortfolioSession& session_;
  std::function<const IFeeSchedule&()> schedule_;
  std::function<void(int)> sell_;
  HoldingsTableModel* model_;
  QTableView* table_;
  QPushButton* close_;
};

}  // namespace qentro::ui
