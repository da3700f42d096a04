// The price-limit forecast opened from the main window for the selected holding: title, the ST
// and the normal ladder with their separators, the centred lines and their colours, and Enter
// closing it.

#include "ui/forecastForm.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "main_window_support.h"
#include "tests/support/gui.h"

using test::Child;

class PriceLimitForecast : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void ladderOfTheSelectedHolding_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");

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
    QTest::newRow("st in small letters") << QStringLiteral("st东方") << 8.0f
                                         << QStringLiteral("st东方 [当前价]：8.00元") << specialAt8;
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
    list->Stocks.push_back(test::Holding(QStringLiteral("ST浦发"), "600000", 5.0f, 100, 0, 20.0f));
    list->Stocks.push_back(test::Holding(name, "600811", 8.0f, 100, 0, price));
    test::InstallPortfolio(*form_, std::move(list));
    auto* holdings = Child<QListWidget>(form_.get(), "ListBox1");
    QTest::mouseClick(holdings->viewport(), Qt::LeftButton, {},
                      holdings->visualItemRect(holdings->item(1)).center());

    bool driven = false;
    user_->Drive([&](QDialog& dialog) {
      QVERIFY2(qobject_cast<TForeCast*>(&dialog), "the button opened no forecast");
      driven = true;
      QCOMPARE(dialog.windowTitle(), QStringLiteral("预测"));
      QCOMPARE(Child<QLabel>(&dialog, "Label1")->text(), title);
      QStringList shown;
      for (const char* label : {"Label3", "Label4", "Label5", "Label6", "Label7"})
        shown << Child<QLabel>(&dialog, label)->text();
      QCOMPARE(shown, lines);
      for (const char* label : {"Label1", "Label3", "Label4", "Label5", "Label6", "Label7"}) {
        const QLabel* line = Child<QLabel>(&dialog, label);
        QCOMPARE(line->x(), 16);
        QCOMPARE(line->width(), 348);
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
      QTest::keyClick(&dialog, Qt::Key_Return);
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    Child<QPushButton>(form_.get(), "BitBtn3")->click();
    QVERIFY(driven);
    QVERIFY(!form_->SaveEnabled());
  }
};

QTEST_MAIN(PriceLimitForecast)
#include "forecastForm.moc"
