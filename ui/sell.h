#pragma once
// The sell dialog: plans the sale of shares of one holding, and hands the planned sale back to
// the command that opened it.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "core/trade.h"

namespace Ui {
class TSellForm;
}

class TSellForm final : public QDialog {
  Q_OBJECT

 public:
  // Sells from the holding at index of portfolio (the selected one); the dialog does not show
  // which. Prices with schedule under rule; portfolio and schedule must outlive the dialog.
  TSellForm(QWidget* owner, const qentro::TStockList& portfolio, int index,
            const qentro::IFeeSchedule& schedule, qentro::FeeRule rule = qentro::FeeRule::Classic);
  ~TSellForm() override;

  void FormCreate();
  void BitBtn1Click();  // OK: checks and books the sale
  void BitBtn2Click();  // Cancel

  // The planned sale, once the dialog has been accepted.
  const qentro::SalePlan& Result() const { return result_; }

 private:
  void Warn(const QString& text);

  std::unique_ptr<Ui::TSellForm> ui;
  const qentro::TStockList& portfolio_;
  const int index_;
  const qentro::IFeeSchedule& schedule_;
  const qentro::FeeRule rule_;
  qentro::SalePlan result_;
};
