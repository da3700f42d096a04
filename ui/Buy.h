#pragma once
// The buy dialog: plans a purchase in the open portfolio, and hands the booked plan back to the
// command that opened it.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/fees.h"
#include "core/portfolio.h"
#include "core/trade.h"

namespace Ui {
class TBuyForm;
}

class TBuyForm final : public QDialog {
  Q_OBJECT

 public:
  // Prices with schedule; portfolio and schedule must outlive the dialog.
  TBuyForm(QWidget* owner, const qentro::TStockList& portfolio,
           const qentro::IFeeSchedule& schedule);
  ~TBuyForm() override;

  void FormCreate();
  void KelNumEditNoPoint1Change();  // the code-prefix rule
  void BitBtn1Click();              // OK: checks and books the purchase
  void BitBtn2Click();              // Cancel

  // The booked purchase, once the dialog has been accepted.
  const qentro::PurchasePlan& Result() const { return result_; }

 private:
  void Warn(const QString& text);

  std::unique_ptr<Ui::TBuyForm> ui;
  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
  qentro::PurchasePlan result_;
};
