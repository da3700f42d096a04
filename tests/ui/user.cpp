// The new-user dialog: when OK is enabled, the password checks and their order, the portfolio it
// makes and what installing it does to the main window, and the keyboard (Enter as Tab, no
// Escape).

#include "ui/user.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main_window_support.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "storage/password.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"
#include "ui/Main.h"

using qentro::platform::MessageKind;
using qentro::test::MessageRecorder;

namespace {

// The rows compare these texts with the recorded message box character for character, so a change
// of wording in the dialog has to be made here too.
const QString kMismatch = QStringLiteral("密码与确认密码必须相同，请重输！");
const QString kLength = QStringLiteral("密码必须3至8位，请重输！");

// Looks the control up by object name and type, at any depth below parent. A missing control, or
// one of another type, ends the whole run through qFatal with its name, so callers can use the
// result without a null check. With the default T any kind of widget matches.
template <typename T = QWidget>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

// These take the dialog as the plain QDialog that the modal hook hands over, so the controls are
// reached by object name. FocusName returns the same names, which is why the focus checks below
// spell them out.
QLineEdit* Name(QDialog& d) { return Child<QLineEdit>(&d, "KelEdit1"); }
QLineEdit* Password(QDialog& d) { return Child<QLineEdit>(&d, "KelNumEditNoPoint1"); }
QLineEdit* Confirmation(QDialog& d) { return Child<QLineEdit>(&d, "KelNumEditNoPoint2"); }
QPushButton* Ok(QDialog& d) { return Child<QPushButton>(&d, "BitBtn1"); }
QPushButton* Cancel(QDialog& d) { return Child<QPushButton>(&d, "BitBtn2"); }

// Focus comes first so that a text ending in "\r" starts its walk from this box: the Enter moves
// on from here, as it would for a user.
void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  qentro::test::Type(box, text);
}

// Returns "(none)" when no widget of the application has the focus, so a lost focus shows up as a
// readable mismatch instead of a null dereference.
QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QStringLiteral("(none)");
}

}  // namespace

// QObject has to stay the first base, as moc requires. Qt Test takes the private slots as tests,
// feeds each one from the slot of the same name ending in _data, and runs init and cleanup around
// every row, so no row inherits windows or messages from the one before.
class NewUserDialogTest : public QObject, protected test::WindowSession {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void okEnabledOnlyWithAllThreeBoxes_data();
  void okEnabledOnlyWithAllThreeBoxes();
  void ok_data();
  void ok();
  void textNoKeyCanTypeIsRefused_data();
  void textNoKeyCanTypeIsRefused();
  void pastingAPassword_data();
  void pastingAPassword();
  void closingOtherwiseMakesNoUser_data();
  void closingOtherwiseMakesNoUser();
  void enterWalksTheControls();
  void enterSkipsDisabledOk();
  void enterOnFocusedButtonsClicksThem_data();
  void enterOnFocusedButtonsClicksThem();
  void aRefusedOkReturnsToTheBoxInError_data();
  void aRefusedOkReturnsToTheBoxInError();
};

// The session is asked for no main window because the tests build their own TForm1 on the stack.
// They declare the dialog after it, so the dialog is destroyed first, while the main window it was
// given still exists.
void NewUserDialogTest::init() { SetUp(MainWindow::None); }

void NewUserDialogTest::cleanup() { TearDown(); }

void NewUserDialogTest::okEnabledOnlyWithAllThreeBoxes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("confirmation");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("all empty") << ""
                             << ""
                             << "" << false;
  QTest::newRow("no name") << ""
                           << "123"
                           << "123" << false;
  QTest::newRow("no password") << QStringLiteral("张三") << ""
                               << "123" << false;
  QTest::newRow("no confirmation") << QStringLiteral("张三") << "123"
                                   << "" << false;
  // OK asks only that no box is empty. A blank name and the differing passwords "1" and "2" enable
  // it; those faults are left to the checks made when it is pressed.
  QTest::newRow("all three, however short") << " "
                                            << "1"
                                            << "2" << true;
}

