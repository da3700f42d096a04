#include "ui/Password.h"

#include <QPushButton>
#include <string>

#include "controls/EnterAsTab.h"
#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/password.h"
#include "ui/dialog_frame.h"
#include "ui/pictures.h"
#include "ui/window_look.h"
#include "ui_Password.h"

TPassWordForm::TPassWordForm(QWidget* owner, const std::string& passwordVerifier)
    : QDialog(owner), ui(std::make_unique<Ui::PassWordForm>()), verifier_(passwordVerifier) {
  ui->setupUi(this);
  qentro::ui::UseSystemFontSheet(this, 12);
  SetFixedDialogFrame(*this, 260, 105);
  ui->BitBtn1->setIcon(qentro::ui::Picture(QStringLiteral("ok")));
  ui->BitBtn2->setIcon(qentro::ui::Picture(QStringLiteral("cancel")));

  connect(ui->KelNumEditNoPoint1, &QLineEdit::textChanged, this,
          &TPassWordForm::KelNumEditNoPoint1Change);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TPassWordForm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TPassWordForm::BitBtn2Click);
  qentro::InstallEnterAsTab(this);
  FormCreate();
}

TPassWordForm::~TPassWordForm() = default;

void TPassWordForm::FormCreate() { attempts_ = 0; }

void TPassWordForm::KelNumEditNoPoint1Change() {
  ui->BitBtn1->setEnabled(!ui->KelNumEditNoPoint1->text().isEmpty());
}

void TPassWordForm::BitBtn1Click() {
  ++attempts_;
  const bool lastAttempt = attempts_ == 3;

  bool matches = false;
  try {
    const std::string canonical = qentro::CanonicalPasswordText(
        qentro::platform::FromQString(ui->KelNumEditNoPoint1->text()));
    matches = qentro::VerifyPassword(verifier_, canonical);
  } catch (const qentro::ConversionError&) {
    // Only pasting can bring anything but digits into the box; it counts as a wrong attempt.
    qentro::platform::Warning(this, QStringLiteral("密码只能由数字组成，请重输！"));
    ui->KelNumEditNoPoint1->clear();
    if (lastAttempt) reject();
    return;
  }
  if (matches) {
    accept();
    return;
  }
  qentro::platform::Warning(this, QStringLiteral("密码不正确！"));
  ui->KelNumEditNoPoint1->clear();
  if (lastAttempt) reject();
}

void TPassWordForm::BitBtn2Click() { reject(); }
