// The main window's commands and the life of a user: which commands are available when, new
// user, select user with its file and password checks, save, close user, the question before
// unsaved changes are dropped, and closing the window.

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/portfolio.h"
#include "list_view_support.h"
#include "main_window_support.h"
#include "storage/fee_settings_file.h"
#include "storage/password.h"
#include "storage/user_file.h"
#include "tests/support/files.h"
#include "ui/History.h"
#include "ui/cost.h"

using test::Answer;
using test::Child;

using qentro::test::FileBytes;

namespace {

// Names expected to be enabled in every state checked here, with or without a user. Tests add the
// commands of the state at hand through Plus, which also sorts, so the order here does not matter.
const QStringList kAlways = {"NewUser", "SelectUser", "Exit", "FeeSettings", "Help", "About"};
const QString kQuestion = QStringLiteral("是否保存对用户数据的修改？");
const QString kDepositFirst = QStringLiteral("请在购买股票之前先存入资金！");

// QENTRO_FIXTURES has to be a string literal macro, because it is joined to "/" at compile time.
// The result points into the fixture folder itself, so tests that open a user file work on a copy
// made by Copy.
QString Fixture(const char* name) {
  return QStringLiteral(QENTRO_FIXTURES "/") + QLatin1String(name);
}

// Tries each password in turn in the same prompt, as long as it stays open.
std::function<void(QDialog&)> PasswordAttempts(const QStringList& passwords) {
  // The list is captured by value: the returned function runs later, when the prompt is up, and by
  // then the caller's list may be gone. Open passes a temporary one.
  return [passwords](QDialog& prompt) {
    for (const QString& password : passwords) {
      // A right password or the third wrong one closes the prompt. Going on after that would type
      // into a dialog that has already finished.
      if (!prompt.isVisible()) return;
      test::PasswordAttempt(password)(prompt);
    }
  };
}

}  // namespace