void NewUserDialogTest::okEnabledOnlyWithAllThreeBoxes() {
  QFETCH(QString, name);
  QFETCH(QString, password);
  QFETCH(QString, confirmation);
  QFETCH(bool, enabled);
  TForm1 main;
  TForm2 dialog(&main);
  // The hook must exist before ShowModal, which blocks while the dialog is up; the lambda plays
  // the user meanwhile. A failing QVERIFY or QCOMPARE in it returns from the lambda only: Qt Test
  // records the failure, but the test function still runs on after ShowModal.
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    QVERIFY(!Ok(d)->isEnabled());
    TypeInto(Name(d), name);
    TypeInto(Password(d), password);
    TypeInto(Confirmation(d), confirmation);
    QCOMPARE(Ok(d)->isEnabled(), enabled);
    if (enabled) {
      // Emptying any box disables OK at once; typing into it again enables it.
      Password(d)->setFocus();
      // One backspace for each character typed: in the only enabled row the password is "1", so a
      // single one empties the box. The "7" typed next still differs from the confirmation "2",
      // yet OK must come back.
      qentro::test::Type(Password(d), QString(password.size(), u'\b'));
      QVERIFY(!Ok(d)->isEnabled());
      qentro::test::Type(Password(d), QStringLiteral("7"));
      QVERIFY(Ok(d)->isEnabled());
    }
  });
  qentro::platform::ShowModal(dialog);
}

// passwordAfter is looked at only in refused rows and canonical only in accepted ones, so the
// other kind leaves them empty. Together the rows fix the order of the checks: the two boxes are
// compared as numbers first, then the length of the password box's text is checked.
void NewUserDialogTest::ok_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("confirmation");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::addColumn<QString>("passwordAfter");
  QTest::addColumn<QString>("canonical");  // the password the new user has, when accepted

  QTest::newRow("plain") << QStringLiteral("张三") << "123456"
                         << "123456"
                         << ""
                         << ""
                         << "123456";
  QTest::newRow("two digits typed twice: too short, both emptied") << QStringLiteral("张三") << "12"
                                                                   << "12" << kLength << ""
                                                                   << "";
  // Both checks would fail here, but a single message is expected. A mismatch keeps the password,
  // so that the user need only retype the confirmation, while a bad length empties both.
  QTest::newRow("two different two-digit values: mismatch first, password kept")
      << QStringLiteral("张三") << "12"
      << "13" << kMismatch << "12"
      << "";
  // Both boxes have the value 123. The password stored is that value's plain form "123", not the
  // "0123" that was typed.
  QTest::newRow("leading zero only in the password: same value, accepted")
      << QStringLiteral("张三") << "0123"
      << "123"
      << ""
      << ""
      << "123";
  // Both boxes have the value 12, so the comparison passes. The length is then taken from the
  // password box, 2 characters, and the 3 in the confirmation do not help.
  QTest::newRow("two digits, confirmation with a leading zero: the password box is too short")
      << QStringLiteral("张三") << "12"
      << "012" << kLength << ""
      << "";
  // The length check counts the characters typed, not the digits of the value: "000" has three and
  // passes, although the password becomes "0". The one-character confirmation is not measured.
  QTest::newRow("three zeros and one zero: the password zero") << QStringLiteral("张三") << "000"
                                                               << "0"
                                                               << ""
                                                               << ""
                                                               << "0";
  QTest::newRow("two digits swapped: mismatch, password kept") << QStringLiteral("张三") << "1234"
                                                               << "1243" << kMismatch << "1234"
                                                               << "";
  // The upper end of the permitted 3 to 8 characters.
  QTest::newRow("eight digits") << QStringLiteral("李四") << "99999999"
                                << "99999999"
                                << ""
                                << ""
                                << "99999999";
  QTest::newRow("a name of spaces only, kept as typed") << "   "
                                                        << "321"
                                                        << "321"
                                                        << ""
                                                        << ""
                                                        << "321";
}

