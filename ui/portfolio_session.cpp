#include "ui/portfolio_session.h"

#include <QDate>
#include <QFileInfo>
#include <QString>
#include <QUndoStack>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "core/journal_operations.h"
#include "core/journal_reconcile.h"
#include "core/numtext.h"
#include "core/valuation.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/fee_settings_file.h"
#include "storage/file_io.h"
#include "storage/journal_file.h"
#include "storage/save_as.h"
#include "storage/statement_import.h"
#include "storage/user_file.h"
#include "storage/user_file_digest.h"
#include "ui/Password.h"
#include "ui/books_change.h"
#include "ui/busy_cursor.h"
#include "ui/fee_schedule.h"
#include "ui/file_error.h"
#include "ui/file_guard.h"
#include "ui/recent_files.h"
#include "ui/user.h"

namespace qentro::ui {

namespace {

QString PathText(const std::string& path) { return platform::PathToQString(path); }
std::string SystemPath(const QString& path) { return platform::PathFromQString(path); }

const QString kSaveQuestion = QStringLiteral("是否保存对用户数据的修改？");

CivilDate Today() {
  const QDate today = QDate::currentDate();
  return {today.year(), today.month(), today.day()};
}

}  // namespace

PortfolioSession::PortfolioSession(QWidget* owner)
    : QObject(owner), owner_(owner), undo_(new QUndoStack(this)) {
  // Undoing back to the state last saved leaves nothing to save; redoing away from it brings it
  // back.
  connect(undo_, &QUndoStack::cleanChanged, this, &PortfolioSession::UpdateSavedState);
}

PortfolioSession::~PortfolioSession() = default;

void PortfolioSession::SetCostFile(std::string costFile) { costFile_ = std::move(costFile); }

void PortfolioSession::SetScheduleSource(std::function<const IFeeSchedule&()> schedule) {
  schedule_ = std::move(schedule);
}

std::vector<std::string> PortfolioSession::DataFiles() const {
  std::vector<std::string> files{costFile_.empty() ? std::string(kCostFileName) : costFile_};
  if (!currentFile_.empty()) {
    files.push_back(currentFile_);
    files.push_back(LogPathFor(currentFile_));
    files.push_back(JournalFileFor(currentFile_));
  }
  return files;
}

void PortfolioSession::Warn(const QString& text) const { platform::Warning(owner_, text); }

void PortfolioSession::SetCurrentFile(std::string file) {
  if (file == currentFile_) return;
  currentFile_ = std::move(file);
  emit FileChanged();
}

void PortfolioSession::SetUnsaved(bool unsaved) {
  if (unsaved == unsaved_) return;
  unsaved_ = unsaved;
  emit SavedStateChanged(unsaved_);
}

void PortfolioSession::UpdateSavedState() { SetUnsaved(unsavedBesideStack_ || !undo_->isClean()); }

void PortfolioSession::MarkUnsaved() {
  unsavedBesideStack_ = true;
  UpdateSavedState();
}

void PortfolioSession::ResetBooks() {
  // Called with the saved state already set, so that emptying the stack tells nobody anything.
  undo_->clear();
  journal_ = {};
  journalWritten_ = true;
}

// --- portfolios coming and going ---

bool PortfolioSession::AskBeforeDiscarding() {
  if (!unsaved_) return true;
  switch (platform::Question(owner_, kSaveQuestion, platform::MessageButtons::YesNoCancel)) {
    case platform::Answer::Yes:
      // A cancelled file name goes on as No; only a failed save stops the command.
      return SaveUser() != SaveOutcome::Failed;
    case platform::Answer::No:
      return true;
    default:
      return false;
  }
}

void PortfolioSession::Close() {
  // The old portfolio stays readable while the windows let go of it; its holdings and pending
  // lines go with it afterwards: sale records not yet saved are lost.
  const std::unique_ptr<TStockList> old = std::move(portfolio_);
  const bool hadFile = !currentFile_.empty();
  const bool wasUnsaved = unsaved_;
  currentFile_.clear();
  unsaved_ = false;
  unsavedBesideStack_ = false;
  ResetBooks();
  emit PortfolioReplaced(Replacement::Closed);
  if (hadFile) emit FileChanged();
  if (wasUnsaved) emit SavedStateChanged(false);
}

bool PortfolioSession::NewUser() {
  if (!AskBeforeDiscarding()) return false;
  if (IsOpen()) Close();
  TForm2 dialog(owner_);
  if (platform::ShowModal(dialog) != QDialog::Accepted) return false;
  std::unique_ptr<TStockList> made = dialog.TakeResult();
  if (!made) return false;
  Create(std::move(made));
  platform::Information(owner_, QStringLiteral("请在购买股票之前先存入资金！"));
  return true;
}

void PortfolioSession::Create(std::unique_ptr<TStockList> portfolio) {
  if (!portfolio) return;
  if (IsOpen()) Close();
  portfolio_ = std::move(portfolio);
  // Not on disk yet: the first Save asks for a file name.
  unsaved_ = true;
  unsavedBesideStack_ = true;
  // Its journal begins with its first operation.
  ResetBooks();
  emit PortfolioReplaced(Replacement::Created);
  emit SavedStateChanged(true);
}

void PortfolioSession::Install(std::unique_ptr<TStockList> portfolio, const std::string& file) {
  if (!portfolio) return;
  // Handed over without its journal: one starts with the portfolio as it is.
  Journal journal;
  journal.entries = OpeningEntries(*portfolio, SaleValues(*portfolio), Today(), Rule());
  journal.marks.previousEntries = journal.entries.size();
  InstallWith(std::move(portfolio), file, std::move(journal), true);
}

void PortfolioSession::InstallWith(std::unique_ptr<TStockList> portfolio, const std::string& file,
                                   Journal journal, bool journalWritten) {
  if (IsOpen()) Close();
  portfolio_ = std::move(portfolio);
  currentFile_ = file;
  unsaved_ = false;
  unsavedBesideStack_ = false;
  ResetBooks();
  journal_ = std::move(journal);
  journalWritten_ = journalWritten;
  emit PortfolioReplaced(Replacement::Opened);
  if (!currentFile_.empty()) {
    emit FileChanged();
    AddRecentFile(currentFile_);
    emit RecentFilesChanged();
  }
}

void PortfolioSession::CloseUser() {
  if (!AskBeforeDiscarding()) return;
  Close();
}

bool PortfolioSession::Finish() {
  // Only Yes and No: the program closes either way, unless the save fails.
  if (unsaved_ && platform::Question(owner_, kSaveQuestion) == platform::Answer::Yes &&
      SaveUser() == SaveOutcome::Failed)
    return false;
  if (IsOpen()) Close();
  return true;
}

void PortfolioSession::SelectUser() {
  if (!AskBeforeDiscarding()) return;
  if (IsOpen()) Close();

  const std::optional<QString> chosen = platform::ChooseOpenFile(owner_);
  if (!chosen) return;
  OpenChosenFile(*chosen);
}

void PortfolioSession::OpenGiven(const std::string& file) {
  if (!AskBeforeDiscarding()) return;
  if (IsOpen()) Close();
  // Looked up by its bytes: a name that is no valid text has no QString that names it.
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    Warn(QStringLiteral("文件") + PathText(file) + QStringLiteral("不存在！"));
    return;
  }
  OpenUserFile(file);
}

