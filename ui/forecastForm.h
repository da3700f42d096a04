#pragma once
// The next day's price ladder of a holding: the limit prices and four levels on each side of its
// current price, under the price-limit rule chosen in the main window. It only displays.

#include <QDialog>
#include <memory>

#include "core/forecast.h"
#include "core/portfolio.h"

namespace Ui {
class TForeCast;
}

class TForeCast final : public QDialog {
  Q_OBJECT

 public:
  // The ladder's limits follow rule, its decimals feeRule.
  TForeCast(QWidget* owner, const qentro::TStock& holding,
            qentro::PriceLimitRule rule = qentro::PriceLimitRule::Classic,
            qentro::FeeRule feeRule = qentro::FeeRule::Classic);
  ~TForeCast() override;

  void FormCreate();

 private:
  std::unique_ptr<Ui::TForeCast> ui;
  const qentro::TStock& holding_;
  const qentro::PriceLimitRule rule_;
  const qentro::FeeRule feeRule_;
};
