// The password prompt: three attempts against the loaded portfolio's verifier, passwords that
// differ only in leading zeros, the ways of closing it without a password, and a prompt that takes
// no input while a password is being checked.

#include "ui/Password.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "core/portfolio.h"
#include "main_window_support.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "storage/password.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"
#include "ui/Main.h"

using qentro::platform::MessageKind;
using qentro::test::MessageRecorder;

namespace {

const QString kWrong = QStringLiteral("密码不正确！");

QLineEdit* Box(QDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("KelNumEditNoPoint1")); }
QPushButton* Ok(QDialog& d) { return d.findChild<QPushButton*>(QStringLiteral("BitBtn1")); }
QPushButton* Cancel(QDialog& d) { return d.findChild<QPushButton*>(QStringLiteral("BitBtn2")); }

// What the command that opened the prompt reads: whether a password matched.
bool Accepted(const QDialog& prompt) { return prompt.result() == QDialog::Accepted; }

// Lets the prompt's check, which runs on another thread, come back with its answer.
bool Answered(QDialog& prompt) {
  auto* form = qobject_cast<TPassWordForm*>(&prompt);
  return form && QTest::qWaitFor([form] { return !form->Checking(); }, 30000);
}

// A stand-in for the password check that holds its answer until the test lets it go, so that the
// test can act while the check runs. "123" is the password.
class HeldCheck final {
 public:
  HeldCheck()
      : state_(std::make_shared<State>()),
        hook_([state = state_](const std::string&, const std::string& canonical) {
          state->calls++;
          state->offInterfaceThread = QThread::currentThread() != qApp->thread();
          state->checked = canonical;
          std::unique_lock lock(state->mutex);
          state->released.wait(lock, [&] { return state->open; });
          return canonical == "123";
        }) {}
  ~HeldCheck() {
    Release();
    QThreadPool::globalInstance()->waitForDone();
  }

  void Release() {
    {
      const std::lock_guard lock(state_->mutex);
      state_->open = true;
    }
    state_->released.notify_all();
  }
  int Calls() const { return state_->calls; }
  bool OffInterfaceThread() const { return state_->offInterfaceThread; }
  std::string Checked() const {
    const std::lock_guard lock(state_->mutex);
    return state_->checked;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::atomic<int> calls = 0;
    std::atomic<bool> offInterfaceThread = false;
    std::string checked;
  };
  std::shared_ptr<State> state_;
  ScopedPasswordCheck hook_;
};

}  // namespace

class PasswordPromptTest : public QObject, protected test::WindowSession {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void attempts_data();
  void attempts();
  void emptyBoxKeepsOkDisabled();
  void closingWithoutPassword_data();
  void closingWithoutPassword();
  void textNoKeyCanTypeIsRefused();
  void pastingAPassword_data();
  void pastingAPassword();
  void enterMovesToOkAndClicksIt();
  void aRefusedPasswordReturnsToTheBox_data();
  void aRefusedPasswordReturnsToTheBox();
  void nothingReachesThePromptWhileItChecks_data();
  void nothingReachesThePromptWhileItChecks();
  void answerAfterThePromptIsGone();
};

void PasswordPromptTest::init() { SetUp(MainWindow::None); }

void PasswordPromptTest::cleanup() { TearDown(); }

void PasswordPromptTest::attempts_data() {
  QTest::addColumn<QString>("password");   // canonical text the portfolio was made with
  QTest::addColumn<QStringList>("typed");  // one attempt each, while the prompt stays open
  QTest::addColumn<int>("warnings");
  QTest::addColumn<bool>("accepted");

  QTest::newRow("right at once") << "4711" << QStringList{"4711"} << 0 << true;
  QTest::newRow("leading zeros up to the limit") << "4711" << QStringList{"00004711"} << 0 << true;
  QTest::newRow("an extra zero at the end is another password, three times")
      << "4711" << QStringList{"47110", "47110", "47110"} << 3 << false;
  QTest::newRow("wrong, wrong, right") << "4711" << QStringList{"1", "4712", "4711"} << 2 << true;
  QTest::newRow("wrong three times") << "4711" << QStringList{"1", "2", "3"} << 3 << false;
  QTest::newRow("the password zero, typed as zeros") << "0" << QStringList{"000"} << 0 << true;
}