void PortfolioSession::OpenChosenFile(const QString& chosen) {
  if (!QFileInfo::exists(chosen)) {
    Warn(QStringLiteral("文件") + chosen + QStringLiteral("不存在！"));
    return;
  }
  OpenUserFile(SystemPath(chosen));
}

void PortfolioSession::OpenRecent(const std::string& file) {
  if (!AskBeforeDiscarding()) return;
  if (IsOpen()) Close();

  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    // Gone from the list before the warning, so that whatever the warning meets, the list no
    // longer offers it.
    RemoveRecentFile(file);
    emit RecentFilesChanged();
    Warn(QStringLiteral("文件") + PathText(file) + QStringLiteral("不存在！"));
    return;
  }
  OpenUserFile(file);
}

void PortfolioSession::OpenUserFile(const std::string& file) {
  // Read and checked aside: the portfolio comes into force only once its password is given, and
  // whatever stops the opening on the way leaves no half-read user behind.
  auto portfolio = std::make_unique<TStockList>();
  bool loaded = false;
  try {
    {
      const BusyCursor busy;
      CompleteInterruptedSave(file);
      loaded = LoadFromFile(*portfolio, file, nullptr, Rule());
    }
    if (!loaded) Warn(QStringLiteral("文件") + PathText(file) + QStringLiteral("无效！"));
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
  }
  if (!loaded) return;

  TPassWordForm prompt(owner_, portfolio->PasswordVerifier);
  if (platform::ShowModal(prompt) != QDialog::Accepted) return;
  Journal journal;
  bool journalWritten = true;
  OpenJournal(*portfolio, file, journal, journalWritten);
  const BusyCursor busy;
  InstallWith(std::move(portfolio), file, std::move(journal), journalWritten);
}

