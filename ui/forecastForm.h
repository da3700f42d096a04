#pragma once
// The next day's price ladder of the holding selected in the main window: the limit prices and
// four levels on each side of its current price. It only displays.

#include <QDialog>
#include <memory>

namespace Ui {
class TForeCast;
}
class TForm1;

class TForeCast final : public QDialog {
  Q_OBJECT

 public:
  explicit TForeCast(TForm1* main);
  ~TForeCast() override;

  void FormCreate();

 private:
  std::unique_ptr<Ui::TForeCast> ui;
  TForm1* main_;
};
