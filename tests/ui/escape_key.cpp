// Escape in every window of the program. Where the window's description says that Escape does
// nothing (buy, sell, report, calculator, new user, password, About), it does nothing; elsewhere
// Escape does what the window's close or cancel button does: the edit-holding dialog and the fee
// settings window cancel, the history viewer, the forecast and the holdings chart close as their
// only button does, the help viewer closes. The main window has no such button and stays.

#include <QApplication>
#include <QFile>
#include <QTest>

#include "platform/help_viewer.h"
#include "trading_support.h"
#include "ui/cost.h"

using test::Child;

namespace {

QString Fixture(const char* name) {
  return QStringLiteral(QENTRO_FIXTURES "/") + QLatin1String(name);
}

// Escape pressed where the user is: on the control with the focus, or on the window itself.
void PressEscape(QWidget& window) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == &window ? focus : &window, Qt::Key_Escape);
}

}  // namespace

class EscapeKey : public QObject, private test::TradingFixture {
  Q_OBJECT

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void dialogs_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");  // when it closes
    const int ok = QDialog::Accepted;
    const int cancel = QDialog::Rejected;
    QTest::newRow("new user: nothing") << "NewUser"
                                       << "TForm2" << false << 0;
    QTest::newRow("password: nothing") << "SelectUser"
                                       << "TPassWordForm" << false << 0;
    QTest::newRow("buy: nothing") << "Buy"
                                  << "TBuyForm" << false << 0;
    QTest::newRow("sell: nothing") << "Sell"
                                   << "TSellForm" << false << 0;
    QTest::newRow("report: nothing") << "Report"
                                     << "TReport" << false << 0;
    QTest::newRow("ex-rights calculator: nothing") << "ExRights"
                                                   << "TCalculate" << false << 0;
    QTest::newRow("about: nothing") << "About"
                                    << "TAboutBox" << false << 0;
    QTest::newRow("edit holding: cancels") << "Change"
                                           << "TChange" << true << cancel;
    QTest::newRow("fee settings: cancels") << "FeeSettings"
                                           << "TFormCost" << true << cancel;
    QTest::newRow("history viewer: closes as OK") << "History"
                                                  << "THistoryForm" << true << ok;
    QTest::newRow("forecast: closes as OK") << "Forecast"
                                            << "TForeCast" << true << ok;
    QTest::newRow("holdings chart: closes as OK") << "Charts"
                                                  << "TChartForm" << true << ok;
  }

  void dialogs() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(bool, closes);
    QFETCH(int, result);

    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    Open(1000, std::move(holdings));
    Select(0);

    QString shown;
    bool closed = false;
    int closedWith = -1;
    user_->Drive([&](QDialog& d) {
      shown = QLatin1String(d.metaObject()->className());
      PressEscape(d);
      closed = !d.isVisible();
      closedWith = d.result();
    });
    std::unique_ptr<test::FeeSettings> cost;
    if (command == QLatin1String("NewUser")) form_->CommandAction("NewUser")->trigger();
    if (command == QLatin1String("SelectUser")) {
      const QString path = scratch_->Path(QStringLiteral("current.usr"));
      QVERIFY(QFile::copy(Fixture("current.usr"), path));
      user_->Choose(path);
      form_->CommandAction("SelectUser")->trigger();
    }
    if (command == QLatin1String("Buy")) form_->CommandAction("Buy")->trigger();
    if (command == QLatin1String("Sell"))
      QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, test::RowRect(List(), 0).center());
    if (command == QLatin1String("Change")) Child<QPushButton>(form_.get(), "BitBtn1")->click();
    if (command == QLatin1String("Report")) form_->CommandAction("Report")->trigger();
    if (command == QLatin1String("ExRights")) form_->CommandAction("ExRights")->trigger();
    if (command == QLatin1String("Forecast")) Child<QPushButton>(form_.get(), "BitBtn3")->click();
    if (command == QLatin1String("About")) form_->CommandAction("About")->trigger();
    if (command == QLatin1String("History")) form_->CommandAction("History")->trigger();
    if (command == QLatin1String("Charts")) form_->CommandAction("Charts")->trigger();
    if (command == QLatin1String("FeeSettings")) {
      cost = std::make_unique<test::FeeSettings>(form_.get());
      form_->SetFeeSettings(&cost->window);
      form_->CommandAction("FeeSettings")->trigger();
      form_->SetFeeSettings(nullptr);
    }

    QCOMPARE(shown, window);
    QCOMPARE(closed, closes);
    if (closes) QCOMPARE(closedWith, result);
    // Whatever Escape did in a window over the open portfolio, it changed nothing in it.
    if (command != QLatin1String("NewUser") && command != QLatin1String("SelectUser")) {
      QCOMPARE(Lines(), QStringList{QStringLiteral("浦发银行")});
      QCOMPARE(form_->Portfolio()->Available, 1000.f);
    }
  }

  // The help viewer has no button of its own: Escape closes it, as its close box does.
  void helpViewer() {
    qentro::platform::HelpViewer viewer(
        qentro::platform::ParseHelp(QStringLiteral("# 使用方法\n买入股票之前先存入资金。\n")));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.activateWindow();
    QApplication::setActiveWindow(&viewer);
    PressEscape(viewer);
    QVERIFY(!viewer.isVisible());
  }

  // The main window has neither a close nor a cancel button: Escape leaves it and its portfolio.
  void mainWindowStays() {
    Open(1000);
    PressEscape(*form_);
    QVERIFY(form_->isVisible());
    QVERIFY(form_->UserOpen());
  }
};

QTEST_MAIN(EscapeKey)
#include "escape_key.moc"
