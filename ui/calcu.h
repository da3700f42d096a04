#pragma once
// The ex-rights / ex-dividend price calculator for the holding selected in the main window, with
// a Shanghai and a Shenzhen variant, and the booking of the corporate action on OK.

#include <QDialog>
#include <memory>

#include "core/exrights.h"

namespace Ui {
class TCalculate;
}
class QLabel;
class TForm1;
class TKelNumEdit;

class TCalculate final : public QDialog {
  Q_OBJECT

 public:
  explicit TCalculate(TForm1* main);
  ~TCalculate() override;

  void FormCreate();
  void KelNumEdit1Change();   // any of the Shanghai boxes
  void KelNumEdit12Change();  // any of the Shenzhen boxes
  void BitBtn1Click();        // book, then close
  void BitBtn2Click();        // close without booking

  // What OK would book, as the last complete computation left it.
  const qentro::ExRightsValues& Values() const { return values_; }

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
  TForm1* main_;
  qentro::TStock* holding_ = nullptr;
  qentro::ExRightsValues values_;
  Variant shanghai_{};
  Variant shenzhen_{};
};
