// The holdings chart: a pie of what each holding would bring if sold now (the valuation's own
// amounts) beside the cash, and a bar of each holding's profit or loss (as the report computes
// it) in the main window's colours; negative amounts, no holdings, no cash; amounts that are no
// number or too large to draw, named where they are drawn as nothing; a legend that shows every
// amount whole; figures read afresh whenever the window is shown; nothing changed; Enter and
// Escape close it.

#include "ui/Charts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QListWidget>
#include <QPaintEngine>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <cfloat>
#include <limits>

#include "main_window_support.h"
#include "storage/fee_settings_file.h"
#include "tests/support/gui.h"
#include "ui/window_look.h"

using test::Child;

namespace {

// What the charts show: per slice its legend entry and its value; per bar its name and the
// amounts of the profit and the loss set.
struct Drawn {
  QStringList legend;
  bool legendWraps = false;
  QList<double> slices;
  QList<bool> sliceLabels;  // whether a slice shows its share
  QString pieTitle;
  QStringList categories;  // from the top
  QList<double> profits;
  QList<double> losses;
  QString barTitle;
  QColor profitColour;
  QColor lossColour;
  QFont titleFont;
  QFont legendFont;
};

Drawn Read(QWidget& window) {
  Drawn drawn;
  QChart* pie = Child<QChartView>(&window, "SaleValueChart")->chart();
  drawn.pieTitle = pie->title();
  drawn.titleFont = pie->titleFont();
  drawn.legendFont = Child<QListWidget>(&window, "SaleValueLegend")->font();
  auto* series = qobject_cast<QPieSeries*>(pie->series().value(0));
  if (!series) return drawn;
  for (QPieSlice* slice : series->slices()) {
    drawn.slices << slice->value();
    drawn.sliceLabels << slice->isLabelVisible();
  }
  // The legend beside the pie, whose entries wrap instead of being cut.
  auto* legend = Child<QListWidget>(&window, "SaleValueLegend");
  drawn.legendWraps = legend->wordWrap() && !pie->legend()->isVisible();
  for (int i = 0; i < legend->count(); ++i) drawn.legend << legend->item(i)->text();

  QChart* bars = Child<QChartView>(&window, "ProfitChart")->chart();
  drawn.barTitle = bars->title();
  auto* stacked = qobject_cast<QHorizontalStackedBarSeries*>(bars->series().value(0));
  if (!stacked) return drawn;
  for (QAbstractAxis* axis : stacked->attachedAxes())
    if (auto* names = qobject_cast<QBarCategoryAxis*>(axis)) drawn.categories = names->categories();
  std::reverse(drawn.categories.begin(), drawn.categories.end());
  for (QBarSet* set : stacked->barSets()) {
    QList<double> values;
    for (int i = set->count() - 1; i >= 0; --i) values << set->at(i);
    if (set->label() == QStringLiteral("盈利")) {
      drawn.profits = values;
      drawn.profitColour = set->color();
    } else if (set->label() == QStringLiteral("亏损")) {
      drawn.losses = values;
      drawn.lossColour = set->color();
    }
  }
  return drawn;
}

// Records the text a widget draws as the user sees it: a wrapped entry line by line, a line cut
// short with its "…". What an item holds is not what it shows.
class DrawnText final : public QPaintDevice {
 public:
  explicit DrawnText(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  QString Text() const { return engine_.text; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmNumColors:
        return std::numeric_limits<int>::max();
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  class Engine final : public QPaintEngine {
   public:
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
    Type type() const override { return User; }
    QString text;
  };

  QSize size_;
  mutable Engine engine_;
};

// The text the pie's legend draws, without the blanks where it wraps.
QString LegendAsDrawn(QWidget& window) {
  QWidget* legend = Child<QListWidget>(&window, "SaleValueLegend")->viewport();
  // The list lays its entries out once the events of its showing have been handled.
  QCoreApplication::processEvents();
  DrawnText drawn(legend->size());
  legend->render(&drawn);
  return drawn.Text().remove(u' ');
}

struct Held {
  QString name;
  int type;
  float buyPrice;
  int quantity;
  float currentPrice;
};

}  // namespace

Q_DECLARE_METATYPE(QList<Held>)

class HoldingsChart : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  static std::unique_ptr<qentro::TStockList> Portfolio(const QList<Held>& held, float cash) {
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->Invested = 100000;
    list->Available = cash;
    for (const Held& h : held)
      list->Stocks.push_back(
          test::Holding(h.name, "600000", h.buyPrice, h.quantity, h.type, h.currentPrice));
    return list;
  }

