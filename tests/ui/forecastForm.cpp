// The price-limit forecast opened from the main window for the selected holding: title, the ST
// and the normal ladder with their separators, the centred lines and their colours, and Enter
// closing it; the ladders and the caption under the rule chosen in the Options menu.

#include "ui/forecastForm.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QTest>

#include "list_view_support.h"
#include "main_window_support.h"
#include "tests/support/gui.h"

using test::Child;

namespace {

// The five lines of a ladder, limits first.
const QStringList kTenAt10 = {QStringLiteral("涨停价(1.1)：11.00       跌停价(0.9)：9.00"),
                              QStringLiteral("涨四价(1.0809)：10.81   跌四价(0.9191)：9.19"),
                              QStringLiteral("涨三价(1.0618)：10.62   跌三价(0.9382)：9.38"),
                              QStringLiteral("涨二价(1.0382)：10.38   跌二价(0.9618)：9.62"),
                              QStringLiteral("涨一价(1.0191)：10.19   跌一价(0.9809)：9.81")};
// Each price is the unrounded product of factor and price, rounded to two decimals: 8 × 1.0809 =
// 8.6472 gives 8.65, and 8 × 0.9191 = 7.3528 gives 7.35. The limits have seven spaces between the
// two halves and the other lines three; the spaces are part of the compared text.
const QStringList kTenAt8 = {QStringLiteral("涨停价(1.1)：8.80       跌停价(0.9)：7.20"),
                             QStringLiteral("涨四价(1.0809)：8.65   跌四价(0.9191)：7.35"),
                             QStringLiteral("涨三价(1.0618)：8.49   跌三价(0.9382)：7.51"),
                             QStringLiteral("涨二价(1.0382)：8.31   跌二价(0.9618)：7.69"),
                             QStringLiteral("涨一价(1.0191)：8.15   跌一价(0.9809)：7.85")};
// The falling factors are not the mirror of the rising ones: 1.0405 is paired with 0.959, not
// 0.9595. Products that end in half a cent go up, so 10.405 is shown as 10.41 and 10.095 as 10.10.
const QStringList kFiveAt10 = {QStringLiteral("涨停价(1.05)：10.50       跌停价(0.95)：9.50"),
                               QStringLiteral("涨四价(1.0405)：10.41   跌四价(0.959)：9.59"),
                               QStringLiteral("涨三价(1.0309)：10.31   跌三价(0.969)：9.69"),
                               QStringLiteral("涨二价(1.0191)：10.19   跌二价(0.981)：9.81"),
                               QStringLiteral("涨一价(1.0095)：10.10   跌一价(0.991)：9.91")};
// At 8.00 the exact factors matter: 8 × 0.959 = 7.672 gives 7.67, where a mirrored 0.9595 would
// give 7.68. Likewise 0.991 gives 7.93 and 0.9905 would give 7.92.
const QStringList kFiveAt8 = {QStringLiteral("涨停价(1.05)：8.40       跌停价(0.95)：7.60"),
                              QStringLiteral("涨四价(1.0405)：8.32   跌四价(0.959)：7.67"),
                              QStringLiteral("涨三价(1.0309)：8.25   跌三价(0.969)：7.75"),
                              QStringLiteral("涨二价(1.0191)：8.15   跌二价(0.981)：7.85"),
                              QStringLiteral("涨一价(1.0095)：8.08   跌一价(0.991)：7.93")};
// Each step away from 1 is twice that of the 10 % ladder: 0.0809 becomes 0.1618 and 0.0191 becomes
// 0.0382. A factor can therefore occur in both ladders at different levels, as 1.0382 does, so the
// labels count as much as the prices.
const QStringList kTwentyAt10 = {QStringLiteral("涨停价(1.2)：12.00       跌停价(0.8)：8.00"),
                                 QStringLiteral("涨四价(1.1618)：11.62   跌四价(0.8382)：8.38"),
                                 QStringLiteral("涨三价(1.1236)：11.24   跌三价(0.8764)：8.76"),
                                 QStringLiteral("涨二价(1.0764)：10.76   跌二价(0.9236)：9.24"),
                                 QStringLiteral("涨一价(1.0382)：10.38   跌一价(0.9618)：9.62")};
const QStringList kTwentyAt8 = {QStringLiteral("涨停价(1.2)：9.60       跌停价(0.8)：6.40"),
                                QStringLiteral("涨四价(1.1618)：9.29   跌四价(0.8382)：6.71"),
                                QStringLiteral("涨三价(1.1236)：8.99   跌三价(0.8764)：7.01"),
                                QStringLiteral("涨二价(1.0764)：8.61   跌二价(0.9236)：7.39"),
                                QStringLiteral("涨一价(1.0382)：8.31   跌一价(0.9618)：7.69")};
// The steps are three times those of the 10 % ladder, for instance 3 × 0.0809 = 0.2427, and both
// directions mirror each other: 1.2427 and 0.7573 add up to 2.
const QStringList kThirtyAt10 = {QStringLiteral("涨停价(1.3)：13.00       跌停价(0.7)：7.00"),
                                 QStringLiteral("涨四价(1.2427)：12.43   跌四价(0.7573)：7.57"),
                                 QStringLiteral("涨三价(1.1854)：11.85   跌三价(0.8146)：8.15"),
                                 QStringLiteral("涨二价(1.1146)：11.15   跌二价(0.8854)：8.85"),
                                 QStringLiteral("涨一价(1.0573)：10.57   跌一价(0.9427)：9.43")};
// Rounding goes both ways in one line: 8 × 1.2427 = 9.9416 falls to 9.94, while 8 × 0.7573 =
// 6.0584 rises to 6.06.
const QStringList kThirtyAt8 = {QStringLiteral("涨停价(1.3)：10.40       跌停价(0.7)：5.60"),
                                QStringLiteral("涨四价(1.2427)：9.94   跌四价(0.7573)：6.06"),
                                QStringLiteral("涨三价(1.1854)：9.48   跌三价(0.8146)：6.52"),
                                QStringLiteral("涨二价(1.1146)：8.92   跌二价(0.8854)：7.08"),
                                QStringLiteral("涨一价(1.0573)：8.46   跌一价(0.9427)：7.54")};

}  // namespace

