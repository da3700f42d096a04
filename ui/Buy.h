#pragma once
// The buy dialog: records a purchase in the main window's open portfolio.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TBuyForm;
}
class TForm1;

class TBuyForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TBuyForm(TForm1* main);
  ~TBuyForm() override;

  void FormCreate();
  void KelNumEditNoPoint1Change();  // the code-prefix rule
  void BitBtn1Click();              // OK: checks and books the purchase
  void BitBtn2Click();              // Cancel

 private:
  void Warn(const QString& text);

  std::unique_ptr<Ui::TBuyForm> ui;
  TForm1* main_;
};
