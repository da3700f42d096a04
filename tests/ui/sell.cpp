// The sell dialog: its checks and messages, a partial and a full sale with what the main window
// shows afterwards, the pending sale record, and the keyboard.

#include "ui/sell.h"

#include <QAction>
#include <QDir>
#include <bit>

#include "core/numtext.h"
#include "trading_support.h"

using test::AfterOk;
using test::Child;
using test::Holding;
using test::Sale;

namespace {

// 1000 Shanghai A shares bought at 10.00, with a second holding beside them.
std::vector<std::unique_ptr<qentro::TStock>> TwoHoldings() {
  std::vector<std::unique_ptr<qentro::TStock>> v;
  v.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10.f, 1000, 0, 10.5f));
  v.push_back(Holding(QStringLiteral("深发展A"), "000001", 8.25f, 200, 1, 8.f));
  return v;
}

// Three holdings whose current prices carry a third decimal: showing any of them in the main
// window would take its price to two decimals.
std::vector<std::unique_ptr<qentro::TStock>> ThreeHoldingsAtThirdDecimals() {
  std::vector<std::unique_ptr<qentro::TStock>> v;
  v.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10.f, 1000, 0, 10.004f));
  v.push_back(Holding(QStringLiteral("深发展A"), "000001", 8.25f, 200, 1, 8.126f));
  v.push_back(Holding(QStringLiteral("万科A"), "000002", 7.5f, 300, 1, 7.126f));
  return v;
}

quint32 Bits(float value) { return std::bit_cast<quint32>(value); }

}  // namespace

