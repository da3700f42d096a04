#pragma once
// The profit-and-loss report: one fixed-column line per holding of a portfolio, with the fee rates
// in force when the window is built. Nothing can change them or the portfolio while it is open, so
// each line is made when the list first shows it.

#include <QDate>
#include <QDialog>
#include <memory>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "ui/extras.h"

namespace Ui {
class TReport;
}
class ReportRowsModel;

class TReport final : public QDialog {
  Q_OBJECT

 public:
  TReport(QWidget* owner, const qentro::TStockList& portfolio, const qentro::IFeeSchedule& schedule,
          qentro::FeeRule rule = qentro::FeeRule::Classic);
  ~TReport() override;

  void FormCreate();
  void BitBtn1Click();

 private:
  std::unique_ptr<Ui::TReport> ui;
  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
  const qentro::FeeRule rule_;
  std::unique_ptr<ReportRowsModel> rows_;
};

// The report as it is printed: a title line with the user's name and the date, then the window's
// header and rows, in the window's fixed-column font.
qentro::ui::extras::PrintedReport PrintedReportOf(const qentro::TStockList& portfolio,
                                                  const qentro::IFeeSchedule& schedule,
                                                  const QDate& date,
                                                  qentro::FeeRule rule = qentro::FeeRule::Classic);