std::vector<long double> PortfolioSession::SaleValues(const TStockList& portfolio) {
  FeeRates rates;
  try {
    if (schedule_) return HoldingSaleValues(portfolio, rates, schedule_(), Rule());
    const FeeSchedule defaults;
    return HoldingSaleValues(portfolio, rates, defaults, Rule());
  } catch (const ConversionError&) {
    // Fee settings that do not convert value nothing anywhere; the journal's 期初 lines then
    // take the holdings at their market value.
    std::vector<long double> values;
    for (const auto& stock : portfolio.Stocks)
      values.push_back(static_cast<long double>(stock->Quantity) * stock->CurrentPrice);
    return values;
  }
}

void PortfolioSession::OpenJournal(const TStockList& portfolio, const std::string& file,
                                   Journal& journal, bool& written) {
  const CivilDate today = Today();
  const std::string path = JournalFileFor(file);
  std::vector<long double> values;
  std::string digest;
  std::string bytes;
  bool missing = false;
  std::optional<FileError> readError;
  JournalReading reading;
  {
    const BusyCursor busy;
    values = SaleValues(portfolio);
    try {
      digest = UserFileDigest(ReadWholeFile(file));
    } catch (const FileError&) {
      // Read a moment ago: without its digest the journal is taken as written beside another
      // user file, and reconciled with this one.
    }
    try {
      bytes = ReadJournalFile(path);
      reading = ReadJournalBytes(bytes);
    } catch (const FileOpenError& error) {
      // None yet (a portfolio saved before journals, or by another program): one starts at the
      // next save.
      missing = error.Code() == ENOENT || error.Code() == ENOTDIR;
      if (!missing) readError = error;
    } catch (const FileError& error) {
      readError = error;
    }
  }
  written = true;
  if (missing || readError || reading.error) {
    journal = {};
    journal.entries = OpeningEntries(portfolio, values, today, Rule());
    journal.marks.previousUserFile = digest;
    journal.marks.previousEntries = journal.entries.size();
  }
  if (missing) return;
  if (readError) {
    // A journal that cannot be read is no journal to write over.
    ReportFileError(owner_, *readError);
    written = false;
    return;
  }
  if (reading.error) {
    const QString question = QStringLiteral("交易流水文件%1第%2行无法读取。要重新开始交易流水吗？")
                                 .arg(PathText(path))
                                 .arg(reading.error->line);
    if (platform::Question(owner_, question) != platform::Answer::Yes) {
      // Left as it is on disk, for the user to look at; saves do not write over it.
      written = false;
      return;
    }
    try {
      WriteFileReplacing(DamagedJournalPathFor(path), bytes);
    } catch (const FileError& error) {
      // Without its copy the damaged journal is not replaced either.
      ReportFileError(owner_, error);
      written = false;
    }
    return;
  }
  JournalReconciliation reconciled =
      ReconcileJournal(reading.journal, digest, portfolio, values, today, Rule());
  journal = std::move(reading.journal);
  journal.entries.resize(reconciled.keptEntries);
  journal.entries.insert(journal.entries.end(), reconciled.additions.begin(),
                         reconciled.additions.end());
  journal.marks.previousUserFile = digest;
  journal.marks.previousEntries = journal.entries.size();
}

// --- saving ---

