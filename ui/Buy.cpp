/*
 * Turns the boxes of a form into one purchase order and has PlanPurchase judge it against a
 * portfolio that is only read here. An edit of the code box may move the type selection, which
 * under today's rule renames the quantity caption in turn. OK checks the boxes, fills the order
 * and acts on the plan's status: a refusal warns and leaves the dialog open, a booked plan is kept
 * in result_ and closes it.
 */
#include "ui/Buy.h"

#include "controls/EnterAsTab.h"
#include "core/trade.h"
#include "platform/date.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/number_box.h"
#include "ui/window_look.h"
#include "ui_Buy.h"

namespace {

namespace platform = qentro::platform;

}  // namespace

TBuyForm::TBuyForm(QWidget* owner, const qentro::TStockList& portfolio,
                   const qentro::IFeeSchedule& schedule, qentro::FeeRule rule)
    : QDialog(owner),
      ui(std::make_unique<Ui::TBuyForm>()),
      portfolio_(portfolio),
      schedule_(schedule),
      rule_(rule) {
  ui->setupUi(this);
  if (rule_ == qentro::FeeRule::Today) {
    // Counts in shares reach ten digits; the box stays where it is, after the price.
    ui->KelNumEditNoPoint2->setMaxLength(10);
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, &TBuyForm::ShowQuantityUnit);
  }

  SetUpTradingDialog(*this, 288, 255, qentro::ui::SystemFont(16), ui->BitBtn1, ui->BitBtn2,
                     ui->DateTimePicker1);
  ui->ComboBox1->setAttribute(Qt::WA_InputMethodEnabled, false);

  connect(ui->KelNumEditNoPoint1, &QLineEdit::textChanged, this,
          &TBuyForm::KelNumEditNoPoint1Change);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TBuyForm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TBuyForm::BitBtn2Click);
  qentro::InstallEnterAsTab(this);

  FormCreate();
  ui->KelEdit1->setFocus();
}

// Defined here, where ui_Buy.h has made Ui::TBuyForm complete; the header only forward-declares
// it, and unique_ptr needs the full type to delete it.
TBuyForm::~TBuyForm() = default;

void TBuyForm::FormCreate() {
  ui->ComboBox1->setCurrentIndex(0);
  ui->DateTimePicker1->setDate(QDate::currentDate());
  // Selecting index 0 emits no signal when it is already current, so the caption is set directly.
  if (rule_ == qentro::FeeRule::Today) ShowQuantityUnit();
}

void TBuyForm::ShowQuantityUnit() {
  const int type = ui->ComboBox1->currentIndex();
  // Types 6 and 7 are counted in 张, the others in 股. BitBtn1Click quotes this caption when the
  // quantity is no number, so the warning names the same unit.
  ui->Label5->setText(type == 6 || type == 7 ? QStringLiteral("买入数量(张)：")
                                             : QStringLiteral("买入数量(股)："));
}

void TBuyForm::KelNumEditNoPoint1Change() {
  // The current type goes in along with the code, so the outcome can depend on both.
  ui->ComboBox1->setCurrentIndex(qentro::TypeAfterCodeEdit(
      ui->ComboBox1->currentIndex(), platform::FromQString(ui->KelNumEditNoPoint1->text())));
}

void TBuyForm::Warn(const QString& text) { platform::Warning(this, text); }

void TBuyForm::BitBtn1Click() {
  const QString name = ui->KelEdit1->text();
  const QString code = ui->KelNumEditNoPoint1->text();
  const QString priceText = ui->KelNumEdit2->text();
  const QString lotsText = ui->KelNumEditNoPoint2->text();
  // Tested before any parsing, so the warnings further down concern only text that was really
  // typed.
  if (name.isEmpty() || code.isEmpty() || priceText.isEmpty() || lotsText.isEmpty()) {
    Warn(QStringLiteral("请输入股票名称|股票代码|买入价格|买入数量等信息！"));
    return;
  }

  // The boxes in this order; the first that holds no number is named.
  const auto refuse = [this](const QString& label, const QString& text) {
    Warn(qentro::ui::NoNumberWarning(label, text, qentro::ui::NumberTail::IntegerOrReal));
  };
  // A lone point is no price here, although it reads as 0 elsewhere.
  const qentro::ui::ValueBox price = priceText == QLatin1String(".")
                                         ? qentro::ui::ValueBox{qentro::ui::BoxStatus::NoNumber}
                                         : qentro::ui::ReadPriceBox(rule_, priceText);
  if (price.status != qentro::ui::BoxStatus::Number)
    return refuse(QStringLiteral("买入价格："), priceText);
  // Only the quantity of the rule in force is read: 3 in the box becomes 3 lots under the classic
  // rule and 3 shares under today's. The other box object keeps its defaults; its status is not
  // tested, but its value still goes into the order.
  const bool today = rule_ == qentro::FeeRule::Today;
  const qentro::ui::IntBox lots = today ? qentro::ui::IntBox{} : qentro::ui::ReadIntBox(lotsText);
  const qentro::ui::CountBox shares =
      today ? qentro::ui::ReadCountBox(lotsText) : qentro::ui::CountBox{};
  if ((today ? shares.status : lots.status) != qentro::ui::BoxStatus::Number)
    return refuse(ui->Label5->text(), lotsText);
  // The code's value serves only this check; the holding keeps the code as typed.
  const qentro::ui::IntBox codeValue = qentro::ui::ReadIntBox(code);
  // Zero passes; a negative value is refused like text that is no number.
  if (codeValue.status != qentro::ui::BoxStatus::Number || codeValue.value < 0)
    return refuse(QStringLiteral("股票代码："), code);

  qentro::PurchaseOrder order;
  order.price = price.value;
  order.lots = lots.value;
  order.shares = shares.value;
  order.name = platform::FromQString(name);
  order.code = platform::FromQString(code);
  order.type = ui->ComboBox1->currentIndex();
  order.date = platform::LongDateText(ui->DateTimePicker1->date());

  const qentro::PurchasePlan plan = qentro::PlanPurchase(portfolio_, schedule_, order, rule_);
  switch (plan.status) {
    case qentro::PurchaseStatus::PriceTooLow:
      Warn(QStringLiteral("买入价格必须大于或等于0.01！"));
      return;
    case qentro::PurchaseStatus::QuantityTooLow:
      Warn(QStringLiteral("买入数量必须大于或等于1！"));
      return;
    case qentro::PurchaseStatus::TooManyShares:
      Warn(QStringLiteral("买入数量超出范围！"));
      return;
    case qentro::PurchaseStatus::InsufficientFunds:
      Warn(QStringLiteral("资金不足！"));
      // Only the quantity is emptied; pressing OK again without a new one ends at the empty-box
      // warning.
      ui->KelNumEditNoPoint2->clear();
      return;
    case qentro::PurchaseStatus::QuantityRefused:
      // Only today's rule refuses a count by the board's lot rule.
      Warn(platform::ToQString(qentro::LotRuleMessage(plan.lotRule)));
      return;
    // Each refusal above returns, so the lines after the switch are for a booked plan. A new
    // status needs its own returning case, or it would be accepted as booked.
    case qentro::PurchaseStatus::Booked:
      break;
  }
  // Stored before accept(), whose signals may lead a connected slot straight to Result().
  result_ = plan;
  accept();
}

void TBuyForm::BitBtn2Click() { reject(); }
