// The password prompt: three attempts against the loaded portfolio's verifier, passwords that
// differ only in leading zeros, and the ways of closing it without a password.

#include "ui/Password.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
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
  void enterOnOkAfterAWrongPasswordEndsOnCancel();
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
      }
      QVERIFY(d.isVisible());
      QTest::mouseClick(Cancel(d), Qt::LeftButton);
      return;
    }
    QTest::mouseClick(Ok(d), Qt::LeftButton);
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
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(prompt), int(QDialog::Accepted));
  QCOMPARE(Accepted(prompt), true);
  QCOMPARE(recorder.Texts(), QStringList());
}

// A wrong password empties the box, which turns OK off and hands the focus on to Cancel; Enter
// moves it no further, so the focus ends on Cancel, not back in the box.
void PasswordPromptTest::enterOnOkAfterAWrongPasswordEndsOnCancel() {
  MessageRecorder recorder;
  TForm1 main;
  TPassWordForm prompt(&main, qentro::MakeVerifier("123"));
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Box(d)->setFocus();
    qentro::test::Type(Box(d), QStringLiteral("124\r"));
    QCOMPARE(QApplication::focusWidget(), Ok(d));
    QTest::keyClick(Ok(d), Qt::Key_Return);
    QCOMPARE(recorder.Texts(), QStringList{kWrong});
    QVERIFY(d.isVisible());
    QVERIFY(!Ok(d)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Cancel(d));

    // A digit typed now goes into no box.
    qentro::test::Type(QApplication::focusWidget(), QStringLiteral("1"));
    QCOMPARE(Box(d)->text(), QString());

    // Back over the disabled OK to the box, where the next digits land.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Box(d));
    qentro::test::Type(QApplication::focusWidget(), QStringLiteral("123\r"));
    QCOMPARE(Box(d)->text(), QStringLiteral("123"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(prompt), int(QDialog::Accepted));
  QCOMPARE(Accepted(prompt), true);
  QCOMPARE(recorder.Texts(), QStringList{kWrong});
}

QTEST_MAIN(PasswordPromptTest)
#include "Password.moc"
