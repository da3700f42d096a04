#include "ui/ChangeForm.h"

#include <optional>

#include "controls/EnterAsTab.h"
#include "core/trade.h"
#include "platform/date.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui_ChangeForm.h"

namespace {

namespace platform = qentro::platform;

}  // namespace

TChange::TChange(QWidget* owner, const qentro::TStock& holding)
    : QDialog(owner), ui(std::make_unique<Ui::TChange>()), holding_(holding) {
  ui->setupUi(this);

  QFont form;
  form.setFamily(QStringLiteral("MS Sans Serif"));
  form.setPixelSize(11);
  SetUpTradingDialog(*this, 288, 124, form, ui->BitBtn1, ui->BitBtn2, ui->DateTimePicker1);

  connect(ui->KelEdit1, &QLineEdit::textChanged, this, &TChange::KelEdit1Change);
  connect(ui->DateTimePicker1, &QDateEdit::dateChanged, this, &TChange::DateTimePicker1Change);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TChange::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Enter presses OK (when enabled) and Escape Cancel; no Enter-as-Tab here.
  qentro::DialogKeys::Install(this, qentro::DialogKeyRules{ui->BitBtn1, ui->BitBtn2, false});

  FormCreate();
  ui->DateTimePicker1->setFocus();
}

TChange::~TChange() = default;

void TChange::FormCreate() {
  // Today's date, not the stored one: the buy date is text and cannot be shown in the picker.
  {
    const QSignalBlocker quiet(ui->DateTimePicker1);
    ui->DateTimePicker1->setDate(QDate::currentDate());
  }
  dateChanged_ = false;
  ui->KelEdit1->setText(platform::ToQString(holding_.Name));
  // Filling the name is no change of the user's.
  ui->BitBtn1->setEnabled(false);
}

void TChange::KelEdit1Change() { ui->BitBtn1->setEnabled(!ui->KelEdit1->text().isEmpty()); }

void TChange::DateTimePicker1Change() {
  dateChanged_ = true;
  if (!ui->KelEdit1->text().isEmpty()) ui->BitBtn1->setEnabled(true);
}

void TChange::BitBtn1Click() {
  result_.name = platform::FromQString(ui->KelEdit1->text());
  result_.date.reset();
  if (dateChanged_) result_.date = platform::LongDateText(ui->DateTimePicker1->date());
  accept();
}
