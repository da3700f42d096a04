#pragma once
// The sell dialog: records the sale of shares of the holding selected in the main window.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TSellForm;
}
class TForm1;

class TSellForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TSellForm(TForm1* main);
  ~TSellForm() override;

  void FormCreate();
  void BitBtn1Click();  // OK: checks and books the sale
  void BitBtn2Click();  // Cancel

 private:
  void Warn(const QString& text);

  std::unique_ptr<Ui::TSellForm> ui;
  TForm1* main_;
};