bool PortfolioSession::Save() { return SaveUser() == SaveOutcome::Saved; }

bool PortfolioSession::SaveAs() { return SaveUserAs() == SaveOutcome::Saved; }

PortfolioSession::SaveOutcome PortfolioSession::SaveUser() {
  return Reporting(&PortfolioSession::SaveUserOrThrow);
}

PortfolioSession::SaveOutcome PortfolioSession::SaveUserAs() {
  return Reporting(&PortfolioSession::SaveUserAsOrThrow);
}

PortfolioSession::SaveOutcome PortfolioSession::Reporting(SaveOutcome (PortfolioSession::*save)()) {
  // Whatever stops a save is reported here, so that the command that asked for it (closing the
  // program, dropping the user) stops too instead of going on to lose the changes.
  try {
    return (this->*save)();
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
  } catch (const std::bad_alloc&) {
    platform::Error(owner_, QStringLiteral("无法保存用户数据：内存不足"));
  } catch (const std::exception& error) {
    platform::Error(owner_, QStringLiteral("无法保存用户数据：") + platform::ErrorText(error));
  } catch (...) {
    platform::Error(owner_, QStringLiteral("无法保存用户数据：未知错误"));
  }
  return SaveOutcome::Failed;
}

bool PortfolioSession::Savable() {
  // A portfolio its file could not give back is not saved at all: neither the history file nor
  // the user file changes, and nothing is asked first.
  try {
    CheckSavable(*portfolio_);
    return true;
  } catch (const UnsavableDataError&) {
    Warn(QStringLiteral("数据无效，无法保存！"));
    return false;
  }
}

PortfolioSession::SaveOutcome PortfolioSession::SaveUserOrThrow() {
  if (!portfolio_ || !Savable()) return SaveOutcome::Failed;
  if (currentFile_.empty()) {
    // A name that cannot be saved under is refused before the chooser asks about replacing it.
    bool refused = false;
    const std::optional<QString> chosen =
        platform::ChooseSaveFile(owner_, {}, [this, &refused](const QString& path) {
          refused = RefusedAsPortfolioName(owner_, path, DataFiles());
          return !refused;
        });
    if (!chosen) return refused ? SaveOutcome::Failed : SaveOutcome::Cancelled;
    SetCurrentFile(SystemPath(*chosen));
  }
  return WriteCurrentFile();
}

std::optional<Journal> PortfolioSession::JournalToSave() const {
  if (!journalWritten_) return std::nullopt;
  return journal_;
}

PortfolioSession::SaveOutcome PortfolioSession::WriteCurrentFile() {
  if (RefusedAsItsOwnLog(owner_, currentFile_)) return SaveOutcome::Failed;
  {
    const BusyCursor busy;
    // Journal, sale records and user file as one: if any cannot be written all keep their old
    // content and the records stay pending for the next try.
    std::optional<Journal> journal = JournalToSave();
    try {
      if (journal)
        SavePortfolio(*portfolio_, currentFile_, *journal);
      else
        SavePortfolio(*portfolio_, currentFile_);
    } catch (const UnfinishedReplacementError&) {
      JournalSaved(journal);
      throw;
    }
    JournalSaved(journal);
  }
  return SaveDone();
}

void PortfolioSession::JournalSaved(const std::optional<Journal>& journal) {
  // The save counts as made: its pending records are in the log, so no step may take them back.
  // Until the save is done the portfolio still counts as unsaved: one that did not finish keeps
  // Save available.
  if (unsaved_) unsavedBesideStack_ = true;
  undo_->clear();
  if (!journal) return;
  journal_.marks.previousUserFile = journal->marks.userFile;
  journal_.marks.userFile = journal->marks.userFile;
  journal_.marks.previousEntries = journal_.entries.size();
}

