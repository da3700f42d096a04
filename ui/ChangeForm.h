#pragma once
// The edit-holding dialog: a new name for a holding and, when the user picks one, a new buy date.
// The command that opened it applies the result.

#include <QDialog>
#include <memory>

#include "core/portfolio.h"
#include "core/trade.h"

namespace Ui {
class TChange;
}

class TChange final : public QDialog {
  Q_OBJECT

 public:
  TChange(QWidget* owner, const qentro::TStock& holding);
  ~TChange() override;

  void FormCreate();
  void KelEdit1Change();
  void DateTimePicker1Change();
  void BitBtn1Click();  // OK: takes the name and the picked date

  // The edit, once the dialog has been accepted.
  const qentro::HoldingEdit& Result() const { return result_; }

 private:
  std::unique_ptr<Ui::TChange> ui;
  const qentro::TStock& holding_;
  bool dateChanged_ = false;
  qentro::HoldingEdit result_;
};
