#pragma once
// The commands that show or write out the open portfolio's figures and its sale log: the
// profit-and-loss report, the history viewer, the report and the sale log exported as CSV files,
// the printed report and the holdings chart. Each reads the portfolio and the fee schedule as they
// are at that moment and changes neither; the windows and messages belong to the main window.

#include <QObject>
#include <functional>

#include "core/fees.h"

class QAction;
class QWidget;

namespace qentro::ui {

class PortfolioSession;

// The menu items and toolbar buttons that run the commands.
struct ReportActions {
  QAction* report;
  QAction* history;
  QAction* exportReport;
  QAction* exportHistory;
  QAction* printReport;
  QAction* charts;
};

class ReportCommands final : public QObject {
  Q_OBJECT

 public:
  // A child of owner, whose session it reads; schedule gives the fee schedule in force. Each
  // command runs when its action is triggered.
  ReportCommands(QWidget* owner, const PortfolioSession& session,
                 std::function<const IFeeSchedule&()> schedule, const ReportActions& actions);

  void ShowReport();     // 盈亏报表
  void ShowHistory();    // 历史交易记录
  void ExportReport();   // the report as a CSV file
  void ExportHistory();  // the sale log as a CSV file
  void PrintReport();    // the report on a printer or in a PDF file
  void ShowCharts();     // the holdings chart

 private:
  QWidget* owner_;
  const PortfolioSession& session_;
  std::function<const IFeeSchedule&()> schedule_;
};

}  // namespace qentro::ui
