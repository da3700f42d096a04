#pragma once
// The password prompt for a portfolio just loaded: three attempts against its verifier.

#include <QDialog>
#include <memory>

namespace Ui {
class PassWordForm;
}
class TForm1;

class TPassWordForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TPassWordForm(TForm1* owner);
  ~TPassWordForm() override;

  void KelNumEditNoPoint1Change();
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  void FormCreate();

  std::unique_ptr<Ui::PassWordForm> ui;
  TForm1* main_;
  int attempts_ = 0;
};
