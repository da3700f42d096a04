#pragma once
// The main window: owns the open portfolio, the rates in force and the user commands. Dialogs work
// on the portfolio and on the window through the operations below.

#include <QMainWindow>
#include <memory>
#include <string>

#include "core/fees.h"
#include "core/portfolio.h"

namespace Ui {
class TForm1;
}
class QAction;
class TFormCost;

namespace qentro {
class IFeeSchedule;
}

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The fee settings window whose boxes are the schedule in force (created right after this one).
  void SetFeeSettings(TFormCost* cost);
  TFormCost* FeeSettings() const { return cost_; }
  // Prices trades from another schedule (a window without the fee settings window, as in tests).
  // Until either is set the built-in defaults are in force.
  void SetFeeSchedule(const qentro::IFeeSchedule* schedule);
  // The schedule in force, for the dialogs that price trades through the core's booking.
  const qentro::IFeeSchedule& Schedule();

  // --- state read and set by the dialogs ---
  qentro::FeeRates CurrentRates;
  std::unique_ptr<qentro::TStockList> Portfolio;
  std::unique_ptr<qentro::TStock> NewHolding;
  std::unique_ptr<qentro::THistory> NewHistoryLine;
  bool UserOpen = false;
  bool NewUserConfirmed = false;
  bool PriceEditedByUser = false;
  bool PasswordAccepted = false;
  std::string CurrentFile;  // system encoding
  std::string HistoryFile;  // system encoding

  // --- fee rules and valuation on CurrentRates and Portfolio ---
  void SelectFeeRates(int type);
  float ComputeTradeAmount(int quantity, int type, bool isBuy, float price);
  void UpdateSummary();
  bool FindHoldingByCode(const std::string& code, int& index) const;

  // --- panels, list and commands, for the dialogs ---
  void ShowCashPanels();                 // "投入金额：" and "可用金额：" as "%.2f元"
  void ShowAvailable();                  // "可用金额：" only
  void ShowPortfolioPanels(bool shown);  // holdings list and detail panel
  void SetTitleForUser(const std::string& userName);
  void AppendHoldingLine(const std::string& name);
  void RemoveHoldingLine(int index);  // leaves the list without a selection
  void ReplaceHoldingLine(int index, const std::string& name);
  int SelectedIndex() const;  // -1 when no holding is selected
  void ListBox1Click();       // shows the selected holding's details
  void ShowQuantityDetail(int quantity);
  void ClearHoldingDetails();  // the six fields, the price edit disabled, Forecast/Change off
  // Puts text into the current-price edit through its own change handling.
  void SetCurrentPriceText(const QString& text);

  void EnableSave(bool on);
  bool SaveEnabled() const;
  void EnableCloseUser(bool on);
  void EnableReport(bool on);
  void EnableHistory(bool on);
  void EnableBuy(bool on);
  void EnableExRights(bool on);

  // The action that a menu item and its toolbar button share, by command: "NewUser",
  // "SelectUser", "Buy", "Save", "CloseUser", "Exit", "FeeSettings", "Report", "History",
  // "ExRights", "Help", "About". Null for any other name.
  QAction* CommandAction(const char* name) const;

  // --- user commands ---
  void N1Click();             // New user
  void SpeedButton7Click();   // Select user
  bool SpeedButton2Click();   // Save; false when it did not save (cancelled or failed)
  void SpeedButton6Click();   // Close user
  void N3Click();             // Exit
  void C1Click();             // Fee settings
  void SpeedButton8Click();   // Report
  void SpeedButton11Click();  // History
  void SpeedButton9Click();   // Ex-rights calculator
  void SpeedButton10Click();  // Buy
  void SpeedButton4Click();   // Help
  void A1Click();             // About
  void CloseUser();

  // --- the detail panel's own controls ---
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
  enum class SaveOutcome { Saved, Cancelled, Failed };
  SaveOutcome SaveUser();  // reports what went wrong
  SaveOutcome SaveUserOrThrow();
  bool AskBeforeDiscarding();  // false: the command stops here
  void ListBox1SelectionChanged();
  void SetPriceEditActive(bool on);
  void SetCashMode(const QString& caption, const QString& label);

  std::unique_ptr<Ui::TForm1> ui;
  TFormCost* cost_ = nullptr;
  const qentro::IFeeSchedule* schedule_ = nullptr;
  std::unique_ptr<qentro::IFeeSchedule> defaultSchedule_;
  bool detailPictures_ = false;  // the detail panel's buttons have their pictures
  bool listHandlingDoubleClick_ = false;
};
