#include "ui/user.h"

#include <QPushButton>
#include <stdexcept>
#include <string>

#include "controls/EnterAsTab.h"
#include "core/numtext.h"
#include "core/portfolio.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/password.h"
#include "ui/busy_cursor.h"
#include "ui/dialog_frame.h"
#include "ui/window_look.h"
#include "ui_user.h"

TForm2::TForm2(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::Form2>()) {
  ui->setupUi(this);
  qentro::ui::UseSystemFontSheet(this, 12);
  SetFixedDialogFrame(*this, 271, 167);
  SetOkCancelPictures(ui->BitBtn1, ui->BitBtn2);

  connect(ui->KelEdit1, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
  connect(ui->KelNumEditNoPoint1, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
  connect(ui->KelNumEditNoPoint2, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TForm2::BitBtn2Click);
  qentro::InstallEnterAsTab(this);
}

TForm2::~TForm2() = default;

void TForm2::Edit1Change() {
  ui->BitBtn1->setEnabled(!ui->KelEdit1->text().isEmpty() &&
                          !ui->KelNumEditNoPoint1->text().isEmpty() &&
                          !ui->KelNumEditNoPoint2->text().isEmpty());
}

void TForm2::BitBtn1Click() {
  std::string password;
  std::string confirmation;
  // Only pasting can bring anything but digits into the boxes.
  try {
    password = qentro::CanonicalPasswordText(
        qentro::platform::FromQString(ui->KelNumEditNoPoint1->text()));
  } catch (const qentro::ConversionError&) {
    Refuse(QStringLiteral("密码只能由数字组成，请重输！"),
           {ui->KelNumEditNoPoint1, ui->KelNumEditNoPoint2}, ui->KelNumEditNoPoint1);
    return;
  }
  try {
    confirmation = qentro::CanonicalPasswordText(
        qentro::platform::FromQString(ui->KelNumEditNoPoint2->text()));
  } catch (const qentro::ConversionError&) {
    Refuse(QStringLiteral("确认密码只能由数字组成，请重输！"), {ui->KelNumEditNoPoint2},
           ui->KelNumEditNoPoint2);
    return;
  }
  if (password != confirmation) {
    Refuse(QStringLiteral("密码与确认密码必须相同，请重输！"), {ui->KelNumEditNoPoint2},
           ui->KelNumEditNoPoint2);
    return;
  }
  const qsizetype length = ui->KelNumEditNoPoint1->text().size();
  if (length < 3 || length > 8) {
    Refuse(QStringLiteral("密码必须3至8位，请重输！"),
           {ui->KelNumEditNoPoint1, ui->KelNumEditNoPoint2}, ui->KelNumEditNoPoint1);
    return;
  }

  // The verifier is made before the portfolio, so that a failure of the hashing leaves no
  // half-made user behind.
  std::string verifier;
  try {
    // A fifth of a second of hashing.
    const qentro::ui::BusyCursor busy;
    verifier = qentro::MakeVerifier(password);
  } catch (const std::exception& error) {
    qentro::platform::Warning(
        this, QStringLiteral("无法生成密码校验值：") + qentro::platform::ErrorText(error));
    return;
  }

  result_ =
      qentro::MakeEmptyPortfolio(qentro::platform::FromQString(ui->KelEdit1->text()), verifier);
  accept();
}

void TForm2::BitBtn2Click() { reject(); }

void TForm2::Refuse(const QString& warning, std::initializer_list<QLineEdit*> emptied,
                    QLineEdit* inError) {
  qentro::platform::Warning(this, warning);
  for (QLineEdit* box : emptied) box->clear();
  // Emptying a box turns OK off, which hands the focus on to Cancel: there the digits typed next
  // would be lost and the next Enter would throw the dialog away.
  inError->setFocus(Qt::OtherFocusReason);
  inError->selectAll();
}
