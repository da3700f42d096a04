#include "ui/extras/charts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

namespace qentro::ui::extras {

namespace {

QFont TitleFont(const ChartLook& look) {
  QFont font = look.font;
  font.setBold(true);
  return font;
}

QChart* NewChart(const QString& title, const ChartLook& look) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleFont(TitleFont(look));
  // Drawn at once: a chart that is still moving is not yet the figures it shows.
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setFont(look.font);
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

struct Slice {
  QString name;
  double value;
  QString amount;
};

// The legend names each slice's holding and its amount. A slice cannot be
// negative: a holding whose fees are above its value, or cash below zero, is drawn as nothing, and
// its legend entry says so.
QChart* SaleValuePie(const ChartFigures& figures, const ChartLook& look) {
  QList<Slice> slices;
  for (const ChartHolding& holding : figures.holdings)
    slices << Slice{holding.name, holding.saleValue, holding.saleValueText};
  slices << Slice{QStringLiteral("可用资金"), figures.cash, figures.cashText};

  QChart* chart = NewChart(QStringLiteral("持仓市值（已扣除卖出费用）"), look);
  chart->legend()->setAlignment(Qt::AlignRight);
  auto* series = new QPieSeries(chart);
  series->setObjectName(QStringLiteral("SaleValues"));
  for (const Slice& s : slices) series->append(s.name, std::max(s.value, 0.0));
  // Colours told apart at a glance, none of them the red or green of a profit or a loss; the cash
  // always in grey. The share is written on the slice where it has room.
  static const QColor colours[] = {QColor(0x4E, 0x79, 0xA7), QColor(0xF2, 0x8E, 0x2B),
                                   QColor(0x76, 0xB7, 0xB2), QColor(0xED, 0xC9, 0x48),
                                   QColor(0xB0, 0x7A, 0xA1), QColor(0xFF, 0x9D, 0xA7),
                                   QColor(0x9C, 0x75, 0x5F)};
  const QList<QPieSlice*> pieces = series->slices();
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    QPieSlice* slice = pieces[i];
    const bool cash = i == pieces.size() - 1;
    slice->setColor(cash ? QColor(0xBA, 0xB0, 0xAC) : colours[i % std::size(colours)]);
    slice->setBorderColor(Qt::white);
    slice->setLabel(QString::number(slice->percentage() * 100, 'f', 1) + u'%');
    slice->setLabelFont(look.font);
    slice->setLabelColor(Qt::black);
    slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
    slice->setLabelVisible(slice->percentage() >= 0.08);
  }
  chart->addSeries(series);
  const QList<QLegendMarker*> markers = chart->legend()->markers(series);
  for (qsizetype i = 0; i < markers.size() && i < slices.size(); ++i) {
    QString label = slices[i].name + u' ' + slices[i].amount;
    if (slices[i].value < 0) label += QStringLiteral("（为负，按0计）");
    markers[i]->setLabel(label);
  }
  if (!(series->sum() > 0)) chart->setTitle(chart->title() + QStringLiteral("：无可画的金额"));
  return chart;
}

// Category names must differ; a name that two holdings share gets a number.
QStringList Categories(const QList<ChartHolding>& holdings) {
  QStringList categories;
  QSet<QString> taken;
  for (const ChartHolding& holding : holdings) {
    QString name = holding.name.isEmpty() ? QStringLiteral("（无名称）") : holding.name;
    for (int n = 2; taken.contains(name); ++n) name = holding.name + QStringLiteral("(%1)").arg(n);
    taken.insert(name);
    categories << name;
  }
  return categories;
}

QChart* ProfitBars(const ChartFigures& figures, const ChartLook& look) {
  QChart* chart = NewChart(QStringLiteral("持仓盈亏"), look);
  // One set per colour, stacked: each holding's bar is in exactly one of them.
  auto* profit = new QBarSet(QStringLiteral("盈利"));
  auto* loss = new QBarSet(QStringLiteral("亏损"));
  profit->setObjectName(QStringLiteral("Profit"));
  loss->setObjectName(QStringLiteral("Loss"));
  for (auto [set, colour] : {std::pair{profit, look.profit}, std::pair{loss, look.loss}}) {
    set->setColor(colour);
    set->setBorderColor(colour);
  }
  // Bars go up from the axis: the last holding first, so that the list reads from the top.
  const QList<ChartHolding> holdings(figures.holdings.crbegin(), figures.holdings.crend());
  QStringList categories = Categories(figures.holdings);
  std::reverse(categories.begin(), categories.end());
  double low = 0;
  double high = 0;
  for (const ChartHolding& holding : holdings) {
    const bool atLoss = holding.profit < 0;
    profit->append(atLoss ? 0.0 : holding.profit);
    loss->append(atLoss ? holding.profit : 0.0);
    low = std::min(low, holding.profit);
    high = std::max(high, holding.profit);
  }
  // Lying bars, so that the names stand whole beside them however many there are.
  auto* series = new QHorizontalStackedBarSeries(chart);
  series->setObjectName(QStringLiteral("Profits"));
  series->append(profit);
  series->append(loss);
  chart->addSeries(series);

  auto* names = new QBarCategoryAxis(chart);
  names->append(categories);
  names->setLabelsFont(look.font);
  chart->addAxis(names, Qt::AlignLeft);
  series->attachAxis(names);

  auto* amounts = new QValueAxis(chart);
  amounts->setLabelFormat(QStringLiteral("%.0f"));
  amounts->setLabelsFont(look.font);
  amounts->setTitleText(QStringLiteral("元"));
  amounts->setTitleFont(look.font);
  // Zero is always on the axis, so that a bar's length is its amount.
  if (low == high) high = 1;
  amounts->setRange(low, high);
  amounts->applyNiceNumbers();
  chart->addAxis(amounts, Qt::AlignBottom);
  series->attachAxis(amounts);

  if (figures.holdings.isEmpty()) chart->setTitle(chart->title() + QStringLiteral("：无持仓"));

  // The amount of a bar, as the program writes money, when the mouse rests on it.
  QObject::connect(series, &QHorizontalStackedBarSeries::hovered, chart,
                   [holdings](bool on, int index, QBarSet*) {
                     if (!on || index < 0 || index >= holdings.size()) {
                       QToolTip::hideText();
                       return;
                     }
                     QToolTip::showText(QCursor::pos(),
                                        holdings[index].name + u' ' + holdings[index].profitText);
                   });
  return chart;
}

QChartView* View(QWidget& host, QHBoxLayout& layout, const QString& name) {
  if (auto* view = host.findChild<QChartView*>(name, Qt::FindDirectChildrenOnly)) return view;
  auto* view = new QChartView(&host);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  layout.addWidget(view);
  return view;
}

void Replace(QChartView& view, QChart* chart) {
  // The view lets go of the chart it showed without deleting it.
  QChart* old = view.chart();
  view.setChart(chart);
  delete old;
}

}  // namespace

void DrawHoldingCharts(QWidget& host, const ChartFigures& figures, const ChartLook& look) {
  auto* layout = qobject_cast<QHBoxLayout*>(host.layout());
  if (!layout) {
    delete host.layout();
    layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  Replace(*View(host, *layout, QStringLiteral("SaleValueChart")), SaleValuePie(figures, look));
  Replace(*View(host, *layout, QStringLiteral("ProfitChart")), ProfitBars(figures, look));
  // The pie's legend names every holding with its amount and needs the room.
  layout->setStretch(0, 3);
  layout->setStretch(1, 2);
}

}  // namespace qentro::ui::extras