PortfolioSession::SaveOutcome PortfolioSession::SaveUserAsOrThrow() {
  if (!portfolio_ || !Savable()) return SaveOutcome::Failed;
  // The sale log moves with the portfolio, so replacing a file replaces its log too; the
  // current file keeps its own log, which a plain save only adds to.
  bool refused = false;
  const std::optional<QString> chosen = platform::ChooseSaveFile(
      owner_,
      [this](const QString& path) {
        return IsCurrentFile(path) ? QString() : PathText(LogPathFor(SystemPath(path)));
      },
      [this, &refused](const QString& path) {
        refused = !IsCurrentFile(path) && RefusedAsPortfolioName(owner_, path, DataFiles());
        return !refused;
      });
  if (!chosen) return refused ? SaveOutcome::Failed : SaveOutcome::Cancelled;
  if (IsCurrentFile(*chosen)) return WriteCurrentFile();
  // The new name becomes the current file only once both its files are written: a failure
  // leaves the portfolio where it was, its records pending. A save that failed after it was
  // committed is the new name's, which its next save completes.
  const std::string file = SystemPath(*chosen);
  // The journal goes with the portfolio to its new name.
  std::optional<Journal> journal = JournalToSave();
  try {
    const BusyCursor busy;
    if (journal)
      qentro::SaveAs(*portfolio_, currentFile_, file, *journal);
    else
      qentro::SaveAs(*portfolio_, currentFile_, file);
  } catch (const UnfinishedReplacementError&) {
    JournalSaved(journal);
    SetCurrentFile(file);
    throw;
  }
  JournalSaved(journal);
  SetCurrentFile(file);
  return SaveDone();
}

PortfolioSession::SaveOutcome PortfolioSession::SaveDone() {
  unsavedBesideStack_ = false;
  UpdateSavedState();
  AddRecentFile(currentFile_);
  emit RecentFilesChanged();
  return SaveOutcome::Saved;
}

bool PortfolioSession::IsCurrentFile(const QString& path) const {
  return !currentFile_.empty() && SameFile(SystemPath(path), currentFile_);
}

// --- changes of the books ---

namespace {

// What an operation is about to change: the holding at index (none for -1 or an index one past
// the end, where a new holding goes) and the cash.
BooksChange ChangeBefore(const TStockList& list, int index, std::size_t journalLines) {
  BooksChange change;
  change.index = index;
  if (index >= 0 && static_cast<std::size_t>(index) < list.Stocks.size())
    change.before = *list.Stocks[static_cast<std::size_t>(index)];
  change.investedBefore = list.Invested;
  change.availableBefore = list.Available;
  change.journalBefore = journalLines;
  return change;
}

// How the operation left them; removed: the holding is gone.
void ChangeAfter(BooksChange& change, const TStockList& list, bool removed = false) {
  const int index = change.index;
  if (!removed && index >= 0 && static_cast<std::size_t>(index) < list.Stocks.size())
    change.after = *list.Stocks[static_cast<std::size_t>(index)];
  change.investedAfter = list.Invested;
  change.availableAfter = list.Available;
}

}  // namespace

void PortfolioSession::Record(const QString& text, BooksChange change) {
  journal_.entries.resize(change.journalBefore);
  for (const JournalEntry& entry : change.entries) AppendOperation(journal_.entries, entry);
  // The lines as appended, with the cash they moved, are what a redo puts back.
  change.entries.assign(
      journal_.entries.begin() + static_cast<std::ptrdiff_t>(change.journalBefore),
      journal_.entries.end());
  undo_->push(new BooksStep(
      text, [this](const BooksChange& c, bool forwards) { ApplyChange(c, forwards); },
      std::move(change)));
  UpdateSavedState();
  emit FiguresChanged();
  emit BooksChanged();
}

void PortfolioSession::ApplyChange(const BooksChange& change, bool forwards) {
  if (!portfolio_) return;
  if (forwards)
    Reapply(*portfolio_, journal_.entries, change);
  else
    Revert(*portfolio_, journal_.entries, change);
  emit PortfolioReplaced(Replacement::Restored);
  emit FiguresChanged();
  emit BooksChanged();
}

bool PortfolioSession::Buy(const PurchasePlan& plan) {
  if (!portfolio_) return false;
  BooksChange change = ChangeBefore(*portfolio_, plan.index, journal_.entries.size());
  if (!ApplyPurchase(*portfolio_, plan)) return false;
  ChangeAfter(change, *portfolio_);
  change.entries.push_back(PurchaseEntry(plan, Today(), Rule()));
  Record(QStringLiteral("买入"), std::move(change));
  return true;
}