void PasswordPromptTest::attempts() {
  QFETCH(QString, password);
  QFETCH(QStringList, typed);
  QFETCH(int, warnings);
  QFETCH(bool, accepted);

  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier(password.toStdString()));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    for (qsizetype i = 0; i < typed.size(); ++i) {
      QVERIFY(d.isVisible());
      Box(d)->setFocus();
      qentro::test::Type(Box(d), typed[i]);
      QTest::mouseClick(Ok(d), Qt::LeftButton);
      QVERIFY(Answered(d));
      if (d.isVisible()) {
        // A refused attempt empties the box, and with it OK goes off.
        QCOMPARE(Box(d)->text(), QString());
        QVERIFY(!Ok(d)->isEnabled());
      }
    }
    QVERIFY(!d.isVisible());
  });
  const int result = qentro::platform::ShowModal(prompt);

  QCOMPARE(recorder.Texts(), QStringList(warnings, kWrong));
  for (const auto& message : recorder.Messages()) {
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.title, QStringLiteral("警告"));
    QCOMPARE(message.owner.data(), &prompt);
  }
  QCOMPARE(Accepted(prompt), accepted);
  QCOMPARE(result, int(accepted ? QDialog::Accepted : QDialog::Rejected));
}

void PasswordPromptTest::emptyBoxKeepsOkDisabled() {
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    QVERIFY(!Ok(d)->isEnabled());
    // Enter with an empty box moves past the disabled OK and spends no attempt.
    Box(d)->setFocus();
    QTest::keyClick(Box(d), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Cancel(d));
    qentro::test::Type(Box(d), QStringLiteral("1"));
    QVERIFY(Ok(d)->isEnabled());
    qentro::test::Type(Box(d), QStringLiteral("\b"));
    QVERIFY(!Ok(d)->isEnabled());
    QTest::mouseClick(Cancel(d), Qt::LeftButton);
  });
  qentro::platform::ShowModal(prompt);
}

void PasswordPromptTest::closingWithoutPassword_data() {
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("Cancel") << false;
  QTest::newRow("close box") << true;
}

void PasswordPromptTest::closingWithoutPassword() {
  QFETCH(bool, closeBox);
  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    qentro::test::Type(Box(d), QStringLiteral("123"));
    // Escape does nothing: there is no cancel button.
    QTest::keyClick(Box(d), Qt::Key_Escape);
    QVERIFY(d.isVisible());
    if (closeBox)
      d.close();
    else
      QTest::mouseClick(Cancel(d), Qt::LeftButton);
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(prompt), int(QDialog::Rejected));
  QCOMPARE(Accepted(prompt), false);
  QCOMPARE(recorder.Texts(), QStringList());
}

// The box lets no such text in, by typing or by pasting; should the program ever put it there, it
// must still not be accepted.
void PasswordPromptTest::textNoKeyCanTypeIsRefused() {
  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Box(d)->setText(QStringLiteral("+123"));
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(recorder.Messages().size(), size_t{1});
    QCOMPARE(recorder.Messages().front().kind, MessageKind::Warning);
    QCOMPARE(Box(d)->text(), QString());
    QTest::mouseClick(Cancel(d), Qt::LeftButton);
  });
  qentro::platform::ShowModal(prompt);
  QCOMPARE(Accepted(prompt), false);
}

void PasswordPromptTest::pastingAPassword_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("warning");  // empty: the paste goes in
  QTest::addColumn<bool>("accepted");
  QTest::newRow("a sign: refused, no attempt spent")
      << "+123" << QStringLiteral("只能输入数字！") << false;
  QTest::newRow("letters: refused, not made 123")
      << "1a23" << QStringLiteral("只能输入数字！") << false;
  QTest::newRow("blanks and leading zeros around the password") << " 0123 \n"
                                                                << "" << true;
  QTest::newRow("full-width digits") << QStringLiteral("１２３") << "" << true;
}

