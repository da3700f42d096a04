// The buy dialog: the code-prefix rule, the checks in their order with their messages, booking a
// new holding or a merge, what the main window shows afterwards, and the keyboard.

#include "ui/Buy.h"

#include <QAction>
#include <QComboBox>

#include "core/numtext.h"
#include "platform/date.h"
#include "trading_support.h"

using test::AfterOk;
using test::Child;
using test::Holding;
using test::Purchase;

namespace {

// Expected whenever one of the four text boxes is empty, whichever one it is. The refusal rows use
// it, and so does the keyboard test, which presses OK on an empty dialog.
const QString kRequired = QStringLiteral("请输入股票名称|股票代码|买入价格|买入数量等信息！");

// Builds the starting portfolio for Open and takes over both holdings. The elements are moved in
// one at a time because unique_ptr cannot be copied out of an initializer list. A null b is left
// out, so one argument gives a list of one; a is added without a check.
std::vector<std::unique_ptr<qentro::TStock>> Holdings(std::unique_ptr<qentro::TStock> a,
                                                      std::unique_ptr<qentro::TStock> b = {}) {
  std::vector<std::unique_ptr<qentro::TStock>> v;
  v.push_back(std::move(a));
  if (b) v.push_back(std::move(b));
  return v;
}

}  // namespace

// Open prepares the main window with a given cash amount, and Buy runs the dialog with the
// callback that works in it. Checks inside a callback see the live dialog, those after Buy see
// what was booked. QObject has to stay the first base, as moc requires.
class BuyDialog : public QObject, private test::TradingFixture {
  Q_OBJECT