// Both tests take the same path: install a portfolio of two holdings, click the second, press
// BitBtn3 and look at the dialog it opens. The main window form_ and the dialog driver user_ come
// from WindowSession. QObject has to be the first base, as moc requires.
class PriceLimitForecast : public QObject, protected test::WindowSession {
  Q_OBJECT

 private slots:
  // QTest calls init before and cleanup after each row, not just each test, so a rule triggered in
  // one row is followed by a new SetUp before the next.
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void ladderOfTheSelectedHolding_data() {
    QTest::addColumn<QString>("name");
    // A float column takes only float cells, hence the f on every price in the rows; a plain 10.0
    // is a double and QTest would refuse it.
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");

    // The same lines as kTenAt10, and specialAt8 below the same as kFiveAt8; a change to the
    // wording or spacing of the ladder has to be made in both places.
    const QStringList normalAt10 = {QStringLiteral("涨停价(1.1)：11.00       跌停价(0.9)：9.00"),
                                    QStringLiteral("涨四价(1.0809)：10.81   跌四价(0.9191)：9.19"),
                                    QStringLiteral("涨三价(1.0618)：10.62   跌三价(0.9382)：9.38"),
                                    QStringLiteral("涨二价(1.0382)：10.38   跌二价(0.9618)：9.62"),
                                    QStringLiteral("涨一价(1.0191)：10.19   跌一价(0.9809)：9.81")};
    const QStringList specialAt8 = {QStringLiteral("涨停价(1.05)：8.40       跌停价(0.95)：7.60"),
                                    QStringLiteral("涨四价(1.0405)：8.32   跌四价(0.959)：7.67"),
                                    QStringLiteral("涨三价(1.0309)：8.25   跌三价(0.969)：7.75"),
                                    QStringLiteral("涨二价(1.0191)：8.15   跌二价(0.981)：7.85"),
                                    QStringLiteral("涨一价(1.0095)：8.08   跌一价(0.991)：7.93")};

    QTest::newRow("normal ladder") << QStringLiteral("浦发银行") << 10.0f
                                   << QStringLiteral("浦发银行 [当前价]：10.00元") << normalAt10;
    QTest::newRow("ST ladder") << QStringLiteral("ST东方") << 8.0f
                               << QStringLiteral("ST东方 [当前价]：8.00元") << specialAt8;
    // The prefix is matched without regard to case, while the title keeps the name as it was
    // typed.
    QTest::newRow("st in small letters") << QStringLiteral("st东方") << 8.0f
                                         << QStringLiteral("st东方 [当前价]：8.00元") << specialAt8;
    // The name has to begin with the letters; the asterisk comes first, so the limit is 11.00 and
    // not 10.50.
    QTest::newRow("*ST is not tested as ST")
        << QStringLiteral("*ST东方") << 10.0f << QStringLiteral("*ST东方 [当前价]：10.00元")
        << normalAt10;
  }