// Drives a real main window through its commands. The inherited session supplies form_ (the
// window), user_ (the planned answers and the messages seen) and scratch_ (a folder for files).
// The pattern is the same throughout: queue the answers with Choose, Drive or Reply, trigger the
// command, then check the messages, the window and the files. The queue must be filled first,
// because choosers and dialogs are answered while trigger() is still running. A slot ending in
// _data supplies the rows for the test of the same name.
class MainWindowUsers : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // Commands now enabled; a toolbar button out of step with its menu item is named with a "!".
  QStringList Enabled() const {
    // The "!" entries cannot occur in an expected list, so a toolbar button that disagrees with
    // its menu item fails the comparison even when the menu item itself is right.
    QStringList enabled;
    // SaveAs is not asked about here, so the expected lists say nothing of its state; commandTable
    // checks its menu entry.
    for (const char* name : {"NewUser", "SelectUser", "Buy", "Save", "CloseUser", "Exit",
                             "FeeSettings", "Report", "History", "ExRights", "Help", "About"}) {
      QAction* action = form_->CommandAction(name);
      if (action->isEnabled()) enabled << QLatin1String(name);
      // The search goes through all descendants of the window, so a button is found whichever
      // panel holds it.
      for (QToolButton* button : form_->findChildren<QToolButton*>())
        if (button->defaultAction() == action && button->isEnabled() != action->isEnabled())
          enabled << QLatin1String(name) + QLatin1Char('!');
    }
    return enabled;
  }

  // Merges two lists without duplicates and sorts the result, so that expectations can be written
  // in any order. Compare it with EnabledSorted, not with Enabled, which keeps the order of its
  // own name list.
  static QStringList Plus(QStringList list, const QStringList& more) {
    for (const QString& name : more)
      if (!list.contains(name)) list << name;
    std::sort(list.begin(), list.end());
    return list;
  }
  // Sorted the same way as Plus, since QCOMPARE on lists goes element by element and would fail on
  // a mere difference of order.
  QStringList EnabledSorted() const {
    QStringList list = Enabled();
    std::sort(list.begin(), list.end());
    return list;
  }

  // A new user's portfolio, as the new-user dialog makes it, that already holds these sale
  // records (and this cash), installed as the new-user command installs it.
  void NewUserWithRecords(const QStringList& records, float cash = 0) {
    // Goes round the dialog, so no answers need planning and no deposit hint is recorded. Text is
    // converted to GBK first, the encoding the portfolio's strings are given in throughout these
    // tests.
    auto list = qentro::MakeEmptyPortfolio(test::ToGbk(QStringLiteral("张三")),
                                           qentro::MakeVerifier("1234"));
    // Both amounts are set alike, as for a user who has paid in cash and bought nothing yet.
    list->Invested = cash;
    list->Available = cash;
    for (const QString& record : records) {
      // The portfolio owns its records through unique_ptr, so the record is created in the list
      // first and filled in place.
      list->PendingHistory.push_back(std::make_unique<qentro::THistory>());
      list->PendingHistory.back()->Line = test::ToGbk(record);
    }
    // Ownership passes to the window; list is empty from here on, and later checks have to go
    // through form_->Portfolio().
    form_->NewPortfolio(std::move(list));
  }

  // Runs the command with its dialog confirmed. Afterwards the deposit hint is among the recorded
  // messages, so a test that counts messages clears them first. If another user with unsaved
  // changes is open, the caller must also have planned a Reply to the question.
  void NewUser(const QString& name, const QString& password = QStringLiteral("1234")) {
    user_->Drive(test::NewUserDialog(name, password));
    form_->CommandAction("NewUser")->trigger();
  }

  // Selects a file and gives one password. Use it where the prompt is expected to appear; for a
  // file refused before the prompt, plan the Choose alone, as refusedFiles does.
  void Open(const QString& path, const QString& password) {
    // The path is queued before the command runs. An empty path stands for a cancelled chooser.
    user_->Choose(path);
    user_->Drive(PasswordAttempts({password}));
    form_->CommandAction("SelectUser")->trigger();
  }

  // Pays in cash through the window's own controls, which also makes an unsaved change. A deposit
  // of "0" is used by the fee test just to bring about a revaluation.
  void Deposit(const QString& amount) {
    // The kind of entry is picked before the amount is filled in, and the button comes last
    // because its click is what applies both.
    Child<QRadioButton>(form_.get(), "RadioButton1")->click();
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(amount);
    Child<QPushButton>(form_.get(), "BitBtn5")->click();
  }

  // Puts a fixture into the scratch folder under its own name and returns the new path, so that
  // whatever a test does to the file leaves the fixture as it was.
  QString Copy(const char* fixture) {
    const QString path = scratch_->Path(QLatin1String(fixture));
    // QFile::copy does not overwrite: copying the same fixture twice in one test keeps the first
    // copy, with any changes made to it since.
    QFile::copy(Fixture(fixture), path);
    return path;
  }

  // Checks every visible trace of a user at once: session, portfolio, file name, title, the two
  // panels and the commands. A failing QVERIFY returns from this helper alone; the calling test is
  // marked as failed but its own statements still run.
  void ExpectNoUser() {
    QVERIFY(!form_->UserOpen());
    QVERIFY(!form_->Portfolio());
    QVERIFY(form_->CurrentFile().empty());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5"));
    QVERIFY(!Child<QWidget>(form_.get(), "ListBox1")->isVisible());
    QVERIFY(!Child<QWidget>(form_.get(), "Panel2")->isVisible());
    // Nothing is added, but Plus is still needed to put kAlways into sorted order.
    QCOMPARE(EnabledSorted(), Plus(kAlways, {}));
  }

 private slots:
  // Qt Test calls this before each data row as well as each plain test, so every row starts with a
  // fresh session. A test about leftovers from an earlier user has to create that user itself.
  void init() { SetUp(); }

  // Runs after each row too, also when a check in the test has failed.
  void cleanup() { TearDown(); }

  // One row for each menu command. An empty hint means that the command has no toolbar button, and
  // an empty shortcut that it has none. Of the 13 rows, SaveAs and Exit have no hint, which leaves
  // the 11 buttons that toolbarOrder lists.
  void commandTable_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::newRow("new user") << "NewUser" << QStringLiteral("文件[&F]")
                              << QStringLiteral("新用户[&N]...") << "Ctrl+N"
                              << QStringLiteral("新建一个新用户");
    QTest::newRow("select user") << "SelectUser" << QStringLiteral("文件[&F]")
                                 << QStringLiteral("选择用户[&U]...") << ""
                                 << QStringLiteral("选择一个用户");
    QTest::newRow("buy") << "Buy" << QStringLiteral("文件[&F]") << QStringLiteral("买入股票[&B]...")
                         << "" << QStringLiteral("买入股票");
    QTest::newRow("save") << "Save" << QStringLiteral("文件[&F]") << QStringLiteral("保存[&S]")
                          << "Ctrl+S" << QStringLiteral("保存用户修改");
    QTest::newRow("save as") << "SaveAs" << QStringLiteral("文件[&F]")
                             << QStringLiteral("另存为[&A]...") << ""
                             << "";
    QTest::newRow("close user") << "CloseUser" << QStringLiteral("文件[&F]")
                                << QStringLiteral("关闭用户[&C]") << ""
                                << QStringLiteral("关闭用户");
    QTest::newRow("exit") << "Exit" << QStringLiteral("文件[&F]") << QStringLiteral("退出[&X]")
                          << "Alt+X"
                          << "";
    QTest::newRow("fee settings") << "FeeSettings" << QStringLiteral("选项[&O]")
                                  << QStringLiteral("交易费用[&O]...") << "Ctrl+O"
                                  << QStringLiteral("修改交易费用");
    QTest::newRow("report") << "Report" << QStringLiteral("选项[&O]")
                            << QStringLiteral("盈亏报表[&R]...") << ""
                            << QStringLiteral("盈亏报表");
    QTest::newRow("history") << "History" << QStringLiteral("选项[&O]")
                             << QStringLiteral("历史交易记录[&H]...") << ""
                             << QStringLiteral("历史交易记录");
    QTest::newRow("ex-rights") << "ExRights" << QStringLiteral("选项[&O]")
                               << QStringLiteral("除权除息价计算[&C]...") << ""
                               << QStringLiteral("除权除息价计算");
    QTest::newRow("help") << "Help" << QStringLiteral("帮助[&H]") << QStringLiteral("使用方法[&F]")
                          << "F1" << QStringLiteral("关于使用方法");
    QTest::newRow("about") << "About" << QStringLiteral("帮助[&H]") << QStringLiteral("关于[&A]...")
                           << "" << QStringLiteral("关于Qentro");
  }

  // Checks the menu entry first and then the button, which is tied to the command by sharing its
  // QAction.
  void commandTable() {
    QFETCH(QString, command);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, hint);

    // The temporary byte array lives until the end of this statement, which is long enough for the
    // call to read its characters.
    QAction* action = form_->CommandAction(command.toLatin1().constData());
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    // An action does not tell which menu shows it, so the top-level menus are searched for the one
    // that contains it. Submenus are not looked into.
    QMenu* owner = nullptr;
    for (QAction* top : form_->menuBar()->actions())
      if (top->menu() && top->menu()->actions().contains(action)) owner = top->menu();
    QVERIFY(owner);
    QCOMPARE(owner->title(), menu);

    QToolButton* button = nullptr;
    for (QToolButton* b : form_->findChildren<QToolButton*>())
      if (b->defaultAction() == action) button = b;
    // Compares two truths: a button must exist exactly when the row has a hint. A button for
    // SaveAs would fail here just as a missing one for Buy would.
    QCOMPARE(button != nullptr, !hint.isEmpty());
    if (button) {
      QCOMPARE(button->toolTip(), hint);
      QCOMPARE(button->size(), QSize(24, 24));
      QVERIFY(button->autoRaise());
    }
  }

  // Checks the order as the user sees it, from left to right, not the order in which the buttons
  // were made.
  void toolbarOrder() {
    QList<QToolButton*> buttons =
        Child<QWidget>(form_.get(), "Panel1")
            ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // findChildren returns the buttons in child order, which need not match their places on the
    // panel, so they are sorted by x before the names are read off.
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QStringList order;
    for (QToolButton* b : buttons) order << b->defaultAction()->objectName();
    QCOMPARE(order, QStringList({"NewUser", "SelectUser", "Save", "Buy", "ExRights", "Report",
                                 "History", "FeeSettings", "Help", "About", "CloseUser"}));
  }

  // Which commands and detail controls are available follows from the state alone, whichever
  // outcome brought the window there.
  void commandsFollowTheState_data() {
    // Steps are separated by a comma and a space and carried out from left to right. "open 2,
    // select, sell 100" installs two holdings, selects the first and sells 100 of its shares.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("enabled");  // beyond the commands that are always available
    QTest::addColumn<bool>("detail");          // the price edit, Forecast and Change
    // What any open user has, whether new or opened. Rows add Report when there are holdings,
    // ExRights when one is selected and Save when something is unsaved.
    const QStringList open = {"CloseUser", "History", "Buy"};
    QTest::newRow("no user") << "" << QStringList() << false;
    // A new user counts as unsaved from the start, before any change is made, whereas an opened
    // one does not.
    QTest::newRow("a new user") << "new" << open + QStringList{"Save"} << false;
    QTest::newRow("opened without holdings") << "open 0" << open << false;
    QTest::newRow("opened with holdings") << "open 2" << open + QStringList{"Report"} << false;
    // ExRights and the detail controls go together in this table: both need a selected holding.
    QTest::newRow("a holding selected")
        << "open 2, select" << open + QStringList{"Report", "ExRights"} << true;
    QTest::newRow("part of the selected holding sold")
        << "open 2, select, sell 100" << open + QStringList{"Report", "ExRights", "Save"} << true;
    // Selling all 1000 shares removes the holding and with it the selection. The other holding is
    // not selected in its place, so ExRights goes off while Report stays.
    QTest::newRow("the selected holding sold out, another left")
        << "open 2, select, sell 1000" << open + QStringList{"Report", "Save"} << false;
    QTest::newRow("the only holding sold out")
        << "open 1, select, sell 1000" << open + QStringList{"Save"} << false;
    // Buying does not select the new holding, so Report comes on but the detail controls stay off.
    QTest::newRow("a first purchase by a new user")
        << "new, buy" << open + QStringList{"Report", "Save"} << false;
    // A purchase leaves the existing selection alone, so what depends on it stays available.
    QTest::newRow("a purchase while a holding is selected")
        << "open 2, select, buy" << open + QStringList{"Report", "ExRights", "Save"} << true;
    QTest::newRow("closed again") << "open 2, select, sell 100, close" << QStringList() << false;
  }

  void commandsFollowTheState() {
    QFETCH(QString, steps);
    QFETCH(QStringList, enabled);
    QFETCH(bool, detail);
    // The default rates are enough, since the checks below look at states and not at amounts.
    const qentro::FeeScheduleTable fees;
    const std::string date = test::ToGbk(QStringLiteral("2026年2月10日"));
    // Without SkipEmptyParts the empty string of the "no user" row would give one empty step
    // instead of none.
    for (const QString& step : steps.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
      if (step == QLatin1String("new")) {
        auto list = qentro::MakeEmptyPortfolio("zhang", "verifier");
        list->Available = 20000;
        form_->NewPortfolio(std::move(list));
      } else if (step.startsWith(QLatin1String("open "))) {
        auto list = std::make_unique<qentro::TStockList>();
        // Assigned from right to left, so both amounts are 20000.
        list->Invested = list->Available = 20000;
        // mid(5) drops "open " and leaves the count. "open 2" gives 2 and makes the codes 600000
        // and then 600001, so the holdings differ; "open 0" gives an empty portfolio.
        for (int i = 0; i < step.mid(5).toInt(); ++i)
          list->Stocks.push_back(
              test::Holding(QStringLiteral("浦发银行"), i ? "600001" : "600000", 10, 1000, 0, 10));
        test::InstallPortfolio(*form_, std::move(list));
      } else if (step == QLatin1String("select")) {
        test::SetCurrentRow(Child<QListView>(form_.get(), "ListBox1"), 0);
      } else if (step.startsWith(QLatin1String("sell "))) {
        // The plan is worked out from the portfolio and the selected row as they are now, so a
        // "select" step has to come before a "sell". Each holding has 1000 shares: "sell 100"
        // leaves 900 and "sell 1000" leaves none.
        form_->HoldingSold(qentro::PlanSale(*form_->Portfolio(), form_->SelectedIndex(), fees,
                                            {10, step.mid(5).toInt(), date}));
      } else if (step == QLatin1String("buy")) {
        form_->HoldingBought(
            qentro::PlanPurchase(*form_->Portfolio(), fees,
                                 {test::ToGbk(QStringLiteral("万科")), "000002", 10, 1, 1, date}));
      } else if (step == QLatin1String("close")) {
        // Called directly, this drops the user without a question even though the sale before it
        // is unsaved. The question belongs to the command, and the check for no messages below
        // depends on that difference.
        form_->CloseUser();
      }
    }
    QCOMPARE(EnabledSorted(), Plus(kAlways, enabled));
    // The window's own answer has to agree with the state of the Save command, which was compared
    // just above.
    QCOMPARE(form_->SaveEnabled(), enabled.contains(QStringLiteral("Save")));
    for (const char* control : {"KelNumEdit8", "BitBtn3", "BitBtn1"})
      QCOMPARE(Child<QWidget>(form_.get(), control)->isEnabled(), detail);
    QVERIFY(user_->messages.isEmpty());
  }

  // Fixes the first view of the window: no user, Label8 showing and the client area at its
  // designed size.
  void startsWithoutAUser() {
    ExpectNoUser();
    QVERIFY(Child<QWidget>(form_.get(), "Label8")->isVisible());
    QCOMPARE(form_->centralWidget()->size(), QSize(458, 311));
  }

  // Follows one session from new user through save, close and reopen, and compares the full set of
  // commands after each stage. The recorded messages are not cleared on the way, so the count at
  // the end covers everything.
  void commandsFollowTheUserThroughItsLife() {
    NewUser(QStringLiteral("张三"));
    // The hint is the one message so far: with no user open before, there was nothing to ask
    // about.
    QCOMPARE(user_->Texts(), QStringList{kDepositFirst});
    QCOMPARE(user_->messages.first().kind, QStringLiteral("information"));
    QCOMPARE(user_->messages.first().title, QStringLiteral("信息"));
    QVERIFY(form_->UserOpen());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
    QCOMPARE(EnabledSorted(), Plus(kAlways, {"Save", "CloseUser", "History", "Buy"}));

    Deposit(QStringLiteral("10000"));
    const QString file = scratch_->Path(QStringLiteral("zhang.usr"));
    // A new user has no file yet, so the save will ask for a name and take this one.
    user_->Choose(file);
    QVERIFY(form_->Session().Save());
    QVERIFY(QFile::exists(file));
    // The same commands as after the new user, less Save.
    QCOMPARE(EnabledSorted(), Plus(kAlways, {"CloseUser", "History", "Buy"}));

    form_->CommandAction("CloseUser")->trigger();  // nothing unsaved: no question
    ExpectNoUser();

    // A user with holdings can have its report; selecting a holding offers the calculator.
    Open(Copy("current.usr"), QStringLiteral("1234"));
    QCOMPARE(EnabledSorted(), Plus(kAlways, {"CloseUser", "History", "Buy", "Report"}));
    // Selecting the first row is the sole change between the two comparisons, so ExRights can have
    // come from nothing else.
    test::SetCurrentRow(Child<QListView>(form_.get(), "ListBox1"), 0);
    QCOMPARE(EnabledSorted(), Plus(kAlways, {"CloseUser", "History", "Buy", "Report", "ExRights"}));

    // Opening another user closes this one first; without holdings there is no report.
    Open(file, QStringLiteral("1234"));
    QCOMPARE(EnabledSorted(), Plus(kAlways, {"CloseUser", "History", "Buy"}));
    // The 10000 paid in before the save has come back from the file, which shows that this is the
    // saved user and not the one just closed.
    QCOMPARE(form_->Portfolio()->Invested, 10000.f);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
    // Still just the deposit hint from the beginning: neither the saves, the closing nor the two
    // openings added a message.
    QCOMPARE(user_->messages.size(), 1);
  }

  // closeBox matters only when confirm is false; it then chooses between the close box and the
  // cancel button, which must have the same effect.
  void newUser_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("confirmed") << true << false;
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("closed with the close box") << false << true;
  }

  // The command closes the open user before its dialog appears, so cancelling the dialog does not
  // bring that user back.
  void newUser() {
    QFETCH(bool, confirm);
    QFETCH(bool, closeBox);

    // An earlier new user in the same run, dropped without saving.
    NewUser(QStringLiteral("李四"));
    // Removes the first user's deposit hint, so that the comparison below sees just the messages
    // of the second command.
    user_->messages.clear();
    // Answers the question about the first user, who is unsaved simply by being new.
    user_->Reply(Answer::No);
    if (confirm) {
      // Two blanks are accepted as a name and are not trimmed, as the title check below confirms.
      NewUser(QStringLiteral("  "), QStringLiteral("007"));
    } else {
      user_->Drive([closeBox](QDialog& dialog) {
        // A name is filled in before the dialog is left, to show that input in a dialog that was
        // not confirmed has no effect.
        Child<QLineEdit>(&dialog, "KelEdit1")->setText(QStringLiteral("王五"));
        if (closeBox)
          dialog.close();
        else
          Child<QPushButton>(&dialog, "BitBtn2")->click();
      });
      form_->CommandAction("NewUser")->trigger();
    }

    // The order counts: the question about the old user comes before the dialog, the hint after
    // it. Without confirmation there is no new user and so no hint.
    QCOMPARE(user_->Texts(),
             confirm ? QStringList({kQuestion, kDepositFirst}) : QStringList({kQuestion}));
    QCOMPARE(form_->UserOpen(), confirm);
    if (!confirm) {
      ExpectNoUser();
      return;
    }
    QVERIFY(form_->UserOpen());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-  "));
    // Cash, holdings and file name all start empty, so nothing of the earlier user has carried
    // over.
    QCOMPARE(form_->Portfolio()->Invested, 0.f);
    QVERIFY(form_->Portfolio()->Stocks.empty());
    QVERIFY(form_->CurrentFile().empty());
    QVERIFY(Child<QWidget>(form_.get(), "Panel2")->isVisible());
  }

  // One fixture for each layout, with what the window should show after opening it. buyDate is the
  // text for the first holding once it is selected.
  void opensEveryLayout_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("invested");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("buyDate");
    QTest::newRow("current layout")
        << "current.usr"
        << "1234" << QStringLiteral("Qentro 1.5-张三")
        << QStringList{QStringLiteral("浦发银行"), QStringLiteral("深发展A")}
        << QStringLiteral("10000.00元") << QStringLiteral("2079.50元")
        << QStringLiteral("2026年12月15日");
    QTest::newRow("marker-1 layout")
        << "marker1.usr"
        << "123456" << QStringLiteral("Qentro 1.5-李四") << QStringList{QStringLiteral("上海转债")}
        << QStringLiteral("5000.00元") << QStringLiteral("1000.00元")
        << QStringLiteral("2025年1月2日");
    // For this layout the expected date text is a request to enter the date again instead of a
    // date.
    QTest::newRow("oldest layout")
        << "oldest.usr"
        << "8888" << QStringLiteral("Qentro 1.5-王五")
        << QStringList{QStringLiteral("基金开元"), QStringLiteral("柜台基金")}
        << QStringLiteral("3000.00元") << QStringLiteral("500.25元")
        << QStringLiteral("请重新输入日期！");
  }

  // Opens a copy, compares the window with the row and at the end compares the file byte for byte
  // with its state before opening.
  void opensEveryLayout() {
    QFETCH(QString, fixture);
    QFETCH(QString, password);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    QFETCH(QString, invested);
    QFETCH(QString, available);
    QFETCH(QString, buyDate);

    const QString path = Copy(fixture.toLatin1().constData());
    // Has to be read before Open, as it is the reference for the last check.
    const QByteArray before = FileBytes(path);
    Open(path, password);

    QVERIFY(user_->messages.isEmpty());
    QVERIFY(form_->UserOpen());
    QCOMPARE(form_->windowTitle(), title);
    auto* list = Child<QListView>(form_.get(), "ListBox1");
    QCOMPARE(test::Rows(list), lines);
    QCOMPARE(Child<QLabel>(form_.get(), "Panel3")->text(), invested);
    QCOMPARE(Child<QLabel>(form_.get(), "Panel6")->text(), available);
    // The value itself is not compared here, just that one is shown.
    QVERIFY(!Child<QLabel>(form_.get(), "Panel4")->text().isEmpty());
    QVERIFY(!form_->SaveEnabled());
    QCOMPARE(test::PathText(form_->CurrentFile()), path);
    // The buy date belongs to a single holding, so Panel5 can be checked only after a row is
    // selected.
    test::SetCurrentRow(list, 0);
    QCOMPARE(Child<QLabel>(form_.get(), "Panel5")->text(), buyDate);

    // Opening never rewrites the file, whatever its layout.
    form_->CommandAction("CloseUser")->trigger();
    QCOMPARE(FileBytes(path), before);
  }

  // "%1" in a message is filled with the full path of the chosen file. An empty chosen value means
  // that the chooser is cancelled, and then no message is expected.
  void refusedFiles_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled chooser") << ""
                                       << ""
                                       << "";
    QTest::newRow("no such file") << "nosuch.usr"
                                  << "warning" << QStringLiteral("文件%1不存在！");
    QTest::newRow("invalid file") << "oldest_password1.usr"
                                  << "warning" << QStringLiteral("文件%1无效！");
    QTest::newRow("cut short") << "cut.usr"
                               << "warning" << QStringLiteral("文件%1无效！");
    QTest::newRow("cannot be read") << "folder.usr"
                                    << "error" << QStringLiteral("无法打开文件%1：是一个文件夹");
  }

  void refusedFiles() {
    QFETCH(QString, chosen);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    // A folder with a user file's name exists but cannot be read as a file, which leads to an
    // error with the system's reason instead of the "does not exist" warning.
    QDir(scratch_->Path({})).mkdir(QStringLiteral("folder.usr"));
    Copy("oldest_password1.usr");
    {
      // The braces end the life of cut, whose destructor closes the file and writes out its buffer
      // before the command reads it.
      QFile cut(scratch_->Path(QStringLiteral("cut.usr")));
      QVERIFY(cut.open(QIODevice::WriteOnly));
      cut.write(FileBytes(Fixture("current.usr")).chopped(1));  // without the end of the list
    }

    // A user without unsaved changes is open; the command closes it whatever comes next.
    Open(Copy("current.usr"), QStringLiteral("1234"));
    const QString path = chosen.isEmpty() ? QString() : scratch_->Path(chosen);
    user_->Choose(path);  // no password prompt is planned: none may appear
    form_->CommandAction("SelectUser")->trigger();

    // Holds for every row, the cancelled chooser included: the earlier user is gone and nothing
    // has taken its place.
    ExpectNoUser();
    if (message.isEmpty()) {
      QVERIFY(user_->messages.isEmpty());
      return;
    }
    QCOMPARE(user_->messages.size(), 1);
    QCOMPARE(user_->messages[0].kind, kind);
    QCOMPARE(user_->messages[0].text, message.arg(path));
    // The title follows from the kind, so a warning under an error's title, or the other way
    // round, would fail.
    QCOMPARE(user_->messages[0].title,
             kind == QLatin1String("warning") ? QStringLiteral("警告") : QStringLiteral("错误"));
  }

  // Whatever else goes wrong while a user file is read (here even the warning about the invalid
  // file fails), no half-opened user is left behind, and the error goes on to be reported.
  void anUnexpectedErrorWhileOpeningLeavesNoUser() {
    // An invalid file is chosen because opening it leads to a message box, the place where the
    // error is raised below.
    user_->Choose(Copy("oldest_password1.usr"));
    {
      // The hook is in force just inside these braces, so the checks after them run with the
      // session's usual message handling again.
      test::platform::ScopedMessageBoxHook failing(
          [](const test::platform::Message&) -> Answer { throw std::bad_alloc(); });
      // Called on the session and not through the menu, so that the exception reaches the test
      // directly instead of passing through Qt's signal delivery.
      QVERIFY_THROWS_EXCEPTION(std::bad_alloc, form_->Session().SelectUser());
    }
    ExpectNoUser();
  }

  // A user file that could not be opened is not the new user's file: the first save asks for a
  // name and the invalid file keeps its bytes.
  void anInvalidFileIsNotSavedOverByTheNextNewUser() {
    const QString invalid = Copy("oldest_password1.usr");
    // Kept to prove at the end that the save went elsewhere.
    const QByteArray before = FileBytes(invalid);
    user_->Choose(invalid);
    form_->CommandAction("SelectUser")->trigger();
    // Confirms that the file was really refused; otherwise the rest of the test would prove
    // nothing.
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("文件%1无效！").arg(invalid)});

    NewUser(QStringLiteral("李四"));
    // Were the refused path still remembered, the save below would write to it without asking.
    QVERIFY(form_->CurrentFile().empty());
    const QString chosen = scratch_->Path(QStringLiteral("lisi.usr"));
    user_->Choose(chosen);
    QVERIFY(form_->Session().Save());
    // The planned answer having been used is the proof that the chooser appeared. A save that
    // quietly took some other path would leave it over.
    QVERIFY(user_->AllUsed());  // the name was asked for
    QCOMPARE(test::PathText(form_->CurrentFile()), chosen);
    QVERIFY(QFileInfo(chosen).isFile());
    QCOMPARE(FileBytes(invalid), before);
  }

  void passwordPrompt_data() {
    QTest::addColumn<QStringList>("attempts");  // "cancel" and "close" end the prompt so
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("opened");
    QTest::newRow("right") << QStringList{"1234"} << 0 << true;
    // Leading zeros make no difference to the password, while a trailing one does: "12340" counts
    // as wrong in the next row.
    QTest::newRow("right with leading zeros") << QStringList{"00001234"} << 0 << true;
    QTest::newRow("wrong, wrong, right") << QStringList{"4321", "12340", "1234"} << 2 << true;
    // The fourth attempt is the right password, yet it is not tried: the prompt has closed after
    // three wrong ones, so there are three warnings and no user.
    QTest::newRow("wrong three times") << QStringList{"1", "2", "3", "1234"} << 3 << false;
    // Leaving the prompt counts as no attempt, hence no warning.
    QTest::newRow("cancelled") << QStringList{"cancel"} << 0 << false;
    QTest::newRow("closed with the close box") << QStringList{"close"} << 0 << false;
  }

  void passwordPrompt() {
    QFETCH(QStringList, attempts);
    QFETCH(int, warnings);
    QFETCH(bool, opened);

    // An earlier successful open in the same run.
    const QString path = Copy("current.usr");
    // Gives the second opening something to inherit by mistake, such as a count of attempts or a
    // result left over from the first.
    Open(path, QStringLiteral("1234"));
    QVERIFY(form_->UserOpen());

    user_->Choose(path);
    // Like PasswordAttempts, but with two words that end the prompt by its button or its close
    // box.
    user_->Drive([attempts](QDialog& prompt) {
      for (const QString& attempt : attempts) {
        if (!prompt.isVisible()) return;
        if (attempt == QLatin1String("cancel"))
          Child<QPushButton>(&prompt, "BitBtn2")->click();
        else if (attempt == QLatin1String("close"))
          prompt.close();
        else
          test::PasswordAttempt(attempt)(prompt);
      }
    });
    form_->CommandAction("SelectUser")->trigger();

    // Builds a list with the warning repeated, so 2 expects it twice and 0 expects no message at
    // all.
    QCOMPARE(user_->Texts(), QStringList(warnings, QStringLiteral("密码不正确！")));
    QCOMPARE(form_->UserOpen(), opened);
    if (opened) {
      QVERIFY(form_->UserOpen());
      QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
    } else {
      // The user from the first opening is not restored when the prompt fails, although the same
      // file was chosen.
      ExpectNoUser();
    }
  }

  void saving_data() {
    QTest::addColumn<int>("pending");
    QTest::newRow("without sale records") << 0;
    QTest::newRow("with two sale records") << 2;
  }

  // Goes through a cancelled first save, a completed one and a repeated one, with and without sale
  // records waiting to be written to the history file.
  void saving() {
    QFETCH(int, pending);
    QStringList records;
    for (int i = 0; i < pending; ++i) records << QStringLiteral("line %1").arg(i + 1);
    NewUserWithRecords(records);
    Deposit(QStringLiteral("500"));

    // The first save asks for a name; cancelling it writes nothing.
    user_->Choose(QString());
    QVERIFY(!form_->Session().Save());
    QVERIFY(form_->SaveEnabled());
    QVERIFY(form_->CurrentFile().empty());

    const QString file = scratch_->Path(QStringLiteral("zhang.usr"));
    // The history file lies beside the user file and has the same name with .hst in place of .usr.
    const QString history = scratch_->Path(QStringLiteral("zhang.hst"));
    user_->Choose(file);
    QVERIFY(form_->Session().Save());
    QVERIFY(!form_->SaveEnabled());
    // Written records leave the pending list. If they stayed, the next save would append them a
    // second time.
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    // Each record is one line ended by CR and LF, the last one included.
    const QByteArray lines = pending ? QByteArray("line 1\r\nline 2\r\n") : QByteArray();
    // With no records to write, the history file is not even created.
    QCOMPARE(QFile::exists(history), pending > 0);
    QCOMPARE(FileBytes(history, {}), lines);

    // Later saves go to the same file without asking, and append nothing twice.
    Deposit(QStringLiteral("1"));
    QVERIFY(form_->Session().Save());
    QCOMPARE(FileBytes(history, {}), lines);
    qentro::TStockList reread;
    QVERIFY(qentro::LoadFromFile(reread, test::SystemPath(file)));
    // Read back from the disk, not from the window: 500 from the first deposit and 1 from the
    // second. Whole numbers of this size are exact in a float, so a plain comparison will do.
    QCOMPARE(reread.Available, 501.f);
    QVERIFY(user_->messages.isEmpty());
  }

  // "failing" is the file that the error message must name, which is not necessarily the one the
  // user chose: in the first row it is the history file.
  void failedSave_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");  // made where a file is expected, so it cannot be written
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("stillPending");
    QTest::addColumn<QByteArray>("history");
    QTest::newRow("history file cannot be appended to")
        << "zhang.usr"
        << "zhang.hst"
        << "zhang.hst" << QStringLiteral("无法打开文件%1：是一个文件夹") << 1 << QByteArray();
    // The two are written as one: the history file is not written either.
    QTest::newRow("user file cannot be replaced")
        << "zhang.usr"
        << "zhang.usr"
        << "zhang.usr" << QStringLiteral("无法替换文件%1：是一个文件夹") << 1 << QByteArray();
    // The file the user chose is named, not the log that goes with it.
    QTest::newRow("user file in a missing folder")
        << "missing/zhang.usr"
        << ""
        << "missing/zhang.usr" << QStringLiteral("无法创建文件%1：没有那个文件或文件夹") << 1
        << QByteArray();
  }

  // Makes one of the two files impossible to write and checks that the portfolio keeps its changes
  // and its pending record, so that the save can be tried again.
  void failedSave() {
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QString, failing);
    QFETCH(QString, report);
    QFETCH(int, stillPending);
    QFETCH(QByteArray, history);
    // The row with the missing folder has nothing to make; its path fails because "missing" does
    // not exist.
    if (!folder.isEmpty()) QDir(scratch_->Path({})).mkdir(folder);

    // One pending record makes the save need both files.
    NewUserWithRecords({QStringLiteral("sale")});

    const QString path = scratch_->Path(file);
    user_->Choose(path);
    QVERIFY(!form_->Session().Save());

    QCOMPARE(user_->messages.size(), 1);
    QCOMPARE(user_->messages[0].kind, QStringLiteral("error"));
    QCOMPARE(user_->messages[0].text, report.arg(scratch_->Path(failing)));
    QVERIFY(form_->SaveEnabled());
    // The chosen name is kept although nothing was written to it.
    QCOMPARE(test::PathText(form_->CurrentFile()), path);
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(stillPending));
    // isFile is false for a folder too, so this also holds in the row where a folder stands in the
    // user file's place.
    QVERIFY(!QFileInfo(path).isFile());
    // In the row where zhang.hst is itself the folder made above, the name exists anyway, so its
    // absence is not asked for there.
    if (!history.isEmpty())
      QCOMPARE(FileBytes(scratch_->Path(QStringLiteral("zhang.hst"))), history);
    else if (folder != QLatin1String("zhang.hst"))
      QVERIFY(!QFileInfo::exists(scratch_->Path(QStringLiteral("zhang.hst"))));
  }

  void portfolioItsFileCannotHoldIsNotSaved_data() {
    QTest::addColumn<bool>("savedBefore");
    QTest::newRow("saved before") << true;
    QTest::newRow("never saved") << false;
  }

  // Checks that a portfolio with an invalid amount is refused both for a user who already has a
  // file and for one who has none, and that neither files nor pending records are touched.
  void portfolioItsFileCannotHoldIsNotSaved() {
    QFETCH(bool, savedBefore);
    const QString file = scratch_->Path(QStringLiteral("zhang.usr"));
    const QString history = scratch_->Path(QStringLiteral("zhang.hst"));
    if (savedBefore) {
      NewUser(QStringLiteral("张三"));
      Deposit(QStringLiteral("500"));
      user_->Choose(file);
      QVERIFY(form_->Session().Save());
    }
    // Taken after the first save, so it holds the good contents that must survive.
    const QByteArray before = FileBytes(file);
    // Say, cash gone wrong through an overflow: a file holding it would never open again.
    auto list = qentro::MakeEmptyPortfolio(test::ToGbk(QStringLiteral("张三")),
                                           qentro::MakeVerifier("1234"));
    list->Invested = 500;
    // Not a number stands for the damaged amount. It has no valid value to write, and arithmetic
    // on it gives not a number again.
    list->Available = std::numeric_limits<float>::quiet_NaN();
    list->PendingHistory.push_back(std::make_unique<qentro::THistory>());
    list->PendingHistory.back()->Line = "sale";
    if (savedBefore) {
      // Ties the damaged portfolio to the file saved above, so that a save would overwrite it
      // without asking for a name.
      form_->OpenPortfolio(std::move(list), test::SystemPath(file));
      // An opened portfolio has nothing unsaved, so a deposit is needed to turn Save on. It does
      // not repair the amount, since adding 1 to not a number leaves it so.
      Deposit(QStringLiteral("1"));
    } else {
      // A new portfolio is unsaved already and needs no deposit.
      form_->NewPortfolio(std::move(list));
    }
    user_->messages.clear();

    // Refused before anything is asked or written.
    QVERIFY(!form_->Session().Save());
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("数据无效，无法保存！")});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages[0].title, QStringLiteral("警告"));
    QVERIFY(form_->SaveEnabled());
    QCOMPARE(FileBytes(file), before);
    QVERIFY(!QFile::exists(history));
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    // For the user without a file, an empty name shows that the refusal came before any chooser
    // could set one.
    QCOMPARE(form_->CurrentFile().empty(), !savedBefore);
  }

  // Combines the three commands that drop a user with the answers to the question. "saved" says
  // whether zhang.usr exists afterwards, "goesOn" whether the command carries on past the
  // question.
  void questionBeforeDroppingChanges_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");  // "" no chooser, "cancel", or a file name
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("goesOn");

    // Kept as int so that the answers fit an int column; the test casts them back to Answer.
    const int yes = int(Answer::Yes), no = int(Answer::No), cancel = int(Answer::Cancel);
    QTest::newRow("close user, cancel") << "CloseUser" << cancel << "" << false << false;
    QTest::newRow("close user, no") << "CloseUser" << no << "" << false << true;
    QTest::newRow("close user, yes") << "CloseUser" << yes << "zhang.usr" << true << true;
    // Cancelling the file name is not a failed save: nothing is written, yet the command goes on
    // and the changes are dropped. A save that fails, as in the next row, stops the command
    // instead.
    QTest::newRow("close user, yes, name cancelled")
        << "CloseUser" << yes << "cancel" << false << true;
    QTest::newRow("close user, yes, save fails")
        << "CloseUser" << yes << "missing/zhang.usr" << false << false;
    QTest::newRow("new user, cancel") << "NewUser" << cancel << "" << false << false;
    QTest::newRow("new user, no") << "NewUser" << no << "" << false << true;
    QTest::newRow("new user, yes") << "NewUser" << yes << "zhang.usr" << true << true;
    QTest::newRow("new user, yes, save fails")
        << "NewUser" << yes << "missing/zhang.usr" << false << false;
    QTest::newRow("select user, cancel") << "SelectUser" << cancel << "" << false << false;
    QTest::newRow("select user, no") << "SelectUser" << no << "" << false << true;
    QTest::newRow("select user, yes, name cancelled")
        << "SelectUser" << yes << "cancel" << false << true;
    QTest::newRow("select user, yes, save fails")
        << "SelectUser" << yes << "missing/zhang.usr" << false << false;
  }

  // Sets up an unsaved user, plans the answers that the row calls for and runs one command. When
  // the command goes on, its own dialog or chooser is cancelled, so the three commands end in the
  // same state without a user.
  void questionBeforeDroppingChanges() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, saved);
    QFETCH(bool, goesOn);

    NewUser(QStringLiteral("张三"));
    Deposit(QStringLiteral("100"));
    user_->messages.clear();

    // Answers are planned in the order in which they will be needed: the question first, then the
    // chooser of the save.
    user_->Reply(Answer(answer));
    if (saveAs == QLatin1String("cancel"))
      user_->Choose(QString());
    else if (!saveAs.isEmpty())
      user_->Choose(scratch_->Path(saveAs));
    bool dialogShown = false;
    // The dialog is planned for just when the command should get that far. It records that it
    // appeared and is then cancelled.
    if (goesOn && command == QLatin1String("NewUser"))
      user_->Drive([&dialogShown](QDialog& d) {
        dialogShown = true;
        Child<QPushButton>(&d, "BitBtn2")->click();
      });
    // This is the chooser for the user to open, queued after any name for the save. In the row
    // with the cancelled name two empty answers are therefore used, first the save's and then this
    // one.
    if (goesOn && command == QLatin1String("SelectUser")) user_->Choose(QString());

    if (command == QLatin1String("CloseUser")) form_->CommandAction("CloseUser")->trigger();
    if (command == QLatin1String("NewUser")) form_->CommandAction("NewUser")->trigger();
    if (command == QLatin1String("SelectUser")) form_->CommandAction("SelectUser")->trigger();

    QVERIFY(!user_->messages.isEmpty());
    QCOMPARE(user_->messages[0].text, kQuestion);
    QCOMPARE(user_->messages[0].title, QStringLiteral("确认"));
    QCOMPARE(user_->messages[0].buttons, QStringLiteral("yes-no-cancel"));
    // A failed save is marked by its folder, which does not exist. It adds an error box to the
    // question, so two messages are expected instead of one.
    const bool failed = saveAs.startsWith(QLatin1String("missing/"));
    QCOMPARE(user_->messages.size(), failed ? 2 : 1);
    if (failed) QCOMPARE(user_->messages[1].kind, QStringLiteral("error"));
    QCOMPARE(QFile::exists(scratch_->Path(QStringLiteral("zhang.usr"))), saved);
    QCOMPARE(dialogShown, goesOn && command == QLatin1String("NewUser"));
    // Either the user is gone completely or nothing has changed: there is no state in between.
    if (goesOn) {
      ExpectNoUser();
    } else {
      QVERIFY(form_->UserOpen());
      QVERIFY(form_->SaveEnabled());
      QCOMPARE(form_->Portfolio()->Available, 100.f);
      QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
    }
  }

  // An unexpected error while saving (here out of the file chooser: memory running out, or any
  // other exception) is a failed save: reported in an error box owned by the main window, and the
  // command that wanted the save stops with the user and the changes as they were.
  void anUnexpectedErrorInTheSaveStopsTheCommand_data() {
    // "Close" means closing the window and is run through the Exit command; the other names are
    // those of the commands themselves.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error");  // "memory" or "other"
    QTest::addColumn<QString>("report");
    const QString memory = QStringLiteral("无法保存用户数据：内存不足");
    const QString other = QStringLiteral("无法保存用户数据：disk on fire");
    QTest::newRow("closing the window, out of memory") << "Close"
                                                       << "memory" << memory;
    QTest::newRow("closing the window, another error") << "Close"
                                                       << "other" << other;
    QTest::newRow("close user") << "CloseUser"
                                << "memory" << memory;
    QTest::newRow("new user") << "NewUser"
                              << "memory" << memory;
    QTest::newRow("select user") << "SelectUser"
                                 << "other" << other;
    QTest::newRow("save") << "Save"
                          << "memory" << memory;
  }

  // The file chooser throws instead of returning a name. The exception must not come out of the
  // command but turn into an error message, with the user still open and unsaved.
  void anUnexpectedErrorInTheSaveStopsTheCommand() {
    QFETCH(QString, command);
    QFETCH(QString, error);
    QFETCH(QString, report);
    NewUser(QStringLiteral("张三"));
    Deposit(QStringLiteral("100"));
    user_->messages.clear();

    // Save asks no question, so an answer planned for it would be left over.
    if (command != QLatin1String("Save")) user_->Reply(Answer::Yes);
    {
      // Replaces the file chooser until the closing brace. Capturing error by reference is fine
      // because the variable outlives the hook.
      test::platform::ScopedFileDialogHook failing(
          [&error](const test::platform::FileDialogRequest&) -> std::optional<QString> {
            if (error == QLatin1String("memory")) throw std::bad_alloc();
            // The words of this exception reappear at the end of the reported text, whereas
            // running out of memory is reported in fixed words.
            throw std::runtime_error("disk on fire");
          });
      if (command == QLatin1String("Close")) form_->CommandAction("Exit")->trigger();
      if (command == QLatin1String("CloseUser")) form_->CommandAction("CloseUser")->trigger();
      if (command == QLatin1String("NewUser")) form_->CommandAction("NewUser")->trigger();
      if (command == QLatin1String("SelectUser")) form_->CommandAction("SelectUser")->trigger();
      // Called directly so that the result can be checked: the error becomes a plain false.
      if (command == QLatin1String("Save")) QVERIFY(!form_->Session().Save());
    }

    const test::Message& last = user_->messages.last();
    QCOMPARE(last.kind, QStringLiteral("error"));
    QCOMPARE(last.title, QStringLiteral("错误"));
    QCOMPARE(last.text, report);
    QCOMPARE(last.owner.data(), static_cast<QWidget*>(form_.get()));
    // The question and the error make two messages; Save, which does not ask, gives the error
    // alone.
    QCOMPARE(user_->messages.size(), command == QLatin1String("Save") ? 1 : 2);
    QVERIFY(form_->isVisible());
    QVERIFY(form_->UserOpen());
    QVERIFY(form_->SaveEnabled());
    QCOMPARE(form_->Portfolio()->Available, 100.f);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
  }

  // An answer of -1 means that no question is expected. There is no row for Cancel, because
  // closing the window offers just yes and no, unlike the commands that drop a user.
  void closingTheWindow_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("closes");
    const int yes = int(Answer::Yes), no = int(Answer::No);
    QTest::newRow("nothing unsaved") << false << -1 << "" << false << true;
    QTest::newRow("unsaved, no") << true << no << "" << false << true;
    QTest::newRow("unsaved, yes") << true << yes << "zhang.usr" << true << true;
    // As with the commands, a cancelled name does not hold the window open: it closes and the
    // changes are lost.
    QTest::newRow("unsaved, yes, name cancelled") << true << yes << "cancel" << false << true;
    QTest::newRow("unsaved, yes, save fails")
        << true << yes << "missing/zhang.usr" << false << false;
  }

  // Closes the window through Exit with a changed or an unchanged user. Only a save that fails
  // keeps the window open, and then the user must still be there with the changes.
  void closingTheWindow() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, saved);
    QFETCH(bool, closes);

    if (changed) {
      NewUser(QStringLiteral("张三"));
      Deposit(QStringLiteral("100"));
    } else {
      // An opened user without changes; no answer is planned, so a question here would show up
      // among the messages.
      Open(Copy("current.usr"), QStringLiteral("1234"));
    }
    user_->messages.clear();
    if (answer >= 0) user_->Reply(Answer(answer));
    if (saveAs == QLatin1String("cancel"))
      user_->Choose(QString());
    else if (!saveAs.isEmpty())
      user_->Choose(scratch_->Path(saveAs));

    form_->CommandAction("Exit")->trigger();

    QCOMPARE(form_->isVisible(), !closes);
    QCOMPARE(QFile::exists(scratch_->Path(QStringLiteral("zhang.usr"))), saved);
    if (changed) {
      QCOMPARE(user_->messages[0].text, kQuestion);
      QCOMPARE(user_->messages[0].buttons, QStringLiteral("yes-no"));
    } else {
      QVERIFY(user_->messages.isEmpty());
    }
    // Closing the window also closes the user, so no portfolio stays behind in the hidden window.
    if (closes) {
      QVERIFY(!form_->UserOpen());
      QVERIFY(!form_->Portfolio());
    } else {
      QCOMPARE(user_->messages.last().kind, QStringLiteral("error"));
      QVERIFY(form_->UserOpen());
      QVERIFY(form_->SaveEnabled());
    }
  }

  // "present" says whether a history file lies where the command looks; "expected" is the name
  // that the viewer should receive, empty when there is none.
  void historyCommandLooksBesideTheUserFile_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");
    QTest::newRow("never saved, no .hst here") << false << false << "";
    // A user without a file has an empty base name, which leaves ".hst" by itself, looked up in
    // the current folder.
    QTest::newRow("never saved, a .hst here") << false << true << ".hst";
    QTest::newRow("saved, no history yet") << true << false << "";
    QTest::newRow("saved, with history") << true << true << "zhang.hst";
  }

  void historyCommandLooksBesideTheUserFile() {
    QFETCH(bool, saved);
    QFETCH(bool, present);
    QFETCH(QString, expected);
    NewUser(QStringLiteral("张三"));
    if (saved) {
      user_->Choose(scratch_->Path(QStringLiteral("zhang.usr")));
      QVERIFY(form_->Session().Save());
    }
    if (present) {
      // An empty file is enough, as the command goes by its existence. Opening it for writing
      // creates it, and the end of the block closes it.
      QFile file(scratch_->Path(saved ? QStringLiteral("zhang.hst") : QStringLiteral(".hst")));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The viewer opens on what the command found.
    std::string found = "(no viewer)";
    user_->Drive([&found](QDialog& dialog) {
      if (const auto* viewer = qobject_cast<THistoryForm*>(&dialog)) found = viewer->HistoryFile();
      dialog.close();
    });
    form_->CommandAction("History")->trigger();
    // For a saved user the name is a full path beside the user file. Without one it stays the bare
    // ".hst", so the scratch path is not put before it.
    QCOMPARE(test::PathText(found), saved && present ? scratch_->Path(expected) : expected);
  }

  void feeSettingsWindowIsShownAndPricesTheTrades() {
    test::FeeSettings fees(form_.get());  // writes Cost.cst into the scratch folder
    TFormCost& cost = fees.window;
    // The window is lent to the form, not given: it belongs to the local fees object, and the form
    // has to let go of it before the test ends.
    form_->SetFeeSettings(&cost);
    // Kept just to compare addresses, to show that the command opens this very window and not
    // another one.
    QDialog* shown = nullptr;
    user_->Drive([&shown](QDialog& dialog) {
      shown = &dialog;
      dialog.reject();
    });
    form_->CommandAction("FeeSettings")->trigger();
    QCOMPARE(shown, static_cast<QDialog*>(&cost));

    // The boxes are the schedule in force: 1000 Shanghai A shares at 10 sell for 9921 with the
    // defaults, 50 - 35 less with a 0.5 % commission, as the market value shows at the next
    // revaluation (here a deposit of 0).
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 10000;
    list->Stocks.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    test::InstallPortfolio(*form_, std::move(list));
    QCOMPARE(Child<QLabel>(form_.get(), "Panel4")->text(), QStringLiteral("9921.00元"));
    // Changes the schedule directly, not through the window. The total on show does not follow
    // until something revalues the portfolio, here the deposit of 0.
    fees.schedule.SetSettingText(1, "0.5");
    Deposit(QStringLiteral("0"));
    // 0.5 % of 10000 is 50 in place of 35, so 15 less than 9921.
    QCOMPARE(Child<QLabel>(form_.get(), "Panel4")->text(), QStringLiteral("9906.00元"));
    form_->CloseUser();
    // Must come before the end of the test: fees is destroyed there, and the form would be left
    // with a pointer to a window that is gone.
    form_->SetFeeSettings(nullptr);
  }

  // A confirmed change of the fee settings revalues the open portfolio at once: when the fee
  // window closes, the totals are those of the new rates, with no price edit or trade first. A
  // change that is not saved goes back with the file's values, and so do the totals. Either way
  // the portfolio itself has not changed.
  void aConfirmedFeeChangeRevaluesAtOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("totals");  // market value, profit, ratio
    // 1000 Shanghai A shares at 10 sell for 10000 - 35 - 1 - 40 - 3 with the defaults, for 50
    // instead of 35 commission at 0.5 %.
    QTest::newRow("saved") << int(Answer::Yes)
                           << QStringList{QStringLiteral("9906.00元"), QStringLiteral("-94.00元"),
                                          QStringLiteral("-0.94%")};
    // The default charges add up to 79, so 9921 is 79 less than the 10000 paid in, and 79 of 10000
    // is 0.79 %. The row above follows in the same way from 94.
    QTest::newRow("not saved") << int(Answer::No)
                               << QStringList{QStringLiteral("9921.00元"),
                                              QStringLiteral("-79.00元"), QStringLiteral("-0.79%")};
  }

  // Edits one rate in the fee window, confirms it, answers the question about saving and reads the
  // totals straight after the command returns.
  void aConfirmedFeeChangeRevaluesAtOnce() {
    QFETCH(int, answer);
    QFETCH(QStringList, totals);
    test::FeeSettings fees(form_.get());
    form_->SetFeeSettings(&fees.window);
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 10000;
    list->Stocks.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    test::InstallPortfolio(*form_, std::move(list));
    // The starting point with the default rates. For the row that is not saved, the totals have to
    // come back to exactly this.
    QCOMPARE(Child<QLabel>(form_.get(), "Panel4")->text(), QStringLiteral("9921.00元"));

    // Runs while the fee window is open. The old rate is selected first so that the typed text
    // replaces it instead of being added to it.
    user_->Drive([&fees](QDialog&) {
      QLineEdit* commission = fees.window.SettingBox(1);  // Shanghai A shares, 0.35
      commission->setFocus();
      commission->selectAll();
      qentro::test::Type(commission, QStringLiteral("0.5"));
      Child<QPushButton>(&fees.window, "BitBtn1")->click();
    });
    user_->Reply(Answer(answer));  // "是否保存修改？"
    form_->CommandAction("FeeSettings")->trigger();

    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("是否保存修改？")});
    QStringList shown;
    // The order matches the totals column: market value, profit, ratio.
    for (const char* panel : {"Panel4", "Panel13", "Panel7"})
      shown << Child<QLabel>(form_.get(), panel)->text();
    QCOMPARE(shown, totals);
    // New rates change what the window shows, not the user's data, so there is nothing to save.
    QVERIFY(!form_->SaveEnabled());
    form_->CloseUser();
    form_->SetFeeSettings(nullptr);
  }

  void helpOpensTheHelpFile() {
    // The help file is created in the scratch folder first, so that the command has something to
    // find.
    QFile help(scratch_->Path(QStringLiteral("Qentro.hlp")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("# Qentro\n");
    // Closing writes the contents out before the command runs.
    help.close();
    form_->CommandAction("Help")->trigger();
    QCOMPARE(user_->helpFiles.size(), 1);
    // Compares the file name alone, so the test does not depend on how the path to it is written.
    QCOMPARE(QFileInfo(user_->helpFiles[0]).fileName(), QStringLiteral("Qentro.hlp"));
  }
};

// Supplies main with an application object and runs the slots above. The generated .moc file is
// included after it because a class with Q_OBJECT that is defined in a .cpp file needs its
// meta-object code in the same unit.
QTEST_MAIN(MainWindowUsers)
#include "main_window_users.moc"