bool PortfolioSession::Sell(const SalePlan& plan) {
  if (!portfolio_) return false;
  BooksChange change = ChangeBefore(*portfolio_, plan.index, journal_.entries.size());
  if (!change.before || !ApplySale(*portfolio_, plan)) return false;
  ChangeAfter(change, *portfolio_, plan.holdingRemoved);
  change.saleRecord = plan.record;
  change.entries.push_back(SaleEntry(*change.before, plan, Today(), Rule()));
  Record(QStringLiteral("卖出"), std::move(change));
  return true;
}

bool PortfolioSession::EditHolding(int index, const HoldingEdit& edit) {
  if (!portfolio_ || index < 0 || index >= static_cast<int>(portfolio_->Stocks.size()))
    return false;
  BooksChange change = ChangeBefore(*portfolio_, index, journal_.entries.size());
  TStock& holding = *portfolio_->Stocks[static_cast<std::size_t>(index)];
  qentro::EditHolding(holding, edit);
  ChangeAfter(change, *portfolio_);
  change.entries.push_back(EditEntry(holding, portfolio_->Available, Today(), Rule()));
  Record(QStringLiteral("编辑"), std::move(change));
  return true;
}

bool PortfolioSession::BookExRights(int index, const ExRightsPlan& plan) {
  if (!portfolio_ || index < 0 || index >= static_cast<int>(portfolio_->Stocks.size()))
    return false;
  BooksChange change = ChangeBefore(*portfolio_, index, journal_.entries.size());
  if (!ApplyExRights(*portfolio_, *portfolio_->Stocks[static_cast<std::size_t>(index)], plan))
    return false;
  ChangeAfter(change, *portfolio_);
  change.entries = ExRightsEntries(*change.before, plan, Today(), Rule());
  Record(QStringLiteral("除权"), std::move(change));
  return true;
}

CashResult PortfolioSession::ChangeCash(CashOperation operation, long double amount) {
  if (!portfolio_) return CashResult::NegativeAmount;
  BooksChange change = ChangeBefore(*portfolio_, -1, journal_.entries.size());
  const CashResult result = qentro::ChangeCash(*portfolio_, operation, amount, Rule());
  if (result == CashResult::Done) {
    ChangeAfter(change, *portfolio_);
    change.entries.push_back(CashEntry(operation, portfolio_->Available, Today(), Rule()));
    Record(operation == CashOperation::Deposit    ? QStringLiteral("存入")
           : operation == CashOperation::Withdraw ? QStringLiteral("取出")
                                                  : QStringLiteral("修正"),
           std::move(change));
  }
  return result;
}

void PortfolioSession::SetCurrentPrice(int index, long double price) {
  if (!portfolio_ || index < 0 || index >= static_cast<int>(portfolio_->Stocks.size())) return;
  portfolio_->Stocks[static_cast<std::size_t>(index)]->CurrentPrice = StorePrice(Rule(), price);
  emit FiguresChanged();
}

bool PortfolioSession::BookStatement(std::unique_ptr<TStockList> books,
                                     std::vector<JournalEntry> lines) {
  if (!portfolio_ || !books) return false;
  BooksChange change;
  change.journalBefore = journal_.entries.size();
  change.wholeBefore = CopyPortfolio(*portfolio_);
  // The holdings are the copy's: the list is replaced whole, its owner stays.
  *portfolio_ = std::move(*books);
  change.wholeAfter = CopyPortfolio(*portfolio_);
  change.entries = std::move(lines);
  Record(QStringLiteral("导入交割单"), std::move(change));
  return true;
}

void PortfolioSession::SetCurrentPrices(const std::vector<PriceChange>& changes) {
  if (!portfolio_ || changes.empty()) return;
  BooksChange change;
  change.journalBefore = journal_.entries.size();
  change.wholeBefore = CopyPortfolio(*portfolio_);
  ApplyPrices(*portfolio_, changes);
  change.wholeAfter = CopyPortfolio(*portfolio_);
  // Prices are valuations: the step has no journal line.
  Record(QStringLiteral("更新现价"), std::move(change));
}

}  // namespace qentro::ui
