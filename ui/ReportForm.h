#pragma once
// The profit-and-loss report: one fixed-column line per holding of a portfolio, computed once when
// the window is built, with the fee rates in force at that moment.

#include <QDate>
#include <QDialog>
#include <memory>

#include "core/fees.h"
#include "core/portfolio.h"
#include "ui/extras.h"

namespace Ui {
class TReport;
}

class TReport final : public QDialog {
  Q_OBJECT

 public:
  TReport(QWidget* owner, const qentro::TStockList& portfolio,
          const qentro::IFeeSchedule& schedule);
  ~TReport() override;

  void FormCreate();
  void BitBtn1Click();

 private:
  std::unique_ptr<Ui::TReport> ui;
  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
};

// The report as it is printed: a title line with the user's name and the date, then the window's
// header and rows, in the window's fixed-column font.
qentro::ui::extras::PrintedReport PrintedReportOf(const qentro::TStockList& portfolio,
                                                  const qentro::IFeeSchedule& schedule,
                                                  const QDate& date);
