/*
 * Runs the report, history, export, print and chart commands on the session's portfolio. Each
 * action is connected to one method, which fetches the portfolio and schedule anew, builds a
 * window, table or printed report from them and hands it on. Printing and charts first load a
 * separate module, and stop with its error text when that fails. Without an open portfolio the
 * commands do nothing, except the history viewer, which still opens.
 */
#include "ui/report_commands.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/csv.h"
#include "core/report.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/print.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/history_log.h"
#include "storage/save_as.h"
#include "ui/Charts.h"
#include "ui/History.h"
#include "ui/ReportForm.h"
#include "ui/busy_cursor.h"
#include "ui/export.h"
#include "ui/extras.h"
#include "ui/file_error.h"
#include "ui/file_guard.h"
#include "ui/portfolio_session.h"

namespace qentro::ui {

// The session is kept by reference and must outlive this object. The schedule is kept as a
// function, called at each command, so that a schedule changed in between is picked up.
ReportCommands::ReportCommands(QWidget* owner, const PortfolioSession& session,
                               std::function<const IFeeSchedule&()> schedule,
                               const ReportActions& actions)
    : QObject(owner), owner_(owner), session_(session), schedule_(std::move(schedule)) {
  connect(actions.report, &QAction::triggered, this, &ReportCommands::ShowReport);
  connect(actions.history, &QAction::triggered, this, &ReportCommands::ShowHistory);
  connect(actions.exportReport, &QAction::triggered, this, &ReportCommands::ExportReport);
  connect(actions.exportHistory, &QAction::triggered, this, &ReportCommands::ExportHistory);
  connect(actions.printReport, &QAction::triggered, this, &ReportCommands::PrintReport);
  connect(actions.charts, &QAction::triggered, this, &ReportCommands::ShowCharts);
}

void ReportCommands::ShowReport() {
  const TStockList* portfolio = session_.Portfolio();
  if (!portfolio) return;
  std::unique_ptr<TReport> report;
  {
    // Over a large portfolio, finding the widest row takes a moment.
    const BusyCursor busy;
    // Only building the window falls under the busy cursor: the block ends before ShowModal, which
    // returns only when the user closes the report.
    report = std::make_unique<TReport>(owner_, *portfolio, schedule_(), session_.Rule());
  }
  platform::ShowModal(*report);
}

void ReportCommands::ShowHistory() {
  std::string history = LogPathFor(session_.CurrentFile());
  // A log that does not exist yet is passed to the viewer as an empty path.
  if (!QFileInfo::exists(platform::PathToQString(history))) history.clear();
  // The records not yet saved follow the file's, in grey.
  std::vector<std::string> pending;
  // Without a portfolio, pending stays empty. The lines are copied, so the viewer owns its text.
  if (const TStockList* portfolio = session_.Portfolio())
    for (const auto& record : portfolio->PendingHistory) pending.push_back(record->Line);
  THistoryForm viewer(owner_, history, std::move(pending));
  platform::ShowModal(viewer);
}

void ReportCommands::ExportReport() {
  const TStockList* portfolio = session_.Portfolio();
  if (!portfolio) return;
  // The figures of the report window at this moment, each holding under its own type's rates.
  FeeRates rates;
  ExportTable(owner_,
              ReportTable(ReportRowFieldsOf(*portfolio, rates, schedule_(), session_.Rule())),
              session_.DataFiles());
}

void ReportCommands::ExportHistory() {
  if (!session_.Portfolio()) return;
  // The sale log as the history viewer shows it: the file, without the records not yet saved.
  const std::string history = LogPathFor(session_.CurrentFile());
  // Stays empty when there is no log file, so a missing log ends at the same "no records" warning
  // as one without records.
  std::string log;
  if (QFileInfo::exists(platform::PathToQString(history))) {
    try {
      log = ReadHistoryLog(history);
    } catch (const FileError& error) {
      ReportFileError(owner_, error);
      // Leaving here keeps a log that could not be read from being reported a second time as one
      // without records.
      return;
    }
  }
  const std::vector<CsvRow> table = SaleLogTable(log);
  // Nothing beyond the column names: there is no record to export.
  if (table.size() < 2) {
    platform::Warning(owner_, QStringLiteral("无历史交易记录！"));
    return;
  }
  ExportTable(owner_, table, session_.DataFiles());
}

void ReportCommands::PrintReport() {
  const TStockList* portfolio = session_.Portfolio();
  // A portfolio without holdings is not printed, and no message says so; the report window and the
  // CSV export do go ahead with one.
  if (!portfolio || portfolio->Stocks.empty()) return;
  QString error;
  extras::Module* module = extras::Load(error);
  if (!module) {
    platform::Error(owner_, QStringLiteral("无法打印报表：") + error);
    return;
  }
  extras::PrintTarget target;
  // A hook, when one is set, stands in for the choice of target: it names the PDF file, or gives
  // nothing to cancel the print. Without a hook pdfFile keeps its default.
  if (const platform::PrintHook& hook = platform::CurrentPrintHook()) {
    const std::optional<QString> file = hook(owner_);
    if (!file) return;
    target.pdfFile = *file;
  }
  // The module gets these two functions so that its dialogs and its PDF file go through the
  // program's own modal handling and file writing. They capture this or nothing, never a local of
  // this method.
  target.showModal = [](QDialog& dialog) { return platform::ShowModal(dialog); };
  target.writePdf = [this](const QString& file, const QByteArray& pdf) {
    return WritePrintedFile(owner_, file, pdf, session_.DataFiles());
  };
  const extras::PrintedReport report =
      PrintedReportOf(*portfolio, schedule_(), QDate::currentDate(), session_.Rule());
  // An empty error: the file was not written, and the user has been told why.
  if (module->Print(owner_, report, target, error) == extras::PrintOutcome::Failed &&
      !error.isEmpty())
    platform::Error(owner_, error);
}

void ReportCommands::ShowCharts() {
  const TStockList* portfolio = session_.Portfolio();
  if (!portfolio) return;
  QString error;
  // Loaded before the form is made, because the form takes the module by reference.
  extras::Module* module = extras::Load(error);
  if (!module) {
    platform::Error(owner_, QStringLiteral("无法显示持仓图表：") + error);
    return;
  }
  TChartForm charts(owner_, *portfolio, schedule_(), *module, session_.Rule());
  platform::ShowModal(charts);
}

}  // namespace qentro::ui
