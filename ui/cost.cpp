#include "ui/cost.h"

#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include "controls/EnterAsTab.h"
#include "controls/KelNumEdit.h"
#include "core/pricing.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/fee_rule.h"
#include "ui/fee_schedule.h"
#include "ui/window_look.h"
#include "ui_cost.h"

namespace platform = qentro::platform;

TFormCost::TFormCost(QWidget* parent, qentro::ui::FeeSchedule& schedule)
    : QDialog(parent), schedule_(schedule) {
  schedule_.SetMessageOwner([this] { return MessageOwner(); });
  connect(&schedule_, &qentro::ui::FeeSchedule::SettingChanged, this, &TFormCost::ShowSetting);
  connect(&schedule_, &qentro::ui::FeeSchedule::RuleChanged, this, [this] {
    if (ui) ShowRule();
  });
  FormCreate();
}

TFormCost::~TFormCost() { schedule_.SetMessageOwner({}); }

void TFormCost::Build() {
  if (ui) return;
  ui = std::make_unique<Ui::FormCost>();
  ui->setupUi(this);
  qentro::ui::UseSystemFontSheet(this, 12);
  SetFixedDialogFrame(*this, 370, 279);
  SetOkCancelPictures(ui->BitBtn1, ui->BitBtn2);

  boxes_ = {ui->KelNumEdit1,  ui->KelNumEdit2,  ui->KelNumEdit3,  ui->KelNumEdit4,
            ui->KelNumEdit5,  ui->KelNumEdit6,  ui->KelNumEdit7,  ui->KelNumEdit8,
            ui->KelNumEdit9,  ui->KelNumEdit10, ui->KelNumEdit11, ui->KelNumEdit12,
            ui->KelNumEdit13, ui->KelNumEdit14, ui->KelNumEdit15, ui->KelNumEdit16,
            ui->KelNumEdit17, ui->KelNumEdit18, ui->KelNumEdit19, ui->KelNumEdit20,
            ui->KelNumEdit21, ui->KelNumEdit22, ui->KelNumEdit23, ui->KelNumEdit24,
            ui->KelNumEdit25, ui->KelNumEdit26, ui->KelNumEdit28, ui->KelNumEdit29,
            ui->KelNumEdit31, ui->KelNumEdit32, ui->KelNumEdit36};
  // The boxes take the schedule's texts before they report changes: showing a setting is no edit.
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k) {
    QLineEdit* box = boxes_[k - 1];
    box->setText(platform::ToQString(schedule_.SettingText(k)));
    connect(box, &QLineEdit::textChanged, this, [this, k] { KelNumEdit1Change(k); });
  }
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormCost::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->BitBtn3, &QPushButton::clicked, this, &TFormCost::BitBtn3Click);
  ShowRule();
  // OK is the default button (Enter in a box saves or closes), Cancel the Escape button.
  qentro::DialogKeys::Install(this, qentro::DialogKeyRules{ui->BitBtn1, ui->BitBtn2, false});
}

void TFormCost::setVisible(bool visible) {
  if (visible) Build();
  QDialog::setVisible(visible);
}

QWidget* TFormCost::MessageOwner() {
  Build();
  return this;
}

QLineEdit* TFormCost::SettingBox(int k) {
  Build();
  return boxes_.at(k - 1);
}

void TFormCost::FormCreate() { schedule_.Start(); }

void TFormCost::KelNumEdit1Change(int k) {
  // A box showing its setting's new text is the schedule's own change, not the user's.
  if (showing_) return;
  schedule_.EditSetting(k, platform::FromQString(boxes_[k - 1]->text()));
}

void TFormCost::ShowSetting(int k) {
  if (!ui) return;
  const QString text = platform::ToQString(schedule_.SettingText(k));
  // The same text is no change and runs no change handling.
  if (boxes_[k - 1]->text() == text) return;
  const QScopedValueRollback showing(showing_, true);
  boxes_[k - 1]->setText(text);
}

void TFormCost::BitBtn1Click() {
  if (schedule_.Modified() &&
      platform::Question(MessageOwner(), QStringLiteral("是否保存修改？")) ==
          platform::Answer::Yes) {
    // A failed save keeps the window open with the edits, so that nothing typed is lost unseen.
    if (!schedule_.SaveCostFile()) return;
  }
  accept();
}

void TFormCost::BitBtn3Click() {
  // Edits like any other: OK asks whether to save them, Cancel gives them up.
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
    schedule_.SetSettingText(k, qentro::TypicalTodaySettingText(k));
}

void TFormCost::ShowRule() {
  const qentro::FeeRule rule = schedule_.Rule();
  const bool today = rule == qentro::FeeRule::Today;
  ui->Label28->setText(QStringLiteral("费用规则：") + qentro::ui::FeeRuleName(rule));
  ui->BitBtn3->setEnabled(today);
  ui->BitBtn3->setToolTip(
      today ? QStringLiteral("填入2026年常见的费率（佣金万2.5，最低5元；卖出印花税0.05%；"
                             "过户费0.001%），再按券商的费率修改")
            : QStringLiteral("仅用于现行规则：传统规则的费用设置只保留两位小数，"
                             "存不下万2.5和0.001%这样的费率"));
  // Today's rates reach four decimals ("0.0085"). The limit is the typing limit of the system's
  // box, which leaves a text already in it whole.
  for (QLineEdit* box : boxes_) static_cast<TKelNumEdit*>(box)->setMaxLength(today ? 6 : 5);
}

void TFormCost::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TFormCost::FormClose() {
  if (schedule_.Modified()) schedule_.LoadCostFile();
}
