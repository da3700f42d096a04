#pragma once
// The edit-holding dialog: renames the holding selected in the main window and replaces its buy
// date. The main window acts on its result.

#include <QDialog>
#include <memory>

namespace Ui {
class TChange;
}
class TForm1;

class TChange final : public QDialog {
  Q_OBJECT

 public:
  explicit TChange(TForm1* main);
  ~TChange() override;

  void FormCreate();
  void KelEdit1Change();
  void DateTimePicker1Change();
  void BitBtn1Click();  // OK: writes the holding

 private:
  std::unique_ptr<Ui::TChange> ui;
  TForm1* main_;
  bool dateChanged_ = false;
};
