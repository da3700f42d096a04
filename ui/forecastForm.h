#pragma once
// The next day's price ladder of a holding: the limit prices and four levels on each side of its
// current price. It only displays.

#include <QDialog>
#include <memory>

#include "core/portfolio.h"

namespace Ui {
class TForeCast;
}

class TForeCast final : public QDialog {
  Q_OBJECT

 public:
  TForeCast(QWidget* owner, const qentro::TStock& holding);
  ~TForeCast() override;

  void FormCreate();

 private:
  std::unique_ptr<Ui::TForeCast> ui;
  const qentro::TStock& holding_;
};
