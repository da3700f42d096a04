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
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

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

// An amount the charts draw as it is, or why they draw it as nothing.
enum class Drawable { Yes, Negative, NotFinite, TooLarge };

// The program keeps money in single precision: an amount above the largest single is no figure
// of a portfolio (an overflow on the way, or a damaged file's), and at that size the pie's shares
// and the axis' labels would say nothing.
constexpr double kLargestDrawn = FLT_MAX;

Drawable Judge(double amount) {
  if (!std::isfinite(amount)) return Drawable::NotFinite;
  if (std::fabs(amount) > kLargestDrawn) return Drawable::TooLarge;
  if (amount < 0) return Drawable::Negative;
  return Drawable::Yes;
}

// The note after an amount drawn as nothing in the pie's legend; empty for one drawn as it is.
QString Note(Drawable verdict) {
  switch (verdict) {
    case Drawable::Negative:
      return QStringLiteral("（为负，按0计）");
    case Drawable::NotFinite:
      return QStringLiteral("（无法计算，按0计）");
    case Drawable::TooLarge:
      return QStringLiteral("（过大，按0计）");
    case Drawable::Yes:
      break;
  }
  return {};
}

// The note after the name of a holding whose profit gets no bar: short, as the axis cuts a long
// name. A loss has its bar, and no note.
QString BarNote(Drawable verdict) {
  switch (verdict) {
    case Drawable::NotFinite:
      return QStringLiteral("（无法计算）");
    case Drawable::TooLarge:
      return QStringLiteral("（过大）");
    case Drawable::Negative:
    case Drawable::Yes:
      break;
  }
  return {};
}

struct Slice {
  QString name;
  double value;
  QString amount;
  QColor colour;
};

// Each holding, then the cash, with its colour in the pie. Colours told apart at a glance, none of
// them the red or green of a profit or a loss; the cash always in grey.
QList<Slice> Slices(const ChartFigures& figures) {
  static const QColor colours[] = {QColor(0x4E, 0x79, 0xA7), QColor(0xF2, 0x8E, 0x2B),
                                   QColor(0x76, 0xB7, 0xB2), QColor(0xED, 0xC9, 0x48),
                                   QColor(0xB0, 0x7A, 0xA1), QColor(0xFF, 0x9D, 0xA7),
                                   QColor(0x9C, 0x75, 0x5F)};
  QList<Slice> slices;
  for (const ChartHolding& holding : figures.holdings)
    slices << Slice{holding.name, holding.saleValue, holding.saleValueText,
                    colours[slices.size() % std::size(colours)]};
  slices << Slice{QStringLiteral("可用资金"), figures.cash, figures.cashText,
                  QColor(0xBA, 0xB0, 0xAC)};
  return slices;
}

// A slice cannot be negative: a holding whose fees are above its value, or cash below zero, is
// drawn as nothing, and its legend entry says so; so is an amount that is no number or too large
// to draw. The share is written on the slice where it has room; the legend beside the chart gives
// the amounts.
QChart* SaleValuePie(const QList<Slice>& slices, const ChartLook& look) {
  QChart* chart = NewChart(QStringLiteral("持仓市值（已扣除卖出费用）"), look);
  chart->legend()->hide();
  auto* series = new QPieSeries(chart);
  series->setObjectName(QStringLiteral("SaleValues"));
  for (const Slice& s : slices) {
    QPieSlice* slice = series->append(s.name, Judge(s.value) == Drawable::Yes ? s.value : 0);
    slice->setColor(s.colour);
    slice->setBorderColor(Qt::white);
  }
  for (QPieSlice* slice : series->slices()) {
    slice->setLabel(QString::number(slice->percentage() * 100, 'f', 1) + u'%');
    slice->setLabelFont(look.font);
    slice->setLabelColor(Qt::black);
    slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
    slice->setLabelVisible(slice->percentage() >= 0.08);
  }
  chart->addSeries(series);
  if (!(series->sum() > 0)) chart->setTitle(chart->title() + QStringLiteral("：无可画的金额"));
  return chart;
}

// The legend's entries, each drawn whole: the list's own drawing wraps only between words and
// cuts a longer run with "…", which would cut the digits of a large amount (cash of 1e30 is 31
// digits without a space). Here a line that no word boundary can break is broken between any two
// characters, and each entry is as tall as its lines.
class WholeEntries final : public QStyledItemDelegate {
 public:
  explicit WholeEntries(QListWidget& legend) : QStyledItemDelegate(&legend), legend_(legend) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const int swatch = item.decorationSize.height();
    // Level with the entry's first line, as wrapped lines follow below it.
    const int top = item.rect.top() + kMargin + (item.fontMetrics.height() - swatch) / 2;
    const QRect swatchRect(item.rect.left() + kMargin, top, swatch, swatch);
    item.icon.paint(painter, swatchRect);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(QPalette::Text));
    painter->drawText(TextRect(item.rect, swatch), kTextFlags, item.text);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const int swatch = item.decorationSize.height();
    // The list's width, not the option's: the entries are laid out again whenever it changes.
    const QRect row(0, 0, legend_.viewport()->width(), std::numeric_limits<int>::max() / 2);
    const QRect text = item.fontMetrics.boundingRect(TextRect(row, swatch), kTextFlags, item.text);
    return {row.width(), std::max(text.height(), swatch) + 2 * kMargin};
  }

 private:
  static constexpr int kMargin = 2;
  static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

  // Beside the swatch, with the margins; never narrower than a character or two.
  static QRect TextRect(const QRect& row, int swatch) {
    const int left = row.left() + kMargin + swatch + 2 * kMargin;
    return QRect(left, row.top() + kMargin, std::max(24, row.right() - kMargin - left + 1),
                 row.height() - 2 * kMargin);
  }

  const QListWidget& legend_;
};

