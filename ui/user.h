#pragma once
// The new-user dialog: a user name and a numeric password typed twice; on success it installs a
// fresh, empty portfolio into the main window.

#include <QDialog>
#include <memory>

namespace Ui {
class Form2;
}
class TForm1;

class TForm2 final : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(TForm1* owner);
  ~TForm2() override;

  void Edit1Change();
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  std::unique_ptr<Ui::Form2> ui;
  TForm1* main_;
};