void PasswordPromptTest::pastingAPassword() {
  QFETCH(QString, clipboard);
  QFETCH(QString, warning);
  QFETCH(bool, accepted);
  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Box(d)->setFocus();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(Box(d), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(recorder.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!warning.isEmpty()) {
      QCOMPARE(recorder.Messages().front().owner.data(), &d);
      QCOMPARE(Box(d)->text(), QString());
      QVERIFY(!Ok(d)->isEnabled());
      // The refusal cost no attempt: three wrong ones are still to come before the prompt closes.
      for (int i = 0; i < 2; ++i) {
        qentro::test::Type(Box(d), QStringLiteral("9"));
        QTest::mouseClick(Ok(d), Qt::LeftButton);
        QVERIFY(Answered(d));
      }
      QVERIFY(d.isVisible());
      QTest::mouseClick(Cancel(d), Qt::LeftButton);
      return;
    }
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    QVERIFY(Answered(d));
    QVERIFY(!d.isVisible());
  });
  qentro::platform::ShowModal(prompt);
  QCOMPARE(Accepted(prompt), accepted);
}

void PasswordPromptTest::enterMovesToOkAndClicksIt() {
  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Box(d)->setFocus();
    qentro::test::Type(Box(d), QStringLiteral("0123\r"));
    QCOMPARE(QApplication::focusWidget(), Ok(d));
    QTest::keyClick(Ok(d), Qt::Key_Return);
    QVERIFY(Answered(d));
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(prompt), int(QDialog::Accepted));
  QCOMPARE(Accepted(prompt), true);
  QCOMPARE(recorder.Texts(), QStringList());
}

void PasswordPromptTest::aRefusedPasswordReturnsToTheBox_data() {
  QTest::addColumn<QString>("refused");  // typed; "paste:" puts the rest in as a paste would
  QTest::addColumn<QString>("warning");
  QTest::newRow("wrong") << "124" << kWrong;
  QTest::newRow("not digits") << "paste:12a" << QStringLiteral("密码只能由数字组成，请重输！");
}

// A refused attempt empties the box and puts the focus back into it, instead of on to Cancel: the
// next try is typed there, and its Enter goes on to OK, not to Cancel.
void PasswordPromptTest::aRefusedPasswordReturnsToTheBox() {
  QFETCH(QString, refused);
  QFETCH(QString, warning);
  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Box(d)->setFocus();
    if (refused.startsWith(QLatin1String("paste:")))
      Box(d)->setText(refused.mid(6));
    else
      qentro::test::Type(Box(d), refused);
    QTest::keyClick(Box(d), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Ok(d));
    QTest::keyClick(Ok(d), Qt::Key_Return);
    QVERIFY(Answered(d));
    QCOMPARE(recorder.Texts(), QStringList{warning});
    QVERIFY(d.isVisible());
    QCOMPARE(QApplication::focusWidget(), Box(d));
    QCOMPARE(Box(d)->selectedText(), Box(d)->text());

    qentro::test::Type(QApplication::focusWidget(), QStringLiteral("123\r"));
    QCOMPARE(Box(d)->text(), QStringLiteral("123"));
    QCOMPARE(QApplication::focusWidget(), Ok(d));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(Answered(d));
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(prompt), int(QDialog::Accepted));
  QCOMPARE(Accepted(prompt), true);
  QCOMPARE(recorder.Texts(), QStringList{warning});
}

void PasswordPromptTest::nothingReachesThePromptWhileItChecks_data() {
  QTest::addColumn<QString>("input");
  for (const char* input : {"click OK", "click Cancel", "Enter", "Escape", "Alt+O", "Alt+C",
                            "a digit", "Backspace", "close box"})
    QTest::newRow(input) << input;
}

