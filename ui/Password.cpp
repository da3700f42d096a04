#include "ui/Password.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>
#include <exception>
#include <string>

#include "controls/EnterAsTab.h"
#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/password.h"
#include "ui/busy_cursor.h"
#include "ui/dialog_frame.h"
#include "ui/window_look.h"
#include "ui_Password.h"

namespace {

TPassWordForm::PasswordCheck& CheckHook() {
  static TPassWordForm::PasswordCheck hook;
  return hook;
}

// The user's input, which the prompt does not take while a check runs.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

TPassWordForm::PasswordCheck TPassWordForm::ReplacePasswordCheck(PasswordCheck check) {
  PasswordCheck previous = std::move(CheckHook());
  CheckHook() = std::move(check);
  return previous;
}

TPassWordForm::TPassWordForm(QWidget* owner, const std::string& passwordVerifier)
    : QDialog(owner), ui(std::make_unique<Ui::PassWordForm>()), verifier_(passwordVerifier) {
  ui->setupUi(this);
  qentro::ui::UseSystemFontSheet(this, 12);
  SetFixedDialogFrame(*this, 260, 105);
  SetOkCancelPictures(ui->BitBtn1, ui->BitBtn2);

  connect(ui->KelNumEditNoPoint1, &QLineEdit::textChanged, this,
          &TPassWordForm::KelNumEditNoPoint1Change);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TPassWordForm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TPassWordForm::BitBtn2Click);
  connect(&check_, &QFutureWatcher<bool>::finished, this, &TPassWordForm::CheckAnswered);
  qentro::InstallEnterAsTab(this);
  FormCreate();
}

TPassWordForm::~TPassWordForm() {
  // A check still running goes on with its own copies; its answer reaches no one.
  SetChecking(false);
}

void TPassWordForm::FormCreate() { attempts_ = 0; }

void TPassWordForm::KelNumEditNoPoint1Change() {
  ui->BitBtn1->setEnabled(!ui->KelNumEditNoPoint1->text().isEmpty());
}

void TPassWordForm::BitBtn1Click() {
  if (checking_) return;
  ++attempts_;
  std::string canonical;
  try {
    canonical = qentro::CanonicalPasswordText(
        qentro::platform::FromQString(ui->KelNumEditNoPoint1->text()));
  } catch (const qentro::ConversionError&) {
    // Only pasting can bring anything but digits into the box; it counts as a wrong attempt.
    Refuse(QStringLiteral("密码只能由数字组成，请重输！"));
    return;
  }
  StartCheck(canonical);
}

void TPassWordForm::BitBtn2Click() {
  if (checking_) return;
  reject();
}

void TPassWordForm::closeEvent(QCloseEvent* event) {
  if (checking_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

bool TPassWordForm::eventFilter(QObject* watched, QEvent* event) {
  if (checking_ && IsInput(event->type())) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget && widget->window() == this) {
      // Taken, so that no shortcut of the prompt's buttons fires either.
      if (event->type() == QEvent::ShortcutOverride) event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TPassWordForm::StartCheck(const std::string& canonicalText) {
  const PasswordCheck check = CheckHook() ? CheckHook() : PasswordCheck(&qentro::VerifyPassword);
  auto answer = std::make_shared<QPromise<bool>>();
  check_.setFuture(answer->future());
  answer->start();
  SetChecking(true);
  QThreadPool::globalInstance()->start([answer, check, verifier = verifier_, canonicalText] {
    try {
      answer->addResult(check(verifier, canonicalText));
    } catch (...) {
      answer->setException(std::current_exception());
    }
    answer->finish();
  });
}

void TPassWordForm::CheckAnswered() {
  const QFuture<bool> answer = check_.future();
  SetChecking(false);
  // Closed meanwhile by the program, not by the user: there is nobody to answer.
  if (!isVisible()) return;
  // A check that failed (out of memory) ends the command, as any other error does.
  if (answer.result()) {
    accept();
    return;
  }
  Refuse(QStringLiteral("密码不正确！"));
}

void TPassWordForm::Refuse(const QString& message) {
  qentro::platform::Warning(this, message);
  ui->KelNumEditNoPoint1->clear();
  if (attempts_ == 3) {
    reject();
    return;
  }
  // Emptying the box turns OK off, which hands the focus on to Cancel: the next try is typed
  // into the box, not lost there, and its Enter does not cancel the opening.
  ui->KelNumEditNoPoint1->setFocus(Qt::OtherFocusReason);
  ui->KelNumEditNoPoint1->selectAll();
}

void TPassWordForm::SetChecking(bool on) {
  if (on == checking_) return;
  checking_ = on;
  ui->CheckingLabel->setVisible(on);
  if (on) {
    busy_ = std::make_unique<qentro::ui::BusyCursor>(Qt::BusyCursor);
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
    busy_.reset();
  }
}
