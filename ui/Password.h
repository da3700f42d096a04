#pragma once
// The password prompt for a portfolio just loaded: three attempts against its verifier. It is
// accepted only when a password matched.

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class PassWordForm;
}

class TPassWordForm final : public QDialog {
  Q_OBJECT

 public:
  TPassWordForm(QWidget* owner, const std::string& passwordVerifier);
  ~TPassWordForm() override;

  void KelNumEditNoPoint1Change();
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  void FormCreate();

  std::unique_ptr<Ui::PassWordForm> ui;
  const std::string verifier_;
  int attempts_ = 0;
};