// While a password is checked the prompt says so, shows the busy cursor and lets nothing in;
// the answer then comes as for any attempt, and the prompt is the user's again.
void PasswordPromptTest::nothingReachesThePromptWhileItChecks() {
  QFETCH(QString, input);
  MessageRecorder recorder;
  HeldCheck check;
  TForm1 main;
  TPassWordForm prompt(&main, "verifier");
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    auto& form = static_cast<TPassWordForm&>(d);
    const auto* checkingLabel = d.findChild<QLabel*>(QStringLiteral("CheckingLabel"));
    QVERIFY(checkingLabel && !checkingLabel->isVisible());
    Box(d)->setFocus();
    qentro::test::Type(Box(d), QStringLiteral("0124"));
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return check.Calls() == 1; }));
    QVERIFY(form.Checking());
    QVERIFY(checkingLabel->isVisible());
    QCOMPARE(checkingLabel->text(), QStringLiteral("正在验证密码…"));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

    QWidget* focus = QApplication::focusWidget();
    if (input == QLatin1String("click OK")) {
      QTest::mouseClick(Ok(d), Qt::LeftButton);
    } else if (input == QLatin1String("click Cancel")) {
      QTest::mouseClick(Cancel(d), Qt::LeftButton);
    } else if (input == QLatin1String("Enter")) {
      QTest::keyClick(focus, Qt::Key_Return);
    } else if (input == QLatin1String("Escape")) {
      QTest::keyClick(focus, Qt::Key_Escape);
    } else if (input == QLatin1String("Alt+O")) {
      QTest::keyClick(focus, Qt::Key_O, Qt::AltModifier);
    } else if (input == QLatin1String("Alt+C")) {
      QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier);
    } else if (input == QLatin1String("a digit")) {
      Box(d)->setFocus();
      qentro::test::Type(Box(d), QStringLiteral("5"));
    } else if (input == QLatin1String("Backspace")) {
      Box(d)->setFocus();
      qentro::test::Type(Box(d), QStringLiteral("\b"));
    } else {
      d.close();
    }
    // Whatever a shortcut's animated click would have done has had its time.
    QTest::qWait(300);
    QVERIFY(d.isVisible());
    QVERIFY(form.Checking());
    QCOMPARE(Box(d)->text(), QStringLiteral("0124"));
    QCOMPARE(recorder.Texts(), QStringList());
    QCOMPARE(check.Calls(), 1);

    check.Release();
    QVERIFY(Answered(d));
    QVERIFY(!checkingLabel->isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(recorder.Texts(), QStringList{kWrong});
    QCOMPARE(Box(d)->text(), QString());
    QVERIFY(d.isVisible());

    // The prompt is the user's again: the right password opens.
    qentro::test::Type(Box(d), QStringLiteral("123"));
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    QVERIFY(Answered(d));
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(prompt), int(QDialog::Accepted));
  // The check ran on the worker thread, with the canonical text of what was typed.
  QVERIFY(check.OffInterfaceThread());
  QCOMPARE(check.Checked(), std::string("123"));
  QCOMPARE(check.Calls(), 2);
}

// The program may end, and the prompt go, while a check runs: the answer then comes to nobody,
// and the busy cursor goes with the prompt.
void PasswordPromptTest::answerAfterThePromptIsGone() {
  MessageRecorder recorder;
  HeldCheck check;
  TForm1 main;
  auto prompt = std::make_unique<TPassWordForm>(&main, "verifier");
  prompt->show();
  QVERIFY(QTest::qWaitForWindowExposed(prompt.get()));
  qentro::test::Type(Box(*prompt), QStringLiteral("123"));
  QTest::mouseClick(Ok(*prompt), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return check.Calls() == 1; }));
  QVERIFY(prompt->Checking());
  prompt.reset();
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  check.Release();
  QThreadPool::globalInstance()->waitForDone();
  QTest::qWait(50);  // the answer's event, had it been sent, would have arrived
  QCOMPARE(recorder.Texts(), QStringList());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(PasswordPromptTest)
#include "Password.moc"
