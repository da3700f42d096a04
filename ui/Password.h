#pragma once
// The password prompt for a portfolio just loaded: three attempts against its verifier. It is
// accepted only when a password matched.
//
// The check (Argon2id, a fifth of a second of work over 64 MiB) runs on a worker thread, so that
// the prompt keeps repainting and can be moved meanwhile. The worker gets copies of the verifier
// and of the canonical password text, touches no window and nothing shared, and its answer comes
// back to the interface thread as an event; a prompt gone by then never hears of it. While the
// check runs the prompt says so and takes no input: OK, Cancel, Enter, Escape, the buttons'
// shortcuts and the close box do nothing.

#include <QDialog>
#include <QFutureWatcher>
#include <functional>
#include <memory>
#include <string>

#include "platform/hook.h"

namespace Ui {
class PassWordForm;
}
namespace qentro::ui {
class BusyCursor;
}

class TPassWordForm final : public QDialog {
  Q_OBJECT

 public:
  // Whether the canonical password text matches the verifier. Runs on the worker thread, on its
  // own copies of both texts.
  using PasswordCheck =
      std::function<bool(const std::string& verifier, const std::string& canonicalText)>;
  // Puts check in the place of VerifyPassword for the prompts opened from now on (an empty one
  // puts VerifyPassword back) and returns the one it replaced.
  static PasswordCheck ReplacePasswordCheck(PasswordCheck check);

  TPassWordForm(QWidget* owner, const std::string& passwordVerifier);
  ~TPassWordForm() override;

  // A password is being checked: the prompt waits for the answer and takes no input.
  bool Checking() const { return checking_; }

  void KelNumEditNoPoint1Change();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void StartCheck(const std::string& canonicalText);
  void CheckAnswered();
  // One failed attempt: tells the user, empties the box and puts the focus back in it; after the
  // third, closes the prompt.
  void Refuse(const QString& message);
  void SetChecking(bool on);

  std::unique_ptr<Ui::PassWordForm> ui;
  const std::string verifier_;
  int attempts_ = 0;
  bool checking_ = false;
  QFutureWatcher<bool> check_;
  std::unique_ptr<qentro::ui::BusyCursor> busy_;
};

// Replaces the password check for its lifetime (tests: a check that answers when told to).
using ScopedPasswordCheck = qentro::platform::ScopedHook<TPassWordForm::PasswordCheck,
                                                         &TPassWordForm::ReplacePasswordCheck>;
