// Trading through the windows from end to end, as the user does it: buying, selling, saving and
// reading the history back, with the figures worked out by hand from the default fees; a new
// user's first purchase, typed key by key; and the holdings list after every way a portfolio is
// put in force or taken away.

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "tests/support/files.h"
#include "trading_support.h"

using test::Child;
using test::Purchase;
using test::Sale;

using qentro::test::FileBytes;

namespace {

QString Fixture(const char* name) {
  return QStringLiteral(QENTRO_FIXTURES "/") + QLatin1String(name);
}

// A history file's bytes: code page 936 lines, each ended by CR LF.
QByteArray HistoryBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += QByteArray::fromStdString(test::ToGbk(line)) + "\r\n";
  return bytes;
}

// Types every box the way the user does, key by key.
std::function<void(QDialog&)> TypeBuy(const Purchase& p) {
  return [p](QDialog& d) {
    Child<QDateEdit>(&d, "DateTimePicker1")->setDate(p.date);
    for (const auto& [box, text] :
         {std::pair{"KelEdit1", p.name}, std::pair{"KelNumEditNoPoint1", p.code},
          std::pair{"KelNumEdit2", p.price}, std::pair{"KelNumEditNoPoint2", p.lots}})
      qentro::test::Type(Child<QLineEdit>(&d, box), text + "\r");
    // Enter has moved on to the type list; the code chose the type. Enter again reaches OK.
    QCOMPARE(test::FocusName(), QStringLiteral("ComboBox1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(test::FocusName(), QStringLiteral("BitBtn1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
  };
}

}  // namespace

class TradingSequence : public QObject, private test::TradingFixture {
  Q_OBJECT

  // The holdings list shows exactly the portfolio in force: its holdings' names in order, or no
  // line without a user.
  void ExpectListShowsThePortfolio(const QString& after) {
    const QStringList names = form_->Portfolio() ? Names() : QStringList();
    QVERIFY2(Lines() == names,
             qPrintable(after + QStringLiteral(": the list shows [") + Lines().join(u',') +
                        QStringLiteral("], the portfolio [") + names.join(u',') + u']'));
  }

  void Deposit(const QString& amount) {
    Child<QRadioButton>(form_.get(), "RadioButton1")->click();
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(amount);
    Child<QPushButton>(form_.get(), "BitBtn5")->click();
  }

  // Answers No when the command is going to ask about unsaved changes.
  void DropChanges() {
    if (form_->SaveEnabled()) user_->Reply(test::Answer::No);
  }

  // Buys a holding, selects its line, types a current price into the detail panel and sells the
  // holding whole: none of it can be done unless the list shows the portfolio's holdings.
  void TradeThroughTheWindow() {
    const int row = static_cast<int>(form_->Portfolio()->Stocks.size());
    Buy(test::FillBuy({QStringLiteral("万科"), "000002", "10.00", "1"}));
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(row + 1));
    ExpectListShowsThePortfolio(QStringLiteral("bought"));
    if (QTest::currentTestFailed()) return;

    Select(row);
    QCOMPARE(form_->SelectedIndex(), row);
    QCOMPARE(Panel("Panel8"), QStringLiteral("万科"));
    QTest::mouseClick(PriceEdit(), Qt::LeftButton);
    QTest::keyClick(PriceEdit(), Qt::Key_A, Qt::ControlModifier);
    qentro::test::Type(PriceEdit(), QStringLiteral("12.5"));
    QCOMPARE(form_->Portfolio()->Stocks[row]->CurrentPrice, 12.5f);
    QVERIFY(form_->SaveEnabled());

    Sell(row, test::FillSell({"12.50", "100"}));
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(row));
    ExpectListShowsThePortfolio(QStringLiteral("sold"));
  }

  QString UserFile() const { return scratch_->Path(QStringLiteral("zhang.usr")); }
  QString HistoryFile() const { return scratch_->Path(QStringLiteral("zhang.hst")); }

  // What the history viewer shows now.
  QString Viewer() {
    QString shown = QStringLiteral("(not opened)");
    user_->Drive([&](QDialog& d) { shown = Child<QPlainTextEdit>(&d, "Memo1")->toPlainText(); });
    form_->CommandAction("History")->trigger();
    return shown;
  }

  void Save() {
    if (form_->CurrentFile().empty()) user_->Choose(UserFile());
    form_->CommandAction("Save")->trigger();
    QVERIFY(!form_->SaveEnabled());
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  // A new user, made in the new-user dialog, deposits and buys a first holding, all typed key by
  // key: the purchase's line is in the list at once, and the holding can be selected, priced and
  // sold without closing and opening the user again.
  void aNewUsersFirstPurchase() {
    user_->Drive([](QDialog& d) {
      auto* name = Child<QLineEdit>(&d, "KelEdit1");
      name->setFocus();
      qentro::test::Type(name, QStringLiteral("张三\r"));
      qentro::test::Type(QApplication::focusWidget(), QStringLiteral("1234\r"));
      qentro::test::Type(QApplication::focusWidget(), QStringLiteral("1234\r"));
      QCOMPARE(test::FocusName(), QStringLiteral("BitBtn1"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QVERIFY(!d.isVisible());
    });
    form_->CommandAction("NewUser")->trigger();
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("请在购买股票之前先存入资金！")});
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));

    // The notice asked for a deposit: the cursor is in the amount box already.
    auto* amount = Child<QLineEdit>(form_.get(), "KelNumEdit1");
    QCOMPARE(form_->focusWidget(), amount);
    qentro::test::Type(form_->focusWidget(), QStringLiteral("20000"));
    QTest::mouseClick(Child<QPushButton>(form_.get(), "BitBtn5"), Qt::LeftButton);
    QCOMPARE(Panel("Panel6"), QStringLiteral("20000.00元"));

    Buy(TypeBuy({QStringLiteral("浦发银行"), "600000", "10.00", "10"}));
    QCOMPARE(Panel("Panel6"), QStringLiteral("9921.00元"));
    QCOMPARE(Lines(), QStringList{QStringLiteral("浦发银行")});
    QVERIFY(form_->CommandAction("Report")->isEnabled());

    Select(0);
    QCOMPARE(Panel("Panel8"), QStringLiteral("浦发银行"));
    QCOMPARE(Panel("Panel12"), QStringLiteral("1000股"));
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.17"));
    QVERIFY(form_->CommandAction("ExRights")->isEnabled());
    QTest::mouseClick(PriceEdit(), Qt::LeftButton);
    QTest::keyClick(PriceEdit(), Qt::Key_A, Qt::ControlModifier);
    qentro::test::Type(PriceEdit(), QStringLiteral("11"));
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 11.f);

    Sell(0, test::FillSell({"11.00", "1000", QDate(2026, 1, 6)}));
    QCOMPARE(Panel("Panel6"), QStringLiteral("20834.50元"));
    QVERIFY(Lines().isEmpty());
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
  }

  // Every way a portfolio comes into force or goes leaves the list showing exactly the one in
  // force; in each, a purchase then shows its line at once and can be selected, priced and sold.
  void theListFollowsThePortfolioInForce_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("new user") << QStringList{"new user"};
    QTest::newRow("new user after an open one") << QStringList{"select user", "new user"};
    QTest::newRow("select user") << QStringList{"select user"};
    QTest::newRow("select user after a new one") << QStringList{"new user", "select user"};
    QTest::newRow("a recent file") << QStringList{"select user", "close user", "recent file"};
    QTest::newRow("a recent file over a new user")
        << QStringList{"new user", "save", "new user", "recent file"};
    QTest::newRow("a file named at start") << QStringList{"command line"};
    QTest::newRow("a file named at start over a new user")
        << QStringList{"new user", "command line"};
    QTest::newRow("save as") << QStringList{"select user", "save as"};
    QTest::newRow("save as of a new user") << QStringList{"new user", "save as"};
    QTest::newRow("close user, then a new user")
        << QStringList{"select user", "close user", "new user"};
    QTest::newRow("closing the program") << QStringList{"select user", "close window"};
  }

  void theListFollowsThePortfolioInForce() {
    QFETCH(QStringList, steps);
    const QString current = scratch_->Path(QStringLiteral("current.usr"));
    QVERIFY(QFile::copy(Fixture("current.usr"), current));
    for (const QString& step : steps) {
      if (step == QLatin1String("new user")) {
        DropChanges();
        user_->Drive(test::NewUserDialog(QStringLiteral("张三"), QStringLiteral("1234")));
        form_->CommandAction("NewUser")->trigger();
        Deposit(QStringLiteral("5000"));
      } else if (step == QLatin1String("select user")) {
        DropChanges();
        user_->Choose(current);
        user_->Drive(test::PasswordAttempt(QStringLiteral("1234")));
        form_->CommandAction("SelectUser")->trigger();
      } else if (step == QLatin1String("save")) {
        Save();
      } else if (step == QLatin1String("save as")) {
        user_->Choose(scratch_->Path(QStringLiteral("copy.usr")));
        form_->CommandAction("SaveAs")->trigger();
        QCOMPARE(test::PathText(form_->CurrentFile()), scratch_->Path(QStringLiteral("copy.usr")));
      } else if (step == QLatin1String("close user")) {
        DropChanges();
        form_->CommandAction("CloseUser")->trigger();
      } else if (step == QLatin1String("recent file")) {
        QMenu* recent = nullptr;
        for (QMenu* menu : form_->findChildren<QMenu*>())
          if (menu->title() == QStringLiteral("最近打开[&R]")) recent = menu;
        QVERIFY(recent);
        QVERIFY(!recent->actions().isEmpty());
        const QString newest = recent->actions().first()->toolTip();
        DropChanges();
        user_->Drive(test::PasswordAttempt(QStringLiteral("1234")));
        recent->actions().first()->trigger();
        QCOMPARE(test::PathText(form_->CurrentFile()), newest);
      } else if (step == QLatin1String("command line")) {
        DropChanges();
        user_->Drive(test::PasswordAttempt(QStringLiteral("1234")));
        form_->Session().OpenGiven(test::SystemPath(current));
      } else if (step == QLatin1String("close window")) {
        DropChanges();
        form_->CommandAction("Exit")->trigger();
        QVERIFY(!form_->isVisible());
      }
      for (const test::Message& message : user_->messages)
        QVERIFY2(message.kind == QLatin1String("information") ||
                     message.kind == QLatin1String("question"),
                 qPrintable(message.text));
      ExpectListShowsThePortfolio(step);
      if (QTest::currentTestFailed()) return;
      // Trading works in whatever is open after each step.
      if (form_->Portfolio()) TradeThroughTheWindow();
      if (QTest::currentTestFailed()) return;
    }
    if (steps.last() == QLatin1String("close window") ||
        steps.last() == QLatin1String("close user")) {
      QVERIFY(!form_->Portfolio());
      QCOMPARE(test::RowCount(List()), 0);
    }
  }

  // 1000 shares at 10.00 of type 0: 10000 + 35 commission + 1 transfer + 40 stamp + 3 other =
  // 10079.00; the current price is 10.00 + 2 x 79 / 1000 + 0.01 = 10.168, shown as 10.17.
  // Sold at 11.00: 11000 - 38.50 - 1 - 44 - 3 = 10913.50, a profit of 834.50, 8.28 %.
  void workedExamples() {
    Open(20000);
    Buy(TypeBuy({QStringLiteral("浦发银行"), "600000", "10.00", "10"}));
    QCOMPARE(form_->Portfolio()->Available, 20000.f - 10079.f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("9921.00元"));
    Select(0);
    QCOMPARE(Panel("Panel10"), QStringLiteral("上海A股"));
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.17"));
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.17f);

    Sell(0, test::FillSell({"11.00", "1000", QDate(2026, 1, 6)}));
    QCOMPARE(form_->Portfolio()->Available, 20834.5f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("20834.50元"));
    // Name 8, prices 8 and a space, shares 10 and a space, profit 12 and a space, ratio 10,
    // dates 15: each right-aligned.
    const QString line = QStringLiteral(
        "浦发银行   10.00    11.00       1000      +834.50     +8.28%   2026年1月5日   "
        "2026年1月6日");
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QCOMPARE(test::FromGbk(form_->Portfolio()->PendingHistory[0]->Line), line);

    Save();
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({line}));
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    QCOMPARE(Viewer(), line);
  }

  // Buy 1000 at 10.00 (10079.00); sell 300 at 12.50: cost basis 3000 + 10.50 + 1 + 12 + 3 =
  // 3026.50, proceeds 3750 - 13.125 - 1 - 15 - 3 = 3717.875, profit 691.375 (22.84 %); save;
  // sell the other 700 at 9.00: cost basis 7056.50, proceeds 6300 - 22.05 - 1 - 25.20 - 3 =
  // 6248.75, a loss of 807.75 (11.45 %); save again.
  void buySellSaveSellSave() {
    const QString first = QStringLiteral(
        "浦发银行   10.00    12.50        300      +691.38    +22.84%   2026年1月5日  "
        "2026年2月10日");
    const QString second = QStringLiteral(
        "浦发银行   10.00     9.00        700      -807.75    -11.45%   2026年1月5日   "
        "2026年3月2日");

    Open(20000);
    Buy(test::FillBuy({QStringLiteral("浦发银行"), "600000", "10", "10"}));
    Sell(0, test::FillSell({"12.50", "300", QDate(2026, 2, 10)}));
    QCOMPARE(Viewer(), first);  // pending: shown after the file's lines, not yet in the file
    QVERIFY(!QFile::exists(HistoryFile()));

    Save();
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first}));
    QCOMPARE(Viewer(), first);

    Sell(0, test::FillSell({"9", "700", QDate(2026, 3, 2)}));
    QVERIFY(form_->Portfolio()->Stocks.empty());
    QCOMPARE(form_->Portfolio()->Available, 19887.625f);
    QVERIFY(!form_->CommandAction("Report")->isEnabled());
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first}));

    Save();
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first, second}));
    QCOMPARE(Viewer(), first + "\n" + second);

    // A save without a new sale (the Save command's handler run once more) writes no record
    // again.
    QVERIFY(form_->Session().Save());
    QVERIFY(!form_->SaveEnabled());
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first, second}));
  }
};

QTEST_MAIN(TradingSequence)
#include "trading_sequence.moc"
