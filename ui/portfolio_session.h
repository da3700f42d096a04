#pragma once
// The open portfolio and its files: the portfolio (with its pending sale records), the file it
// was opened from or saved to, and whether it has changed since. Every way a portfolio comes and
// goes runs through here (New user, Select user, 最近打开, the file named on the command line,
// Save, Save As, Close user, closing the program), and so does every change of the books. The
// session says what changed through its signals; the windows that show the portfolio follow them.
//
// A session is no window: the messages, file choosers and password prompt of its commands belong
// to the window it was made for (the main window), and go through platform/.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cash.h"
#include "core/exrights.h"
#include "core/fees.h"
#include "core/journal.h"
#include "core/portfolio.h"
#include "core/trade.h"
#include "storage/price_update.h"

class QString;
class QUndoStack;
class QWidget;

namespace qentro::ui {

struct BooksChange;

class PortfolioSession final : public QObject {
  Q_OBJECT

 public:
  // How the portfolio in force was replaced.
  enum class Replacement {
    Closed,    // none now: no user
    Created,   // a new user's empty portfolio, not yet saved anywhere
    Opened,    // a portfolio read from its file (or handed over as such), nothing unsaved
    Restored,  // the same portfolio, an operation undone or redone: every figure may differ
  };

  // owner: the window that owns the session's messages, choosers and password prompt.
  explicit PortfolioSession(QWidget* owner);
  ~PortfolioSession() override;

  // --- what the session holds ---
  const TStockList* Portfolio() const { return portfolio_.get(); }  // none: no user
  bool IsOpen() const { return portfolio_ != nullptr; }
  // The portfolio differs from its file: the Save command is available.
  bool Unsaved() const { return unsaved_; }
  // The user file (system encoding); empty while no user is open and for one never saved.
  const std::string& CurrentFile() const { return currentFile_; }
  // The journal of the portfolio's operations: the lines of its file (or the 期初 lines that start
  // one) and this session's operations after them.
  const Journal& BooksJournal() const { return journal_; }
  // Whether saves write the journal: not while the user kept a journal that does not read.
  bool JournalWritten() const { return journalWritten_; }
  // The operations since the portfolio was opened, made or last saved, to undo and redo.
  QUndoStack* UndoStack() const { return undo_; }
  // The fee settings that value the holdings of a journal's 期初 lines; the built-in defaults
  // until set.
  void SetScheduleSource(std::function<const IFeeSchedule&()> schedule);
  // The fee settings file in force, which nothing but the fee settings ever writes; empty: the
  // one in the working directory, "Cost.cst".
  void SetCostFile(std::string costFile);
  // The files of the user's data, which an export, a print or Save As never writes over: the fee
  // settings file, and the open portfolio's user file and sale log.
  std::vector<std::string> DataFiles() const;
  // The accounting rule in force, asked for when a portfolio is read, at each change of its cash
  // or prices and for each journal line; the classic rule until a source is set.
  void SetRuleSource(std::function<FeeRule()> rule) { rule_ = std::move(rule); }
  FeeRule Rule() const { return rule_ ? rule_() : FeeRule::Classic; }

  // --- portfolios coming and going ---
  // The question before discarding changes; false: the command stops here.
  bool AskBeforeDiscarding();
  // New user: the question, then the new-user dialog; the portfolio it makes comes into force,
  // and the user is asked for a first deposit. False when no user was made.
  bool NewUser();
  // A new user's empty portfolio: open, with everything unsaved.
  void Create(std::unique_ptr<TStockList> portfolio);
  // A portfolio read from file (empty: never saved), its password accepted: open, nothing unsaved.
  void Install(std::unique_ptr<TStockList> portfolio, const std::string& file);
  // Select user: the question, the open chooser, then the file read, its password asked and the
  // portfolio opened.
  void SelectUser();
  // Select user on a portfolio of the recent list, without the chooser; a file that is gone
  // leaves the list.
  void OpenRecent(const std::string& file);
  // Select user on a file named when the program was started, as if chosen in the open chooser.
  // file is in the file system's own bytes, as the command line gave it.
  void OpenGiven(const std::string& file);
  // Save and Save As; false when nothing was saved (cancelled or failed, which is reported).
  bool Save();
  bool SaveAs();
  // Close user: the question, then Close().
  void CloseUser();
  // Back to no user; the portfolio and its unsaved changes are dropped.
  void Close();
  // The program is closing: asks about unsaved changes (Yes or No) and closes the user. False
  // when a save failed: the program stays, with the portfolio.
  bool Finish();

