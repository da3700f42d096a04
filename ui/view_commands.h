#pragma once
// The views of the open portfolio in the Options menu: 持仓表[&P], a window that stays open beside
// the main window, and 年度统计[&Y], a modal one. Both are available while a user is open.

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/fees.h"

class QAction;
class QMenu;
class QWidget;

namespace qentro::ui {

class PortfolioSession;
class THoldingsTableForm;

class ViewCommands final : public QObject {
  Q_OBJECT

 public:
  // owner: the main window; sell sells the holding at an index of Stocks as a double-click on the
  // main window's list does.
  ViewCommands(QWidget* owner, QMenu* options, PortfolioSession& session,
               std::function<const IFeeSchedule&()> schedule, std::function<void(int)> sell);

  QAction* HoldingsTableAction() const { return holdingsTable_; }
  QAction* YearlyStatisticsAction() const { return yearlyStatistics_; }
  // The 持仓表 window while it is open.
  THoldingsTableForm* HoldingsWindow() const;

  void ShowHoldingsTable();
  void ShowYearlyStatistics();

 private:
  void UpdateActions();

  QWidget* owner_;
  PortfolioSession& session_;
  std::function<const IFeeSchedule&()> schedule_;
  std::function<void(int)> sell_;
  QAction* holdingsTable_;
  QAction* yearlyStatistics_;
  QPointer<THoldingsTableForm> window_;
};

}  // namespace qentro::ui
