// The accounting rule chosen in 选项 › 费用规则, through the windows: today's figures of a broker's
// statement to the fen (purchases, sales, order sizes by board, cash), switching rules with the
// portfolio open, the rule kept between runs, and the fee settings window under each rule.

#include "ui/fee_rule.h"

#include <QAction>
#include <QSettings>
#include <QStyle>
#include <QTest>

#include "core/money.h"
#include "core/pricing.h"
#include "core/trade.h"
#include "core/valuation.h"
#include "storage/fee_settings_file.h"
#include "storage/user_file.h"
#include "trading_support.h"
#include "ui/calcu.h"

using test::Child;

namespace {

// The typical terms of 2026 in every setting, as 现行费率 puts them.
void UseTypicalTerms(qentro::ui::FeeSchedule& fees) {
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
    fees.SetSettingText(k, qentro::TypicalTodaySettingText(k));
}

QString Warning(qentro::LotRule rule) {
  return qentro::platform::ToQString(qentro::LotRuleMessage(rule));
}

}  // namespace

class FeeRuleWindows : public QObject, protected test::TradingFixture {
  Q_OBJECT

 private:
  QAction* RuleAction(const char* name) { return Child<QAction>(form_.get(), name); }
  void ChooseToday() { RuleAction("TodaysFeeRule")->trigger(); }
  // The main window's fee schedule (no fee settings window in these tests), typical terms in it.
  void UseSchedule() {
    fees_ = std::make_unique<qentro::ui::FeeSchedule>();
    UseTypicalTerms(*fees_);
    form_->SetFeeSchedule(fees_.get());
  }
  QString Summary(qentro::FeeRule rule) {
    qentro::FeeRates rates;
    const auto summary = qentro::ComputeSummary(*form_->Portfolio(), rates, *fees_, rule);
    return summary ? test::FromGbk(summary->marketValue) : QString();
  }

  std::unique_ptr<qentro::ui::FeeSchedule> fees_;

 private slots:
  void init() {
    SetUp();
    UseSchedule();
  }
  void cleanup() {
    TearDown();
    fees_.reset();
  }

  // 万2.5 with a minimum of 5 and a transfer fee of 0.001 %: 1,000 shares at 10.00 cost 10,005.10
  // (5 + 0.10), and sold at 11.00 they bring 10,989.39 (5 + 5.50 stamp duty + 0.11).
  void purchaseAndSaleAgreeWithTheStatement() {
    ChooseToday();
    Open(20000.00f);
    test::AfterOk after;
    Buy(test::FillBuy({QStringLiteral("平安银行"), QStringLiteral("000001"),
                       QStringLiteral("10.00"), QStringLiteral("1000")},
                      &after));
    QVERIFY(!after.open);
    QCOMPARE(Panel("Panel6"), QStringLiteral("9994.90元"));
    QCOMPARE(form_->Portfolio()->Stocks.at(0)->Quantity, 1000);
    // A new holding's current price is its buy price under today's rule.
    Select(0);
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.00"));

    Sell(0, test::FillSell({QStringLiteral("11.00"), QStringLiteral("1000")}));
    QCOMPARE(Panel("Panel6"), QStringLiteral("20984.29元"));
    QCOMPARE(qentro::Fen(form_->Portfolio()->Available), 2098429LL);
    QVERIFY(form_->SaveEnabled());
  }

