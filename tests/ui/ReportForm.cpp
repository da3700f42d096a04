// The profit-and-loss report opened from the main window: its header, one fixed-column row per
// holding in list order with each type's own fees, both profit forms, and how it closes.

#include "ui/ReportForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "core/report.h"
#include "list_view_support.h"
#include "main_window_support.h"
#include "storage/fee_settings_file.h"
#include "tests/support/gui.h"
#include "text_fit_support.h"

using test::Child;

namespace {

const QString kHeader = QStringLiteral(
    "股票名称 买入价格 买入数量     买入金额         市值  当前价  不亏价       盈亏   盈亏比"
    "      买入日期");

}  // namespace

class ProfitAndLossReport : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  void Open(std::vector<std::unique_ptr<qentro::TStock>> holdings) {
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 20000;
    list->Available = 5000;
    for (auto& holding : holdings) list->Stocks.push_back(std::move(holding));
    test::InstallPortfolio(*form_, std::move(list));
  }

  // Opens the report with the main window's command and lets driver look at it. A portfolio
  // without holdings has no such command: its report is opened as the command opens it.
  void Report(const std::function<void(TReport&)>& driver) {
    bool driven = false;
    user_->Drive([&](QDialog& dialog) {
      auto* report = qobject_cast<TReport*>(&dialog);
      QVERIFY2(report, "the command opened no report");
      driven = true;
      driver(*report);
    });
    if (form_->CommandAction("Report")->isEnabled()) {
      form_->CommandAction("Report")->trigger();
    } else {
      const qentro::FeeScheduleTable defaults;
      TReport report(form_.get(), *form_->Portfolio(), defaults);
      test::platform::ShowModal(report);
    }
    QVERIFY(driven);
  }

  static QStringList Rows(TReport& report) {
    return test::Rows(Child<QListView>(&report, "ListBox1"));
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void rowsInFixedColumns() {
    // A profit under the Shanghai A-share fees (cost 10079, value 10417.25) and a loss under the
    // Shenzhen ones (cost 1012 with the minimum commission, value 888.40), with four- and
    // two-character names.
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 10.5f));
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    const QList<qentro::TStock> before = {*form_->Portfolio()->Stocks[0],
                                          *form_->Portfolio()->Stocks[1]};

    Report([&](TReport& report) {
      QCOMPARE(report.windowTitle(), QStringLiteral("盈亏报告"));
      QCOMPARE(Child<QLabel>(&report, "CaptionLabel")->text(), kHeader);
      const QStringList expected = {
          QStringLiteral("浦发银行   10.00     1000     10079.00     10417.25   10.50   10.17 "
                         "   +338.25   +3.36%  2026年12月15日"),
          QStringLiteral("    万科   10.00      100      1012.00       888.40    9.00   10.25 "
                         "   -123.60  -12.21%  2026年12月15日"),
      };
      QCOMPARE(Rows(report), expected);
      // The columns line up on screen only where a Chinese character is two columns wide.
      for (const char* name : {"ListBox1", "CaptionLabel"}) {
        const QFontMetrics metrics(Child<QWidget>(&report, name)->font());
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("浦发银行")),
                 metrics.horizontalAdvance(QStringLiteral("   10.00")));
      }
      QTest::keyClick(Child<QWidget>(&report, "ListBox1"), Qt::Key_Return);
      QVERIFY(!report.isVisible());
      QCOMPARE(report.result(), int(QDialog::Accepted));
    });

    // A snapshot: nothing in the portfolio changed.
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(form_->Portfolio()->Stocks[i]->CurrentPrice, before[i].CurrentPrice);
      QCOMPARE(form_->Portfolio()->Stocks[i]->BuyPrice, before[i].BuyPrice);
    }
    QVERIFY(!form_->SaveEnabled());
  }

  // The header shows whole at 12 pixels in its label, and the label ends above the list.
  void headerShowsWholeAboveTheList() {
    Open({});
    Report([](TReport& report) {
      const auto* caption = Child<ValueLabel>(&report, "CaptionLabel");
      QCOMPARE(caption->ShownText(), kHeader);
      QCOMPARE(test::PixelSize(caption->ShownFont()), 12);
      QVERIFY(test::Holds(caption->rect(), test::ShownInk(caption)));
      QVERIFY(caption->geometry().bottom() < Child<QWidget>(&report, "ListBox1")->y());
      report.close();
    });
  }

  // A field wider than its column pushes the rest of its row right; a row wider than the list is
  // never cut (which could leave a number looking like another): the list scrolls sideways as far
  // as the widest row goes. Rows that fit need no scroll bar.
  void rowsWiderThanTheListScroll_data() {
    QTest::addColumn<float>("price");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("ordinary amounts") << 10.5f << 1000 << false;
    QTest::newRow("amounts of seventeen digits") << 9999999.f << 2147483647 << true;
  }

  void rowsWiderThanTheListScroll() {
    QFETCH(float, price);
    QFETCH(int, quantity);
    QFETCH(bool, scrolls);
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 10.5f));
    holdings.push_back(
        test::Holding(QStringLiteral("中国石油"), "601857", price, quantity, 0, price));
    // The wide row is not the last one, whose width alone a list of uniform rows would go by.
    holdings.push_back(test::Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    Open(std::move(holdings));
    Report([&](TReport& report) {
      auto* list = Child<QListView>(&report, "ListBox1");
      QApplication::processEvents();  // the list lays its rows out once it is shown
      const QFontMetricsF metrics(list->font());
      qreal widest = 0;
      const QStringList rows = test::Rows(list);
      for (int i = 0; i < rows.size(); ++i) {
        const qreal advance = metrics.horizontalAdvance(rows[i]);
        widest = qMax(widest, advance);
        // Each row's own rectangle holds its whole text, so nothing is elided or clipped.
        QVERIFY2(test::RowRect(list, i).width() >= advance, qPrintable(rows[i]));
      }
      QCOMPARE(widest > list->viewport()->width(), scrolls);
      const QScrollBar* bar = list->horizontalScrollBar();
      QCOMPARE(bar->isVisible(), scrolls);
      QCOMPARE(bar->maximum() > 0, scrolls);
      QVERIFY(bar->maximum() + list->viewport()->width() >= widest);
      report.close();
    });
  }

  // Each row is made when the list shows it, in whatever order that is, and is the row the
  // report makes going through the holdings in list order: also a holding of no valid type (a
  // hand-made portfolio), which prices with the rates the row before it selected.
  void rowsMadeWhenShownAreTheRowsInListOrder_data() {
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("each of its own type") << QList<int>{0, 1, 2, 8};
    QTest::newRow("no type after a Shenzhen and a Shanghai holding")
        << QList<int>{1, 100, 0, -5, 100};
    QTest::newRow("no type first") << QList<int>{100, 1, 9};
  }

  void rowsMadeWhenShownAreTheRowsInListOrder() {
    QFETCH(QList<int>, types);
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    for (int type : types)
      holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f,
                                       100 * (1 + static_cast<int>(holdings.size())), type, 10.5f));
    Open(std::move(holdings));
    qentro::FeeRates rates;
    QStringList expected;
    for (const std::string& row :
         qentro::ReportRows(*form_->Portfolio(), rates, qentro::FeeScheduleTable()))
      expected << test::FromGbk(row);
    Report([&](TReport& report) {
      auto* list = Child<QListView>(&report, "ListBox1");
      QStringList backwards;
      for (int row = test::RowCount(list) - 1; row >= 0; --row)
        backwards.prepend(list->model()->index(row, 0).data().toString());
      QCOMPARE(backwards, expected);
      QCOMPARE(Rows(report), expected);
      report.close();
    });
  }

  void noHoldingsNoRows() {
    Open({});
    Report([](TReport& report) {
      QCOMPARE(Child<QLabel>(&report, "CaptionLabel")->text(), kHeader);
      QVERIFY(Rows(report).isEmpty());
      Child<QPushButton>(&report, "BitBtn1")->click();
      QVERIFY(!report.isVisible());
    });
  }

  void escapeDoesNotClose() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 10.5f));
    Open(std::move(holdings));
    Report([](TReport& report) {
      QTest::keyClick(Child<QWidget>(&report, "ListBox1"), Qt::Key_Escape);
      QVERIFY(report.isVisible());
      report.close();
    });
  }
};

QTEST_MAIN(ProfitAndLossReport)
#include "ReportForm.moc"