  void ladderOfTheSelectedHolding() {
    QFETCH(QString, name);
    QFETCH(float, price);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);

    // The holding under test is the second; the first would give another ladder.
    auto list = std::make_unique<qentro::TStockList>();
    // Were the first holding used by mistake, its price of 20.00 would put the upper limit at
    // 21.00, a figure in none of the rows.
    list->Stocks.push_back(test::Holding(QStringLiteral("ST浦发"), "600000", 5.0f, 100, 0, 20.0f));
    list->Stocks.push_back(test::Holding(name, "600811", 8.0f, 100, 0, price));
    // Ownership of the list passes to the window here and list is null afterwards, so both
    // holdings have to be added before this call.
    test::InstallPortfolio(*form_, std::move(list));
    auto* holdings = Child<QListView>(form_.get(), "ListBox1");
    // The click goes to the viewport because that is the widget which receives mouse events in a
    // Qt item view. Rows count from 0, so row 1 is the second holding.
    QTest::mouseClick(holdings->viewport(), Qt::LeftButton, {},
                      test::RowRect(holdings, 1).center());

    // A failed check inside the lambda returns only from the lambda, and a lambda that never runs
    // checks nothing. The flag catches the second case: without it the test would pass if the
    // button opened no dialog.
    bool driven = false;
    // The driver has to be in place before BitBtn3 is clicked, since the dialog appears during
    // that click.
    user_->Drive([&](QDialog& dialog) {
      QVERIFY2(qobject_cast<TForeCast*>(&dialog), "the button opened no forecast");
      driven = true;
      QCOMPARE(dialog.windowTitle(), QStringLiteral("预测"));
      QCOMPARE(Child<QLabel>(&dialog, "Label1")->text(), title);
      QStringList shown;
      // Top to bottom: Label3 has the limits and Label4 to Label7 the levels from four down to
      // one. Comparing whole lists also checks this order.
      for (const char* label : {"Label3", "Label4", "Label5", "Label6", "Label7"})
        shown << Child<QLabel>(&dialog, label)->text();
      QCOMPARE(shown, lines);
      for (const char* label : {"Label1", "Label3", "Label4", "Label5", "Label6", "Label7"}) {
        const QLabel* line = Child<QLabel>(&dialog, label);
        // All six lines share one box, 16 to 364, so their text is centred about the same point, x
        // = 190.
        QCOMPARE(line->x(), 16);
        QCOMPARE(line->width(), 348);
        // The mask drops the vertical bits of the alignment, which this test leaves open.
        QCOMPARE(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      }
      // The limits stand out from the levels; the lines are read on a black panel.
      QVERIFY(Child<QLabel>(&dialog, "Label3")->font().bold());
      QVERIFY(!Child<QLabel>(&dialog, "Label4")->font().bold());
      QCOMPARE(Child<QWidget>(&dialog, "Panel1")->palette().color(QPalette::Window),
               QColor(Qt::black));
      QCOMPARE(Child<QLabel>(&dialog, "Label1")->palette().color(QPalette::WindowText),
               QColor(Qt::white));
      for (const char* label : {"Label3", "Label4", "Label5", "Label6", "Label7"})
        QCOMPARE(Child<QLabel>(&dialog, label)->palette().color(QPalette::WindowText),
                 QColor(Qt::yellow));
      // Sent last, because it closes the dialog and the labels have to be read while it is open.
      QTest::keyClick(&dialog, Qt::Key_Return);
      QVERIFY(!dialog.isVisible());
      // A dialog closed by rejecting it would be hidden as well; only the result shows that Enter
      // accepted it.
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    Child<QPushButton>(form_.get(), "BitBtn3")->click();
    QVERIFY(driven);
    // Looking at a forecast must not mark the portfolio as changed.
    QVERIFY(!form_->SaveEnabled());
  }

  // The rule chosen in 选项 › 涨跌停规则 draws the ladder of the selected holding from its code
  // and type, and the caption says which rule it is and the limit it is built on.
  void ladderUnderTheChosenRule_data() {
    QTest::addColumn<QString>("rule");  // the menu item's object name
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");

    // One limit per holding serves twice, to pick the expected ladder and to fill in the caption.
    // Type 0 occurs with limits of 10, 20 and 30, so for those holdings it is the code that must
    // tell them apart.
    const struct {
      const char* row;
      QString name;
      const char* code;
      int type;
      int limit;  // percent, under today's rule
    } holdings[] = {
        {"main board", QStringLiteral("浦发银行"), "600000", 0, 10},
        {"ChiNext", QStringLiteral("宁德时代"), "300750", 1, 20},
        {"STAR", QStringLiteral("中芯国际"), "688981", 0, 20},
        {"Beijing", QStringLiteral("贝特瑞"), "835185", 1, 30},
        {"Beijing 920", QStringLiteral("北交新股"), "920001", 0, 30},
        {"fund", QStringLiteral("沪深300ETF"), "510300", 2, 10},
    };
    for (const auto& h : holdings) {
      // Six holdings at two prices under two rules give 24 rows; the six written out below the
      // loop bring the table to 30.
      for (const float price : {10.0f, 8.0f}) {
        // Comparing floats with == is exact here, as 10 and 8 have exact float values and the loop
        // variable is a plain copy.
        const bool at10 = price == 10.0f;
        // No name in this table begins with ST, so the classic rule gives the 10 % ladder whatever
        // the code or type.
        const QStringList classic = at10 ? kTenAt10 : kTenAt8;
        // A limit of 10 ends in the classic ladder, so for the main board and the fund only the
        // caption tells the two rules apart. The STAR holding at 8.00 has limit 20 and gets
        // kTwentyAt8: 9.60 instead of 8.80.
        const QStringList board = h.limit == 30   ? (at10 ? kThirtyAt10 : kThirtyAt8)
                                  : h.limit == 20 ? (at10 ? kTwentyAt10 : kTwentyAt8)
                                                  : classic;
        const QString at = at10 ? QStringLiteral(" at 10.00") : QStringLiteral(" at 8.00");
        // The row name is a temporary string, which is fine because newRow copies it.
        QTest::newRow(qPrintable(QStringLiteral("classic rule, ") + QLatin1String(h.row) + at))
            << "ClassicRule" << h.name << h.code << h.type << price << QStringLiteral("预测")
            << classic;
        // Only %1 is replaced; the percent sign after it has no digit following and stays, so a
        // limit of 20 reads ±20%.
        QTest::newRow(qPrintable(QStringLiteral("today's rule, ") + QLatin1String(h.row) + at))
            << "ByBoardRule" << h.name << h.code << h.type << price
            << QStringLiteral("预测（现行规则 ±%1%）").arg(h.limit) << board;
      }
    }
    // Main-board ST shares move 10 % a day since 2025; a fund named ST moves 10 % like every fund.
    QTest::newRow("classic rule, main-board ST at 10.00")
        << "ClassicRule" << QStringLiteral("ST东方") << "600811" << 0 << 10.0f
        << QStringLiteral("预测") << kFiveAt10;
    // The same holding and price as the row before, under the other rule: the upper limit goes
    // from 10.50 to 11.00.
    QTest::newRow("today's rule, main-board ST at 10.00")
        << "ByBoardRule" << QStringLiteral("ST东方") << "600811" << 0 << 10.0f
        << QStringLiteral("预测（现行规则 ±10%）") << kTenAt10;
    // ST in the name does not narrow the limit of a ChiNext code under this rule: 8 × 1.2 = 9.60,
    // not 8.40.
    QTest::newRow("today's rule, ChiNext ST at 8.00")
        << "ByBoardRule" << QStringLiteral("ST创业") << "300001" << 1 << 8.0f
        << QStringLiteral("预测（现行规则 ±20%）") << kTwentyAt8;
    // The classic rule goes by the name even for a fund: 8 × 1.05 = 8.40, where the next row has
    // 8.80.
    QTest::newRow("classic rule, fund named ST at 8.00")
        << "ClassicRule" << QStringLiteral("ST基金") << "159915" << 3 << 8.0f
        << QStringLiteral("预测") << kFiveAt8;
    QTest::newRow("today's rule, fund named ST at 8.00 moves 10%")
        << "ByBoardRule" << QStringLiteral("ST基金") << "159915" << 3 << 8.0f
        << QStringLiteral("预测（现行规则 ±10%）") << kTenAt8;
    // The type decides before the code: a convertible bond moves 20 %, on any code.
    QTest::newRow("today's rule, bond on a STAR code at 10.00 moves 20%")
        << "ByBoardRule" << QStringLiteral("某转债") << "688001" << 6 << 10.0f
        << QStringLiteral("预测（现行规则 ±20%）") << kTwentyAt10;
  }

  void ladderUnderTheChosenRule() {
    QFETCH(QString, rule);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(int, type);
    QFETCH(float, price);
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);

    // The holding under test is the second; the first would give another ladder under either
    // rule, and another caption under today's.
    auto list = std::make_unique<qentro::TStockList>();
    // Its price of 20.00 occurs in no row, so the title and the lines give a wrong selection away
    // even where the captions would agree.
    list->Stocks.push_back(test::Holding(QStringLiteral("ST高价"), "830001", 5.0f, 100, 1, 20.0f));
    // A named array keeps the bytes alive while constData() points into them. Latin-1 loses
    // nothing, as the codes are plain digits.
    const QByteArray codeBytes = code.toLatin1();
    list->Stocks.push_back(test::Holding(name, codeBytes.constData(), 8.0f, 100, type, price));
    test::InstallPortfolio(*form_, std::move(list));
    // The rule is picked through the menu action, as a user would do it, and before the button is
    // pressed so that the forecast opens under it.
    Child<QAction>(form_.get(), qPrintable(rule))->trigger();
    auto* holdings = Child<QListView>(form_.get(), "ListBox1");
    QTest::mouseClick(holdings->viewport(), Qt::LeftButton, {},
                      test::RowRect(holdings, 1).center());

    QString shownCaption;
    QString title;
    QStringList shown;
    // The driver only collects and then closes; the checks come after the click, where a failure
    // ends the test itself. No flag is needed: if no dialog opened, the caption would still be
    // empty and the first comparison would fail.
    user_->Drive([&](QDialog& dialog) {
      shownCaption = dialog.windowTitle();
      title = Child<QLabel>(&dialog, "Label1")->text();
      for (const char* label : {"Label3", "Label4", "Label5", "Label6", "Label7"})
        shown << Child<QLabel>(&dialog, label)->text();
      dialog.accept();
    });
    Child<QPushButton>(form_.get(), "BitBtn3")->click();
    QCOMPARE(shownCaption, caption);
    // The price is written with two decimals, 8.0f as 8.00. arg() applies to the literal alone, so
    // a percent sign in a name could not disturb it.
    QCOMPARE(title, name + QStringLiteral(" [当前价]：%1元").arg(price, 0, 'f', 2));
    QCOMPARE(shown, lines);
    // Neither changing the rule nor opening the forecast counts as an edit of the portfolio.
    QVERIFY(!form_->SaveEnabled());
  }
};

QTEST_MAIN(PriceLimitForecast)
#include "forecastForm.moc"
