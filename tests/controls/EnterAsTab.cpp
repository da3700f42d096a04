// Enter and Escape in dialogs: Enter-as-Tab, the default and cancel buttons, and no auto-default.

#include "controls/EnterAsTab.h"

#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/KelNumEdit.h"
#include "tests/support/gui.h"

using namespace qentro;

namespace {

// Laid out like the new-user dialog: a name, a password and its confirmation, OK and Cancel.
class Form final : public QDialog {
 public:
  // The object names are what the rows of the data tests use: Named finds a control by them and
  // FocusName reports them, so a renamed control needs its rows changed too.
  explicit Form(bool enterAsTab) {
    name->setObjectName("name");
    password->setObjectName("password");
    confirmation->setObjectName("confirmation");
    ok->setObjectName("ok");
    cancel->setObjectName("cancel");
    // y grows before it is used, so the five controls stand at 30, 60, 90, 120 and 150, each 24
    // high, and do not overlap.
    int y = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{name, password, confirmation, ok, cancel})
      w->setGeometry(10, y += 30, 100, 24);
    // The expected walks rest on this ring: name, password, confirmation, OK, Cancel and round to
    // the name again.
    QWidget::setTabOrder(name, password);
    QWidget::setTabOrder(password, confirmation);
    QWidget::setTabOrder(confirmation, ok);
    QWidget::setTabOrder(ok, cancel);
    // Tests that pass false install their own DialogKeyRules instead, so that one form does not
    // get two sets of rules.
    if (enterAsTab) InstallEnterAsTab(this);
  }

  // Focus widgets of the application exist only in an active window, so the tests wait here before
  // they send keys.
  void Open() {
    show();
    QVERIFY(QTest::qWaitForWindowActive(this));
  }
  // Searches nested children too, so a box inside a panel would be found. An unknown name gives
  // null, which the callers dereference unchecked: rows may hold only names that were set.
  QWidget* Named(const QString& objectName) { return findChild<QWidget*>(objectName); }

  // These initializers run in this order before the constructor's body, which can therefore use
  // the controls at once. The form is their parent and deletes them.
  TKelEdit* name = new TKelEdit(this);
  TKelNumEditNoPoint* password = new TKelNumEditNoPoint(this);
  TKelNumEditNoPoint* confirmation = new TKelNumEditNoPoint(this);
  QPushButton* ok = new QPushButton(QStringLiteral("确定[&O]"), this);
  QPushButton* cancel = new QPushButton(QStringLiteral("取消[&C]"), this);
};

// Asks the window for its own focus widget, not the application for the active one, so the answer
// still holds after the dialog is hidden.
QString FocusName(QWidget* window) {
  QWidget* focus = window->focusWidget();
  return focus ? focus->objectName() : QStringLiteral("(none)");
}

}  // namespace

