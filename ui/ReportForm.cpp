#include "ui/ReportForm.h"

#include "controls/EnterAsTab.h"
#include "core/report.h"
#include "platform/date.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/report_rows.h"
#include "ui/uniform_rows.h"
#include "ui/window_look.h"
#include "ui_ReportForm.h"

namespace {

// Every row is the same height whatever the font's own line spacing, as the list is laid out.
constexpr int kRowHeight = 16;

}  // namespace

TReport::TReport(QWidget* owner, const qentro::TStockList& portfolio,
                 const qentro::IFeeSchedule& schedule, qentro::FeeRule rule)
    : QDialog(owner),
      ui(std::make_unique<Ui::TReport>()),
      portfolio_(portfolio),
      schedule_(schedule),
      rule_(rule) {
  ui->setupUi(this);
  namespace look = qentro::ui;
  setFont(look::SystemFont(12));
  SetFixedDialogFrame(*this, 630, 306);

  ui->CaptionLabel->setFont(look::FixedColumnFont(12));
  look::SetTextColour(ui->CaptionLabel, Qt::black);
  ui->ListBox1->setFont(look::FixedColumnFont(12));
  look::SetBackground(ui->ListBox1, Qt::black);
  look::SetTextColour(ui->ListBox1, Qt::yellow);
  SetOkCancelPictures(ui->BitBtn1);

  connect(ui->BitBtn1, &QPushButton::clicked, this, &TReport::BitBtn1Click);
  qentro::DialogKeys::Install(this, {ui->BitBtn1, nullptr, false});

  FormCreate();
}

TReport::~TReport() {
  // The list goes with the window, after the rows it shows.
  ui->ListBox1->setModel(nullptr);
}

void TReport::FormCreate() {
  ui->CaptionLabel->setText(qentro::platform::ToQString(qentro::ReportHeaderText()));
  // Each row selects its holding's own rates before it prices anything. A row wider than the
  // list is never cut: every row is as wide as the widest, and the list scrolls that far.
  rows_ = std::make_unique<ReportRowsModel>(portfolio_, schedule_, rule_);
  ui->ListBox1->setModel(rows_.get());
  ui->ListBox1->setItemDelegate(new UniformRowsDelegate(
      ui->ListBox1, [model = rows_.get()] { return model->WidestRow(); }, kRowHeight));
}

void TReport::BitBtn1Click() { accept(); }

qentro::ui::extras::PrintedReport PrintedReportOf(const qentro::TStockList& portfolio,
                                                  const qentro::IFeeSchedule& schedule,
                                                  const QDate& date, qentro::FeeRule rule) {
  namespace platform = qentro::platform;
  qentro::ui::extras::PrintedReport report;
  report.title = QStringLiteral("盈亏报告    用户：") + platform::ToQString(portfolio.UserName) +
                 QStringLiteral("    ") + platform::LongDate(date);
  report.header = platform::ToQString(qentro::ReportHeaderText());
  qentro::FeeRates rates;
  for (const std::string& row : qentro::ReportRows(portfolio, rates, schedule, rule))
    report.rows << platform::ToQString(row);
  report.font = qentro::ui::FixedColumnFont(12);
  return report;
}