// Each row is checked in two stages: inside the hook what the open dialog shows after OK, then
// after ShowModal what it returned, what was recorded and what became of the main window.
void NewUserDialogTest::ok() {
  QFETCH(QString, name);
  QFETCH(QString, password);
  QFETCH(QString, confirmation);
  QFETCH(QString, message);
  QFETCH(QString, passwordAfter);
  QFETCH(QString, canonical);
  const bool accepted = message.isEmpty();

  MessageRecorder recorder;
  TForm1 main;
  TForm2 dialog(&main);
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    TypeInto(Name(d), name);
    TypeInto(Password(d), password);
    TypeInto(Confirmation(d), confirmation);
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    if (accepted) {
      QVERIFY(!d.isVisible());
      return;
    }
    // A refusal empties the confirmation, and that alone disables OK again. Cancel then closes the
    // dialog, which gives the Rejected result checked below.
    QVERIFY(d.isVisible());
    QCOMPARE(Password(d)->text(), passwordAfter);
    QCOMPARE(Confirmation(d)->text(), QString());
    QCOMPARE(Name(d)->text(), name);
    QVERIFY(!Ok(d)->isEnabled());
    QTest::mouseClick(Cancel(d), Qt::LeftButton);
  });
  const int result = qentro::platform::ShowModal(dialog);

  if (!accepted) {
    QCOMPARE(recorder.Texts(), QStringList{message});
    QCOMPARE(recorder.Messages().front().kind, MessageKind::Warning);
    QCOMPARE(recorder.Messages().front().title, QStringLiteral("警告"));
    QCOMPARE(recorder.Messages().front().owner.data(), &dialog);
    QCOMPARE(result, int(QDialog::Rejected));
    // A refused attempt followed by Cancel must leave no half-made portfolio behind, in the dialog
    // or in the main window.
    QVERIFY(!dialog.TakeResult());
    QVERIFY(!main.Portfolio());
    QCOMPARE(main.windowTitle(), QStringLiteral("Qentro 1.5"));
    QVERIFY(!main.SaveEnabled());
    return;
  }
  QCOMPARE(recorder.Texts(), QStringList());
  QCOMPARE(result, int(QDialog::Accepted));
  // TakeResult hands the ownership over, so from here the test holds the portfolio until it gives
  // it to the main window.
  std::unique_ptr<qentro::TStockList> portfolio = dialog.TakeResult();
  QVERIFY(portfolio);
  // The reference outlives the move of the pointer into main below: the list itself stays where it
  // is, so its address can still be compared with the installed one.
  const qentro::TStockList& made = *portfolio;
  QCOMPARE(qentro::platform::ToQString(made.UserName), name);
  QCOMPARE(made.Invested, 0.0f);
  QCOMPARE(made.Available, 0.0f);
  QVERIFY(made.Stocks.empty());
  QVERIFY(made.PendingHistory.empty());
  QVERIFY(qentro::VerifyPassword(made.PasswordVerifier, canonical.toStdString()));
  // Shows that the verifier does not accept just anything: for "123" it must refuse "1230". In the
  // row with password "0" it must refuse "00", so verification goes by the text and not by the
  // number.
  QVERIFY(!qentro::VerifyPassword(made.PasswordVerifier, canonical.toStdString() + "0"));

  // The dialog leaves the main window alone; the new-user command installs what it made.
  QVERIFY(!main.Portfolio());
  QCOMPARE(main.windowTitle(), QStringLiteral("Qentro 1.5"));
  main.NewPortfolio(std::move(portfolio));
  // Comparing addresses proves that the very list the dialog made is installed, not a copy of it.
  QCOMPARE(main.Portfolio(), &made);
  QCOMPARE(main.windowTitle(), QStringLiteral("Qentro 1.5-") + name);
  QVERIFY(main.SaveEnabled());
  QVERIFY(main.CommandAction("Save")->isEnabled());
  QVERIFY(main.CommandAction("CloseUser")->isEnabled());
  // The test does not show the main window, so isVisible would be false for its children.
  // isVisibleTo tells whether they would appear once it is shown.
  QVERIFY(Child(&main, "ListBox1")->isVisibleTo(&main));
  QVERIFY(Child(&main, "Panel2")->isVisibleTo(&main));
}

// A lenient number conversion could read "+1234" and " 1234" as 1234 and find the boxes equal, so
// these rows need a check of the characters themselves. A fault in the password empties both
// boxes; one in the confirmation leaves the password "1234" in place.
void NewUserDialogTest::textNoKeyCanTypeIsRefused_data() {
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("confirmation");
  QTest::addColumn<QString>("passwordAfter");
  QTest::newRow("letters in the password") << "12a4"
                                           << "1234"
                                           << "";
  QTest::newRow("a sign in the password") << "+1234"
                                          << "1234"
                                          << "";
  QTest::newRow("blanks in the confirmation") << "1234"
                                              << " 1234"
                                              << "1234";
  QTest::newRow("full-width digits") << QStringLiteral("１２３４") << "1234"
                                     << "";
}