// Qt Test runs the private slots as tests; one whose name ends in _data fills the rows for its
// namesake. Each test builds its own Form, so no focus, click count or disabled button carries
// over.
class EnterAsTabTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function and every data row, so a window left open is reported against
  // the row that left it.
  void cleanup() { QCOMPARE(test::OpenWindows(), QStringList()); }

  // A row gives the starting control, the modifiers and what a click does to the form, then the
  // focus and the click counts expected after a single Return.
  void enterMovesTheFocusAsTabDoes_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QStringList>("disabledByClick");  // what a click of OK or Cancel disables
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("cancelClicks");
    QTest::addColumn<QString>("focusedByClick");  // where a click of OK or Cancel puts the focus
    // Kept as int because the type of a streamed value must be that of its column; the bare Qt
    // enumerator would be another type.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const QStringList nothing;
    QTest::newRow("name to password")
        << "name" << none << false << nothing << "password" << 0 << 0 << QString();
    QTest::newRow("password to confirmation")
        << "password" << none << false << nothing << "confirmation" << 0 << 0 << QString();
    QTest::newRow("confirmation to Cancel, skipping the disabled OK")
        << "confirmation" << none << false << nothing << "cancel" << 0 << 0 << QString();
    QTest::newRow("confirmation to OK, without clicking it")
        << "confirmation" << none << true << nothing << "ok" << 0 << 0 << QString();
    QTest::newRow("on OK: clicks it, then on to Cancel")
        << "ok" << none << true << nothing << "cancel" << 1 << 0 << QString();
    QTest::newRow("on Cancel: clicks it, then wraps to the name")
        << "cancel" << none << false << nothing << "name" << 0 << 1 << QString();
    QTest::newRow("Shift: back from password to name")
        << "password" << shift << false << nothing << "name" << 0 << 0 << QString();
    QTest::newRow("Shift: back from the name wraps to Cancel")
        << "name" << shift << false << nothing << "cancel" << 0 << 0 << QString();
    QTest::newRow("Shift on OK: back without clicking")
        << "ok" << shift << true << nothing << "confirmation" << 0 << 0 << QString();
    QTest::newRow("Ctrl: stays") << "password" << int(Qt::ControlModifier) << false << nothing
                                 << "password" << 0 << 0 << QString();
    QTest::newRow("Alt: stays") << "password" << int(Qt::AltModifier) << false << nothing
                                << "password" << 0 << 0 << QString();
    QTest::newRow("Ctrl on OK: neither clicks nor moves")
        << "ok" << int(Qt::ControlModifier) << true << nothing << "ok" << 0 << 0 << QString();
    // A focused control that goes off hands the focus on by itself; Enter then moves it no
    // further, so the focus ends on the next enabled control after the button.
    QTest::newRow("on OK whose click disables it: Cancel, once")
        << "ok" << none << true << QStringList{"ok"} << "cancel" << 1 << 0 << QString();
    QTest::newRow("on OK whose click disables it and Cancel: the name, once")
        << "ok" << none << true << QStringList{"ok", "cancel"} << "name" << 1 << 0 << QString();
    QTest::newRow("on Cancel whose click disables it: wraps to the name, once")
        << "cancel" << none << false << QStringList{"cancel"} << "name" << 0 << 1 << QString();
    // The click comes before the move: Cancel is already off when the next control is sought, so
    // the search from OK passes it and wraps to the name.
    QTest::newRow("on OK whose click disables Cancel: on past Cancel to the name")
        << "ok" << none << true << QStringList{"cancel"} << "name" << 1 << 0 << QString();
    QTest::newRow("on OK whose click disables a box: on to Cancel")
        << "ok" << none << true << QStringList{"confirmation"} << "cancel" << 1 << 0 << QString();
    // A click that puts the focus somewhere itself (a refused OK returning to the box in error)
    // has the last word: Enter moves it no further.
    QTest::newRow("on OK whose click puts the focus in a box: it stays there")
        << "ok" << none << true << nothing << "password" << 1 << 0 << "password";
    // Here the focus moves twice within the click: first when the focused OK goes off, then by the
    // explicit setFocus. Only the second must count.
    QTest::newRow("on OK whose click disables it and puts the focus in a box: it stays there")
        << "ok" << none << true << QStringList{"ok", "confirmation"} << "password" << 1 << 0
        << "password";
  }
  void enterMovesTheFocusAsTabDoes() {
    QFETCH(QString, from);
    QFETCH(int, modifiers);
    QFETCH(bool, okEnabled);
    QFETCH(QStringList, disabledByClick);
    QFETCH(QString, to);
    QFETCH(int, okClicks);
    QFETCH(int, cancelClicks);
    QFETCH(QString, focusedByClick);
    Form form(true);
    form.ok->setEnabled(okEnabled);
    QSignalSpy okClicked(form.ok, &QPushButton::clicked);
    QSignalSpy cancelClicked(form.cancel, &QPushButton::clicked);
    for (QPushButton* button : {form.ok, form.cancel}) {
      // Both buttons share this handler, but only the one clicked runs it. Disabling comes first
      // and focusing last, since disabling the focused button moves the focus and would otherwise
      // override the control the row asks for.
      connect(button, &QPushButton::clicked, &form, [&form, disabledByClick, focusedByClick] {
        for (const QString& name : disabledByClick) form.Named(name)->setEnabled(false);
        if (!focusedByClick.isEmpty()) form.Named(focusedByClick)->setFocus();
      });
    }
    form.Open();
    form.Named(from)->setFocus();
    // Guards the row itself: a disabled control takes no focus, so a row that starts on OK with
    // okEnabled false fails here and not with a puzzling result below.
    QCOMPARE(FocusName(&form), from);
    QTest::keyClick(form.Named(from), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(FocusName(&form), to);
    QCOMPARE(okClicked.count(), okClicks);
    QCOMPARE(cancelClicked.count(), cancelClicks);
  }

  // Uses the keypad's Enter, which is another key code and carries a modifier of its own; that
  // modifier must not hold the focus back as Ctrl and Alt do.
  void enterWalksTheWholeDialog() {
    Form form(true);
    form.ok->setEnabled(false);
    form.Open();
    form.name->setFocus();
    QStringList walk;
    for (int i = 0; i < 5; ++i) {
      // Each key goes to whatever has the focus now, so a press starts where the last one ended.
      // The fourth lands on Cancel, whose click is connected to nothing here, so the dialog stays
      // open and the walk wraps to the name.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
      walk << FocusName(&form);
    }
    QCOMPARE(walk, QStringList({"password", "confirmation", "cancel", "name", "password"}));
  }

  void enterNeverLandsInABox() {
    Form form(true);
    form.Open();
    form.name->setFocus();
    test::Type(form.name, QStringLiteral("张三"));
    // Created after the typing, so that only changes caused by Enter are counted.
    QSignalSpy changes(form.name, &QLineEdit::textChanged);
    QTest::keyClick(form.name, Qt::Key_Return);
    // The plain Return has moved the focus on to the password. It comes back for the Ctrl press,
    // which does not move the focus and so tests the box with a key that is not taken as Tab.
    form.name->setFocus();
    QTest::keyClick(form.name, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(form.name->text(), QStringLiteral("张三"));
    QCOMPARE(changes.count(), 0);
  }

  // accept hides the dialog during the click. In an open dialog the focus would then go on to
  // Cancel; here it must remain on OK.
  void focusStaysWhenTheClickClosedTheDialog() {
    Form form(true);
    connect(form.ok, &QPushButton::clicked, &form, &QDialog::accept);
    form.Open();
    form.ok->setFocus();
    QTest::keyClick(form.ok, Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(FocusName(&form), QStringLiteral("ok"));
  }

  // The form is deleted inside its own button's clicked signal, while the key press is still being
  // handled, so the handler may touch neither after the click. The form lives on the heap for
  // this, and only the QPointer may be asked about it afterwards.
  void clickThatDestroysTheDialogIsSafe() {
    auto* form = new Form(true);
    QPointer<Form> alive(form);
    connect(form->cancel, &QPushButton::clicked, form, [form] {
      form->hide();
      delete form;
    });
    form->Open();
    form->cancel->setFocus();
    QTest::keyClick(form->cancel, Qt::Key_Return);
    QVERIFY(alive.isNull());
  }

  // InstallEnterAsTab is given the window alone, so no button is named for Escape, although the
  // form has one labelled Cancel. A plain QDialog would reject itself on this key.
  void escapeDoesNothingWithoutACancelButton() {
    Form form(true);
    form.Open();
    form.password->setFocus();
    QTest::keyClick(form.password, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    form.close();
  }

  void defaultAndCancelButtons() {
    Form form(false);
    // The rules name the default button, the cancel button and whether Enter acts as Tab. The
    // spies below count through the whole test, so each step compares with the running total.
    DialogKeys::Install(&form, DialogKeyRules{form.ok, form.cancel, false});
    QSignalSpy okClicked(form.ok, &QPushButton::clicked);
    QSignalSpy cancelClicked(form.cancel, &QPushButton::clicked);
    form.Open();
    QVERIFY(form.ok->isDefault());

    // Enter in a box presses the default button and leaves the focus where it is.
    form.password->setFocus();
    QTest::keyClick(form.password, Qt::Key_Return);
    QCOMPARE(okClicked.count(), 1);
    QCOMPARE(FocusName(&form), QStringLiteral("password"));

    // Enter on another focused button presses that one.
    form.cancel->setFocus();
    QTest::keyClick(form.cancel, Qt::Key_Return);
    QCOMPARE(cancelClicked.count(), 1);
    QCOMPARE(okClicked.count(), 1);

    // The default button disabled: Enter in a box presses nothing.
    form.ok->setEnabled(false);
    form.name->setFocus();
    QTest::keyClick(form.name, Qt::Key_Return);
    QCOMPARE(okClicked.count(), 1);
    form.ok->setEnabled(true);

    // Escape presses the cancel button.
    QTest::keyClick(form.name, Qt::Key_Escape);
    QCOMPARE(cancelClicked.count(), 2);
    // Nothing is connected to Cancel's click, so a form still visible shows that Escape pressed
    // the button and did not also reject the dialog.
    QVERIFY(form.isVisible());
    form.close();
  }

  // A multi-line text box keeps Enter: a new line when it is editable, nothing when it is read
  // only; no button is pressed and the focus stays, also when the box sits in a panel.
  void multiLineTextBoxKeepsEnter_data() {
    QTest::addColumn<bool>("enterAsTab");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("default button, read-only box") << false << true;
    QTest::newRow("default button, editable box") << false << false;
    QTest::newRow("Enter-as-Tab, editable box") << true << false;
  }
  void multiLineTextBoxKeepsEnter() {
    QFETCH(bool, enterAsTab);
    QFETCH(bool, readOnly);
    Form form(false);
    // Each row tests one use of Enter: with Enter-as-Tab there is no default button, otherwise OK
    // is it.
    DialogKeys::Install(&form, DialogKeyRules{enterAsTab ? nullptr : form.ok, nullptr, enterAsTab});
    // The panel puts a parent between box and dialog. A key the box ignores travels up through it,
    // which is how a read-only box's Enter could reach the dialog.
    auto* panel = new QFrame(&form);
    panel->setGeometry(120, 30, 200, 120);
    auto* box = new QPlainTextEdit(QStringLiteral("甲"), panel);
    box->setObjectName("box");
    box->setGeometry(0, 0, 200, 120);
    box->setReadOnly(readOnly);
    QSignalSpy okClicked(form.ok, &QPushButton::clicked);
    form.Open();
    box->setFocus();
    // The cursor goes behind the text so that the two presses, Return and keypad Enter, append:
    // "甲" becomes "甲" and two line ends.
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(okClicked.count(), 0);
    QVERIFY(form.isVisible());
    QCOMPARE(FocusName(&form), QStringLiteral("box"));
    QCOMPARE(box->toPlainText(), readOnly ? QStringLiteral("甲") : QStringLiteral("甲\n\n"));

    // Enter in a one-line box still does what the dialog does with it.
    form.name->setFocus();
    QTest::keyClick(form.name, Qt::Key_Return);
    QCOMPARE(okClicked.count(), enterAsTab ? 0 : 1);
    QCOMPARE(FocusName(&form), enterAsTab ? QStringLiteral("password") : QStringLiteral("name"));
    form.close();
  }

  // Qt would make the first auto-default button to get the focus the dialog's default for good,
  // so that Enter in a box would later press it.
  void focusDoesNotMakeAButtonTheDefault() {
    Form form(false);
    DialogKeys::Install(&form, DialogKeyRules{});
    // Created after Install on purpose: the rules must also reach a button that is added later.
    auto* late = new QPushButton(QStringLiteral("晚"), &form);
    late->setObjectName("late");
    late->show();
    QSignalSpy okClicked(form.ok, &QPushButton::clicked);
    QSignalSpy lateClicked(late, &QPushButton::clicked);
    form.Open();
    // Each button gets the focus once, which is the moment Qt could make it the default, before
    // Return is pressed in a box.
    form.ok->setFocus();
    late->setFocus();
    form.name->setFocus();
    QTest::keyClick(form.name, Qt::Key_Return);
    QCOMPARE(okClicked.count(), 0);
    QCOMPARE(lateClicked.count(), 0);
    QVERIFY(!form.ok->isDefault());
    QVERIFY(!late->isDefault());
    // A push button in a QDialog is auto-default unless told otherwise, so false here shows that
    // it was switched off.
    QVERIFY(!late->autoDefault());
    QVERIFY(form.isVisible());
    form.close();
  }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EnterAsTabTest)
#include "EnterAsTab.moc"
