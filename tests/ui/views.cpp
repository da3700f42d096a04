// The views of the open portfolio: 持仓表 with the report's figures, a totals row and the cash,
// sorting, colours, following the portfolio and selling by double-click; and 年度统计 with the
// year's figures from the journal and the sale log and the money-weighted return.

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "core/report.h"
#include "trading_support.h"
#include "ui/holdings_table_window.h"
#include "ui/sell.h"
#include "ui/yearly_statistics_window.h"

using test::Answer;
using test::Child;

namespace {

using qentro::ui::HoldingsTableModel;
using qentro::ui::THoldingsTableForm;

QString Cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.data(model.index(row, column), role).toString();
}

}  // namespace

class Views : public QObject, private test::TradingFixture {
  Q_OBJECT

  // A portfolio with a holding at a profit, one at a loss, and 5,000 yuan.
  void OpenThree() {
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 12));
    holdings.push_back(test::Holding(QStringLiteral("万科A"), "000002", 8, 500, 1, 6.5f));
    holdings.push_back(test::Holding(QStringLiteral("招商银行"), "600036", 30, 200, 0, 31));
    Open(5000, std::move(holdings));
  }

  THoldingsTableForm* ShowTable() {
    form_->findChild<QAction*>(QStringLiteral("HoldingsTable"))->trigger();
    return form_->findChild<THoldingsTableForm*>();
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  // Each row's figures are the report's for the same holding; 成本价 is the report's cost over
  // the shares; the totals add up and 仓位 is the share of cash plus market value.
  void holdingsTableFiguresAreTheReports() {
    OpenThree();
    THoldingsTableForm* window = ShowTable();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("持仓表"));
    const QAbstractItemModel& model = *window->Table()->model();
    QCOMPARE(model.rowCount(), 5);
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
      header << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(header,
             QStringList({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量"),
                          QStringLiteral("成本价"), QStringLiteral("现价"), QStringLiteral("市值"),
                          QStringLiteral("浮动盈亏"), QStringLiteral("盈亏比"),
                          QStringLiteral("仓位")}));
    const qentro::ui::FeeSchedule schedule;
    qentro::FeeRates rates;
    long double worth = form_->Portfolio()->Available;
    std::vector<qentro::ReportFigures> figures;
    for (int row = 0; row < 3; ++row) {
      const qentro::TStock& stock = *form_->Portfolio()->Stocks[static_cast<std::size_t>(row)];
      const qentro::ReportFigures f = qentro::ComputeReportFigures(stock, rates, schedule);
      figures.push_back(f);
      worth += f.marketValue;
      const qentro::ReportFields fields = qentro::ReportFieldsOf(stock, f);
      QCOMPARE(Cell(model, row, HoldingsTableModel::Code), test::FromGbk(stock.Code));
      QCOMPARE(Cell(model, row, HoldingsTableModel::Name), test::FromGbk(fields.name));
      QCOMPARE(Cell(model, row, HoldingsTableModel::Quantity), test::FromGbk(fields.quantity));
      QCOMPARE(Cell(model, row, HoldingsTableModel::CurrentPrice),
               test::FromGbk(fields.currentPrice));
      QCOMPARE(Cell(model, row, HoldingsTableModel::MarketValue),
               test::FromGbk(fields.marketValue));
      QCOMPARE(Cell(model, row, HoldingsTableModel::Profit), test::FromGbk(fields.profit));
      QCOMPARE(Cell(model, row, HoldingsTableModel::Ratio), test::FromGbk(fields.ratio));
      QCOMPARE(Cell(model, row, HoldingsTableModel::CostPrice),
               QString::number(static_cast<double>(f.cost / stock.Quantity), 'f', 2));
    }
    // 浦发银行: 1,000 shares bought at 10, now 12: cost 10,000 + fees, value 12,000 - fees.
    QCOMPARE(Cell(model, 0, HoldingsTableModel::CostPrice), QStringLiteral("10.08"));
    QCOMPARE(Cell(model, 3, HoldingsTableModel::Code), QStringLiteral("合计"));
    QCOMPARE(Cell(model, 4, HoldingsTableModel::Code), QStringLiteral("现金"));
    QCOMPARE(Cell(model, 4, HoldingsTableModel::MarketValue), QStringLiteral("5000.00"));
    const long double total =
        figures[0].marketValue + figures[1].marketValue + figures[2].marketValue;
    QCOMPARE(Cell(model, 3, HoldingsTableModel::MarketValue),
             QString::number(static_cast<double>(total), 'f', 2));
    QCOMPARE(Cell(model, 4, HoldingsTableModel::Share),
             QString::number(static_cast<double>(5000 / worth * 100), 'f', 2) + u'%');
    QCOMPARE(
        Cell(model, 0, HoldingsTableModel::Share),
        QString::number(static_cast<double>(figures[0].marketValue / worth * 100), 'f', 2) + u'%');
    // Profit red, loss green.
    QCOMPARE(
        model.data(model.index(0, HoldingsTableModel::Profit), Qt::ForegroundRole).value<QColor>(),
        QColor(255, 0, 0));
    QCOMPARE(
        model.data(model.index(1, HoldingsTableModel::Ratio), Qt::ForegroundRole).value<QColor>(),
        QColor(0, 128, 0));
    window->close();
  }

  // Sorting orders the holdings and leaves the totals and the cash at the bottom.
  void holdingsTableSortsAboveItsTotals() {
    OpenThree();
    THoldingsTableForm* window = ShowTable();
    window->Table()->sortByColumn(HoldingsTableModel::MarketValue, Qt::DescendingOrder);
    const QAbstractItemModel& model = *window->Table()->model();
    QCOMPARE(Cell(model, 0, HoldingsTableModel::Code), QStringLiteral("600000"));
    QCOMPARE(Cell(model, 1, HoldingsTableModel::Code), QStringLiteral("600036"));
    QCOMPARE(Cell(model, 2, HoldingsTableModel::Code), QStringLiteral("000002"));
    window->Table()->sortByColumn(HoldingsTableModel::Code, Qt::AscendingOrder);
    QCOMPARE(Cell(model, 0, HoldingsTableModel::Code), QStringLiteral("000002"));
    QCOMPARE(Cell(model, 3, HoldingsTableModel::Code), QStringLiteral("合计"));
    QCOMPARE(Cell(model, 4, HoldingsTableModel::Code), QStringLiteral("现金"));
    window->close();
  }

  // The table follows the books (a deposit, an undo), a double-click sells the holding of its row,
  // Escape closes it, and so does closing the user.
  void holdingsTableFollowsThePortfolio() {
    OpenThree();
    THoldingsTableForm* window = ShowTable();
    const QAbstractItemModel& model = *window->Table()->model();
    form_->Session().ChangeCash(qentro::CashOperation::Deposit, 1000);
    QCOMPARE(Cell(model, 4, HoldingsTableModel::MarketValue), QStringLiteral("6000.00"));
    form_->findChild<QAction*>(QStringLiteral("Undo"))->trigger();
    QCOMPARE(Cell(model, 4, HoldingsTableModel::MarketValue), QStringLiteral("5000.00"));

    window->Table()->sortByColumn(HoldingsTableModel::Code, Qt::AscendingOrder);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The sell dialog sells the holding selected in the main window's list.
    int sold = -1;
    user_->Drive([this, &sold](QDialog& d) {
      QVERIFY(qobject_cast<TSellForm*>(&d));
      sold = form_->SelectedIndex();
      d.reject();
    });
    QTableView* table = window->Table();
    const QRect cell = table->visualRect(table->model()->index(0, HoldingsTableModel::Name));
    // A double-click as the mouse makes it: a click, then the second press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(sold, 1);

    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    window = ShowTable();
    QVERIFY(window->isVisible());
    form_->CloseUser();
    QVERIFY(!window->isVisible() || !form_->findChild<THoldingsTableForm*>());
  }

  // 年度统计: a modal window with a row per year from the journal, and the return over its span.
  void yearlyStatistics() {
    OpenThree();
    form_->Session().ChangeCash(qentro::CashOperation::Deposit, 1000);
    user_->Drive([](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("年度统计"));
      auto* table = Child<QTableWidget>(&d, "StringGrid1");
      QCOMPARE(table->rowCount(), 1);
      QCOMPARE(table->item(0, 0)->text(), QString::number(QDate::currentDate().year()));
      QCOMPARE(table->horizontalHeaderItem(9)->text(), QStringLiteral("存入"));
      QCOMPARE(table->item(0, 9)->text(), QStringLiteral("1000.00"));
      // Opened and deposited today: no day between the first flow and today.
      QVERIFY(
          Child<QLabel>(&d, "Label1")
              ->text()
              .startsWith(QStringLiteral("资金加权年收益率（XIRR）：交易流水不足一天，无法计算")));
      QTest::keyClick(&d, Qt::Key_Escape);
      QVERIFY(!d.isVisible());
    });
    form_->findChild<QAction*>(QStringLiteral("YearlyStatistics"))->trigger();
  }

  void annualReturnText_data() {
    QTest::addColumn<bool>("rate");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    QTest::newRow("gain") << true << 0.1234 << 365
                          << QStringLiteral("资金加权年收益率（XIRR）：+12.34%（共365天）");
    QTest::newRow("total loss") << true << -1.0 << 30
                                << QStringLiteral("资金加权年收益率（XIRR）：-100.00%（共30天）");
    QTest::newRow("none") << false << 0.0 << 40
                          << QStringLiteral("资金加权年收益率（XIRR）：无法计算");
  }
  void annualReturnText() {
    QFETCH(bool, rate);
    QFETCH(double, value);
    QFETCH(int, days);
    QFETCH(QString, text);
    qentro::MoneyWeightedReturn r;
    if (rate) r.rate = value;
    r.days = days;
    QCOMPARE(qentro::ui::AnnualReturnText(r), text);
  }
};

QTEST_MAIN(Views)
#include "views.moc"
