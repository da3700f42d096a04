/*
 * Adds two entries to the options menu and opens the windows behind them, one modeless and reused
 * while it lives, one modal and built anew on each call. The modal one gathers its own input: sale
 * log text and journal entries go into the yearly figures, and the same entries with today's worth
 * into the annual return. A log that cannot be read, or a number that does not convert, ends in a
 * message and no window.
 */
#include "ui/view_commands.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QMenu>

#include "core/fen.h"
#include "core/journal_operations.h"
#include "core/numtext.h"
#include "core/valuation.h"
#include "core/xirr.h"
#include "core/yearly_statistics.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/history_log.h"
#include "storage/save_as.h"
#include "ui/file_error.h"
#include "ui/holdings_table_window.h"
#include "ui/portfolio_session.h"
#include "ui/yearly_statistics_window.h"

namespace qentro::ui {

ViewCommands::ViewCommands(QWidget* owner, QMenu* options, PortfolioSession& session,
                           std::function<const IFeeSchedule&()> schedule,
                           std::function<void(int)> sell)
    : QObject(owner),
      owner_(owner),
      session_(session),
      schedule_(std::move(schedule)),
      sell_(std::move(sell)) {
  holdingsTable_ = options->addAction(QStringLiteral("持仓表[&P]"));
  holdingsTable_->setObjectName(QStringLiteral("HoldingsTable"));
  yearlyStatistics_ = options->addAction(QStringLiteral("年度统计[&Y]"));
  yearlyStatistics_->setObjectName(QStringLiteral("YearlyStatistics"));
  connect(holdingsTable_, &QAction::triggered, this, &ViewCommands::ShowHoldingsTable);
  connect(yearlyStatistics_, &QAction::triggered, this, &ViewCommands::ShowYearlyStatistics);
  connect(&session_, &PortfolioSession::PortfolioReplaced, this, &ViewCommands::UpdateActions);
  // The signal reports only later replacements, so the state at construction has to be set here.
  UpdateActions();
}

THoldingsTableForm* ViewCommands::HoldingsWindow() const { return window_; }

void ViewCommands::UpdateActions() {
  for (QAction* action : {holdingsTable_, yearlyStatistics_}) action->setEnabled(session_.IsOpen());
}

void ViewCommands::ShowHoldingsTable() {
  if (!session_.IsOpen()) return;
  // window_ is a QPointer and turns null when the window is destroyed, so a new one is made only
  // then; a living window is just brought to the front.
  if (!window_) window_ = new THoldingsTableForm(owner_, session_, schedule_, sell_);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void ViewCommands::ShowYearlyStatistics() {
  const TStockList* portfolio = session_.Portfolio();
  if (!portfolio) return;
  // The sale log on disk, then the records not yet saved.
  std::string log;
  // Without a current file there is no log path to derive, and a log that does not exist counts as
  // empty. Only an existing log that cannot be read stops the command.
  if (!session_.CurrentFile().empty()) {
    const std::string path = LogPathFor(session_.CurrentFile());
    if (QFileInfo::exists(platform::PathToQString(path))) {
      try {
        log = ReadHistoryLog(path);
      } catch (const FileError& error) {
        ReportFileError(owner_, error);
        return;
      }
    }
  }
  // The pending sales follow the saved ones as further lines of the same text, so the statistics
  // see one log.
  for (const auto& record : portfolio->PendingHistory) log += record->Line + "\r\n";
  const auto& entries = session_.BooksJournal().entries;
  const YearlyStatistics statistics = ComputeYearlyStatistics(entries, log);

  // What the portfolio is worth today: the cash and every holding sold at its current price.
  long double worth = portfolio->Available;
  try {
    FeeRates rates;
    for (long double value : HoldingSaleValues(*portfolio, rates, schedule_(), session_.Rule()))
      worth += value;
  } catch (const ConversionError& error) {
    platform::Warning(owner_, platform::ErrorText(error));
    return;
  }
  const QDate today = QDate::currentDate();
  const MoneyWeightedReturn annualReturn =
      Xirr(JournalCashFlows(entries), CivilDate{today.year(), today.month(), today.day()},
           CashFen(worth));

  // The window is a local: it is gone once the modal call returns, and the next call computes
  // everything again.
  TYearlyStatisticsForm window(owner_, statistics, annualReturn);
  platform::ShowModal(window);
}

}  // namespace qentro::ui
