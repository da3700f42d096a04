#pragma once
// The buy dialog: plans a purchase in the open portfolio, and hands the booked plan back to the
// command that opened it.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "core/trade.h"

namespace Ui {
class TBuyForm;
}

class TBuyForm final : public QDialog {
  Q_OBJECT

 public:
  // Prices with schedule under rule; portfolio and schedule must outlive the dialog. Under the
  // classic rule the quantity box counts lots of 100 shares, under today's shares (张 for the
  // convertible bonds), by the board's lot rule.
  TBuyForm(QWidget* owner, const qentro::TStockList& portfolio,
           const qentro::IFeeSchedule& schedule, qentro::FeeRule rule = qentro::FeeRule::Classic);
  ~TBuyForm() override;

  void FormCreate();
  void KelNumEditNoPoint1Change();  // the code-prefix rule
  void BitBtn1Click();              // OK: checks and books the purchase
  void BitBtn2Click();              // Cancel

  // The booked purchase, once the dialog has been accepted.
  const qentro::PurchasePlan& Result() const { return result_; }

 private:
  void Warn(const QString& text);
  // Today's rule: the quantity box's caption names the unit of the type selected.
  void ShowQuantityUnit();

  std::unique_ptr<Ui::TBuyForm> ui;
  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
  const qentro::FeeRule rule_;
  qentro::PurchasePlan result_;
};
