#pragma once
// 更新现价: current prices from a list of prices, copied from a trading program (the clipboard,
// read as the window opens when it holds such a list) or saved by it (从文件[&F]...). The preview
// lists each holding the list quotes with its old and new price, the codes no holding has and the
// rows that do not read; 更新[&U] hands back the new prices, which the command sets in one step.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/money.h"
#include "core/portfolio.h"
#include "storage/price_update.h"

namespace Ui {
class TPriceForm;
}

class TPriceForm final : public QDialog {
  Q_OBJECT

 public:
  TPriceForm(QWidget* owner, const qentro::TStockList& portfolio, qentro::FeeRule rule);
  ~TPriceForm() override;

  void BitBtn3Click();  // 从文件: the open chooser, then the file read
  void BitBtn1Click();  // 更新: takes the matched prices and closes

  // The list as read from text (code page 936) or from a file's bytes; false, with a message,
  // when it is no list of prices.
  bool ShowTable(const qentro::PriceTable& table, const QString& source);
  // What the preview shows.
  const qentro::PriceUpdate& Update() const { return update_; }

 private:
  std::unique_ptr<Ui::TPriceForm> ui;
  const qentro::TStockList& portfolio_;
  const qentro::FeeRule rule_;
  qentro::PriceUpdate update_;
};
