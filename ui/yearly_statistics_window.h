#pragma once
// 年度统计 (选项 › 年度统计): per calendar year what the books brought, from the journal and the
// sale log, and the money-weighted annual return over the journal's whole span. Modal; 关闭 is
// its cancel button.

#include <QDialog>

#include "core/xirr.h"
#include "core/yearly_statistics.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qentro::ui {

class TYearlyStatisticsForm final : public QDialog {
  Q_OBJECT

 public:
  TYearlyStatisticsForm(QWidget* owner, const YearlyStatistics& statistics,
                        const MoneyWeightedReturn& annualReturn);
  ~TYearlyStatisticsForm() override;

  QTableWidget* Table() const { return table_; }
  QLabel* ReturnLabel() const { return return_; }

 private:
  QTableWidget* table_;
  QLabel* return_;
  QPushButton* close_;
};

// The return line under the table: "资金加权年收益率（XIRR）：+12.34%（共365天）", or why there is
// none.
QString AnnualReturnText(const MoneyWeightedReturn& annualReturn);

}  // namespace qentro::ui
