#pragma once
// The profit-and-loss report: one fixed-column line per holding of the open portfolio, computed
// once when the window is built, with the fee rates in force at that moment.

#include <QDialog>
#include <memory>

namespace Ui {
class TReport;
}
class TForm1;

class TReport final : public QDialog {
  Q_OBJECT

 public:
  explicit TReport(TForm1* main);
  ~TReport() override;

  void FormCreate();
  void BitBtn1Click();

 private:
  std::unique_ptr<Ui::TReport> ui;
  TForm1* main_;
};
