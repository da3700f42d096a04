/*
 * Runs the calculator as a loop driven by its edit boxes. A change in a box reaches Compute, which
 * passes the variant's texts to ComputeExRights and shows what comes back: a warning, corrected
 * boxes, the price. The figures stay in values_, which OK hands to PlanExRights; a plan that can
 * be booked is kept in result_ for the caller. The holding itself is not changed here.
 */
#include "ui/calcu.h"

#include "controls/EnterAsTab.h"
#include "controls/KelNumEdit.h"
#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/window_look.h"
#include "ui_calcu.h"

namespace {

namespace platform = qentro::platform;
namespace look = qentro::ui;

QString Q(const std::string& gbk) { return platform::ToQString(gbk); }
// A null box reads as empty text, which lets Compute treat both variants alike.
std::string G(const QLineEdit* box) { return box ? platform::FromQString(box->text()) : ""; }

// Putting in the text a box already shows is no change and must not run the computation again.
void SetBoxText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace

TCalculate::TCalculate(QWidget* owner, const qentro::TStock& holding, long double available,
                       const qentro::IFeeSchedule& schedule, qentro::FeeRule rule)
    : QDialog(owner),
      ui(std::make_unique<Ui::TCalculate>()),
      holding_(holding),
      available_(available),
      schedule_(schedule),
      rule_(rule) {
  ui->setupUi(this);
  setFont(look::SystemFont(12));
  SetFixedDialogFrame(*this, 385, 168);

  // Filled in the member order of Variant. The boxes share one type, so two swapped entries would
  // compile and feed the wrong figures. These pointers must be set before FormCreate uses them.
  shanghai_ = {ui->KelNumEdit1, ui->KelNumEdit2, nullptr,          ui->KelNumEdit4,
               ui->KelNumEdit5, ui->KelNumEdit6, ui->KelNumEdit16, ui->Panel3};
  shenzhen_ = {ui->KelNumEdit12, ui->KelNumEdit11, ui->KelNumEdit13, ui->KelNumEdit3,
               ui->KelNumEdit7,  ui->KelNumEdit8,  ui->KelNumEdit9,  ui->Panel6};

  // Black goes on every child first; done after the loop below, it would paint over the panels'
  // blue.
  for (QWidget* w : findChildren<QWidget*>()) look::SetTextColour(w, Qt::black);
  for (QLabel* panel : {ui->Panel2, ui->Panel3, ui->Panel5, ui->Panel6}) {
    panel->setFont(look::SystemFont(12, true));
    look::SetTextColour(panel, QColor(0, 0, 255));
  }
  SetOkCancelPictures(ui->BitBtn1, ui->BitBtn2);

  for (TKelNumEdit* box : {ui->KelNumEdit1, ui->KelNumEdit2, ui->KelNumEdit4, ui->KelNumEdit5,
                           ui->KelNumEdit6, ui->KelNumEdit16})
    connect(box, &QLineEdit::textChanged, this, &TCalculate::KelNumEdit1Change);
  for (TKelNumEdit* box : {ui->KelNumEdit12, ui->KelNumEdit11, ui->KelNumEdit13, ui->KelNumEdit3,
                           ui->KelNumEdit7, ui->KelNumEdit8, ui->KelNumEdit9})
    connect(box, &QLineEdit::textChanged, this, &TCalculate::KelNumEdit12Change);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TCalculate::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TCalculate::BitBtn2Click);
  qentro::InstallEnterAsTab(this);

  // Comes after the connections, since the price it puts in the box must trigger the first
  // computation.
  FormCreate();
}

// Defined here, where Ui::TCalculate is a complete type, as the unique_ptr needs to delete it.
TCalculate::~TCalculate() = default;

void TCalculate::FormCreate() {
  const bool shenzhen = qentro::IsShenzhenVariant(holding_.TypeIndex);
  ui->Panel1->setVisible(!shenzhen);
  ui->Panel4->setVisible(shenzhen);
  if (!shenzhen) {
    ui->BitBtn1->move(ui->BitBtn1->x(), 128);
    ui->BitBtn2->move(ui->BitBtn2->x(), 128);
  }
  const Variant& variant = shenzhen ? shenzhen_ : shanghai_;
  if (rule_ == qentro::FeeRule::Today) {
    // Dividends are paid to the fen: 276.73 per 10 shares needs seven characters, and the box
    // grows into the space before its unit so that they show whole.
    QLabel* unit = shenzhen ? ui->Label20 : ui->Label9;
    variant.dividend->setMaxLength(7);
    variant.dividend->resize(52, variant.dividend->height());
    // The unit starts 2 pixels after the 52-pixel box: with the box at x = 100, the box ends at
    // 152 and the unit begins at 154.
    unit->setGeometry(variant.dividend->x() + 54, unit->y(), 20, unit->height());
  }
  (shenzhen ? ui->Panel5 : ui->Panel2)->setText(Q(qentro::ExRightsNameText(holding_)));
  // Runs the computation once with every other box empty; it settles the rights box and, in the
  // Shanghai variant, shows the current price as the result.
  SetBoxText(variant.closePrice,
             Q(qentro::PriceText(rule_, holding_.TypeIndex, holding_.CurrentPrice)));
}

void TCalculate::KelNumEdit1Change() { Compute(shanghai_); }

void TCalculate::KelNumEdit12Change() { Compute(shenzhen_); }

// Correcting a box emits textChanged, so Compute runs again, nested, before the next line here.
// The outer call then goes on with its own update, worked out from the texts before the
// correction.
void TCalculate::Compute(const Variant& variant) {
  const qentro::ExRightsBoxes boxes{
      G(variant.closePrice),     G(variant.rightsPrice), G(variant.totalCapital), G(variant.bonus),
      G(variant.capitalisation), G(variant.rights),      G(variant.dividend)};
  const qentro::ExRightsUpdate update = qentro::ComputeExRights(boxes, holding_, values_, rule_);
  if (!update.message.empty()) platform::Warning(this, Q(update.message));
  if (update.stop == qentro::ExRightsStop::ClosePriceTooLow)
    SetBoxText(variant.closePrice, Q(update.closePriceRefill));
  if (update.clearRightsPrice) SetBoxText(variant.rightsPrice, QString());
  // No value leaves the rights box as it is, which differs from a value of false, which disables
  // it.
  if (update.rightsBoxEnabled) look::SetBoxEnabled(variant.rights, *update.rightsBoxEnabled);
  // Without a computed price the panel keeps showing the previous one.
  if (update.computed) variant.result->setText(Q(update.priceText));
}

void TCalculate::BitBtn1Click() {
  // Works from values_, not from the box texts, so the booking rests on the figures Compute left.
  qentro::ExRightsPlan plan = qentro::PlanExRights(holding_, available_, values_, schedule_, rule_);
  // Booked or not, OK closes the window; without a computed figure it has nothing to say.
  if (plan.result == qentro::ExRightsBookingResult::Booked)
    result_ = std::move(plan);
  else if (!plan.message.empty())
    platform::Warning(this, Q(plan.message));
  // The dialog code is the same whether or not something was booked; the caller has to look at
  // Result() to tell.
  accept();
}

void TCalculate::BitBtn2Click() { reject(); }