  // --- changes of the open portfolio's books; each applies what a dialog planned ---
  // Each returns false, changing nothing, for a plan that does not fit the portfolio as it is.
  bool Buy(const PurchasePlan& plan);
  bool Sell(const SalePlan& plan);
  bool EditHolding(int index, const HoldingEdit& edit);
  bool BookExRights(int index, const ExRightsPlan& plan);
  // A cash operation; only Done changes the books.
  // amount: as TextToAmount gives it under the rule in force.
  CashResult ChangeCash(CashOperation operation, long double amount);
  // The current price the user typed for the holding at index: a valuation, which by itself does
  // not make the portfolio differ from its file.
  // price: as TextToPrice gives it under the rule in force.
  void SetCurrentPrice(int index, long double price);
  // The portfolio now differs from its file: Save becomes available.
  void MarkUnsaved();
  // The rows of a broker's statement booked as one operation, one step to undo: books is the open
  // portfolio with them in (a copy that ImportStatement tried them on), lines their journal
  // lines. False, changing nothing, when no user is open.
  bool BookStatement(std::unique_ptr<TStockList> books, std::vector<JournalEntry> lines);
  // Current prices from a list of prices, as one step to undo; no journal line (a valuation).
  void SetCurrentPrices(const std::vector<PriceChange>& changes);

 signals:
  // Another portfolio (or none) is in force; the old one is still readable until this returns.
  void PortfolioReplaced(Replacement how);
  // Cash, holdings or prices changed.
  void FiguresChanged();
  // Unsaved() changed.
  void SavedStateChanged(bool unsaved);
  // CurrentFile() changed.
  void FileChanged();
  // The list of recent files changed (a file opened or saved goes first, a missing one goes).
  void RecentFilesChanged();
  // The books changed: an operation was applied, undone or redone (holdings, cash, the pending
  // sale records and the journal).
  void BooksChanged();

 private:
  enum class SaveOutcome { Saved, Cancelled, Failed };

  SaveOutcome SaveUser();    // reports what went wrong
  SaveOutcome SaveUserAs();  // reports what went wrong
  SaveOutcome Reporting(SaveOutcome (PortfolioSession::*save)());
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
  void SetCurrentFile(std::string file);
  void SetUnsaved(bool unsaved);
  // Unsaved() from the undo stack's clean state and what changed beside it.
  void UpdateSavedState();
  void Warn(const QString& text) const;
  // The journal of the portfolio just read from file (its bytes' digest userDigest), from the
  // journal file beside it; asks about one that does not read.
  // written: whether saves write it.
  void OpenJournal(const TStockList& portfolio, const std::string& file, Journal& journal,
                   bool& written);
  void InstallWith(std::unique_ptr<TStockList> portfolio, const std::string& file, Journal journal,
                   bool journalWritten);
  // The journal a save writes; none when saves leave the journal file alone.
  std::optional<Journal> JournalToSave() const;
  std::vector<long double> SaleValues(const TStockList& portfolio);
  // An operation applied to the books: its journal lines appended, its step on the undo stack,
  // Save available, the windows told.
  void Record(const QString& text, BooksChange change);
  // Undoing (forwards false) or redoing an operation.
  void ApplyChange(const BooksChange& change, bool forwards);
  // A save has been made (or counts as made) with journal: its marks are the journal's now.
  void JournalSaved(const std::optional<Journal>& journal);
  // A new portfolio comes into force: no journal, no operations.
  void ResetBooks();

  QWidget* owner_;
  std::unique_ptr<TStockList> portfolio_;
  // Changes beside the undo stack (a typed current price, a new user never saved): Save stays
  // available after undoing every operation.
  bool unsavedBesideStack_ = false;
  bool unsaved_ = false;
  std::string currentFile_;  // system encoding
  std::string costFile_;
  std::function<FeeRule()> rule_;
  Journal journal_;
  bool journalWritten_ = true;
  QUndoStack* undo_;
  std::function<const IFeeSchedule&()> schedule_;
};

}  // namespace qentro::ui