// The boxes let no such text in, by typing or by pasting; should the program ever put it there,
// it must still never become a password.
void NewUserDialogTest::textNoKeyCanTypeIsRefused() {
  QFETCH(QString, password);
  QFETCH(QString, confirmation);
  QFETCH(QString, passwordAfter);
  MessageRecorder recorder;
  TForm1 main;
  TForm2 dialog(&main);
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Name(d)->setText(QStringLiteral("张三"));
    // setText sends no key events and does not go through the clipboard, so it gets past whatever
    // the box does to typed or pasted text.
    Password(d)->setText(password);
    Confirmation(d)->setText(confirmation);
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    QVERIFY(d.isVisible());
    // The count is checked first because front() on an empty list would be undefined; a failure
    // here leaves the lambda before that.
    QCOMPARE(recorder.Messages().size(), size_t{1});
    QCOMPARE(recorder.Messages().front().kind, MessageKind::Warning);
    QVERIFY(!recorder.Messages().front().text.isEmpty());
    QCOMPARE(Password(d)->text(), passwordAfter);
    QCOMPARE(Confirmation(d)->text(), QString());
    QTest::mouseClick(Cancel(d), Qt::LeftButton);
  });
  QCOMPARE(qentro::platform::ShowModal(dialog), int(QDialog::Rejected));
  QVERIFY(!dialog.TakeResult());
  QVERIFY(!main.Portfolio());
}

void NewUserDialogTest::pastingAPassword_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("warning");   // empty: the paste goes in
  QTest::addColumn<QString>("password");  // the password box after the paste
  // A paste is taken whole or refused whole. Dropping the letter or cutting nine digits to eight
  // would leave a password the user does not know he has, since the box does not hold what he
  // copied.
  QTest::newRow("letters: refused, not made 124")
      << "12a4" << QStringLiteral("只能输入数字！") << "";
  QTest::newRow("a sign: refused") << "-1234" << QStringLiteral("只能输入数字！") << "";
  QTest::newRow("more than eight digits: refused, not cut")
      << "123456789" << QStringLiteral("最多只能输入8个字符！") << "";
  QTest::newRow("digits with a line end") << "1234\r\n"
                                          << ""
                                          << "1234";
  // Pasting turns full-width digits into plain ones, whereas the same text put in with setText
  // above is refused by OK.
  QTest::newRow("full-width digits") << QStringLiteral("１２３４") << ""
                                     << "1234";
}

// A password pasted into the password box (with the confirmation typed): what the box refuses
// never reaches OK, and what it takes makes the user's password.
void NewUserDialogTest::pastingAPassword() {
  QFETCH(QString, clipboard);
  QFETCH(QString, warning);
  QFETCH(QString, password);
  MessageRecorder recorder;
  TForm1 main;
  TForm2 dialog(&main);
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    TypeInto(Name(d), QStringLiteral("张三"));
    // The confirmation goes in before the paste, so the password is the last box to be filled. OK
    // still being disabled after a refused paste then shows that the box really stayed empty.
    TypeInto(Confirmation(d), QStringLiteral("1234"));
    Password(d)->setFocus();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(Password(d), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Password(d)->text(), password);
    QCOMPARE(recorder.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!warning.isEmpty()) {
      QCOMPARE(recorder.Messages().front().kind, MessageKind::Warning);
      QCOMPARE(recorder.Messages().front().owner.data(), &d);
      QVERIFY(!Ok(d)->isEnabled());
      QTest::mouseClick(Cancel(d), Qt::LeftButton);
      return;
    }
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    QVERIFY(!d.isVisible());
  });
  // Both sides are bool: the dialog must be accepted exactly in the rows without a warning.
  QCOMPARE(qentro::platform::ShowModal(dialog) == QDialog::Accepted, warning.isEmpty());
  const std::unique_ptr<qentro::TStockList> made = dialog.TakeResult();
  QCOMPARE(bool(made), warning.isEmpty());
  // In the refused rows there is no portfolio to look at. In the full-width row this also shows
  // that the stored password is the plain "1234".
  if (made) QVERIFY(qentro::VerifyPassword(made->PasswordVerifier, "1234"));
}

