#pragma once
// The holdings chart: what each holding would bring if sold now, beside the cash, and each
// holding's profit or loss. It reads the portfolio and the fee rates afresh whenever it is shown
// and changes nothing. The charts are drawn by the extras module (ui/extras.h).

#include <QDialog>
#include <memory>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "ui/extras.h"

namespace Ui {
class TChartForm;
}

class TChartForm final : public QDialog {
  Q_OBJECT

 public:
  TChartForm(QWidget* owner, const qentro::TStockList& portfolio,
             const qentro::IFeeSchedule& schedule, qentro::ui::extras::Module& module,
             qentro::FeeRule rule = qentro::FeeRule::Classic);
  ~TChartForm() override;

  // The figures of the portfolio as it is now: each holding's sale value net of fees (as the
  // valuation adds it up), its profit or loss (as the report computes it), and the cash.
  static qentro::ui::extras::ChartFigures Figures(const qentro::TStockList& portfolio,
                                                  const qentro::IFeeSchedule& schedule,
                                                  qentro::FeeRule rule = qentro::FeeRule::Classic);

  void Refresh();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TChartForm> ui;
  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
  qentro::ui::extras::Module& module_;
  const qentro::FeeRule rule_;
};
