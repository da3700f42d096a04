#pragma once
// The rows of the profit-and-loss report over a portfolio: each row is made by the report's row
// function when the list shows it, so that a report over any number of holdings is ready at once
// and keeps no text. The portfolio and the fee settings stay as they are while the report is open
// (it is modal), so a row made late is the row the report would have made when it opened.

#include <QAbstractListModel>
#include <array>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"

class ReportRowsModel final : public QAbstractListModel {
 public:
  // Throws ConversionError when a fee setting is no number, as making the rows at once would.
  // Rows priced under rule.
  ReportRowsModel(const qentro::TStockList& portfolio, const qentro::IFeeSchedule& schedule,
                  qentro::FeeRule rule = qentro::FeeRule::Classic, QObject* parent = nullptr);

  // The row with the most bytes (-1: no rows): in the report's fixed-column font, the widest.
  int WidestRow() const { return widestRow_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The rates a pass through the rows in list order holds when it reaches row: each row selects
  // its own type's rates; a holding of no valid type keeps those of the row before it.
  qentro::FeeRates RatesReaching(int row) const;

  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
  const qentro::FeeRule rule_;
  const int rows_;
  std::array<qentro::FeeRates, qentro::kSecurityTypeCount> typeRates_;
  int widestRow_ = -1;
};