 private slots:
  // Qt Test runs this before every test function and every data row, and cleanup after it, so no
  // row sees the cash, holdings or messages of the one before.
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void opensReadyForANewPurchase() {
    Open(1000);
    Buy([](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("买入股票"));
      QCOMPARE(d.size(), QSize(288, 255));
      QCOMPARE(test::FocusName(), QStringLiteral("KelEdit1"));
      auto* type = Child<QComboBox>(&d, "ComboBox1");
      QCOMPARE(type->currentText(), QStringLiteral("上海A股"));
      QStringList items;
      for (int i = 0; i < type->count(); ++i) items << type->itemText(i);
      // The order matters as much as the texts: the position in this list is the number stored as
      // TypeIndex and used in the data rows below, such as 0 for 上海A股, 1 for 深圳A股 and 8 for 柜台基金.
      QCOMPARE(items, QStringList({QStringLiteral("上海A股"), QStringLiteral("深圳A股"),
                                   QStringLiteral("上海基金"), QStringLiteral("深圳基金"),
                                   QStringLiteral("上海投资基金"), QStringLiteral("深圳投资基金"),
                                   QStringLiteral("上海转债"), QStringLiteral("深圳转债"),
                                   QStringLiteral("柜台基金")}));
      QCOMPARE(Child<QDateEdit>(&d, "DateTimePicker1")->date(), QDate::currentDate());
      QCOMPARE(Child<QDateEdit>(&d, "DateTimePicker1")->text(),
               qentro::platform::LongDate(QDate::currentDate()));
      // Typing limits of the boxes, in code page 936 bytes.
      QCOMPARE(Child(&d, "KelEdit1")->property("maxLength"), QVariant(12));
      // A Chinese character takes two bytes in code page 936, so the 12 of the name box above is
      // room for six of them. Digits take one byte each, so the limits from here on equal the
      // number of characters.
      QCOMPARE(Child(&d, "KelNumEditNoPoint1")->property("maxLength"), QVariant(8));
      QCOMPARE(Child(&d, "KelNumEdit2")->property("maxLength"), QVariant(7));
      QCOMPARE(Child(&d, "KelNumEditNoPoint2")->property("maxLength"), QVariant(7));
    });
  }

  // Each row types keys into the code box of a dialog whose type was first set by hand to
  // "柜台基金" (8), and lists the type selected after each key.
  void codePrefixSelectsTheType_data() {
    // A "\b" in the keys is a backspace. The list of types needs one entry per key, backspaces
    // included, because the test records the selection after each of them.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("600 decides at its third digit") << "6001" << QList<int>{8, 8, 0, 0};
    QTest::newRow("a leading 0") << "00" << QList<int>{1, 1};
    // This row and the next share the prefix 500 and part at the fourth digit: 5005 gives type 2,
    // 5000 gives type 4. Until then the earlier choice stays.
    QTest::newRow("500 waits for the fourth digit: 5005") << "5005" << QList<int>{8, 8, 8, 2};
    QTest::newRow("500 waits for the fourth digit: 5000") << "5000" << QList<int>{8, 8, 8, 4};
    QTest::newRow("550") << "550" << QList<int>{8, 8, 2};
    QTest::newRow("40") << "40" << QList<int>{8, 3};
    QTest::newRow("45") << "45" << QList<int>{8, 3};
    QTest::newRow("46") << "46" << QList<int>{8, 5};
    QTest::newRow("11 waits for its third digit: 110") << "1100" << QList<int>{8, 8, 6, 6};
    // A code that matches no rule leaves the choice as it was, here the 8 set by hand.
    QTest::newRow("112 is no convertible range") << "1120" << QList<int>{8, 8, 8, 8};
    QTest::newRow("688 STAR Market") << "6889" << QList<int>{8, 8, 0, 0};
    QTest::newRow("300 ChiNext") << "3007" << QList<int>{8, 8, 1, 1};
    QTest::newRow("159 Shenzhen fund") << "159" << QList<int>{8, 8, 3};
    QTest::newRow("123 Shenzhen convertible") << "123" << QList<int>{8, 8, 7};
    // 46 selects 5; the 4 and the empty code left by the backspaces match no rule, so 5 stays and
    // there is no return to the earlier 8.
    QTest::newRow("deleting to an empty code keeps the type") << "46\b\b" << QList<int>{8, 5, 5, 5};
    // The code runs 4, 46, 460, 4600, 460, 46, 4 and then 40. The last key makes a different
    // prefix out of the shortened code, which moves the type from 5 to 3.
    QTest::newRow("deleting tests the rest again")
        << "4600\b\b\b0" << QList<int>{8, 5, 5, 5, 5, 5, 5, 3};
    QTest::newRow("deleting back to a prefix decides") << "6\b0" << QList<int>{8, 8, 1};
  }

  void codePrefixSelectsTheType() {
    QFETCH(QString, keys);
    QFETCH(QList<int>, types);
    Open(1000);
    Buy([&](QDialog& d) {
      auto* type = Child<QComboBox>(&d, "ComboBox1");
      auto* code = Child<QLineEdit>(&d, "KelNumEditNoPoint1");
      // The dialog opens on type 0, so a rule that selects 0 would go unnoticed from there.
      // Starting at 8, a type that none of the rows expects from a prefix, makes every decision
      // visible.
      type->setCurrentIndex(8);
      QList<int> seen;
      // The keys go in singly so that the selection can be read after each one; this is what pins
      // down the digit at which a prefix decides.
      for (const QChar key : keys) {
        qentro::test::Type(code, QString(key));
        seen << type->currentIndex();
      }
      QCOMPARE(seen, types);
      QCOMPARE(type->currentText(), type->itemText(types.last()));
    });
  }

  // Covers an edit that is not at the end of the text. "50" decides nothing, but removing the 5
  // with Delete leaves "0", which selects type 1, so the rule has to look at the whole remaining
  // code and not at the key just typed.
  void deletingAtTheStartTestsTheCodeAgain() {
    Open(1000);
    Buy([](QDialog& d) {
      auto* type = Child<QComboBox>(&d, "ComboBox1");
      auto* code = Child<QLineEdit>(&d, "KelNumEditNoPoint1");
      qentro::test::Type(code, QStringLiteral("50"));
      QCOMPARE(type->currentIndex(), 0);  // nothing decided: the opening choice stays
      QTest::keyClick(code, Qt::Key_Home);
      QTest::keyClick(code, Qt::Key_Delete);
      QCOMPARE(code->text(), QStringLiteral("0"));
      QCOMPARE(type->currentIndex(), 1);
    });
  }

  // Every refusal keeps the dialog open with the input in place (only the quantity is emptied
  // when the cash is short) and leaves the portfolio and Save alone.
  void refusals_data() {
    // The rows follow the order of the checks: empty boxes, then text that is no number, then the
    // least price, the least quantity and finally the cash. Several rows break two rules at once
    // to show which message wins. The cash values need the f suffix, since Qt Test insists that a
    // value has exactly its column's type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<float>("available");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lotsAfter");

    QTest::newRow("no name") << ""
                             << "600000"
                             << "10"
                             << "10" << 20000.f << kRequired << "10";
    QTest::newRow("no code") << QStringLiteral("浦发银行") << ""
                             << "10"
                             << "10" << 20000.f << kRequired << "10";
    QTest::newRow("no price") << QStringLiteral("浦发银行") << "600000"
                              << ""
                              << "10" << 20000.f << kRequired << "10";
    QTest::newRow("no quantity") << QStringLiteral("浦发银行") << "600000"
                                 << "10"
                                 << "" << 20000.f << kRequired << "";
    // A point is not empty, so it passes the first check and is refused as a number instead.
    QTest::newRow("a lone point is no price")
        << QStringLiteral("浦发银行") << "600000"
        << "."
        << "10" << 20000.f << QStringLiteral("买入价格：[.]无效，请输入整数或实数！") << "10";
    // The quantity of 0 is too low as well, but the malformed price is reported first.
    QTest::newRow("two points") << QStringLiteral("浦发银行") << "600000"
                                << "1.2."
                                << "0" << 20000.f
                                << QStringLiteral("买入价格：[1.2.]无效，请输入整数或实数！")
                                << "0";
    // 99999999999 is above 2147483647, the largest 32-bit integer, and is reported as an invalid
    // number, not as a lack of cash.
    QTest::newRow("lots beyond the whole-number range")
        << QStringLiteral("浦发银行") << "600000"
        << "10"
        << "99999999999" << 20000.f
        << QStringLiteral("买入数量（手）：[99999999999]无效，请输入整数或实数！") << "99999999999";
    // Price and quantity are both 0 here, so the row shows that the code is checked as a number
    // before either minimum is tested.
    QTest::newRow("a code that is no number")
        << QStringLiteral("浦发银行") << "60a"
        << "0"
        << "0" << 20000.f << QStringLiteral("股票代码：[60a]无效，请输入整数或实数！") << "0";
    QTest::newRow("a negative code")
        << QStringLiteral("浦发银行") << "-1"
        << "10"
        << "10" << 20000.f << QStringLiteral("股票代码：[-1]无效，请输入整数或实数！") << "10";
    QTest::newRow("price 0") << QStringLiteral("浦发银行") << "600000"
                             << "0"
                             << "10" << 20000.f << QStringLiteral("买入价格必须大于或等于0.01！")
                             << "10";
    // Both minimums are missed and the price is the one reported.
    QTest::newRow("price 0.00 before the quantity")
        << QStringLiteral("浦发银行") << "600000"
        << "0.00"
        << "0" << 20000.f << QStringLiteral("买入价格必须大于或等于0.01！") << "0";
    // Just under the limit; the row "the lowest price" in the bookings covers 0.01 itself, which
    // passes.
    QTest::newRow("price 0.009") << QStringLiteral("浦发银行") << "600000"
                                 << "0.009"
                                 << "10" << 20000.f
                                 << QStringLiteral("买入价格必须大于或等于0.01！") << "10";
    QTest::newRow("no lots") << QStringLiteral("浦发银行") << "600000"
                             << "10"
                             << "0" << 20000.f << QStringLiteral("买入数量必须大于或等于1！")
                             << "0";
    // 1000 shares at 10.00 cost 10079.00.
    QTest::newRow("a cent short") << QStringLiteral("浦发银行") << "600000"
                                  << "10"
                                  << "10" << 10078.99f << QStringLiteral("资金不足！") << "";
  }

  void refusals() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, price);
    QFETCH(QString, lots);
    QFETCH(float, available);
    QFETCH(QString, message);
    QFETCH(QString, lotsAfter);

    // The same amount is compared again at the end, which proves that a refusal took nothing from
    // the cash.
    Open(available);
    AfterOk after;
    Buy([&](QDialog& d) {
      // Program-set text, which the boxes do not filter, stands for pasted or odd input.
      Child<QLineEdit>(&d, "KelEdit1")->setText(name);
      Child<QLineEdit>(&d, "KelNumEditNoPoint1")->setText(code);
      Child<QLineEdit>(&d, "KelNumEdit2")->setText(price);
      Child<QLineEdit>(&d, "KelNumEditNoPoint2")->setText(lots);
      // The click runs all the checks at once; the texts set above went in without any message of
      // their own being expected.
      Child<QPushButton>(&d, "BitBtn1")->click();
      // The state is copied out while the dialog is still there, because the comparisons come
      // after Buy has returned. The order of the box names below has to match the list of expected
      // texts.
      after.open = d.isVisible();
      for (const char* box :
           {"KelEdit1", "KelNumEditNoPoint1", "KelNumEdit2", "KelNumEditNoPoint2"})
        after.boxes << Child<QLineEdit>(&d, box)->text();
    });

    // Comparing the whole list also proves that there was just one message: the first failing
    // check ends the attempt.
    QCOMPARE(user_->Texts(), QStringList{message});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages[0].title, QStringLiteral("警告"));
    QVERIFY(after.open);
    QCOMPARE(after.boxes, QStringList({name, code, price, lotsAfter}));
    QCOMPARE(form_->Portfolio()->Available, available);
    QVERIFY(form_->Portfolio()->Stocks.empty());
    QCOMPARE(test::RowCount(List()), 0);
    QVERIFY(!form_->SaveEnabled());
    // With no holding in the portfolio there is nothing to report on, so this command has to stay
    // disabled too.
    QVERIFY(!form_->CommandAction("Report")->isEnabled());
  }

  // A purchase into an empty portfolio: 1000 shares at 10.00 of type 0 cost 10079.00 with the
  // default fees; the current price is 10.00 + 2 x 0.079 + 0.01 = 10.168, kept as 10.17.
  void firstPurchaseAddsAHolding() {
    Open(20000);
    QVERIFY(!form_->CommandAction("Report")->isEnabled());
    AfterOk after;
    Buy(test::FillBuy({QStringLiteral("浦发银行"), "600000", "10.00", "10"}, &after));

    QVERIFY(!after.open);
    QVERIFY(user_->messages.isEmpty());
    // 20000 - 10079 = 9921. The capital put in, checked below, stays at 20000, because a purchase
    // moves cash into shares without changing what was invested.
    QCOMPARE(form_->Portfolio()->Available, 9921.f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("9921.00元"));
    QCOMPARE(Panel("Panel3"), QStringLiteral("20000.00元"));
    QCOMPARE(form_->Portfolio()->Invested, 20000.f);
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(1));
    const qentro::TStock& s = *form_->Portfolio()->Stocks[0];
    QCOMPARE(test::FromGbk(s.Name), QStringLiteral("浦发银行"));
    QCOMPARE(s.Code, std::string("600000"));
    QCOMPARE(s.BuyPrice, 10.f);
    QCOMPARE(s.Quantity, 1000);
    QCOMPARE(s.TypeIndex, 0);
    QCOMPARE(s.CurrentPrice, 10.17f);
    // A fixed day, not the day of the run, although the dialog itself opens on the current date.
    QCOMPARE(test::FromGbk(s.BuyDate), QStringLiteral("2026年1月5日"));
    QCOMPARE(Lines(), QStringList{QStringLiteral("浦发银行")});
    QVERIFY(form_->SaveEnabled());
    QVERIFY(form_->CommandAction("Report")->isEnabled());
    // Valued at 10.17 with the selling fees: 10170 - 35.595 - 1 - 40.68 - 3.
    QCOMPARE(Panel("Panel4"), QStringLiteral("10089.73元"));

    // The price box and the quantity panel are read after the new row is selected, since they show
    // the details of the selected holding.
    Select(0);
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.17"));
    QCOMPARE(Panel("Panel12"), QStringLiteral("1000股"));
  }

  void bookings_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("lots");
    // The type to pick by hand after the code is entered, or -1 to keep what the code prefix
    // selected.
    QTest::addColumn<int>("handType");
    QTest::addColumn<float>("available");
    QTest::addColumn<float>("availableAfter");
    QTest::addColumn<int>("shares");
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("currentPrice");

    // Cash equal to the cost is enough and leaves 0. Together with the refusal at 10078.99 this
    // fixes the limit to the cent.
    QTest::newRow("the cost takes all the cash")
        << "600000"
        << "10"
        << "10" << -1 << 10079.f << 0.f << 1000 << 0 << 10.17f;
    // 100 shares at 5.00: 500 + 10 minimum commission + 1 + 2 + 3.
    QTest::newRow("one lot is 100 shares") << "600001"
                                           << "5"
                                           << "1" << -1 << 1000.f << 484.f << 100 << 0 << 5.33f;
    // Chosen by hand after the code chose type 0: 35 + 40 + 3, no transfer fee.
    QTest::newRow("a type chosen by hand prices the purchase")
        << "600000"
        << "10"
        << "10" << 1 << 20000.f << 9922.f << 1000 << 1 << 10.17f;
    // 0.01 passes; 100 shares at 0.01: 1 + 10 + 1 + 0.004 + 3, a fee of 0.14 a share.
    QTest::newRow("the lowest price") << "600002"
                                      << "0.01"
                                      << "1" << -1 << 100.f << 84.996f << 100 << 0 << 0.30f;
  }

  void bookings() {
    QFETCH(QString, code);
    QFETCH(QString, price);
    QFETCH(QString, lots);
    QFETCH(int, handType);
    QFETCH(float, available);
    QFETCH(float, availableAfter);
    QFETCH(int, shares);
    QFETCH(int, type);
    QFETCH(float, currentPrice);

    Open(available);
    Buy(test::FillBuy({QStringLiteral("某股票"), code, price, lots, handType}));
    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(form_->Portfolio()->Available, availableAfter);
    // The expected text is built with the program's own two-decimal formatter, so the panel has to
    // agree with the exact amount however that is rounded.
    QCOMPARE(Panel("Panel6"), test::FromGbk(qentro::Fixed2(availableAfter)) + QStringLiteral("元"));
    QCOMPARE(form_->Portfolio()->Stocks.size(), std::size_t(1));
    QCOMPARE(form_->Portfolio()->Stocks[0]->Quantity, shares);
    QCOMPARE(form_->Portfolio()->Stocks[0]->TypeIndex, type);
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, currentPrice);
    QVERIFY(form_->SaveEnabled());
  }

  // 500 shares at 12.00 into 1000 held at 9.00: 1500 at 10.00, new date, old name, type and
  // current price. The type chosen in the dialog prices the purchase: type 1 costs
  // 6000 + 21 + 24 + 3 = 6048.
  void purchaseOfAHeldCodeMerges_data() {
    // The row selected in the main window before the purchase; -1 selects none. The merge goes
    // into the second holding, index 1.
    QTest::addColumn<int>("selected");
    QTest::newRow("the merged holding on show") << 1;
    QTest::newRow("another holding on show") << 0;
    QTest::newRow("nothing on show") << -1;
  }

  void purchaseOfAHeldCodeMerges() {
    QFETCH(int, selected);
    Open(10000, Holdings(Holding(QStringLiteral("深发展A"), "000001", 8.25f, 200, 1, 8.f),
                         Holding(QStringLiteral("浦发银行"), "600000", 9.f, 1000, 0, 9.5f)));
    if (selected >= 0) Select(selected);
    // Read before the purchase, so that the rows where another holding or none is selected can
    // prove that the panel was left alone.
    const QString shownQuantity = Panel("Panel12");
    // Every purchase sets the report command afresh, one that only merges too.
    form_->CommandAction("Report")->setEnabled(false);

    // Name, type and date all differ from the holding's own. The code alone decides the merge: the
    // date is taken over, while the name and type of the holding stay.
    Buy(test::FillBuy({QStringLiteral("新名字"), "600000", "12", "5", 1, QDate(2026, 3, 9)}));

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(Names(), QStringList({QStringLiteral("深发展A"), QStringLiteral("浦发银行")}));
    QCOMPARE(Lines(), QStringList({QStringLiteral("深发展A"), QStringLiteral("浦发银行")}));
    const qentro::TStock& s = *form_->Portfolio()->Stocks[1];
    QCOMPARE(s.Quantity, 1500);
    // (1000 x 9 + 500 x 12) / 1500 = 10. The fees do not enter this price, but they do leave the
    // cash: 10000 - 6048 = 3952.
    QCOMPARE(s.BuyPrice, 10.f);
    QCOMPARE(s.TypeIndex, 0);
    // A merge keeps the price the holding had, whereas a new holding gets one worked out from the
    // purchase price and the fees.
    QCOMPARE(s.CurrentPrice, 9.5f);
    QCOMPARE(test::FromGbk(s.BuyDate), QStringLiteral("2026年3月9日"));
    QCOMPARE(form_->Portfolio()->Available, 3952.f);
    QVERIFY(form_->SaveEnabled());
    QVERIFY(form_->CommandAction("Report")->isEnabled());

    // The details on show have to follow the merge at once, without the row being selected again.
    if (selected == 1) {
      QCOMPARE(Panel("Panel12"), QStringLiteral("1500股"));
      QCOMPARE(Panel("Panel11"), QStringLiteral("10.00元"));
      QCOMPARE(Panel("Panel5"), QStringLiteral("2026年3月9日"));
      QCOMPARE(PriceEdit()->text(), QStringLiteral("9.50"));
    } else {
      QCOMPARE(Panel("Panel12"), shownQuantity);
    }
    QCOMPARE(form_->SelectedIndex(), selected);
  }

  void aHoldingBeyondTheShareCountIsRefused() {
    // 9999 lots are 999900 shares, but a 32-bit count has room for only 483647 more. The cash of
    // 1e9 is far above the cost of about a million, so the cash check cannot be what refuses this
    // purchase.
    Open(1e9f, Holdings(Holding(QStringLiteral("浦发银行"), "600000", 1.f, 2147000000, 0, 1.f)));
    AfterOk after;
    Buy(test::FillBuy({QStringLiteral("浦发银行"), "600000", "1", "9999"}, &after));
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("买入数量超出范围！")});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QVERIFY(after.open);
    QCOMPARE(form_->Portfolio()->Stocks[0]->Quantity, 2147000000);
    QCOMPARE(form_->Portfolio()->Available, 1e9f);
    QVERIFY(!form_->SaveEnabled());
  }

  // The input is the complete, affordable purchase of the first booking test, so the cancel button
  // is the one thing that prevents a booking.
  void cancelChangesNothing() {
    Open(20000);
    Buy([](QDialog& d) {
      Child<QLineEdit>(&d, "KelEdit1")->setText(QStringLiteral("浦发银行"));
      Child<QLineEdit>(&d, "KelNumEditNoPoint1")->setText(QStringLiteral("600000"));
      Child<QLineEdit>(&d, "KelNumEdit2")->setText(QStringLiteral("10"));
      Child<QLineEdit>(&d, "KelNumEditNoPoint2")->setText(QStringLiteral("10"));
      Child<QPushButton>(&d, "BitBtn2")->click();
      QVERIFY(!d.isVisible());
      QCOMPARE(d.result(), int(QDialog::Rejected));
    });
    QVERIFY(form_->Portfolio()->Stocks.empty());
    QCOMPARE(form_->Portfolio()->Available, 20000.f);
    QVERIFY(!form_->SaveEnabled());
  }

  void enterMovesOnAsTab() {
    Open(20000);
    Buy([](QDialog& d) {
      // The path starts from the name box, which has the focus on opening. Eight Tabs go once
      // round the dialog and end there again, which is where the Enter path below has to begin.
      const QStringList order = {"KelNumEditNoPoint1", "KelNumEdit2", "KelNumEditNoPoint2",
                                 "ComboBox1", "BitBtn1"};
      QCOMPARE(test::FocusPath(Qt::Key_Tab, 8),
               order + QStringList({"BitBtn2", "DateTimePicker1", "KelEdit1"}));
      // Five steps stop on arriving at OK, because one more Enter would press it. Shift+Enter then
      // goes back one step to the type box.
      QCOMPARE(test::FocusPath(Qt::Key_Return, 5), order);
      QCOMPARE(test::FocusPath(Qt::Key_Return, 1, Qt::ShiftModifier), QStringList{"ComboBox1"});
      // Escape does nothing: there is no cancel button.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QVERIFY(d.isVisible());
      // Enter on OK presses it (the boxes are empty), then moves on.
      Child<QPushButton>(&d, "BitBtn1")->setFocus();
      QTest::keyClick(Child<QPushButton>(&d, "BitBtn1"), Qt::Key_Return);
      QCOMPARE(test::FocusName(), QStringLiteral("BitBtn2"));
      QVERIFY(d.isVisible());
    });
    // A single message means that Enter pressed OK once, and that none of the earlier key presses
    // did.
    QCOMPARE(user_->Texts(), QStringList{kRequired});
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class, for the program to link.
QTEST_MAIN(BuyDialog)
#include "buy.moc"
