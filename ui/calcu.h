#pragma once
// The ex-rights / ex-dividend price calculator for one holding, with a Shanghai and a Shenzhen
// variant. OK works out the booking of the corporate action and hands it back to the command that
// opened the window.

#include <QDialog>
#include <memory>
#include <optional>

#include "core/exrights.h"
#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"

namespace Ui {
class TCalculate;
}
class QLabel;
class TKelNumEdit;

class TCalculate final : public QDialog {
  Q_OBJECT

 public:
  // For holding and the cash available to pay its rights; the booking prices the holding with
  // schedule under rule. holding and schedule must outlive the window.
  TCalculate(QWidget* owner, const qentro::TStock& holding, long double available,
             const qentro::IFeeSchedule& schedule, qentro::FeeRule rule = qentro::FeeRule::Classic);
  ~TCalculate() override;

  void FormCreate();
  void KelNumEdit1Change();   // any of the Shanghai boxes
  void KelNumEdit12Change();  // any of the Shenzhen boxes
  void BitBtn1Click();        // work out the booking, then close
  void BitBtn2Click();        // close without booking

  // What OK would book, as the last complete computation left it.
  const qentro::ExRightsValues& Values() const { return values_; }
  // The booking, once OK has closed the window with one; none when it booked nothing.
  const std::optional<qentro::ExRightsPlan>& Result() const { return result_; }

 private:
  // One variant's boxes and result panel; the Shanghai variant has no total-capital box.
  struct Variant {
    TKelNumEdit* closePrice;
    TKelNumEdit* rightsPrice;
    TKelNumEdit* totalCapital;
    TKelNumEdit* bonus;
    TKelNumEdit* capitalisation;
    TKelNumEdit* rights;
    TKelNumEdit* dividend;
    QLabel* result;
  };
  void Compute(const Variant& variant);

  std::unique_ptr<Ui::TCalculate> ui;
  const qentro::TStock& holding_;
  const long double available_;
  const qentro::IFeeSchedule& schedule_;
  const qentro::FeeRule rule_;
  qentro::ExRightsValues values_;
  std::optional<qentro::ExRightsPlan> result_;
  Variant shanghai_{};
  Variant shenzhen_{};
};
