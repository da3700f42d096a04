/*
 * A dialog that reads a price, a quantity and a date and has PlanSale work out the sale of one
 * holding. The OK handler checks the boxes first, then the plan's status; each refusal leaves the
 * dialog open. Only a plan with status Sold is stored in result_ and accepted, and the portfolio
 * itself is not changed here.
 */
#include "ui/sell.h"

#include "controls/EnterAsTab.h"
#include "core/trade.h"
#include "platform/date.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/number_box.h"
#include "ui/window_look.h"
#include "ui_sell.h"

namespace {

namespace platform = qentro::platform;

}  // namespace

TSellForm::TSellForm(QWidget* owner, const qentro::TStockList& portfolio, int index,
                     const qentro::IFeeSchedule& schedule, qentro::FeeRule rule)
    : QDialog(owner),
      ui(std::make_unique<Ui::TSellForm>()),
      portfolio_(portfolio),
      index_(index),
      schedule_(schedule),
      rule_(rule) {
  ui->setupUi(this);

  // The window's own text is blue; its controls' black.
  qentro::ui::SetTextColour(this, Qt::blue);
  SetUpTradingDialog(*this, 288, 160, qentro::ui::SystemFont(16), ui->BitBtn1, ui->BitBtn2,
                     ui->DateTimePicker1);

  connect(ui->BitBtn1, &QPushButton::clicked, this, &TSellForm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TSellForm::BitBtn2Click);
  qentro::InstallEnterAsTab(this);

  FormCreate();
  ui->KelNumEdit1->setFocus();
}

TSellForm::~TSellForm() = default;

void TSellForm::FormCreate() { ui->DateTimePicker1->setDate(QDate::currentDate()); }

void TSellForm::Warn(const QString& text) { platform::Warning(this, text); }

void TSellForm::BitBtn1Click() {
  const QString priceText = ui->KelNumEdit1->text();
  const QString quantityText = ui->KelNumEditNoPoint1->text();
  // Empty boxes get one message for both, ahead of the reading below, whose warning names a single
  // box and quotes its text.
  if (priceText.isEmpty() || quantityText.isEmpty()) {
    Warn(QStringLiteral("请输入卖出价格|卖出数量！"));
    return;
  }

  // The boxes in this order; the first that holds no number is named.
  const auto refuse = [this](const QString& label, const QString& text) {
    // Returns nothing, so that "return refuse(...)" can warn and leave the handler in one
    // statement.
    Warn(qentro::ui::NoNumberWarning(label, text, qentro::ui::NumberTail::IntegerOrReal));
  };
  // The price is read under the same rule that PlanSale gets below.
  const qentro::ui::ValueBox price = qentro::ui::ReadPriceBox(rule_, priceText);
  if (price.status != qentro::ui::BoxStatus::Number)
    return refuse(QStringLiteral("卖出价格："), priceText);
  const qentro::ui::IntBox quantity = qentro::ui::ReadIntBox(quantityText);
  if (quantity.status != qentro::ui::BoxStatus::Number)
    return refuse(QStringLiteral("卖出数量："), quantityText);

  qentro::SaleOrder order;
  order.price = price.value;
  order.quantity = quantity.value;
  order.date = platform::LongDateText(ui->DateTimePicker1->date());

  const qentro::SalePlan plan = qentro::PlanSale(portfolio_, index_, schedule_, order, rule_);
  // Each case but Sold returns, so the code after the switch runs only for a sale that can be
  // made.
  switch (plan.status) {
    case qentro::SaleStatus::NoHolding:
      // The main window opens this dialog only for a selected holding.
      return;
    case qentro::SaleStatus::PriceTooLow:
      Warn(QStringLiteral("卖出价格必须大于或等于0.01！"));
      return;
    case qentro::SaleStatus::QuantityTooLow:
      Warn(QStringLiteral("卖出数量必须大于或等于1！"));
      return;
    case qentro::SaleStatus::NotEnoughShares:
      Warn(QStringLiteral("只有%1股可卖，请重输！").arg(plan.sharesHeld));
      // Only the quantity is cleared; the price and date stay for the next try.
      ui->KelNumEditNoPoint1->clear();
      return;
    case qentro::SaleStatus::Sold:
      break;
  }
  // Stored before accept(), so that Result() is ready when the opener regains control.
  result_ = plan;
  accept();
}

void TSellForm::BitBtn2Click() { reject(); }
