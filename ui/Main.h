#pragma once
// The main window: owns the open portfolio, the rates in force and the user commands. A dialog
// reads what it is given and hands back a result; the command that opened it applies the result
// through one of the named operations below, which run the refreshes that follow it.

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/exrights.h"
#include "core/fees.h"
#include "core/forecast.h"
#include "core/portfolio.h"
#include "core/trade.h"

namespace Ui {
class TForm1;
}
class QAction;
class QMenu;
class HoldingsModel;
class TFormCost;

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The fee settings window whose boxes are the schedule in force (created right after this one).
  void SetFeeSettings(TFormCost* cost);
  // Prices trades from another schedule (a window without the fee settings window, as in tests).
  // Until either is set the built-in defaults are in force.
  void SetFeeSchedule(const qentro::IFeeSchedule* schedule);

  // --- what the window holds, to read ---
  const qentro::TStockList* Portfolio() const { return portfolio_.get(); }  // none: no user
  bool UserOpen() const { return userOpen_; }
  const std::string& CurrentFile() const { return currentFile_; }  // system encoding
  // The current-price edit was entered by the user since a holding was last selected.
  bool PriceEditedByUser() const { return priceEditedByUser_; }
  // The portfolio has unsaved changes: the Save command is enabled.
  bool SaveEnabled() const { return unsaved_; }
  // The holding selected in the list, or -1 / none: the one place that checks the list against
  // the portfolio.
  int SelectedIndex() const;
  const qentro::TStock* SelectedHolding() const;

  // The action that a menu item and its toolbar button share, by command: "NewUser",
  // "SelectUser", "Buy", "Save", "SaveAs", "CloseUser", "Exit", "FeeSettings", "Report",
  // "History", "ExRights", "Help", "About", "ExportReport", "ExportHistory", "PrintReport",
  // "Charts". Null for any other name.
  QAction* CommandAction(const char* name) const;

  // The price-limit rule the forecast draws by: the one kept from an earlier run, read when it is
  // first needed (its submenu opened, a forecast shown) rather than on the way to the first
  // frame; then the one last chosen in 选项 › 涨跌停规则.
  qentro::PriceLimitRule ForecastRule();

  // --- what happened: each installs or writes the outcome and refreshes the window ---
  // A new user's empty portfolio, made by the new-user dialog: open, not yet saved anywhere.
  void NewPortfolio(std::unique_ptr<qentro::TStockList> portfolio);
  // A portfolio read from file, its password accepted: open, nothing unsaved.
  void OpenPortfolio(std::unique_ptr<qentro::TStockList> portfolio, const std::string& file);
  void HoldingBought(const qentro::PurchasePlan& plan);
  void HoldingSold(const qentro::SalePlan& plan);
  void HoldingEdited(const qentro::HoldingEdit& edit);    // the selected holding
  void ExRightsBooked(const qentro::ExRightsPlan& plan);  // the selected holding
  void CashChanged();
  // Back to the window without a user; the portfolio and its unsaved changes are dropped.
  void CloseUser();

  // --- user commands ---
  void N1Click();            // New user
  void SpeedButton7Click();  // Select user
  bool SpeedButton2Click();  // Save; false when it did not save (cancelled or failed)
  bool SaveAsClick();        // Save As; false when it did not save (cancelled or failed)
  // Select user on a portfolio of the recent list, without the open chooser.
  void OpenRecentFile(const std::string& file);
  // Select user on a file named when the program was started, as if chosen in the open chooser:
  // the same question, checks, messages and password prompt. file is in the file system's own
  // bytes, as the command line gave it.
  void OpenGivenFile(const std::string& file);
  void SpeedButton6Click();   // Close user
  void N3Click();             // Exit
  void C1Click();             // Fee settings
  void SpeedButton8Click();   // Report
  void SpeedButton11Click();  // History
  void SpeedButton9Click();   // Ex-rights calculator
  void SpeedButton10Click();  // Buy
  void SpeedButton4Click();   // Help
  void A1Click();             // About
  // 选项 › 涨跌停规则 › "传统规则" and "现行规则（按板块）": the rule for this run and the next.
  void ClassicRuleClick();
  void ByBoardRuleClick();
  void ExportReportClick();   // the report as a CSV file
  void ExportHistoryClick();  // the sale log as a CSV file
  void PrintReportClick();    // the report on a printer or in a PDF file
  void ChartsClick();         // the holdings chart

  // --- the detail panel's own controls ---
  void ListBox1Click();     // shows the selected holding's details
  void ListBox1DblClick();  // Sell
  void KelNumEdit8Enter();
  void KelNumEdit8Change();
  void BitBtn3Click();  // Forecast
  void BitBtn1Click();  // Change
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void BitBtn5Click();  // the cash button

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts portfolio in force (none: no user) and the holdings list with it, in one step; the one
  // place where the portfolio is replaced.
  void InstallPortfolio(std::unique_ptr<qentro::TStockList> portfolio);

  enum class SaveOutcome { Saved, Cancelled, Failed };
  SaveOutcome SaveUser();    // reports what went wrong
  SaveOutcome SaveUserAs();  // reports what went wrong
  SaveOutcome Reporting(SaveOutcome (TForm1::*save)());
  SaveOutcome SaveUserOrThrow();
  SaveOutcome SaveUserAsOrThrow();
  bool Savable();  // warns about a portfolio its file could not give back
  SaveOutcome WriteCurrentFile();
  SaveOutcome SaveDone();  // nothing unsaved; the file heads the recent list
  // Whether path names the current file (the name it was opened or saved under, or the same file
  // under another spelling).
  bool IsCurrentFile(const QString& path) const;
  // The rest of Select user once a file is chosen: that it exists, then read, password, open.
  void OpenChosenFile(const QString& chosen);
  // The rest of Select user once a file is chosen that exists: read, password, open.
  void OpenUserFile(const std::string& file);
  void RefreshRecentMenu();
  bool AskBeforeDiscarding();  // false: the command stops here
  const qentro::IFeeSchedule& Schedule();
  // The files of the user's data, which an export never writes over: the open portfolio's user
  // file and history file, and the fee settings file.
  std::vector<std::string> DataFiles() const;

  // Every refresh that follows a change of the portfolio's figures.
  void UpdateSummary();
  // The portfolio now differs from its file: Save becomes available.
  void MarkUnsaved();
  // The enabled state of every command and of the detail panel's controls, from the state: a
  // user open, holdings present, a holding selected, unsaved changes.
  void UpdateCommands();
  void ShowCashPanels();                 // "投入金额：" and "可用金额：" as "%.2f元"
  void ShowAvailable();                  // "可用金额：" only
  void ShowPortfolioPanels(bool shown);  // holdings list and detail panel
  void RemoveHoldingLine(int index);     // leaves the list without a selection
  void ShowQuantityDetail(int quantity);
  void ClearHoldingDetails();  // the six fields and the price edit
  // Puts text into the current-price edit through its own change handling.
  void SetCurrentPriceText(const QString& text);
  void SetPriceEditActive(bool on);
  void ListBox1SelectionChanged();
  void SetCashMode(const QString& caption, const QString& label);
  void AddPriceLimitRuleMenu();
  void ChooseForecastRule(qentro::PriceLimitRule rule);

  std::unique_ptr<Ui::TForm1> ui;
  QMenu* recentMenu_ = nullptr;  // "最近打开", in the File menu
  // The holdings list's lines, read from portfolio_.
  std::unique_ptr<HoldingsModel> holdings_;
  TFormCost* cost_ = nullptr;
  const qentro::IFeeSchedule* schedule_ = nullptr;
  std::unique_ptr<qentro::IFeeSchedule> defaultSchedule_;

  // The rates that the last pricing of the window's own valuation selected.
  qentro::FeeRates currentRates_;
  std::unique_ptr<qentro::TStockList> portfolio_;
  bool userOpen_ = false;
  bool unsaved_ = false;
  bool priceEditedByUser_ = false;
  std::string currentFile_;  // system encoding; empty while no user is open or never saved

  bool detailPictures_ = false;  // the detail panel's buttons have their pictures
  bool listHandlingDoubleClick_ = false;

  // Unknown until first needed; the menu's check follows it from then on.
  std::optional<qentro::PriceLimitRule> forecastRule_;
  QAction* classicRule_ = nullptr;
  QAction* byBoardRule_ = nullptr;
  // The program itself moves the list's selection: no holding is shown for it.
  bool listSelectionQuiet_ = false;
};
