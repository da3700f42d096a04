/*
 * Gathers the figures for the holdings chart and passes them to a drawing module. Each
 * non-spontaneous show event runs Refresh, which has Figures compute sale values, profits and cash
 * from the portfolio and then calls DrawCharts on the chart area. No figures are kept between two
 * showings.
 */
#include "ui/Charts.h"

#include <QScreen>
#include <QShowEvent>

#include "controls/EnterAsTab.h"
#include "core/report.h"
#include "core/valuation.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/money_text.h"
#include "ui/window_look.h"
#include "ui_Charts.h"

namespace {

namespace extras = qentro::ui::extras;

}  // namespace

// The portfolio, schedule and module are held by reference and used at each showing, so they must
// outlive the dialog.
TChartForm::TChartForm(QWidget* owner, const qentro::TStockList& portfolio,
                       const qentro::IFeeSchedule& schedule, extras::Module& module,
                       qentro::FeeRule rule)
    : QDialog(owner),
      ui(std::make_unique<Ui::TChartForm>()),
      portfolio_(portfolio),
      schedule_(schedule),
      module_(module),
      rule_(rule) {
  setFont(qentro::ui::SystemFont(12));
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  if (const QScreen* screen = this->screen()) {
    // Centres the window in the usable screen area: a 600 x 400 window on 1920 x 1040 starting at
    // 0, 0 goes to 660, 320.
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  SetOkCancelPictures(ui->BitBtn1);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TChartForm::BitBtn1Click);
  // OK, the default button, is the only one and closes the window: Escape closes it as OK does.
  qentro::DialogKeys::Install(this, {ui->BitBtn1, ui->BitBtn1, false});
}

TChartForm::~TChartForm() = default;

extras::ChartFigures TChartForm::Figures(const qentro::TStockList& portfolio,
                                         const qentro::IFeeSchedule& schedule,
                                         qentro::FeeRule rule) {
  extras::ChartFigures figures;
  qentro::FeeRates rates;
  const std::vector<long double> values =
      qentro::HoldingSaleValues(portfolio, rates, schedule, rule);
  for (std::size_t i = 0; i < portfolio.Stocks.size(); ++i) {
    // values is read with the same index as Stocks, so both must keep the same order and length.
    const qentro::TStock& stock = *portfolio.Stocks[i];
    const qentro::ReportFigures report = qentro::ComputeReportFigures(stock, rates, schedule, rule);
    const long double profit = qentro::Profit(report);
    extras::ChartHolding holding;
    holding.name = qentro::platform::ToQString(stock.Name);
    holding.saleValue = values[i];
    // Only the number for drawing is narrowed to double; the text is made from the long double.
    holding.profit = static_cast<double>(profit);
    holding.saleValueText = qentro::ui::MoneyText(values[i]);
    holding.profitText = qentro::ui::MoneyText(profit, true);
    figures.holdings << holding;
  }
  // Set outside the loop, so a portfolio without holdings still yields its cash.
  figures.cash = portfolio.Available;
  figures.cashText = qentro::ui::MoneyText(portfolio.Available);
  return figures;
}

void TChartForm::Refresh() {
  const extras::ChartLook look{qentro::ui::SystemFont(12), QColor(255, 0, 0), QColor(0, 128, 0)};
  // The figures and the look end with this call, so the module must copy whatever it keeps.
  module_.DrawCharts(*ui->ChartArea, Figures(portfolio_, schedule_, rule_), look);
}

// Spontaneous show events come from the window system, for instance on restoring a minimised
// window, and redraw nothing here.
void TChartForm::showEvent(QShowEvent* event) {
  // Shown again later, it shows the portfolio as it is then.
  if (!event->spontaneous()) Refresh();
  QDialog::showEvent(event);
}

void TChartForm::BitBtn1Click() { accept(); }
