#include "ui/sell.h"

#include "controls/EnterAsTab.h"
#include "core/numtext.h"
#include "core/trade.h"
#include "platform/date.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/Main.h"
#include "ui/dialog_frame.h"
#include "ui/pictures.h"
#include "ui/window_look.h"
#include "ui_sell.h"

namespace {

namespace platform = qentro::platform;

}  // namespace

TSellForm::TSellForm(TForm1* main)
    : QDialog(main), ui(std::make_unique<Ui::TSellForm>()), main_(main) {
  ui->setupUi(this);

  SetFixedDialogFrame(*this, 288, 160);

  setFont(qentro::ui::SystemFont(16));
  qentro::ui::SetTextColour(this, Qt::blue);
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->setFont(qentro::ui::SystemFont(12));
    qentro::ui::SetTextColour(child, Qt::black);
  }
  ui->BitBtn1->setIcon(qentro::ui::Picture(QStringLiteral("ok")));
  ui->BitBtn2->setIcon(qentro::ui::Picture(QStringLiteral("cancel")));

  qentro::ui::SetUpDatePicker(ui->DateTimePicker1);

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
  if (!main_->Portfolio) return;
  const QString priceText = ui->KelNumEdit1->text();
  const QString quantityText = ui->KelNumEditNoPoint1->text();
  if (priceText.isEmpty() || quantityText.isEmpty()) {
    Warn(QStringLiteral("请输入卖出价格|卖出数量！"));
    return;
  }

  qentro::SaleOrder order;
  QString label;
  QString text;
  try {
    label = QStringLiteral("卖出价格：");
    text = priceText;
    order.price = qentro::TextToSingle(platform::FromQString(text));
    label = QStringLiteral("卖出数量：");
    text = quantityText;
    order.quantity = qentro::TextToInt(platform::FromQString(text));
  } catch (const qentro::ConversionError&) {
    Warn(label + QLatin1Char('[') + text + QStringLiteral("]无效，请输入整数或实数！"));
    return;
  }
  order.date = platform::LongDateText(ui->DateTimePicker1->date());

  const int index = main_->SelectedIndex();
  const qentro::SalePlan result =
      qentro::PlanSale(*main_->Portfolio, index, main_->Schedule(), order);
  switch (result.status) {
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
      Warn(QStringLiteral("只有%1股可卖，请重输！").arg(result.sharesHeld));
      ui->KelNumEditNoPoint1->clear();
      return;
    case qentro::SaleStatus::Sold:
      break;
  }

  qentro::ApplySale(*main_->Portfolio, result);
  main_->ShowAvailable();
  if (result.holdingRemoved) {
    // The holding and its list line go at the same index, so the two stay aligned.
    main_->RemoveHoldingLine(index);
    main_->ClearHoldingDetails();
    main_->EnableExRights(false);
  } else {
    main_->ShowQuantityDetail(result.remainingShares);
    // Through the price edit's own change handling, as though the price had been shown anew.
    main_->SetCurrentPriceText(QString::fromLatin1(result.priceText));
  }
  main_->EnableSave(true);
  main_->UpdateSummary();
  if (main_->Portfolio->Stocks.empty()) main_->EnableReport(false);
  accept();
}

void TSellForm::BitBtn2Click() { reject(); }