// The pie's legend as a list of its own: a chart's legend cuts an entry that is longer than a
// third of the chart, and with it the note on an amount drawn as nothing. Here a long entry wraps.
void FillLegend(QListWidget& legend, const QList<Slice>& slices, const ChartLook& look) {
  legend.clear();
  legend.setFont(look.font);
  const int side = QFontMetrics(look.font).height() * 2 / 3;
  legend.setIconSize(QSize(side, side));
  for (const Slice& s : slices) {
    QPixmap swatch(side, side);
    swatch.fill(s.colour);
    legend.addItem(
        new QListWidgetItem(QIcon(swatch), s.name + u' ' + s.amount + Note(Judge(s.value))));
  }
}

// Category names must differ; a name that two holdings share gets a number. A holding whose
// profit gets no bar because it is no number or too large to draw says so after its name.
QStringList Categories(const QList<ChartHolding>& holdings) {
  QStringList categories;
  QSet<QString> taken;
  for (const ChartHolding& holding : holdings) {
    QString name = holding.name.isEmpty() ? QStringLiteral("（无名称）") : holding.name;
    for (int n = 2; taken.contains(name); ++n) name = holding.name + QStringLiteral("(%1)").arg(n);
    taken.insert(name);
    categories << name + BarNote(Judge(holding.profit));
  }
  return categories;
}

QChart* ProfitBars(const ChartFigures& figures, const ChartLook& look, qreal width) {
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
    // An amount beyond any scale gets no bar, and its name says so (Categories).
    const Drawable verdict = Judge(holding.profit);
    const double amount =
        verdict == Drawable::Yes || verdict == Drawable::Negative ? holding.profit : 0;
    const bool atLoss = amount < 0;
    profit->append(atLoss ? 0.0 : amount);
    loss->append(atLoss ? amount : 0.0);
    low = std::min(low, amount);
    high = std::max(high, amount);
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
  // As many amounts under the bars as fit side by side.
  const QFontMetricsF metrics(look.font);
  const qreal label = std::max(metrics.horizontalAdvance(QString::number(low, 'f', 0)),
                               metrics.horizontalAdvance(QString::number(high, 'f', 0)));
  const int fitting = std::max(2, static_cast<int>(width * 0.6 / (label + 16)));
  amounts->setLabelsFont(look.font);
  amounts->setTitleText(QStringLiteral("元"));
  amounts->setTitleFont(look.font);
  // Zero is always on the axis, so that a bar's length is its amount.
  if (low == high) high = 1;
  amounts->setRange(low, high);
  amounts->applyNiceNumbers();
  if (amounts->tickCount() > fitting) amounts->setTickCount(fitting);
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

QChartView* View(QWidget& parent, const QString& name) {
  if (auto* view = parent.findChild<QChartView*>(name)) return view;
  auto* view = new QChartView(&parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  view->setFrameShape(QFrame::NoFrame);
  view->setBackgroundBrush(Qt::white);
  return view;
}

void Replace(QChartView& view, QChart* chart) {
  // The view lets go of the chart it showed without deleting it.
  QChart* old = view.chart();
  chart->setBackgroundVisible(false);
  view.setChart(chart);
  delete old;
}

// The pie, its legend and the bars side by side on one white ground.
void Build(QWidget& host) {
  delete host.layout();
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::Base, Qt::white);
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(View(host, QStringLiteral("SaleValueChart")), 5);
  // The legend starts below the charts' titles.
  auto* column = new QWidget(&host);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 48, 8, 0);
  auto* legend = new QListWidget(column);
  legend->setObjectName(QStringLiteral("SaleValueLegend"));
  legend->setFrameShape(QFrame::NoFrame);
  legend->setSelectionMode(QAbstractItemView::NoSelection);
  legend->setFocusPolicy(Qt::NoFocus);
  legend->setWordWrap(true);
  legend->setResizeMode(QListView::Adjust);
  legend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  legend->setItemDelegate(new WholeEntries(*legend));
  columnLayout->addWidget(legend);
  layout->addWidget(column, 3);
  layout->addWidget(View(host, QStringLiteral("ProfitChart")), 5);
}

}  // namespace

void DrawHoldingCharts(QWidget& host, const ChartFigures& figures, const ChartLook& look) {
  auto* legend = host.findChild<QListWidget*>(QStringLiteral("SaleValueLegend"));
  if (!legend) {
    Build(host);
    legend = host.findChild<QListWidget*>(QStringLiteral("SaleValueLegend"));
  }
  const QList<Slice> slices = Slices(figures);
  Replace(*View(host, QStringLiteral("SaleValueChart")), SaleValuePie(slices, look));
  FillLegend(*legend, slices, look);
  // Drawn as the window is shown, before its layout has given the charts their sizes: the bars
  // take 5 parts in 13 of the window's width.
  const qreal barsWidth = host.window()->width() * 5.0 / 13;
  Replace(*View(host, QStringLiteral("ProfitChart")), ProfitBars(figures, look, barsWidth));
}

}  // namespace qentro::ui::extras
