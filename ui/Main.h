#pragma once
// The main window: a view of the open portfolio (the session, ui/portfolio_session.h) with the
// user's commands. The session owns the portfolio and its files; the window shows what the
// session says changed, runs the dialogs, and hands their outcomes to the session through the
// named operations below, which run the refreshes that follow each outcome. The report commands
// and the price-limit menu are units of their own.

#include <QMainWindow>
#include <memory>
#include <string>

#include "core/exrights.h"
#include "core/fees.h"
#include "core/forecast.h"
#include "core/portfolio.h"
#include "core/trade.h"
#include "ui/portfolio_session.h"

namespace Ui {
class TForm1;
}
namespace qentro::ui {
class FeeSchedule;
class PriceLimitRuleMenu;
class RecentFilesMenu;
}  // namespace qentro::ui
class QAction;
class HoldingsModel;
class TFormCost;

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The fee settings window, and with it the schedule it edits, which prices the trades; made
  // right after this window.
  void SetFeeSettings(TFormCost* cost);
  // Prices trades from schedule without a fee settings window (as in tests). Until either is set
  // the built-in defaults are in force.
  void SetFeeSchedule(qentro::ui::FeeSchedule* schedule);

  // The open portfolio and its files.
  qentro::ui::PortfolioSession& Session() { return *session_; }

  // --- what the window shows, to read ---
  const qentro::TStockList* Portfolio() const { return session_->Portfolio(); }  // none: no user
  bool UserOpen() const { return session_->IsOpen(); }
  const std::string& CurrentFile() const { return session_->CurrentFile(); }  // system encoding
  // The portfolio has unsaved changes: the Save command is enabled.
  bool SaveEnabled() const { return session_->Unsaved(); }
  // The current-price edit was entered by the user since a holding was last selected.
  bool PriceEditedByUser() const { return priceEditedByUser_; }
  // The holding selected in the list, or -1 / none: the one place that checks the list against
  // the portfolio.
  int SelectedIndex() const;
  const qentro::TStock* SelectedHolding() const;

  // The action that a menu item and its toolbar button share, by command: "NewUser",
  // "SelectUser", "Buy", "Save", "SaveAs", "CloseUser", "Exit", "FeeSettings", "Report",
  // "History", "ExRights", "Help", "About", "ExportReport", "ExportHistory", "PrintReport",
  // "Charts". Null for any other name.
  QAction* CommandAction(const char* name) const;

  // The price-limit rule the forecast draws by (选项 › 涨跌停规则).
  qentro::PriceLimitRule ForecastRule();

  // --- what happened: each hands the outcome to the session and refreshes the window ---
  // A new user's empty portfolio, made by the new-user dialog: open, not yet saved anywhere.
  void NewPortfolio(std::unique_ptr<qentro::TStockList> portfolio) {
    session_->Create(std::move(portfolio));
  }
  // A portfolio read from file, its password accepted: open, nothing unsaved.
  void OpenPortfolio(std::unique_ptr<qentro::TStockList> portfolio, const std::string& file) {
    session_->Install(std::move(portfolio), file);
  }
  void HoldingBought(const qentro::PurchasePlan& plan);
  void HoldingSold(const qentro::SalePlan& plan);
  void HoldingEdited(const qentro::HoldingEdit& edit);    // the selected holding
  void ExRightsBooked(const qentro::ExRightsPlan& plan);  // the selected holding
  // Back to the window without a user; the portfolio and its unsaved changes are dropped.
  void CloseUser() { session_->Close(); }

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // --- the commands the window runs itself ---
  void N1Click();             // New user
  void C1Click();             // Fee settings
  void SpeedButton9Click();   // Ex-rights calculator
  void SpeedButton10Click();  // Buy
  void SpeedButton4Click();   // Help
  void A1Click();             // About

  // --- the detail panel's own controls ---
  void ListBox1Click();     // shows the selected holding's details
  void ListBox1DblClick();  // Sell
  void ListBox1SelectionChanged();
  void KelNumEdit8Enter();
  void KelNumEdit8Change();
  void BitBtn3Click();                                             // Forecast
  void BitBtn1Click();                                             // Change
  void SetCashMode(const QString& caption, const QString& label);  // the radio buttons
  void BitBtn5Click();                                             // the cash button

  // --- following the session ---
  void PortfolioReplaced(qentro::ui::PortfolioSession::Replacement how);
  // The cash panels and the valuation, after every change of the portfolio's figures.
  void ShowFigures();

  // The schedule in force, which also holds the accounting rule (选项 › 费用规则).
  qentro::ui::FeeSchedule& Schedule();
  // The valuation's three result panels (Panel4, Panel13, Panel7).
  void UpdateSummary();
  // The enabled state of every command and of the detail panel's controls, from the state: a
  // user open, holdings present, a holding selected, unsaved changes.
  void UpdateCommands();
  void ShowCashPanels();                 // "投入金额：" and "可用金额：" as "%.2f元"
  void ShowPortfolioPanels(bool shown);  // holdings list and detail panel
  void ClearPanels();                    // no user: every value panel empty, cash mode reset
  void RemoveHoldingLine(int index);     // leaves the list without a selection
  void ShowQuantityDetail(int quantity);
  void ClearHoldingDetails();  // the six fields and the price edit
  // Puts text into the current-price edit through its own change handling.
  void SetCurrentPriceText(const QString& text);

  std::unique_ptr<Ui::TForm1> ui;
  qentro::ui::PortfolioSession* session_;  // a child of the window
  // The holdings list's lines, read from the session's portfolio.
  std::unique_ptr<HoldingsModel> holdings_;
  qentro::ui::RecentFilesMenu* recentFiles_ = nullptr;        // in the File menu
  qentro::ui::PriceLimitRuleMenu* priceLimitRule_ = nullptr;  // in the Options menu
  TFormCost* cost_ = nullptr;
  qentro::ui::FeeSchedule* schedule_ = nullptr;
  std::unique_ptr<qentro::ui::FeeSchedule> defaultSchedule_;

  bool priceEditedByUser_ = false;
  bool detailPictures_ = false;  // the detail panel's buttons have their pictures
  bool listHandlingDoubleClick_ = false;
  // The program itself moves the list's selection: no holding is shown for it.
  bool listSelectionQuiet_ = false;
};
