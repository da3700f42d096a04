#pragma once
// The new-user dialog: a user name and a numeric password typed twice; on success it makes a
// fresh, empty portfolio and hands it to the command that opened it.

#include <QDialog>
#include <initializer_list>
#include <memory>

#include "core/portfolio.h"

namespace Ui {
class Form2;
}
class QLineEdit;

class TForm2 final : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* owner);
  ~TForm2() override;

  void Edit1Change();
  void BitBtn1Click();
  void BitBtn2Click();

  // The new portfolio, once the dialog has been accepted; none before, and none once taken.
  std::unique_ptr<qentro::TStockList> TakeResult() { return std::move(result_); }

 private:
  // A refused OK: the warning, then the emptied boxes, and the focus in the box in error with its
  // text selected, so that what the user types next goes where the fault is.
  void Refuse(const QString& warning, std::initializer_list<QLineEdit*> emptied,
              QLineEdit* inError);

  std::unique_ptr<Ui::Form2> ui;
  std::unique_ptr<qentro::TStockList> result_;
};