class SellDialog : public QObject, private test::TradingFixture {
  Q_OBJECT

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void opensOnThePrice() {
    Open(1000, TwoHoldings());
    Sell(0, [](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("卖出股票"));
      QCOMPARE(d.size(), QSize(288, 160));
      QCOMPARE(test::FocusName(), QStringLiteral("KelNumEdit1"));
      QCOMPARE(Child<QDateEdit>(&d, "DateTimePicker1")->date(), QDate::currentDate());
      QCOMPARE(Child(&d, "KelNumEdit1")->property("maxLength"), QVariant(7));
      QCOMPARE(Child(&d, "KelNumEditNoPoint1")->property("maxLength"), QVariant(10));

      const QStringList order = {"KelNumEditNoPoint1", "BitBtn1", "BitBtn2", "DateTimePicker1",
                                 "KelNumEdit1"};
      QCOMPARE(test::FocusPath(Qt::Key_Tab, 5), order);
      QCOMPARE(test::FocusPath(Qt::Key_Return, 1), QStringList{"KelNumEditNoPoint1"});
      QCOMPARE(test::FocusPath(Qt::Key_Return, 1, Qt::ShiftModifier), QStringList{"KelNumEdit1"});
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QVERIFY(d.isVisible());
    });
  }

  // Every refusal keeps the dialog open with the input in place (the quantity is emptied when
  // more shares are asked for than are held) and leaves the portfolio alone.
  void refusals_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("quantityAfter");
    QTest::newRow("no price") << ""
                              << "100" << QStringLiteral("请输入卖出价格|卖出数量！") << "100";
    QTest::newRow("no quantity") << "12"
                                 << "" << QStringLiteral("请输入卖出价格|卖出数量！") << "";
    QTest::newRow("two points") << "1.2."
                                << "0" << QStringLiteral("卖出价格：[1.2.]无效，请输入整数或实数！")
                                << "0";
    QTest::newRow("ten nines are beyond a whole number")
        << "12"
        << "9999999999" << QStringLiteral("卖出数量：[9999999999]无效，请输入整数或实数！")
        << "9999999999";
    QTest::newRow("price 0 before the quantity")
        << "0"
        << "0" << QStringLiteral("卖出价格必须大于或等于0.01！") << "0";
    QTest::newRow("a lone point is a price of 0")
        << "."
        << "100" << QStringLiteral("卖出价格必须大于或等于0.01！") << "100";
    QTest::newRow("no shares") << "12"
                               << "0" << QStringLiteral("卖出数量必须大于或等于1！") << "0";
    QTest::newRow("more than held") << "12"
                                    << "1001" << QStringLiteral("只有1000股可卖，请重输！") << "";
  }

  void refusals() {
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(QString, quantityAfter);

    Open(1000, TwoHoldings());
    AfterOk after;
    Sell(0, test::FillSell({price, quantity}, &after));

    QCOMPARE(user_->Texts(), QStringList{message});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages[0].title, QStringLiteral("警告"));
    QVERIFY(after.open);
    QCOMPARE(after.boxes, QStringList({price, quantityAfter}));
    QCOMPARE(form_->Portfolio()->Stocks[0]->Quantity, 1000);
    QCOMPARE(form_->Portfolio()->Available, 1000.f);
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    QVERIFY(!form_->SaveEnabled());
  }

  // 300 of 1000 at 12.50: proceeds 3750 - 13.125 - 1 - 15 - 3 = 3717.875.
  void partialSaleLowersTheHolding() {
    Open(1000, TwoHoldings());
    AfterOk after;
    Sell(0, test::FillSell({"12.50", "300"}, &after));

    QVERIFY(!after.open);
    QVERIFY(user_->messages.isEmpty());
    const qentro::TStock& s = *form_->Portfolio()->Stocks[0];
    QCOMPARE(s.Quantity, 700);
    QCOMPARE(s.BuyPrice, 10.f);
    QCOMPARE(s.CurrentPrice, 12.5f);
    QCOMPARE(Panel("Panel12"), QStringLiteral("700股"));
    QCOMPARE(Panel("Panel11"), QStringLiteral("10.00元"));
    QCOMPARE(PriceEdit()->text(), QStringLiteral("12.50"));
    QCOMPARE(form_->Portfolio()->Available, 4717.875f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("4717.88元"));
    QCOMPARE(form_->Portfolio()->Invested, 1000.f);
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QCOMPARE(Lines(), QStringList({QStringLiteral("浦发银行"), QStringLiteral("深发展A")}));
    QCOMPARE(form_->SelectedIndex(), 0);
    QVERIFY(form_->SaveEnabled());
    QVERIFY(form_->CommandAction("Report")->isEnabled());
    // The sale is pending: no file was written.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());
    // Valued at 12.50: 8750 - 30.625 - 1 - 35 - 3, and the other holding 1600 - 5.6 - 6.4 - 3.
    QCOMPARE(Panel("Panel4"), QStringLiteral("10265.38元"));
  }

  // A partial sale at a price the edit already shows runs no change handling: the price edit
  // and the holding's price agree either way.
  void partialSaleAtTheShownPrice() {
    Open(1000, TwoHoldings());
    Sell(0, test::FillSell({"10.5", "1"}));
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.50"));
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.5f);
    QCOMPARE(form_->Portfolio()->Stocks[0]->Quantity, 999);
  }

  // The edit shows 10.50. A sale price whose two-decimal text differs goes through the edit's
  // change handling, which keeps the two decimals shown; one whose text is what the edit shows
  // leaves the holding at the full sale price.
  void partialSaleAtAPriceWithAThirdDecimal_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("currentPrice");
    QTest::newRow("other text: the shown price is kept") << "12.345"
                                                         << "12.35" << 12.35f;
    QTest::newRow("same text: the sale price is kept") << "10.504"
                                                       << "10.50" << 10.504f;
  }

  void partialSaleAtAPriceWithAThirdDecimal() {
    QFETCH(QString, price);
    QFETCH(QString, shown);
    QFETCH(float, currentPrice);
    Open(1000, TwoHoldings());
    Select(0);
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.50"));
    Sell(0, test::FillSell({price, "100"}));

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(PriceEdit()->text(), shown);
    QCOMPARE(Bits(form_->Portfolio()->Stocks[0]->CurrentPrice), Bits(currentPrice));
    QCOMPARE(form_->Portfolio()->Stocks[0]->Quantity, 900);
  }

  void fullSaleRemovesTheHolding_data() {
    QTest::addColumn<bool>("onlyHolding");
    QTest::newRow("others remain") << false;
    QTest::newRow("the only holding") << true;
  }

  void fullSaleRemovesTheHolding() {
    QFETCH(bool, onlyHolding);
    auto holdings = TwoHoldings();
    if (onlyHolding) holdings.pop_back();
    if (!onlyHolding) holdings[1]->CurrentPrice = 8.126f;
    Open(1000, std::move(holdings));
    Sell(0, test::FillSell({"11", "1000"}));

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(Names(), onlyHolding ? QStringList() : QStringList{QStringLiteral("深发展A")});
    QCOMPARE(Lines(), Names());
    QCOMPARE(form_->SelectedIndex(), -1);
    QCOMPARE(test::SelectedRowCount(List()), 0);
    for (const char* panel : {"Panel8", "Panel9", "Panel10", "Panel11", "Panel12", "Panel5"})
      QCOMPARE(Panel(panel), QString());
    QCOMPARE(PriceEdit()->text(), QString());
    QVERIFY(!PriceEdit()->isEnabled());
    QVERIFY(!Child<QPushButton>(form_.get(), "BitBtn3")->isEnabled());
    QVERIFY(!Child<QPushButton>(form_.get(), "BitBtn1")->isEnabled());
    QVERIFY(!form_->CommandAction("ExRights")->isEnabled());
    QCOMPARE(form_->CommandAction("Report")->isEnabled(), !onlyHolding);
    // 11000 - 38.5 - 1 - 44 - 3.
    QCOMPARE(form_->Portfolio()->Available, 11913.5f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("11913.50元"));
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QVERIFY(form_->SaveEnabled());
    if (!onlyHolding) {
      // The holding that moved up into the removed line's place was not selected on the way:
      // a selection would have taken its price to two decimals.
      QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 8.126f);
      Select(0);
      QCOMPARE(Panel("Panel8"), QStringLiteral("深发展A"));
    }
  }

  // The line goes at the holding's index with the list's selection handling quiet: the holdings
  // that stay are neither shown nor touched on the way.
  void fullSaleTouchesNoOtherHolding_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("first line") << 0 << "1000";
    QTest::newRow("middle line") << 1 << "200";
    QTest::newRow("last line") << 2 << "300";
  }

  void fullSaleTouchesNoOtherHolding() {
    QFETCH(int, row);
    QFETCH(QString, quantity);
    Open(1000, ThreeHoldingsAtThirdDecimals());
    QStringList names = Names();
    QList<quint32> prices;
    for (const auto& s : form_->Portfolio()->Stocks) prices << Bits(s->CurrentPrice);
    names.removeAt(row);
    prices.removeAt(row);

    Sell(row, test::FillSell({"11", quantity}));

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(Names(), names);
    QCOMPARE(Lines(), names);
    QList<quint32> after;
    for (const auto& s : form_->Portfolio()->Stocks) after << Bits(s->CurrentPrice);
    QCOMPARE(after, prices);
    QCOMPARE(form_->SelectedIndex(), -1);
    QCOMPARE(test::SelectedRowCount(List()), 0);
    QCOMPARE(test::CurrentRow(List()), -1);
    for (const char* panel : {"Panel8", "Panel9", "Panel10", "Panel11", "Panel12", "Panel5"})
      QCOMPARE(Panel(panel), QString());
    QCOMPARE(PriceEdit()->text(), QString());
    QVERIFY(!PriceEdit()->isEnabled());
  }

  void eachSaleAddsOnePendingRecordInOrder() {
    Open(1000, TwoHoldings());
    Sell(1, test::FillSell({"8", "200"}));
    Sell(0, test::FillSell({"9", "100"}));
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(2));
    QVERIFY(test::FromGbk(form_->Portfolio()->PendingHistory[0]->Line)
                .startsWith(QStringLiteral(" 深发展A")));
    QVERIFY(test::FromGbk(form_->Portfolio()->PendingHistory[1]->Line)
                .startsWith(QStringLiteral("浦发银行")));
  }

  void doubleClickWithoutASelectionOpensNothing() {
    Open(1000, TwoHoldings());
    // Below the lines, where a double-click selects nothing: no window is planned, and one would
    // be a surprise.
    QListView* list = List();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(test::RowRect(list, 1).center().x(), list->viewport()->height() - 2));
    QVERIFY(!list->selectionModel()->hasSelection());
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(2));
  }

  void cancelChangesNothing() {
    Open(1000, TwoHoldings());
    Sell(0, [](QDialog& d) {
      Child<QLineEdit>(&d, "KelNumEdit1")->setText(QStringLiteral("12"));
      Child<QLineEdit>(&d, "KelNumEditNoPoint1")->setText(QStringLiteral("1000"));
      Child<QPushButton>(&d, "BitBtn2")->click();
      QVERIFY(!d.isVisible());
    });
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(2));
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    QVERIFY(!form_->SaveEnabled());
  }
};

QTEST_MAIN(SellDialog)
#include "sell.moc"
