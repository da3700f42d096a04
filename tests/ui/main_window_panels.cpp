// The main window with a portfolio open: the cash button in its three modes, selecting a holding,
// the current-price edit with its live revaluation, and the result panels.

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "core/fees.h"
#include "core/numtext.h"
#include "core/trade.h"
#include "list_view_support.h"
#include "main_window_support.h"
#include "storage/fee_settings_file.h"
#include "text_fit_support.h"

using test::Answer;
using test::Child;
using test::Holding;

namespace {

// Red marks a gain and also an exact zero, green marks a loss. The "even" row of resultPanels_data
// pins the zero case to red.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Reads the label's full text(), which for a ValueLabel can be longer than what it draws:
// hugeAmountsShowWholeOrAsTheUnit compares ShownText() separately for that reason.
QString PanelText(TForm1& form, const char* name) { return Child<QLabel>(&form, name)->text(); }
// The colour comes from the label's palette, not from rendered pixels, so it holds only as long as
// the window colours its results through the WindowText role.
QColor PanelColour(TForm1& form, const char* name) {
  return Child<QLabel>(&form, name)->palette().color(QPalette::WindowText);
}

}  // namespace

// Test class run by QtTest: for a slot X with a partner X_data, the partner fills a table first
// and X then runs once per row, fetching its columns by name with QFETCH. A column name or type
// that differs between the two fails at run time, not at compile time. The window under test
// (form_), the recorded messages and dialogs (user_) and the scratch folder (scratch_) come from
// test::WindowSession.
class MainWindowPanels : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // A portfolio with cash and two holdings, open and without unsaved changes, saved to file
  // (empty: never saved).
  void OpenPortfolio(float invested, float available, bool withHoldings = true,
                     const QString& file = {}) {
    // The list is built completely before InstallPortfolio takes ownership of it. Tests that need
    // the portfolio afterwards reach it through form_->Portfolio(), as the local pointer is empty
    // by then.
    auto list = std::make_unique<qentro::TStockList>();
    // The core keeps its strings in GBK while the tests write Unicode literals, so text is
    // converted with ToGbk going in and FromGbk coming out.
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->Invested = invested;
    list->Available = available;
    if (withHoldings) {
      // Holding takes name, code, buying price, quantity, security type and current price, in that
      // order. Here 1000 shares of type 0 were bought at 10.50 and now stand at 10.00;
      // selectingAHoldingShowsItsDetails reads the second holding's figures back from the panels.
      list->Stocks.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10.5f, 1000, 0, 10.0f));
      // The current price has three decimals on purpose: selecting this holding stores it as 8.13,
      // so a price still at 8.126 proves that the holding was not shown.
      // removingTheSelectedLineLeavesNoSelection relies on that, and a price of two decimals would
      // make its check pass without proving anything.
      list->Stocks.push_back(Holding(QStringLiteral("深发展A"), "000001", 8.25f, 200, 1, 8.126f));
    }
    test::InstallPortfolio(*form_, std::move(list),
                           file.isEmpty() ? std::string() : test::SystemPath(file));
  }

  // Selects a line by a real mouse click rather than through the selection model. The click goes
  // to the viewport because that is the widget in which an item view receives its mouse events,
  // and the row rectangles are in the viewport's coordinates.
  void Select(int row) {
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, test::RowRect(list, row).center());
  }

  // A double-click as a widget gets it from the desktop: press and release, then the second press
  // as a double-click, and its release.
  void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
  }

  // A point of the holdings list below its last line.
  QPoint BelowTheLines() {
    // Needs at least one line in the list, since the point is measured from the last one: its
    // horizontal centre, 20 pixels below its bottom edge.
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    const QRect last = test::RowRect(list, test::RowCount(list) - 1);
    const QPoint below(last.center().x(), last.bottom() + 20);
    // The point must lie inside the viewport and over no item, or the tests below would click a
    // line or miss the list. This stops with qFatal because QVERIFY contains a plain return, which
    // does not compile in a function that returns a value.
    if (!list->viewport()->rect().contains(below) || list->indexAt(below).isValid())
      qFatal("no blank space below the lines");
    return below;
  }

  // The main window in front, as the user works in it (keyboard shortcuts need it).
  void Activate() {
    // Asking for activation is not enough, as the window system grants it later. Waiting for it
    // lets focus changes and shortcuts that follow reach the window.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Clicks into an edit box of the active window, as the user goes into it.
  void ClickInto(QLineEdit* box) {
    // The window is activated first because a widget gets the real focus only in the active
    // window. The click then brings the focus with Qt::MouseFocusReason, which for the price edit
    // counts as an entry by the user, so PriceEditedByUser() turns true.
    Activate();
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
  }

  // Makes one cash operation: mode, amount, button. The amount is put in with setText, which sends
  // no key or paste events, so texts such as "12a" and "-5" get past the input filter of the box
  // and reach the button's own checks.
  void Cash(const char* radio, const QString& amount) {
    Child<QRadioButton>(form_.get(), radio)->click();
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(amount);
    Child<QPushButton>(form_.get(), "BitBtn5")->click();
  }

 private slots:
  // QtTest calls init and cleanup around every test function and, in a data-driven one, around
  // every row, so rows must not count on state left by the row before.
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void cashButton_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<float>("invested");
    QTest::addColumn<float>("available");
    // Save follows whether the amount could be read as an acceptable number, not whether the cash
    // moved: a deposit of zero and a withdrawal refused for lack of cash both turn it on, while
    // empty or invalid input leaves it off.
    QTest::addColumn<bool>("saveEnabled");
    // The box is emptied once the amount has been read as a valid number. An unreadable or
    // negative amount stays in it, so the user can correct it.
    QTest::addColumn<QString>("editAfter");

    // Starting from Invested 10000, Available 500 (holdings hold the rest).
    QTest::newRow("deposit") << "RadioButton1"
                             << "250.5"
                             << "" << 10250.5f << 750.5f << true << "";
    QTest::newRow("deposit of zero") << "RadioButton1"
                                     << "0"
                                     << "" << 10000.f << 500.f << true << "";
    QTest::newRow("deposit of a lone point is zero") << "RadioButton1"
                                                     << "."
                                                     << "" << 10000.f << 500.f << true << "";
    // Both figures go down by the amount: 10000 - 499.5 = 9500.5 invested and 500 - 499.5 = 0.5
    // available. The amounts are multiples of a half, which a float holds exactly, so the results
    // can be compared exactly.
    QTest::newRow("withdrawal") << "RadioButton2"
                                << "499.5"
                                << "" << 9500.5f << 0.5f << true << "";
    QTest::newRow("withdrawal of exactly the cash is refused, yet counts as a change")
        << "RadioButton2"
        << "500" << QStringLiteral("资金不够！") << 10000.f << 500.f << true << "";
    QTest::newRow("withdrawal beyond the cash")
        << "RadioButton2"
        << "600" << QStringLiteral("资金不够！") << 10000.f << 500.f << true << "";
    // A correction replaces the available cash and leaves Invested alone. The difference, here
    // 1234.5 - 500 = 734.5, therefore shows up as profit rather than as money put in.
    QTest::newRow("correction") << "RadioButton3"
                                << "1234.5"
                                << "" << 10000.f << 1234.5f << true << "";
    QTest::newRow("correction to zero") << "RadioButton3"
                                        << "0"
                                        << "" << 10000.f << 0.f << true << "";
    QTest::newRow("empty deposit")
        << "RadioButton1"
        << "" << QStringLiteral("请输入存入数量：") << 10000.f << 500.f << false << "";
    QTest::newRow("empty withdrawal")
        << "RadioButton2"
        << "" << QStringLiteral("请输入取出数量：") << 10000.f << 500.f << false << "";
    QTest::newRow("empty correction")
        << "RadioButton3"
        << "" << QStringLiteral("请输入金额修正：") << 10000.f << 500.f << false << "";
    // The warning quotes the text in brackets after the label of the current mode, so the same
    // mistake reads differently for a deposit, a withdrawal and a correction.
    QTest::newRow("two points") << "RadioButton1"
                                << "1.2." << QStringLiteral("存入数量：[1.2.]无效，请输入数字！")
                                << 10000.f << 500.f << false << "1.2.";
    QTest::newRow("text no key can type, set by the program")
        << "RadioButton3"
        << "12a" << QStringLiteral("金额修正：[12a]无效，请输入数字！") << 10000.f << 500.f << false
        << "12a";
    // "-5" can be read as a number, so it passes the check that rejects "12a" and is stopped by
    // the range check, which has a message of its own.
    QTest::newRow("negative amount set by the program")
        << "RadioButton2"
        << "-5" << QStringLiteral("数字必须大于或等于0！") << 10000.f << 500.f << false << "-5";
  }

  void cashButton() {
    QFETCH(QString, radio);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(float, invested);
    QFETCH(float, available);
    QFETCH(bool, saveEnabled);
    QFETCH(QString, editAfter);

    OpenPortfolio(10000, 500);
    Cash(radio.toLatin1().constData(), amount);

    // Compares the complete list of messages, so an unexpected extra message fails the row just as
    // a missing one does. An empty message column means that no message may appear.
    QCOMPARE(user_->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    for (const test::Message& m : user_->messages) {
      QCOMPARE(m.kind, QStringLiteral("warning"));
      QCOMPARE(m.title, QStringLiteral("警告"));
      // The message must belong to the main window.
      QCOMPARE(m.owner.data(), form_.get());
    }
    QCOMPARE(form_->Portfolio()->Invested, invested);
    QCOMPARE(form_->Portfolio()->Available, available);
    QCOMPARE(form_->SaveEnabled(), saveEnabled);
    QCOMPARE(Child<QLineEdit>(form_.get(), "KelNumEdit1")->text(), editAfter);
    // Only rows that turn Save on go through the panel checks. The panels show the cash with two
    // decimals and the unit: 10250.5 becomes "10250.50元".
    if (saveEnabled) {
      QCOMPARE(PanelText(*form_, "Panel3"),
               test::FromGbk(qentro::Fixed2(invested)) + QStringLiteral("元"));
      QCOMPARE(PanelText(*form_, "Panel6"),
               test::FromGbk(qentro::Fixed2(available)) + QStringLiteral("元"));
      // The summary was recomputed from the new cash.
      QVERIFY(!PanelText(*form_, "Panel4").isEmpty());
    }
  }

  // A paste into the cash box goes in whole or not at all: "1e5" is refused at once, rather than
  // becoming 15 and being deposited; blanks around a figure and full-width figures are taken.
  void pastingIntoTheCashBox_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("editAfterPaste");
    // A refused paste leaves the box empty, so the cash button pressed next finds no amount and
    // asks for one. That is why the refused rows list two messages, the second worded for the mode
    // in use.
    QTest::addColumn<QStringList>("messages");  // the paste's, then the cash button's
    QTest::addColumn<float>("available");
    const QString rule = QStringLiteral("只能输入数字和小数点！");
    QTest::newRow("an exponent") << "RadioButton1"
                                 << "1e5"
                                 << "" << QStringList{rule, QStringLiteral("请输入存入数量：")}
                                 << 500.f;
    // The minus sign is stopped at the paste here, whereas in cashButton_data the negative amount
    // is set by the program and is stopped by the button.
    QTest::newRow("a negative withdrawal")
        << "RadioButton2"
        << "-500"
        << "" << QStringList{rule, QStringLiteral("请输入取出数量：")} << 500.f;
    QTest::newRow("a Chinese unit")
        << "RadioButton3" << QStringLiteral("1.2万") << ""
        << QStringList{rule, QStringLiteral("请输入金额修正：")} << 500.f;
    // Twelve digits against a limit of eleven: the text is refused as a whole, not cut to its
    // first eleven digits, which would have deposited a different amount.
    QTest::newRow("longer than the box takes")
        << "RadioButton1"
        << "123456789012"
        << ""
        << QStringList{QStringLiteral("最多只能输入11个字符！"), QStringLiteral("请输入存入数量：")}
        << 500.f;
    // Taken without a message and trimmed to "12.5", so the deposit gives 500 + 12.5 = 512.5.
    QTest::newRow("blanks and a line end around the figure") << "RadioButton1"
                                                             << " 12.5 \n"
                                                             << "12.5" << QStringList() << 512.5f;
    // The full-width digits and point are turned into plain ones already in the box, and the
    // withdrawal leaves 500 - 12.5 = 487.5.
    QTest::newRow("full-width figures")
        << "RadioButton2" << QStringLiteral("１２．５") << "12.5" << QStringList() << 487.5f;
  }

  void pastingIntoTheCashBox() {
    QFETCH(QString, radio);
    QFETCH(QString, clipboard);
    QFETCH(QString, editAfterPaste);
    QFETCH(QStringList, messages);
    QFETCH(float, available);
    OpenPortfolio(10000, 500);
    Child<QRadioButton>(form_.get(), radio.toLatin1().constData())->click();
    QLineEdit* amount = Child<QLineEdit>(form_.get(), "KelNumEdit1");
    form_->activateWindow();
    amount->setFocus();
    QGuiApplication::clipboard()->setText(clipboard);
    // The paste is made by its shortcut, sent as key events to the focused box, and must be judged
    // before the cash button is pressed: the box is checked first, then the button's result.
    QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(amount->text(), editAfterPaste);
    Child<QPushButton>(form_.get(), "BitBtn5")->click();

    QCOMPARE(user_->Texts(), messages);
    for (const test::Message& m : user_->messages) {
      QCOMPARE(m.kind, QStringLiteral("warning"));
      QCOMPARE(m.title, QStringLiteral("警告"));
      QCOMPARE(m.owner.data(), form_.get());
    }
    QCOMPARE(form_->Portfolio()->Available, available);
    // In this table a message means that the paste was refused and nothing was entered, so no
    // messages and an enabled Save go together. A row with a withdrawal beyond the cash would not
    // fit, as that gives a message and enables Save.
    QCOMPARE(form_->SaveEnabled(), messages.isEmpty());
    QCOMPARE(amount->text(), messages.isEmpty() ? QString() : editAfterPaste);
  }

  // A focused push button of the main window is pressed by Enter (without Shift, Ctrl or Alt),
  // as on the desktop the program comes from.
  void enterPressesTheFocusedCashButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<float>("available");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 750.5f;
    // Qt reports Enter on the keypad as Key_Enter with KeypadModifier set. A handler that asks for
    // no modifiers at all would miss it, so the row pins that this one modifier does not count as
    // a held key.
    QTest::newRow("Enter on the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 750.5f;
    QTest::newRow("Ctrl+Enter presses nothing")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 500.f;
  }

  void enterPressesTheFocusedCashButton() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(float, available);
    OpenPortfolio(10000, 500);
    // No radio button is clicked, so the test also relies on the window starting in deposit mode:
    // 500 + 250.5 = 750.5.
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(QStringLiteral("250.5"));
    auto* cash = Child<QPushButton>(form_.get(), "BitBtn5");
    form_->activateWindow();
    cash->setFocus();
    QTest::keyClick(cash, Qt::Key(key), modifiers);
    QCOMPARE(form_->Portfolio()->Available, available);
    // Save must be on exactly when the deposit went through. Comparing floats with != is exact
    // here because 500 and 750.5 are both representable.
    QCOMPARE(form_->SaveEnabled(), available != 500.f);
  }

  void enterPressesTheFocusedDetailButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("Forecast") << "BitBtn3"
                              << "TForeCast";
    QTest::newRow("Change") << "BitBtn1"
                            << "TChange";
  }

  void enterPressesTheFocusedDetailButtons() {
    QFETCH(QString, button);
    QFETCH(QString, window);
    OpenPortfolio(10000, 500);
    Select(0);
    QString opened;
    // The handler has to be in place before the key press, because the dialog opens while the
    // press is being handled and `opened` is read straight after it. If no dialog appears,
    // `opened` stays empty and the comparison fails.
    user_->Drive([&](QDialog& d) { opened = QLatin1String(d.metaObject()->className()); });
    auto* pressed = Child<QPushButton>(form_.get(), button.toLatin1().constData());
    form_->activateWindow();
    pressed->setFocus();
    QTest::keyClick(pressed, Qt::Key_Return);
    QCOMPARE(opened, window);
  }

  void withdrawalBeyondInvestedMakesItNegativeAndFreezesTheResults() {
    // No holdings, so the results depend on the cash alone: after the correction the profit is
    // 5000 - 1000 = +4000, which is 400% of the 1000 invested.
    OpenPortfolio(1000, 1000, false);
    Cash("RadioButton3", "5000");  // the correction raises the cash above what was put in
    QCOMPARE(PanelText(*form_, "Panel13"), QStringLiteral("+4000.00元"));
    // The cash covers this withdrawal, but the invested sum does not: 1000 - 3000 = -2000, while
    // the cash drops to 5000 - 3000 = 2000. With a negative investment the profit and ratio panels
    // are not refreshed.
    Cash("RadioButton2", "3000");
    QCOMPARE(form_->Portfolio()->Invested, -2000.f);
    QCOMPARE(form_->Portfolio()->Available, 2000.f);
    QCOMPARE(PanelText(*form_, "Panel3"), QStringLiteral("-2000.00元"));
    // Nothing is put in any more: the results keep what they showed.
    QCOMPARE(PanelText(*form_, "Panel13"), QStringLiteral("+4000.00元"));
    QCOMPARE(PanelText(*form_, "Panel7"), QStringLiteral("+400.00%"));
  }

  void cashModes_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::newRow("deposit") << "RadioButton1" << QStringLiteral("存入[&S]")
                             << QStringLiteral("存入数量：");
    QTest::newRow("withdraw") << "RadioButton2" << QStringLiteral("取出[&G]")
                              << QStringLiteral("取出数量：");
    QTest::newRow("correct") << "RadioButton3" << QStringLiteral("修正[&T]")
                             << QStringLiteral("金额修正：");
  }

  void cashModes() {
    QFETCH(QString, radio);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    OpenPortfolio(100, 100);
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(QStringLiteral("12"));
    // Going through withdrawal first makes the following click a real change of mode in the
    // deposit row too, as the window starts with RadioButton1 checked.
    Child<QRadioButton>(form_.get(), "RadioButton2")->click();
    Child<QRadioButton>(form_.get(), radio.toLatin1().constData())->click();
    QCOMPARE(Child<QPushButton>(form_.get(), "BitBtn5")->text(), caption);
    QCOMPARE(Child<QLabel>(form_.get(), "Label6")->text(), label);
    // The amount typed before must survive both changes of mode, so a user who picks the wrong
    // mode first need not type it again.
    QCOMPARE(Child<QLineEdit>(form_.get(), "KelNumEdit1")->text(), QStringLiteral("12"));

    // Closing the user goes back to deposits.
    form_->CloseUser();
    QVERIFY(Child<QRadioButton>(form_.get(), "RadioButton1")->isChecked());
    QCOMPARE(Child<QPushButton>(form_.get(), "BitBtn5")->text(), QStringLiteral("存入[&S]"));
    QCOMPARE(Child<QLabel>(form_.get(), "Label6")->text(), QStringLiteral("存入数量："));
  }

  // The limits are seven characters for the price and eleven for the cash amount.
  void editsTakeNoMoreThanTheirLimit_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("kept");
    QTest::newRow("current price") << "KelNumEdit8"
                                   << "1234567";
    QTest::newRow("cash amount") << "KelNumEdit1"
                                 << "12345678901";
  }

  void editsTakeNoMoreThanTheirLimit() {
    QFETCH(QString, edit);
    QFETCH(QString, kept);
    OpenPortfolio(10000, 500);
    Select(0);
    QLineEdit* box = Child<QLineEdit>(form_.get(), edit.toLatin1().constData());
    box->setFocus();
    // The price edit already holds "10.00" after the selection. Without selecting it, those five
    // characters would use up most of the limit of seven and the typed digits would be added to
    // them.
    box->selectAll();
    // Fourteen keys, more than either limit. The digits run in sequence, so the kept text shows
    // that the first ones stayed and the later ones were dropped.
    QTest::keyClicks(box, QStringLiteral("1234567890123-"));
    QCOMPARE(box->text(), kept);
  }

  void selectingAHoldingShowsItsDetails() {
    OpenPortfolio(10000, 500);
    QLineEdit* price = Child<QLineEdit>(form_.get(), "KelNumEdit8");
    // Without a selection there is no holding that a price or an ex-rights calculation could apply
    // to, so both controls start disabled.
    QVERIFY(!price->isEnabled());
    QVERIFY(!form_->CommandAction("ExRights")->isEnabled());

    Select(1);
    QCOMPARE(form_->SelectedIndex(), 1);
    QCOMPARE(PanelText(*form_, "Panel8"), QStringLiteral("深发展A"));
    QCOMPARE(PanelText(*form_, "Panel9"), QStringLiteral("000001"));
    QCOMPARE(PanelText(*form_, "Panel10"), QStringLiteral("深圳A股"));
    QCOMPARE(PanelText(*form_, "Panel11"), QStringLiteral("8.25元"));
    QCOMPARE(PanelText(*form_, "Panel12"), QStringLiteral("200股"));
    QCOMPARE(PanelText(*form_, "Panel5"), QStringLiteral("2026年12月15日"));
    QVERIFY(price->isEnabled());
    QVERIFY(Child<QPushButton>(form_.get(), "BitBtn3")->isEnabled());
    QVERIFY(Child<QPushButton>(form_.get(), "BitBtn1")->isEnabled());
    QVERIFY(form_->CommandAction("ExRights")->isEnabled());

    // 8.126 shows as 8.13 and is stored so, without counting as a change.
    QCOMPARE(price->text(), QStringLiteral("8.13"));
    // Showing a holding writes the rounded price back to it, so the stored price agrees with the
    // edit. This happens without turning Save on, as the next check shows: looking at a holding
    // must not make the portfolio look changed.
    QCOMPARE(form_->Portfolio()->Stocks[1]->CurrentPrice, 8.13f);
    QVERIFY(!form_->SaveEnabled());

    // Selecting another and back is no change either.
    Select(0);
    QCOMPARE(price->text(), QStringLiteral("10.00"));
    Select(1);
    QVERIFY(!form_->SaveEnabled());
    QVERIFY(user_->messages.isEmpty());
  }

  // The holdings list behaves as a plain single-selection list box: the user can move the
  // selection but not take it away, so the details and the price edit always belong to the
  // selected holding.
  void theSelectionCannotBeTakenAway_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+click on the selected line") << "ctrl-click";
    QTest::newRow("Ctrl+Space") << "ctrl-space";
    QTest::newRow("click below the lines") << "click-below";
  }

  void theSelectionCannotBeTakenAway() {
    QFETCH(QString, how);
    OpenPortfolio(10000, 500);
    // Row 1 rather than row 0, so that a selection lost or reset to the first line could not pass
    // for the right one in the checks below.
    Select(1);
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    const QPoint line = test::RowRect(list, 1).center();
    if (how == "ctrl-click") {
      // In a plain QListView with single selection, Ctrl+click on the selected line clears the
      // selection. The list has to override that.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, line);
    } else if (how == "ctrl-space") {
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    } else {
      const QRect last = test::RowRect(list, test::RowCount(list) - 1);
      const QPoint below(last.center().x(), last.bottom() + 20);
      QVERIFY(list->viewport()->rect().contains(below));
      QVERIFY(!list->indexAt(below).isValid());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    }

    // The window's own index, the list's selection and the details panel are checked separately,
    // because they could drift apart: a list without a highlighted line next to details still on
    // show is the state to rule out.
    QCOMPARE(form_->SelectedIndex(), 1);
    QCOMPARE(test::SelectedRowCount(list), 1);
    QCOMPARE(PanelText(*form_, "Panel8"), QStringLiteral("深发展A"));

    // A price typed now goes to the holding shown.
    QLineEdit* price = Child<QLineEdit>(form_.get(), "KelNumEdit8");
    QVERIFY(price->isEnabled());
    ClickInto(price);
    // Selected so that the typed text replaces the shown "8.13" instead of being added to it.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("9.5"));
    QCOMPARE(form_->Portfolio()->Stocks[1]->CurrentPrice, 9.5f);
    // The other holding keeps its 10.00, so the typed price went to the selected holding and not
    // to both or to the first.
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.f);
    QVERIFY(form_->SaveEnabled());
  }

  // Every way of selecting a line shows its holding, also Space on the line that has the focus
  // rectangle but no selection yet (the first line when Tab enters the list).
  void everySelectionByKeyboardShowsTheHolding_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shown");
    QTest::newRow("Space on the focused line") << int(Qt::Key_Space) << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << 1;
  }

  void everySelectionByKeyboardShowsTheHolding() {
    QFETCH(int, key);
    QFETCH(int, shown);
    OpenPortfolio(10000, 500);
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    form_->activateWindow();
    // The focus arrives as by Tab, which in an item view makes the first line current without
    // selecting it. The three checks that follow pin this starting state, without which Space and
    // Down would test something else.
    list->setFocus(Qt::TabFocusReason);
    QCOMPARE(test::CurrentRow(list), 0);
    QCOMPARE(test::SelectedRowCount(list), 0);
    QCOMPARE(PanelText(*form_, "Panel8"), QString());

    QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(form_->SelectedIndex(), shown);
    QCOMPARE(PanelText(*form_, "Panel8"), test::FromGbk(form_->Portfolio()->Stocks[shown]->Name));
    QVERIFY(Child<QLineEdit>(form_.get(), "KelNumEdit8")->isEnabled());
    QVERIFY(form_->CommandAction("ExRights")->isEnabled());
  }

  void sameTextShownAgainRunsNoChangeHandling() {
    OpenPortfolio(10000, 500);
    Select(0);
    // A sale of one share at 10.001 leaves that price in the holding while the edit shows the
    // same 10.00 as before, so it runs no change handling; nor does reselecting.
    form_->HoldingSold(
        qentro::PlanSale(*form_->Portfolio(), 0, qentro::FeeScheduleTable(),
                         {10.001f, 1, test::ToGbk(QStringLiteral("2026年2月10日"))}));
    // A line edit reports a change only if its text differs. 10.001 is shown as "10.00", the text
    // already there, so no handling runs; if it did, it would store the edit's 10.00 over the
    // 10.001.
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.001f);
    QCOMPARE(Child<QLineEdit>(form_.get(), "KelNumEdit8")->text(), QStringLiteral("10.00"));
    const QString before = PanelText(*form_, "Panel4");
    Select(0);
    // Clicking the line that is already selected must not show the holding anew either, as that
    // would round the stored price.
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.001f);
    QCOMPARE(PanelText(*form_, "Panel4"), before);
  }

  void typingAPriceRevaluesAndCountsAsAChange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("marketValue");
    QTest::addColumn<QString>("message");
    // 1000 Shanghai A shares; the market value is what selling them would bring.
    QTest::newRow("a price") << "11" << 11.f << QStringLiteral("10913.50元") << "";
    // Worth 0 before the fees, the sale still costs 14.00: the fixed 1 and 3 that
    // resultsFollowTheScheduleInForce spells out, and 10 of commission, which therefore has a
    // minimum.
    QTest::newRow("a lone point is zero: only the fees remain")
        << "." << 0.f << QStringLiteral("-14.00元") << "";
    // The text is typed key by key, so "1.1" is accepted before the last point makes it invalid,
    // and 1.1 stays. The market value is 1100 less 10 commission, 1 transfer, 4.40 stamp tax and 3
    // other, which is 1081.60.
    QTest::newRow("two points keep the last price")
        << "1.1." << 1.1f << QStringLiteral("1081.60元")
        << QStringLiteral("当前价格[1.1.]无效，请输入数字！");
  }

  void typingAPriceRevaluesAndCountsAsAChange() {
    QFETCH(QString, typed);
    QFETCH(float, price);
    QFETCH(QString, marketValue);
    QFETCH(QString, message);

    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 10000;
    list->Stocks.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    test::InstallPortfolio(*form_, std::move(list));
    Select(0);
    // The starting value for the revaluation: 10000 less fees of 79.
    QCOMPARE(PanelText(*form_, "Panel4"), QStringLiteral("9921.00元"));
    QVERIFY(!form_->SaveEnabled());

    QLineEdit* edit = Child<QLineEdit>(form_.get(), "KelNumEdit8");
    ClickInto(edit);
    // The click into the edit is what marks the change as the user's own. Changes the program
    // makes to the same text, as when another holding is selected, do not count.
    QVERIFY(form_->PriceEditedByUser());
    edit->selectAll();
    // Emptying the edit is a step of its own: it must keep the old price, show no warning and
    // still turn Save on. The message check further down would catch a warning given here.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Emptied: the price stays and Save is on.
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.f);
    QVERIFY(form_->SaveEnabled());
    // Keys are sent one at a time, so the price is read again and the holding revalued after every
    // character.
    QTest::keyClicks(edit, typed);

    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, price);
    QCOMPARE(user_->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(PanelText(*form_, "Panel4"), marketValue);
  }

  // Profit is market value plus cash less the invested sum, and the ratio is that profit over the
  // invested sum. For the loss row this is 9921 + 0 - 10000 = -79, or -0.79%; for the profit row
  // 9921 + 79 - 5000 = +5000, or +100%.
  void resultPanels_data() {
    QTest::addColumn<float>("invested");
    QTest::addColumn<float>("available");
    QTest::addColumn<float>("currentPrice");
    QTest::addColumn<QString>("marketValue");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QColor>("colour");
    // One holding: 1000 shares of type 0; at 10.00 a sale brings 9921.
    QTest::newRow("loss") << 10000.f << 0.f << 10.f << QStringLiteral("9921.00元")
                          << QStringLiteral("-79.00元") << "-0.79%" << kGreen;
    // The invested sum equals what the sale would bring, so the profit is exactly zero. It is
    // shown with a plus sign and in the colour of a gain.
    QTest::newRow("even") << 9921.f << 0.f << 10.f << QStringLiteral("9921.00元")
                          << QStringLiteral("+0.00元") << "+0.00%" << kRed;
    QTest::newRow("profit") << 5000.f << 79.f << 10.f << QStringLiteral("9921.00元")
                            << QStringLiteral("+5000.00元") << "+100.00%" << kRed;
  }

  void resultPanels() {
    QFETCH(float, invested);
    QFETCH(float, available);
    QFETCH(float, currentPrice);
    QFETCH(QString, marketValue);
    QFETCH(QString, profit);
    QFETCH(QString, ratio);
    QFETCH(QColor, colour);

    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = invested;
    list->Available = available;
    list->Stocks.push_back(
        Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, currentPrice));
    // Installing the portfolio is enough to fill the result panels: they cover all holdings, so
    // nothing has to be selected.
    test::InstallPortfolio(*form_, std::move(list));

    QCOMPARE(PanelText(*form_, "Panel4"), marketValue);
    QCOMPARE(PanelText(*form_, "Panel13"), profit);
    QCOMPARE(PanelText(*form_, "Panel7"), ratio);
    // The three result panels share one colour, taken from the sign of the profit, so the market
    // value turns green in a loss too.
    for (const char* panel : {"Panel4", "Panel13", "Panel7"})
      QCOMPARE(PanelColour(*form_, panel), colour);
  }

  void resultsFollowTheScheduleInForce() {
    qentro::ui::FeeSchedule schedule;
    schedule.SetSettingText(1, "0.5");  // Shanghai A-share commission
    // Set before the portfolio is installed, so that the first calculation already uses it. With
    // the default schedule the same holding gives 9921.00, and the difference of 15 to 9906.00
    // comes from the commission alone, 50 instead of 35.
    form_->SetFeeSchedule(&schedule);
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 10000;
    list->Stocks.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    test::InstallPortfolio(*form_, std::move(list));
    // 10000 - 50 commission - 1 transfer - 40 stamp tax - 3 other.
    QCOMPARE(PanelText(*form_, "Panel4"), QStringLiteral("9906.00元"));
    // The schedule is a local variable handed over by address, so the user is closed while it
    // still exists.
    form_->CloseUser();
  }

  void noCapitalLeavesTheResultsAlone() {
    // The two holdings have a market value, yet with nothing invested there is no base for a
    // ratio, and all three result panels stay empty.
    OpenPortfolio(0, 0);
    QCOMPARE(PanelText(*form_, "Panel4"), QString());
    QCOMPARE(PanelText(*form_, "Panel13"), QString());
    QCOMPARE(PanelText(*form_, "Panel7"), QString());
  }

  void closingTheUserEmptiesAndHidesThePanels() {
    OpenPortfolio(10000, 500);
    Select(0);
    // Leaves an unsaved change behind, so the panels are emptied from a state in which cash,
    // details and results have all been filled.
    Cash("RadioButton2", "1");
    form_->CloseUser();

    for (const char* panel : {"Panel3", "Panel6", "Panel7", "Panel8", "Panel9", "Panel10",
                              "Panel11", "Panel12", "Panel5", "Panel13", "Panel4"})
      QCOMPARE(PanelText(*form_, panel), QString());
    QLineEdit* price = Child<QLineEdit>(form_.get(), "KelNumEdit8");
    QCOMPARE(price->text(), QString());
    QVERIFY(!price->isEnabled());
    QVERIFY(!Child<QWidget>(form_.get(), "ListBox1")->isVisible());
    QVERIFY(!Child<QWidget>(form_.get(), "Panel2")->isVisible());
    QCOMPARE(test::RowCount(Child<QListView>(form_.get(), "ListBox1")), 0);
    QVERIFY(!Child<QPushButton>(form_.get(), "BitBtn3")->isEnabled());
    QVERIFY(!Child<QPushButton>(form_.get(), "BitBtn1")->isEnabled());
    QVERIFY(!form_->UserOpen());
    // After closing, Portfolio() returns null, so code that may run without an open user has to
    // check UserOpen() or the pointer first.
    QVERIFY(!form_->Portfolio());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5"));
  }

  // Alt and a menu's letter opens that menu at the first press, whatever has the focus and
  // whichever buttons the detail panel shows.
  void oneAltPressOpensItsMenu_data() {
    QTest::addColumn<int>("key");
    // With a holding selected the Forecast button, whose caption carries &F, is enabled. In Qt
    // such a caption normally claims Alt+F as well, and a key claimed twice only moves the focus
    // to a button instead of triggering anything, so the File menu would not open at the first
    // press.
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F with a holding selected") << int(Qt::Key_F) << true << "F1";
    QTest::newRow("Alt+F without a selection") << int(Qt::Key_F) << false << "F1";
    QTest::newRow("Alt+O with a holding selected") << int(Qt::Key_O) << true << "O1";
    QTest::newRow("Alt+H with a holding selected") << int(Qt::Key_H) << true << "H1";
  }

  void oneAltPressOpensItsMenu() {
    QFETCH(int, key);
    QFETCH(bool, selected);
    QFETCH(QString, menu);
    OpenPortfolio(10000, 500);
    Activate();
    if (selected) Select(0);
    // Taken after the optional selection, because clicking the list may move the focus. It can be
    // null, in which case the key is sent to the window itself.
    QWidget* focus = QApplication::focusWidget();

    QTest::keyClick(focus ? focus : form_.get(), Qt::Key(key), Qt::AltModifier);

    auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(opened != nullptr, "no menu opened");
    QCOMPARE(opened->objectName(), menu);
    // The focus landing on the Forecast button would be the sign that Alt+F was shared between it
    // and the menu.
    QVERIFY(!Child<QPushButton>(form_.get(), "BitBtn3")->hasFocus());
    // An open popup keeps taking the keyboard and mouse, so it is closed before the row ends.
    opened->close();
  }

  // Alt+F, S saves: the menu opens at once and S picks its Save.
  void altFThenSSaves() {
    // The portfolio is given a file, so Save has a place to write to and need not ask for a name.
    OpenPortfolio(10000, 500, true, scratch_->Path(QStringLiteral("zhang.usr")));
    Activate();
    Select(0);
    Cash("RadioButton1", "100");
    QVERIFY(form_->SaveEnabled());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QMenu* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(file != nullptr);
    // The second key goes to the menu itself, as an open popup receives the keyboard instead of
    // the widget that had the focus.
    QTest::keyClick(file, Qt::Key_S);

    QVERIFY(!form_->SaveEnabled());
    QVERIFY(QFileInfo(scratch_->Path(QStringLiteral("zhang.usr"))).isFile());
    // Choosing Save must also close the menu. One left open would swallow whatever the user types
    // next.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // The Forecast button keeps its caption.
    QCOMPARE(Child<QPushButton>(form_.get(), "BitBtn3")->text(), QStringLiteral("预测[&F]"));
  }

  // Without its accelerator the Forecast button is still reached by the mouse and by the
  // keyboard.
  void forecastIsReachedByClickAndByTab_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << "click";
    QTest::newRow("Tab from the price, then Space") << "space";
    QTest::newRow("Tab from the price, then Enter") << "enter";
  }

  void forecastIsReachedByClickAndByTab() {
    QFETCH(QString, how);
    OpenPortfolio(10000, 500);
    Select(0);
    QString opened;
    user_->Drive([&](QDialog& d) { opened = QLatin1String(d.metaObject()->className()); });
    auto* forecast = Child<QPushButton>(form_.get(), "BitBtn3");
    if (how == QLatin1String("click")) {
      QTest::mouseClick(forecast, Qt::LeftButton);
    } else {
      QLineEdit* price = Child<QLineEdit>(form_.get(), "KelNumEdit8");
      ClickInto(price);
      // Pins the tab order: the Forecast button follows directly after the price edit.
      QTest::keyClick(price, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(forecast));
      // Space is what a Qt push button reacts to by itself, whereas Enter depends on the main
      // window's own handling, the same that enterPressesTheFocusedDetailButtons tests.
      QTest::keyClick(forecast, how == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Return);
    }
    QCOMPARE(opened, QStringLiteral("TForeCast"));
  }

  // A double-click anywhere in the holdings list sells the selected holding; with nothing
  // selected it opens nothing.
  void doubleClickInTheListSellsTheSelectedHolding_data() {
    QTest::addColumn<int>("selectedBefore");  // -1: none
    QTest::addColumn<QString>("where");       // "line 0", "line 1" or "below"
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("sold");  // the holding selected in the sell dialog; -1: no dialog
    const int left = int(Qt::LeftButton);
    // A double-click begins with an ordinary click, which selects the line under it. The dialog
    // therefore sells the line clicked, also if another one or none was selected before; over
    // blank space the earlier selection decides.
    QTest::newRow("on the selected line") << 1 << "line 1" << left << 1;
    QTest::newRow("on another line") << 1 << "line 0" << left << 0;
    QTest::newRow("on a line, nothing selected before") << -1 << "line 1" << left << 1;
    QTest::newRow("below the lines") << 1 << "below" << left << 1;
    QTest::newRow("below the lines, nothing selected") << -1 << "below" << left << -1;
    // The right button opens no dialog, neither over blank space nor on the selected line.
    QTest::newRow("right button below the lines") << 1 << "below" << int(Qt::RightButton) << -1;
    QTest::newRow("right button on the selected line")
        << 1 << "line 1" << int(Qt::RightButton) << -1;
  }

  void doubleClickInTheListSellsTheSelectedHolding() {
    QFETCH(int, selectedBefore);
    QFETCH(QString, where);
    QFETCH(int, button);
    QFETCH(int, sold);
    OpenPortfolio(10000, 500);
    if (selectedBefore >= 0) Select(selectedBefore);
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    const QPoint at = where == QLatin1String("below")
                          ? BelowTheLines()
                          : test::RowRect(list, where.back().digitValue()).center();

    QStringList opened;
    int selectedInDialog = -1;
    if (sold >= 0)
      user_->Drive([&](QDialog& d) {
        opened << QLatin1String(d.metaObject()->className());
        // Read while the dialog is open, since the holding it is about to sell is the one selected
        // at that moment. It stays -1 if the dialog does not appear.
        selectedInDialog = form_->SelectedIndex();
      });
    DoubleClick(list->viewport(), Qt::MouseButton(button), at);

    QCOMPARE(opened, sold >= 0 ? QStringList{"TSellForm"} : QStringList());
    QCOMPARE(selectedInDialog, sold);
    // The dialog was opened but no sale made in it, so both holdings must still be there.
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(2));
  }

  // Going into the price edit counts as the user's edit only when the user went there: by the
  // mouse, Tab, Shift+Tab or a shortcut, not when the window comes back to the front or a menu
  // or popup hands the focus back.
  void enteringThePriceCountsOnlyTheUsersWays_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("counted");
    QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << true;
    QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << true;
    QTest::newRow("window active again") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("popup closed") << int(Qt::PopupFocusReason) << false;
    QTest::newRow("menu bar left") << int(Qt::MenuBarFocusReason) << false;
    QTest::newRow("other") << int(Qt::OtherFocusReason) << false;
  }

  void enteringThePriceCountsOnlyTheUsersWays() {
    QFETCH(int, reason);
    QFETCH(bool, counted);
    OpenPortfolio(10000, 500);
    // Without an active window setFocus would only note the widget for later, and no focus event
    // carrying the reason would reach the edit.
    Activate();
    Select(0);
    // Selecting a line fills the edit and leaves the focus elsewhere. Both conditions are checked
    // first, as setFocus on a widget that already has the focus would send no event and test
    // nothing.
    QVERIFY(!form_->PriceEditedByUser());
    QLineEdit* price = Child<QLineEdit>(form_.get(), "KelNumEdit8");
    QVERIFY(!price->hasFocus());

    price->setFocus(Qt::FocusReason(reason));
    QVERIFY(price->hasFocus());
    QCOMPARE(form_->PriceEditedByUser(), counted);
  }

  // The price edit has the focus when the holding is shown anew (as a Change or the ex-rights
  // calculator does); switching to another window and back does not make the user's edit of it.
  void theWindowComingBackIsNoEntryIntoThePrice() {
    OpenPortfolio(10000, 500);
    Select(0);
    QLineEdit* price = Child<QLineEdit>(form_.get(), "KelNumEdit8");
    ClickInto(price);
    QVERIFY(form_->PriceEditedByUser());
    // Hands back the holding's present name and no second value, so nothing about it changes. It
    // is still shown anew, which clears the mark of a user's edit although the focus stays in the
    // price edit.
    form_->HoldingEdited({form_->SelectedHolding()->Name, std::nullopt});
    QVERIFY(!form_->PriceEditedByUser());

    // A real second window is activated, so that the edit loses and regains the focus through the
    // window system, with the reason Qt gives for it, rather than through a setFocus call with a
    // chosen reason.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    Activate();
    QVERIFY(price->hasFocus());
    QVERIFY(!form_->PriceEditedByUser());
  }

  // The widest text each value panel can be given fits it at 12 pixels, measured with the panel's
  // own font against the room inside its bevel: amounts to ten digits with sign and unit, ratios
  // to six digits, the largest quantity, the longest name, code, type and date.
  void valuePanelsHoldTheirWidestTexts_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("text");
    // Both signs are tried because the width of plus and minus depends on the font. With fourteen
    // characters of 6 pixels and a unit of 12, such an amount takes 96 of the panel's 101 pixels,
    // bevel included.
    const QString amounts[] = {QStringLiteral("-9999999999.99元"),
                               QStringLiteral("+9999999999.99元")};
    for (const char* panel : {"Panel3", "Panel6", "Panel4", "Panel13", "Panel11"}) {
      for (const QString& amount : amounts)
        QTest::addRow("%s %s", panel, qPrintable(amount)) << panel << amount;
    }
    QTest::newRow("Panel7 gain") << "Panel7"
                                 << "+999999.99%";
    QTest::newRow("Panel7 loss") << "Panel7"
                                 << "-999999.99%";
    QTest::newRow("Panel12 largest quantity") << "Panel12" << QStringLiteral("2147483647股");
    QTest::newRow("Panel12 most negative quantity") << "Panel12" << QStringLiteral("-2147483648股");
    QTest::newRow("Panel9 code") << "Panel9"
                                 << "12345678";
    QTest::newRow("Panel8 name of twelve bytes") << "Panel8" << QStringLiteral("中国石油化工");
    QTest::newRow("Panel5 date") << "Panel5" << QStringLiteral("2026年12月15日");
    // Runs over the whole range of security types, so a type added to the core gets a row here
    // without a change to this test.
    for (int type = 0; type < qentro::kSecurityTypeCount; ++type) {
      QTest::addRow("Panel10 type %d", type)
          << "Panel10" << test::FromGbk(qentro::SecurityTypeName(type));
    }
  }

  void valuePanelsHoldTheirWidestTexts() {
    QFETCH(QString, panel);
    QFETCH(QString, text);
    OpenPortfolio(10000, 500);
    const QLabel* label = Child<QLabel>(form_.get(), panel.toLatin1().constData());
    // The size and the font height are pinned first: the width check below would prove little if
    // the panel had grown or the font shrunk.
    QCOMPARE(label->size(), QSize(101, 21));
    QCOMPARE(test::PixelSize(label->font()), 12);
    // 宋体's widths: half an em for a digit, a whole one for a Chinese character.
    const QFontMetricsF metrics(label->font());
    // Makes sure the expected font is really in use. A substitute with narrower characters would
    // let texts pass that do not fit in the real one.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("0")), 6.0);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("元")), 12.0);
    const QRect room = test::Room(label);
    QVERIFY2(metrics.horizontalAdvance(text) <= room.width(),
             qPrintable(QStringLiteral("%1 pixels of text in %2")
                            .arg(metrics.horizontalAdvance(text))
                            .arg(room.width())));
    // The height counts too: a line that fits in width could still be cut at the top or bottom by
    // the bevel.
    QVERIFY2(QFontMetrics(label->font()).height() <= room.height(),
             qPrintable(QStringLiteral("a line of %1 pixels in %2")
                            .arg(QFontMetrics(label->font()).height())
                            .arg(room.height())));
  }

  // What the program puts into the panels: the brief's current price of 9999999 on 1000 shares,
  // an eleven-digit deposit, a loss of eleven digits and a sign, a buy price no panel can hold.
  void hugeAmountsShowWholeOrAsTheUnit_data() {
    QTest::addColumn<float>("invested");
    QTest::addColumn<float>("available");
    QTest::addColumn<float>("buyPrice");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<float>("currentPrice");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("text");  // empty: not pinned, only its length
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");  // empty: the whole text
    QTest::addColumn<int>("pixels");

    // 1000 shares at 9999999 come to about ten thousand million, less the fees. The length of 14
    // stands for ten digits, the point, two decimals and the unit; the exact digits are left open.
    QTest::newRow("a ten-digit market value at 12 pixels")
        << 1.0e10f << 0.f << 10.f << 1000 << 9999999.f << "Panel4"
        << "" << 14 << "" << 12;
    // At this size neighbouring floats are 8192 apart, and the closest one to 99999999999 is
    // 99999997952. The text shows the value as stored, so the difference from the typed figure is
    // expected.
    QTest::newRow("an eleven-digit deposit at 12 pixels")
        << 99999999999.f << 99999999999.f << 10.f << 1000 << 10.f << "Panel3"
        << QStringLiteral("99999997952.00元") << 15 << "" << 12;
    // One character more than the deposit above, because of the sign: 16 in all. That is too wide
    // at 12 pixels, so the label goes down one pixel rather than shorten the number.
    QTest::newRow("an eleven-digit loss with its sign at 11 pixels")
        << 99999999999.f << 0.f << 10.f << 1000 << 9999999.f << "Panel13"
        << "" << 16 << "" << 11;
    QTest::newRow("the largest quantity at 12 pixels")
        << 1.0e10f << 0.f << 0.01f << 2147483647 << 0.01f << "Panel12"
        << QStringLiteral("2147483647股") << 11 << "" << 12;
    // 39 digits, the point, two decimals and the unit make 43 characters. No readable size fits
    // them, so the panel shows an ellipsis with the unit and goes back to 12 pixels.
    QTest::newRow("a buy price of 39 digits: the unit only")
        << 1.0e10f << 0.f << 3.0e38f << 1000 << 10.f << "Panel11"
        << "" << 43 << QStringLiteral("…元") << 12;
    // A length of 0 means the length is not checked; what matters here is the short form with the
    // percent sign.
    QTest::newRow("a ratio of 40 digits: the unit only")
        << 1.0e-30f << 1.0e10f << 10.f << 1000 << 10.f << "Panel7"
        << "" << 0 << QStringLiteral("…%") << 12;
  }

  void hugeAmountsShowWholeOrAsTheUnit() {
    QFETCH(float, invested);
    QFETCH(float, available);
    QFETCH(float, buyPrice);
    QFETCH(int, quantity);
    QFETCH(float, currentPrice);
    QFETCH(QString, panel);
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, shown);
    QFETCH(int, pixels);

    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = invested;
    list->Available = available;
    list->Stocks.push_back(
        Holding(QStringLiteral("中国石油化工"), "600028", buyPrice, quantity, 0, currentPrice));
    test::InstallPortfolio(*form_, std::move(list));
    // The buying price and quantity panels belong to the selected holding and are empty until one
    // is selected.
    Select(0);

    const auto* label = Child<ValueLabel>(form_.get(), panel.toLatin1().constData());
    if (!text.isEmpty()) QCOMPARE(label->text(), text);
    if (length) QCOMPARE(label->text().size(), length);
    QCOMPARE(label->ShownText(), shown.isEmpty() ? label->text() : shown);
    QCOMPARE(test::PixelSize(label->ShownFont()), pixels);
    // When just the unit is shown, the tooltip is the place where the user can still read the full
    // number, and text() keeps it as well. A number shown whole gets no tooltip.
    QCOMPARE(label->toolTip(), shown.isEmpty() ? QString() : label->text());
    // Checks what is actually drawn, not the calculated width: all the ink must lie inside the
    // label's contents.
    QVERIFY(test::Holds(label->contentsRect(), test::ShownInk(label)));
  }

  // Through the cash button, as the user makes it.
  void anElevenDigitDepositShowsWhole() {
    OpenPortfolio(0, 0, false);
    // Eleven digits are exactly what the cash box accepts, so this is the largest deposit a user
    // can enter. It is stored as a float, hence the 99999997952 in the panel.
    Cash("RadioButton1", "99999999999");
    const auto* invested = Child<ValueLabel>(form_.get(), "Panel3");
    QCOMPARE(invested->text(), QStringLiteral("99999997952.00元"));
    QCOMPARE(invested->ShownText(), invested->text());
    QCOMPARE(invested->toolTip(), QString());
    form_->CloseUser();
    // The drawn text is checked after closing as well, since it is kept apart from text() and
    // could otherwise still show the old amount.
    QCOMPARE(invested->ShownText(), QString());
  }

  // A name wider than the holdings list shows whole: the list scrolls sideways as far as the
  // widest name goes, wherever that name stands and however it came or went; names that all fit
  // need no scroll bar.
  void namesWiderThanTheListShowWhole_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("as opened") << "" << true;
    // The digit in a step is the row it works on. Selling all 1000 shares of row 1 removes the
    // wide name, so the scroll range has to shrink again and not just grow.
    QTest::newRow("the wide name sold") << "sell 1" << false;
    QTest::newRow("a wider name bought") << "buy" << true;
    // Row 0 gets a name longer than the one in row 1, so the widest line moves to another row and
    // the list has to measure again.
    QTest::newRow("a name changed to a wider one") << "rename 0" << true;
    QTest::newRow("the wide name changed to a short one") << "shorten 1" << false;
  }

  void namesWiderThanTheListShowWhole() {
    QFETCH(QString, step);
    QFETCH(bool, scrolls);
    // Nine characters, too wide for the list; the steps that need a still wider name add four
    // more.
    const QString wide = QStringLiteral("中国石油天然气股份");
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = list->Available = 100000;
    list->Stocks.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    list->Stocks.push_back(Holding(wide, "601857", 10, 1000, 0, 10));
    list->Stocks.push_back(Holding(QStringLiteral("万科"), "000002", 10, 100, 1, 10));
    test::InstallPortfolio(*form_, std::move(list));
    const qentro::FeeScheduleTable fees;
    const std::string date = test::ToGbk(QStringLiteral("2026年2月10日"));
    if (step.startsWith(QLatin1String("sell "))) {
      form_->HoldingSold(qentro::PlanSale(*form_->Portfolio(), step.back().digitValue(), fees,
                                          {10.0f, 1000, date}));
    } else if (step == QLatin1String("buy")) {
      form_->HoldingBought(qentro::PlanPurchase(
          *form_->Portfolio(), fees,
          {test::ToGbk(wide + QStringLiteral("有限公司")), "600028", 5.0f, 1, 0, date}));
    } else if (step.startsWith(QLatin1String("rename ")) ||
               step.startsWith(QLatin1String("shorten "))) {
      // HoldingEdited is given no row: it changes the selected holding, so the right line has to
      // be selected first.
      Select(step.back().digitValue());
      const QString name = step.startsWith(QLatin1String("rename "))
                               ? wide + QStringLiteral("有限公司")
                               : QStringLiteral("中石油");
      form_->HoldingEdited({test::ToGbk(name), std::nullopt});
    }
    QApplication::processEvents();  // the list lays its lines out again

    auto* view = Child<QListView>(form_.get(), "ListBox1");
    const QStringList lines = test::Rows(view);
    QStringList names;
    for (const auto& stock : form_->Portfolio()->Stocks) names << test::FromGbk(stock->Name);
    // The lines must match the portfolio in number, order and text before their widths are worth
    // measuring.
    QCOMPARE(lines, names);
    const QFontMetricsF metrics(view->font());
    qreal widest = 0;
    for (int row = 0; row < lines.size(); ++row) {
      const qreal advance = metrics.horizontalAdvance(lines[row]);
      widest = qMax(widest, advance);
      // The line's own rectangle holds its whole text: nothing is elided or cut.
      QVERIFY2(test::RowRect(view, row).width() >= advance, qPrintable(lines[row]));
    }
    // Checks the table itself against the font in use: a row that expects scrolling must really
    // have a name wider than the viewport, or the scroll bar check would have no meaning.
    QCOMPARE(widest > view->viewport()->width(), scrolls);
    const QScrollBar* bar = view->horizontalScrollBar();
    QCOMPARE(bar->isVisible(), scrolls);
    // Scrolled fully to the right, the view ends at maximum plus viewport width, and that must
    // reach the end of the widest name.
    QVERIFY(bar->maximum() + view->viewport()->width() >= widest);
  }

  void removingTheSelectedLineLeavesNoSelection() {
    OpenPortfolio(10000, 500);
    Select(0);
    // All 1000 shares of the selected holding sold: its line goes.
    form_->HoldingSold(
        qentro::PlanSale(*form_->Portfolio(), 0, qentro::FeeScheduleTable(),
                         {10.0f, 1000, test::ToGbk(QStringLiteral("2026年2月10日"))}));
    // The list must not move the selection to the neighbouring line when the selected one is
    // removed, which is what an item view tends to do with its current line.
    QCOMPARE(form_->SelectedIndex(), -1);
    QCOMPARE(test::RowCount(Child<QListView>(form_.get(), "ListBox1")), 1);
    // The remaining holding was not shown in its place: showing it would have taken its price
    // of 8.126 to two decimals.
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 8.126f);
    QCOMPARE(PanelText(*form_, "Panel8"), QString());
    QVERIFY(!Child<QLineEdit>(form_.get(), "KelNumEdit8")->isEnabled());
  }
};

// Supplies main() with a QApplication and runs the test slots. The moc output is included below it
// because the Q_OBJECT class is declared in a .cpp file, and without it the class's meta-object
// code would be missing at link time.
QTEST_MAIN(MainWindowPanels)
#include "main_window_panels.moc"