void NewUserDialogTest::closingOtherwiseMakesNoUser_data() {
  // The column holds a callable, so the rows wrap their lambdas in std::function explicitly: Qt
  // Test deduces the type of the streamed value and requires it to match the column's.
  QTest::addColumn<std::function<void(QDialog&)>>("close");
  QTest::newRow("Cancel") << std::function<void(QDialog&)>(
      [](QDialog& d) { QTest::mouseClick(Cancel(d), Qt::LeftButton); });
  QTest::newRow("close box") << std::function<void(QDialog&)>([](QDialog& d) { d.close(); });
}

void NewUserDialogTest::closingOtherwiseMakesNoUser() {
  QFETCH(std::function<void(QDialog&)>, close);
  MessageRecorder recorder;
  TForm1 main;
  TForm2 dialog(&main);
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    // All three boxes get valid input, so OK would have made a user; that none is made is due to
    // the way of closing alone.
    TypeInto(Name(d), QStringLiteral("王五"));
    TypeInto(Password(d), QStringLiteral("123"));
    TypeInto(Confirmation(d), QStringLiteral("123"));
    // Escape does nothing: there is no cancel button.
    QTest::keyClick(Confirmation(d), Qt::Key_Escape);
    QVERIFY(d.isVisible());
    close(d);
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(dialog), int(QDialog::Rejected));
  QVERIFY(!dialog.TakeResult());
  QVERIFY(!main.Portfolio());
  QCOMPARE(main.windowTitle(), QStringLiteral("Qentro 1.5"));
  QVERIFY(!main.SaveEnabled());
  QCOMPARE(recorder.Texts(), QStringList());
}

void NewUserDialogTest::enterWalksTheControls() {
  TForm1 main;
  TForm2 dialog(&main);
  QStringList walked;
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    Name(d)->setFocus();
    // Enter in the name box never reaches its text.
    qentro::test::Type(Name(d), QStringLiteral("赵六\r"));
    walked << FocusName();
    qentro::test::Type(Password(d), QStringLiteral("4567\r"));
    walked << FocusName();
    // Shift with Enter goes backwards, as Shift with Tab does, so the third stop is the password
    // box again.
    QTest::keyClick(Confirmation(d), Qt::Key_Return, Qt::ShiftModifier);
    walked << FocusName();
    // This step only brings the focus back to the confirmation and is not recorded. The next Enter
    // reaches OK because by then all three boxes are filled, which enables it.
    QTest::keyClick(Password(d), Qt::Key_Return);
    qentro::test::Type(Confirmation(d), QStringLiteral("4567\r"));
    walked << FocusName();
    QCOMPARE(Name(d)->text(), QStringLiteral("赵六"));
    QVERIFY(d.isVisible());
    QTest::mouseClick(Cancel(d), Qt::LeftButton);
  });
  qentro::platform::ShowModal(dialog);
  QCOMPARE(walked, (QStringList{"KelNumEditNoPoint1", "KelNumEditNoPoint2", "KelNumEditNoPoint1",
                                "BitBtn1"}));
}

void NewUserDialogTest::enterSkipsDisabledOk() {
  TForm1 main;
  TForm2 dialog(&main);
  QStringList walked;
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    TypeInto(Name(d), QStringLiteral("赵六"));
    TypeInto(Password(d), QStringLiteral("4567"));
    QTest::keyClick(Password(d), Qt::Key_Return);
    walked << FocusName();
    // The confirmation is still empty, so OK is disabled and cannot take the focus. Enter moves
    // past it to Cancel and must not press it.
    QTest::keyClick(Confirmation(d), Qt::Key_Return);
    walked << FocusName();
    QTest::mouseClick(Cancel(d), Qt::LeftButton);
  });
  qentro::platform::ShowModal(dialog);
  QCOMPARE(walked, (QStringList{"KelNumEditNoPoint2", "BitBtn2"}));
}

void NewUserDialogTest::enterOnFocusedButtonsClicksThem_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("result");
  // Whether TakeResult is expected to return a portfolio.
  QTest::addColumn<bool>("confirmed");
  QTest::newRow("OK") << "BitBtn1" << int(QDialog::Accepted) << true;
  QTest::newRow("Cancel") << "BitBtn2" << int(QDialog::Rejected) << false;
}

