/*
 * A list model that makes the text of a report row when the view asks for it. The constructor
 * reads each security type's rates once and uses them to find the longest row; data() then builds
 * single rows, looking back for the rates where a holding has no valid type.
 */
#include "ui/report_rows.h"

#include "core/numtext.h"
#include "core/report.h"
#include "core/report_width.h"
#include "platform/text.h"

namespace {

// Guards each use of TypeIndex as an index into typeRates_.
bool HasType(const qentro::TStock& stock) {
  return stock.TypeIndex >= 0 && stock.TypeIndex < qentro::kSecurityTypeCount;
}

}  // namespace

ReportRowsModel::ReportRowsModel(const qentro::TStockList& portfolio,
                                 const qentro::IFeeSchedule& schedule, qentro::FeeRule rule,
                                 QObject* parent)
    : QAbstractListModel(parent),
      portfolio_(portfolio),
      schedule_(schedule),
      rule_(rule),
      rows_(static_cast<int>(portfolio.Stocks.size())) {
  for (int type = 0; type < qentro::kSecurityTypeCount; ++type)
    qentro::SelectFeeRates(typeRates_[static_cast<std::size_t>(type)], schedule, type);
  // The widest row from the rows' figures alone: no row is made, and no fee setting read again.
  qentro::FeeRates carried;
  std::size_t widest = 0;
  for (int row = 0; row < rows_; ++row) {
    const qentro::TStock& stock = *portfolio.Stocks[static_cast<std::size_t>(row)];
    // carried keeps its value over a holding of no valid type: with types 1, -1, 2 the middle row
    // is measured with type 1's rates.
    if (HasType(stock)) carried = typeRates_[static_cast<std::size_t>(stock.TypeIndex)];
    const std::size_t length = qentro::ReportRowLength(stock, carried, schedule, rule);
    // The first row is taken whatever its length, and of equal rows the earliest stays: lengths
    // 40, 52, 52 give row 1.
    if (widestRow_ < 0 || length > widest) {
      widestRow_ = row;
      widest = length;
    }
  }
}

// Finds by walking back what the constructor's pass carries forward. Empty rates come back when no
// earlier holding has a valid type.
qentro::FeeRates ReportRowsModel::RatesReaching(int row) const {
  for (int before = row - 1; before >= 0; --before) {
    const qentro::TStock& stock = *portfolio_.Stocks[static_cast<std::size_t>(before)];
    if (HasType(stock)) return typeRates_[static_cast<std::size_t>(stock.TypeIndex)];
  }
  return {};
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const {
  // rows_ is fixed at construction, so the portfolio's present size is checked as well before
  // indexing into it.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ ||
      index.row() >= static_cast<int>(portfolio_.Stocks.size()))
    return {};
  const qentro::TStock& stock = *portfolio_.Stocks[static_cast<std::size_t>(index.row())];
  qentro::FeeRates rates = HasType(stock) ? qentro::FeeRates() : RatesReaching(index.row());
  try {
    return qentro::platform::ToQString(qentro::ReportRow(stock, rates, schedule_, rule_));
  } catch (const qentro::ConversionError&) {
    // The settings were numbers when the report opened, and nothing changes them while it is.
    return {};
  }
}

Qt::ItemFlags ReportRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