  // Opens the chart with the main window's command and reads it.
  Drawn Chart() {
    Drawn drawn;
    bool shown = false;
    user_->Drive([&](QDialog& dialog) {
      shown = qobject_cast<TChartForm*>(&dialog) != nullptr;
      drawn = Read(dialog);
      dialog.close();
    });
    form_->CommandAction("Charts")->trigger();
    if (!shown) qWarning("the command showed no chart window");
    return drawn;
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void figures_data() {
    QTest::addColumn<QList<Held>>("held");
    QTest::addColumn<float>("cash");
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<QList<double>>("slices");
    QTest::addColumn<QList<bool>>("sliceLabels");
    QTest::addColumn<QList<double>>("profits");
    QTest::addColumn<QList<double>>("losses");
    // 浦发银行 costs 10079.00 and sells for 10417.25 (at 10.50) or -14.00 (at 0, fees only); 万科
    // under the Shenzhen fees costs 1012.00 and sells for 888.40.
    const Held pufa{QStringLiteral("浦发银行"), 0, 10.0f, 1000, 10.5f};
    const Held vanke{QStringLiteral("万科"), 1, 10.0f, 100, 9.0f};
    QTest::newRow("a holding at a profit and one at a loss")
        << QList<Held>{pufa, vanke} << 5000.0f
        << QStringList{QStringLiteral("浦发银行 10417.25元"), QStringLiteral("万科 888.40元"),
                       QStringLiteral("可用资金 5000.00元")}
        << QList<double>{10417.25, 888.40, 5000} << QList<bool>{true, false, true}
        << QList<double>{338.25, 0} << QList<double>{0, -123.60};
    QTest::newRow("one holding, no cash")
        << QList<Held>{vanke} << 0.0f
        << QStringList{QStringLiteral("万科 888.40元"), QStringLiteral("可用资金 0.00元")}
        << QList<double>{888.40, 0} << QList<bool>{true, false} << QList<double>{0}
        << QList<double>{-123.60};
    QTest::newRow("fees above the value: a slice of nothing, and the legend says so")
        << QList<Held>{{QStringLiteral("浦发银行"), 0, 10.0f, 1000, 0.0f}, vanke} << 100.0f
        << QStringList{QStringLiteral("浦发银行 -14.00元（为负，按0计）"),
                       QStringLiteral("万科 888.40元"), QStringLiteral("可用资金 100.00元")}
        << QList<double>{0, 888.40, 100} << QList<bool>{false, true, true} << QList<double>{0, 0}
        << QList<double>{-10093, -123.60};
    QTest::newRow("no holdings") << QList<Held>{} << 5000.0f
                                 << QStringList{QStringLiteral("可用资金 5000.00元")}
                                 << QList<double>{5000} << QList<bool>{true} << QList<double>{}
                                 << QList<double>{};
  }

  void figures() {
    QFETCH(QList<Held>, held);
    QFETCH(float, cash);
    QFETCH(QStringList, legend);
    QFETCH(QList<double>, slices);
    QFETCH(QList<bool>, sliceLabels);
    QFETCH(QList<double>, profits);
    QFETCH(QList<double>, losses);
    test::InstallPortfolio(*form_, Portfolio(held, cash));

    const Drawn drawn = Chart();
    QCOMPARE(drawn.legend, legend);
    QVERIFY(drawn.legendWraps);
    QCOMPARE(drawn.slices.size(), slices.size());
    for (qsizetype i = 0; i < slices.size(); ++i)
      QVERIFY2(qAbs(drawn.slices[i] - slices[i]) < 0.005, qPrintable(legend[i]));
    QCOMPARE(drawn.sliceLabels, sliceLabels);
    QStringList names;
    for (const Held& h : held) names << h.name;
    QCOMPARE(drawn.categories, names);
    QCOMPARE(drawn.profits.size(), profits.size());
    QCOMPARE(drawn.losses.size(), losses.size());
    for (qsizetype i = 0; i < profits.size(); ++i) {
      QVERIFY2(qAbs(drawn.profits[i] - profits[i]) < 0.005, qPrintable(names[i]));
      QVERIFY2(qAbs(drawn.losses[i] - losses[i]) < 0.005, qPrintable(names[i]));
    }
    QCOMPARE(drawn.profitColour, QColor(255, 0, 0));
    QCOMPARE(drawn.lossColour, QColor(0, 128, 0));
    QCOMPARE(drawn.barTitle,
             held.isEmpty() ? QStringLiteral("持仓盈亏：无持仓") : QStringLiteral("持仓盈亏"));
    QCOMPARE(drawn.pieTitle, QStringLiteral("持仓市值（已扣除卖出费用）"));
    QCOMPARE(drawn.titleFont.families(), qentro::ui::SystemFont(12).families());
    QCOMPARE(drawn.legendFont.families(), qentro::ui::SystemFont(12).families());
    // Only read: the portfolio has nothing to save.
    QVERIFY(!form_->SaveEnabled());
    QCOMPARE(form_->Portfolio()->Available, cash);
  }

  // Amounts that are no number or too large to draw are drawn as nothing and named: in the pie's
  // legend beside the amount, in the bars' names (a loss has its bar and needs no note). The
  // largest single is the largest amount drawn.
  void amountsDrawnAsNothingAreNamed_data() {
    QTest::addColumn<double>("saleValue");
    QTest::addColumn<QString>("saleValueText");
    QTest::addColumn<double>("profit");
    QTest::addColumn<QString>("legend");
    QTest::addColumn<double>("slice");
    QTest::addColumn<QString>("category");
    QTest::addColumn<double>("bar");  // the profit or the loss drawn
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("negative: a slice of nothing, a loss bar")
        << -14.0 << QStringLiteral("-14.00元") << -10093.0
        << QStringLiteral("甲 -14.00元（为负，按0计）") << 0.0 << QStringLiteral("甲") << -10093.0;
    QTest::newRow("overflowed") << inf << QStringLiteral("INF元") << inf
                                << QStringLiteral("甲 INF元（无法计算，按0计）") << 0.0
                                << QStringLiteral("甲（无法计算）") << 0.0;
    QTest::newRow("overflowed below") << -inf << QStringLiteral("-INF元") << -inf
                                      << QStringLiteral("甲 -INF元（无法计算，按0计）") << 0.0
                                      << QStringLiteral("甲（无法计算）") << 0.0;
    QTest::newRow("no number") << nan << QStringLiteral("NAN元") << nan
                               << QStringLiteral("甲 NAN元（无法计算，按0计）") << 0.0
                               << QStringLiteral("甲（无法计算）") << 0.0;
    QTest::newRow("too large to draw") << 1e300 << QStringLiteral("1e300元") << -1e300
                                       << QStringLiteral("甲 1e300元（过大，按0计）") << 0.0
                                       << QStringLiteral("甲（过大）") << 0.0;
    QTest::newRow("the largest drawn")
        << double(FLT_MAX) << QStringLiteral("max元") << double(FLT_MAX)
        << QStringLiteral("甲 max元") << double(FLT_MAX) << QStringLiteral("甲") << double(FLT_MAX);
  }

  void amountsDrawnAsNothingAreNamed() {
    QFETCH(double, saleValue);
    QFETCH(QString, saleValueText);
    QFETCH(double, profit);
    QFETCH(QString, legend);
    QFETCH(double, slice);
    QFETCH(QString, category);
    QFETCH(double, bar);
    QString error;
    qentro::ui::extras::Module* module = qentro::ui::extras::Load(error);
    QVERIFY2(module, qPrintable(error));
    qentro::ui::extras::ChartFigures figures;
    figures.holdings << qentro::ui::extras::ChartHolding{QStringLiteral("甲"), saleValue, profit,
                                                         saleValueText, QStringLiteral("-")};
    figures.cash = 100;
    figures.cashText = QStringLiteral("100.00元");
    QWidget host;
    host.resize(960, 500);
    module->DrawCharts(host, figures,
                       {qentro::ui::SystemFont(12), QColor(255, 0, 0), QColor(0, 128, 0)});

    const Drawn drawn = Read(host);
    QCOMPARE(drawn.legend, (QStringList{legend, QStringLiteral("可用资金 100.00元")}));
    QCOMPARE(drawn.slices, (QList<double>{slice, 100}));
    QCOMPARE(drawn.categories, QStringList{category});
    QCOMPARE(drawn.profits, QList<double>{bar > 0 ? bar : 0});
    QCOMPARE(drawn.losses, QList<double>{bar < 0 ? bar : 0});
  }

  // Whatever the amounts, the legend shows each entry whole, however long: cash of 1e30 is 31
  // digits without a blank, which the legend breaks over lines instead of cutting with "…". A
  // holding whose value overflowed is named beside its amount.
  void legendShowsWholeAmounts() {
    std::unique_ptr<qentro::TStockList> list =
        Portfolio({{QStringLiteral("甲"), 0, 10.0f, 1000, 3.0e38f},
                   {QStringLiteral("万科"), 1, 10.0f, 100, 9.0f}},
                  1e30f);
    test::InstallPortfolio(*form_, std::move(list));
    const QStringList legend{QStringLiteral("甲 INF元（无法计算，按0计）"),
                             QStringLiteral("万科 888.40元"),
                             QStringLiteral("可用资金 1000000015047466220000000000000.00元")};
    QString asDrawn;
    Drawn drawn;
    user_->Drive([&](QDialog& dialog) {
      drawn = Read(dialog);
      asDrawn = LegendAsDrawn(dialog);
    });
    form_->CommandAction("Charts")->trigger();
    QCOMPARE(drawn.legend, legend);
    QCOMPARE(asDrawn, legend.join(QString()).remove(u' '));
    QCOMPARE(drawn.slices, (QList<double>{0, 888.40f, 1e30f}));
    QCOMPARE(drawn.categories,
             (QStringList{QStringLiteral("甲（无法计算）"), QStringLiteral("万科")}));
  }

  // Nothing to draw in the pie: no holding is worth anything and there is no cash.
  void nothingToDraw() {
    test::InstallPortfolio(*form_,
                           Portfolio({{QStringLiteral("浦发银行"), 0, 10.0f, 1000, 0.0f}}, 0.0f));
    const Drawn drawn = Chart();
    QCOMPARE(drawn.pieTitle, QStringLiteral("持仓市值（已扣除卖出费用）：无可画的金额"));
    QCOMPARE(drawn.slices, (QList<double>{0, 0}));
    QCOMPARE(drawn.losses, QList<double>{-10093});
  }

  // Two holdings of one name are two bars, told apart.
  void sameNameTwice() {
    test::InstallPortfolio(*form_, Portfolio({{QStringLiteral("万科"), 1, 10.0f, 100, 9.0f},
                                              {QStringLiteral("万科"), 1, 10.0f, 100, 11.0f}},
                                             0.0f));
    const Drawn drawn = Chart();
    QCOMPARE(drawn.categories, (QStringList{QStringLiteral("万科"), QStringLiteral("万科(2)")}));
    QCOMPARE(drawn.losses.size(), 2);
  }

  // Shown again, the same window shows the portfolio as it is then.
  void figuresAreReadWhenShown() {
    const std::unique_ptr<qentro::TStockList> list =
        Portfolio({{QStringLiteral("万科"), 1, 10.0f, 100, 9.0f}}, 500.0f);
    qentro::FeeScheduleTable fees;
    QString error;
    qentro::ui::extras::Module* module = qentro::ui::extras::Load(error);
    QVERIFY2(module, qPrintable(error));
    TChartForm window(nullptr, *list, fees, *module);
    window.show();
    QCOMPARE(Read(window).legend,
             (QStringList{QStringLiteral("万科 888.40元"), QStringLiteral("可用资金 500.00元")}));
    window.hide();

    list->Stocks[0]->CurrentPrice = 11.0f;
    list->Available = 0;
    window.show();
    const Drawn drawn = Read(window);
    QCOMPARE(drawn.legend,
             (QStringList{QStringLiteral("万科 1087.60元"), QStringLiteral("可用资金 0.00元")}));
    QCOMPARE(drawn.losses, QList<double>{0});
    QVERIFY(qAbs(drawn.profits.value(0) - 75.60) < 0.005);
    window.close();
  }

  // Enter closes the window from wherever the focus is, and so does Escape: OK is the window's
  // only button, the one that closes it.
  void enterAndEscapeClose_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }

  void enterAndEscapeClose() {
    QFETCH(int, key);
    test::InstallPortfolio(*form_, Portfolio({{QStringLiteral("万科"), 1, 10.0f, 100, 9.0f}}, 0));
    bool closed = false;
    user_->Drive([&](QDialog& dialog) {
      QWidget* view = Child<QWidget>(&dialog, "ProfitChart");
      view->setFocus();
      QTest::keyClick(view, Qt::Key(key));
      closed = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    });
    form_->CommandAction("Charts")->trigger();
    QVERIFY(closed);
  }
};

QTEST_MAIN(HoldingsChart)
#include "charts.moc"