void NewUserDialogTest::enterOnFocusedButtonsClicksThem() {
  QFETCH(QString, button);
  QFETCH(int, result);
  QFETCH(bool, confirmed);
  TForm1 main;
  TForm2 dialog(&main);
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    TypeInto(Name(d), QStringLiteral("赵六"));
    TypeInto(Password(d), QStringLiteral("4567"));
    TypeInto(Confirmation(d), QStringLiteral("4567"));
    // The temporary byte array lives until the end of the full expression, so the name pointer is
    // valid throughout the lookup.
    auto* target = Child<QPushButton>(&d, button.toLatin1().constData());
    target->setFocus();
    // In a box Enter moves on; on a button it has to click, which closes the dialog here with
    // either button.
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(dialog), result);
  QCOMPARE(bool(dialog.TakeResult()), confirmed);
}

void NewUserDialogTest::aRefusedOkReturnsToTheBoxInError_data() {
  QTest::addColumn<QString>("password");  // typed; "paste:" puts the rest in as a paste would
  QTest::addColumn<QString>("confirmation");
  QTest::addColumn<QString>("warning");
  QTest::addColumn<QString>("boxInError");
  QTest::addColumn<QStringList>("retyped");  // from the box in error on, each ended by Enter
  // The password survives a mismatch, so one entry is enough. The other two rows empty both boxes
  // and therefore need two entries.
  QTest::newRow("mismatch: the confirmation")
      << "1234"
      << "1243" << kMismatch << "KelNumEditNoPoint2" << QStringList{"1234"};
  QTest::newRow("too short: the password")
      << "12"
      << "12" << kLength << "KelNumEditNoPoint1" << QStringList{"1234", "1234"};
  // "12a4" and "1234" differ as well, so the expected text shows that the check for digits comes
  // before the comparison.
  QTest::newRow("not digits: the password")
      << "paste:12a4"
      << "1234" << QStringLiteral("密码只能由数字组成，请重输！") << "KelNumEditNoPoint1"
      << QStringList{"1234", "1234"};
}

// After a refused OK the focus is in the box in error, its text selected, instead of going on to
// Cancel: the digits typed next land there, and Enter goes on to OK, not to Cancel.
void NewUserDialogTest::aRefusedOkReturnsToTheBoxInError() {
  QFETCH(QString, password);
  QFETCH(QString, confirmation);
  QFETCH(QString, warning);
  QFETCH(QString, boxInError);
  QFETCH(QStringList, retyped);
  MessageRecorder recorder;
  TForm1 main;
  TForm2 dialog(&main);
  qentro::platform::ScopedModalHook hook([&](QDialog& d) {
    TypeInto(Name(d), QStringLiteral("a"));
    // The prefix has six characters, so mid(6) leaves "12a4".
    if (password.startsWith(QLatin1String("paste:")))
      Password(d)->setText(password.mid(6));
    else
      TypeInto(Password(d), password);
    TypeInto(Confirmation(d), confirmation + QStringLiteral("\r"));
    QCOMPARE(FocusName(), QStringLiteral("BitBtn1"));
    // OK is pressed while it has the focus. The refusal empties the confirmation and so disables
    // OK, and Qt moves the focus on from a widget that becomes disabled; the dialog has to bring
    // it back to the box in error.
    QTest::keyClick(Ok(d), Qt::Key_Return);
    QCOMPARE(recorder.Texts(), QStringList{warning});
    QVERIFY(d.isVisible());
    QCOMPARE(FocusName(), boxInError);
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QCOMPARE(box->selectedText(), box->text());

    // Types into whatever has the focus, without naming a box. With two entries the first "1234"
    // and its Enter lead from the password to the confirmation, and the second from there to OK;
    // after a mismatch the single entry leads straight to OK.
    for (const QString& digits : retyped)
      qentro::test::Type(QApplication::focusWidget(), digits + QStringLiteral("\r"));
    // Had the focus gone astray to the name box, the digits would show up in it.
    QCOMPARE(Name(d)->text(), QStringLiteral("a"));
    QCOMPARE(FocusName(), QStringLiteral("BitBtn1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
  });
  QCOMPARE(qentro::platform::ShowModal(dialog), int(QDialog::Accepted));
  const std::unique_ptr<qentro::TStockList> made = dialog.TakeResult();
  QVERIFY(made);
  QVERIFY(qentro::VerifyPassword(made->PasswordVerifier, "1234"));
  // Still the one warning from the first attempt: the second OK passed without a message.
  QCOMPARE(recorder.Texts(), QStringList{warning});
}

// Supplies a main that creates the QApplication the widgets need and runs the slots. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(NewUserDialogTest)
#include "user.moc"