  // The quantity box takes shares (张 for convertible bonds) by the board's rule; a count the rule
  // refuses is named in the warning and leaves the dialog open.
  void orderSizesFollowTheBoard_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("cash");  // after the accepted purchase, from 100,000.00
    // 250 x 50.00 = 12,500: commission 3.13 raised to the minimum 5, transfer fee 0.125 -> 0.13.
    QTest::newRow("STAR Market: 200, then single shares")
        << "688981"
        << "50.00"
        << "150" << Warning(qentro::LotRule::StarMarket) << "250"
        << QStringLiteral("买入数量(股)：") << QStringLiteral("87494.87元");
    // 10 x 100.000 = 1,000: commission 0.10 raised to the minimum 1, no 委托费.
    QTest::newRow("convertible bond: lots of 10")
        << "113050"
        << "100.000"
        << "15" << Warning(qentro::LotRule::BondLots) << "10" << QStringLiteral("买入数量(张)：")
        << QStringLiteral("98999.00元");
    // An ETF with no transfer fee and a three-decimal price: 3,952 + the minimum 5.
    QTest::newRow("exchange fund: round lots, three decimals")
        << "510300"
        << "3.952"
        << "1050" << Warning(qentro::LotRule::RoundLots) << "1000"
        << QStringLiteral("买入数量(股)：") << QStringLiteral("96043.00元");
  }

  void orderSizesFollowTheBoard() {
    QFETCH(QString, code);
    QFETCH(QString, price);
    QFETCH(QString, refused);
    QFETCH(QString, warning);
    QFETCH(QString, accepted);
    QFETCH(QString, caption);
    QFETCH(QString, cash);
    ChooseToday();
    Open(100000.00f);
    QString shownCaption;
    int maxLength = 0;
    test::AfterOk first;
    test::AfterOk second;
    user_->Drive([&](QDialog& d) {
      test::FillBuy({QStringLiteral("证券"), code, price, refused}, &first)(d);
      shownCaption = Child<QLabel>(&d, "Label5")->text();
      maxLength = Child<QLineEdit>(&d, "KelNumEditNoPoint2")->property("maxLength").toInt();
      Child<QLineEdit>(&d, "KelNumEditNoPoint2")->setText(accepted);
      Child<QPushButton>(&d, "BitBtn1")->click();
      second.open = d.isVisible();
    });
    form_->CommandAction("Buy")->trigger();
    QVERIFY(first.open);
    QCOMPARE(user_->Texts(), QStringList{warning});
    QCOMPARE(shownCaption, caption);
    QCOMPARE(maxLength, 10);
    QVERIFY(!second.open);
    QCOMPARE(Panel("Panel6"), cash);
    QCOMPARE(form_->Portfolio()->Stocks.at(0)->Quantity, accepted.toInt());
  }

  // Cash is kept to the fen: a deposit of 1,234,567.89 shows as such, and the saved file gives it
  // back to the fen (a single would hold 1,234,567.875).
  void cashKeepsItsFenThroughSaveAndOpen() {
    ChooseToday();
    const QString file = scratch_->Path(QStringLiteral("zhang.usr"));
    Open(0.00f, {}, file);
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(QStringLiteral("1234567.89"));
    Child<QPushButton>(form_.get(), "BitBtn5")->click();
    QCOMPARE(Panel("Panel6"), QStringLiteral("1234567.89元"));
    QCOMPARE(Panel("Panel3"), QStringLiteral("1234567.89元"));
    form_->CommandAction("Save")->trigger();
    QVERIFY(!form_->SaveEnabled());

    auto reread = std::make_unique<qentro::TStockList>();
    QVERIFY(qentro::LoadFromFile(*reread, test::SystemPath(file), nullptr, qentro::FeeRule::Today));
    QCOMPARE(qentro::Fen(reread->Available), 123456789LL);
    test::InstallPortfolio(*form_, std::move(reread), test::SystemPath(file));
    QCOMPARE(Panel("Panel6"), QStringLiteral("1234567.89元"));
  }

  // A switch revalues at once and shows the selected holding's prices as the new rule does, but
  // by itself leaves nothing to save.
  void switchingRevaluesWithoutUnsavedChanges() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 11.0f));
    holdings.push_back(
        test::Holding(QStringLiteral("沪深300ETF"), "510300", 3.952f, 1000, 2, 4.1f));
    Open(1000.00f, std::move(holdings));
    Select(1);
    QCOMPARE(PriceEdit()->text(), QStringLiteral("4.10"));
    const QString classic = Panel("Panel4");
    QCOMPARE(classic, Summary(qentro::FeeRule::Classic));

    ChooseToday();
    QVERIFY(RuleAction("TodaysFeeRule")->isChecked());
    QCOMPARE(Panel("Panel4"), Summary(qentro::FeeRule::Today));
    QVERIFY(Panel("Panel4") != classic);
    QCOMPARE(PriceEdit()->text(), QStringLiteral("4.100"));
    QCOMPARE(Panel("Panel11"), QStringLiteral("3.952元"));
    QVERIFY(!form_->SaveEnabled());
  }

  // Back to the classic rule while a rate has more than two decimals: the question first, whose
  // No keeps today's rule.
  void leavingTodaysRuleAsksAboutFourDecimalRates_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps today's rule") << false;
    QTest::newRow("Yes takes the classic rule") << true;
  }

  void leavingTodaysRuleAsksAboutFourDecimalRates() {
    QFETCH(bool, yes);
    Open(1000.00f);
    ChooseToday();
    user_->Reply(yes ? test::Answer::Yes : test::Answer::No);
    RuleAction("ClassicFeeRule")->trigger();
    QCOMPARE(user_->messages.size(), 1);
    QCOMPARE(user_->messages[0].kind, QStringLiteral("question"));
    QVERIFY(user_->messages[0].text.contains(QStringLiteral("两位小数")));
    const qentro::FeeRule expected = yes ? qentro::FeeRule::Classic : qentro::FeeRule::Today;
    QCOMPARE(form_->Session().Rule(), expected);
    QCOMPARE(RuleAction("TodaysFeeRule")->isChecked(), !yes);
    QCOMPARE(RuleAction("ClassicFeeRule")->isChecked(), yes);
    QCOMPARE(fees_->SettingText(1), std::string("0.025"));
    QVERIFY(!form_->SaveEnabled());
  }

  // Rates with two decimals at most switch back without a question.
  void classicRatesSwitchBackWithoutAQuestion() {
    form_->SetFeeSchedule(nullptr);
    ChooseToday();
    RuleAction("ClassicFeeRule")->trigger();
    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(form_->Session().Rule(), qentro::FeeRule::Classic);
  }

  // The choice is kept under fees/feeRule and is the next run's rule; no setting, or another
  // value, is the classic rule.
  void ruleIsKeptBetweenRuns() {
    QCOMPARE(form_->Session().Rule(), qentro::FeeRule::Classic);
    ChooseToday();
    const QSettings store(scratch_->SettingsPath(), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("fees/feeRule")).toString(), QStringLiteral("today"));
    {
      qentro::ui::FeeSchedule nextRun;
      QCOMPARE(nextRun.Rule(), qentro::FeeRule::Today);
    }
    QSettings(scratch_->SettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("fees/feeRule"), QStringLiteral("Today"));
    qentro::ui::FeeSchedule unknown;
    QCOMPARE(unknown.Rule(), qentro::FeeRule::Classic);
  }

  // A dividend paid to the fen (贵州茅台: 276.73 per 10 shares for 2024) fits the 派 box of
  // either variant of the calculator under today's rule, typed and shown whole.
  void dividendBoxTakesFen_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("box");
    QTest::newRow("Shanghai") << 0 << "KelNumEdit16";
    QTest::newRow("Shenzhen") << 1 << "KelNumEdit9";
  }

  void dividendBoxTakesFen() {
    QFETCH(int, type);
    QFETCH(QString, box);
    const auto holding =
        test::Holding(QStringLiteral("贵州茅台"), "600519", 1450.0f, 100, type, 1523.45f);
    TCalculate calculator(form_.get(), *holding, 10000.0L, *fees_, qentro::FeeRule::Today);
    calculator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calculator));
    auto* dividend = Child<QLineEdit>(&calculator, qPrintable(box));
    QCOMPARE(dividend->property("maxLength").toInt(), 7);
    qentro::test::Type(dividend, QStringLiteral("276.73"));
    QCOMPARE(dividend->text(), QStringLiteral("276.73"));
    // The text, the edit's own margins of 2 pixels and the frame.
    const int frame =
        dividend->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, dividend);
    QVERIFY(dividend->fontMetrics().horizontalAdvance(dividend->text()) + 4 + 2 * frame <=
            dividend->width());
    // Its unit stays beside it, inside the window.
    const QRect boxRect = dividend->geometry();
    for (QLabel* label : calculator.findChildren<QLabel*>()) {
      if (label->parentWidget() != dividend->parentWidget() || !label->isVisibleTo(&calculator) ||
          label->x() <= boxRect.x())
        continue;
      QVERIFY2(!label->geometry().intersects(boxRect), qPrintable(label->objectName()));
      QVERIFY(label->geometry().right() < dividend->parentWidget()->width());
    }
    calculator.close();
  }

  // The fee settings window names the rule; 现行费率 applies under today's rule only, fills the
  // boxes with the typical terms, and is saved like any edit; the boxes take six characters.
  void feeWindowUnderEachRule() {
    test::FeeSettings settings;
    // Asking for a box builds the window's controls.
    QLineEdit* commission = settings.window.SettingBox(1);
    QPushButton* typical = Child<QPushButton>(&settings.window, "BitBtn3");
    QCOMPARE(Child<QLabel>(&settings.window, "Label28")->text(),
             QStringLiteral("费用规则：传统规则"));
    QVERIFY(!typical->isEnabled());
    QVERIFY(!typical->toolTip().isEmpty());
    QCOMPARE(commission->property("maxLength").toInt(), 5);

    settings.schedule.SetRule(qentro::FeeRule::Today);
    QCOMPARE(Child<QLabel>(&settings.window, "Label28")->text(),
             QStringLiteral("费用规则：现行规则（2023年8月起）"));
    QVERIFY(typical->isEnabled());
    QCOMPARE(commission->property("maxLength").toInt(), 6);
    typical->click();
    for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
      QCOMPARE(test::ToGbk(settings.window.SettingBox(k)->text()),
               qentro::TypicalTodaySettingText(k));
    QVERIFY(settings.schedule.Modified());

    user_->Reply(test::Answer::Yes);
    Child<QPushButton>(&settings.window, "BitBtn1")->click();
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("是否保存修改？")});
    const qentro::CostFileContent saved =
        qentro::LoadCostFile(qentro::kCostFileName, qentro::FeeRule::Today);
    QVERIFY(saved.valid);
    QCOMPARE(saved.texts.size(), std::size_t{qentro::kFeeSettingCount});
    for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
      QCOMPARE(saved.texts.at(static_cast<std::size_t>(k - 1)), qentro::TypicalTodaySettingText(k));
  }
};

QTEST_MAIN(FeeRuleWindows)
#include "fee_rule.moc"
