#include "ui/portfolio_session.h"

#include <QFileInfo>
#include <QString>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/fee_settings_file.h"
#include "storage/save_as.h"
#include "storage/user_file.h"
#include "ui/Password.h"
#include "ui/busy_cursor.h"
#include "ui/file_error.h"
#include "ui/file_guard.h"
#include "ui/recent_files.h"
#include "ui/user.h"

namespace qentro::ui {

namespace {

QString PathText(const std::string& path) { return platform::PathToQString(path); }
std::string SystemPath(const QString& path) { return platform::PathFromQString(path); }

const QString kSaveQuestion = QStringLiteral("是否保存对用户数据的修改？");

}  // namespace

PortfolioSession::PortfolioSession(QWidget* owner) : QObject(owner), owner_(owner) {}

PortfolioSession::~PortfolioSession() = default;

void PortfolioSession::SetCostFile(std::string costFile) { costFile_ = std::move(costFile); }

std::vector<std::string> PortfolioSession::DataFiles() const {
  std::vector<std::string> files{costFile_.empty() ? std::string(kCostFileName) : costFile_};
  if (!currentFile_.empty()) {
    files.push_back(currentFile_);
    files.push_back(LogPathFor(currentFile_));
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

void PortfolioSession::MarkUnsaved() { SetUnsaved(true); }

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
  statementLines_.clear();
  unsaved_ = false;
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
  emit PortfolioReplaced(Replacement::Created);
  emit SavedStateChanged(true);
}

void PortfolioSession::Install(std::unique_ptr<TStockList> portfolio, const std::string& file) {
  if (!portfolio) return;
  if (IsOpen()) Close();
  portfolio_ = std::move(portfolio);
  currentFile_ = file;
  unsaved_ = false;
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
      loaded = LoadFromFile(*portfolio, file);
    }
    if (!loaded) Warn(QStringLiteral("文件") + PathText(file) + QStringLiteral("无效！"));
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
  }
  if (!loaded) return;

  TPassWordForm prompt(owner_, portfolio->PasswordVerifier);
  if (platform::ShowModal(prompt) != QDialog::Accepted) return;
  const BusyCursor busy;
  Install(std::move(portfolio), file);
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

PortfolioSession::SaveOutcome PortfolioSession::WriteCurrentFile() {
  if (RefusedAsItsOwnLog(owner_, currentFile_)) return SaveOutcome::Failed;
  {
    const BusyCursor busy;
    // Sale records and user file as one: if either cannot be written both keep their old content
    // and the records stay pending for the next try.
    SavePortfolio(*portfolio_, currentFile_);
  }
  return SaveDone();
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
  try {
    const BusyCursor busy;
    qentro::SaveAs(*portfolio_, currentFile_, file);
  } catch (const UnfinishedReplacementError&) {
    SetCurrentFile(file);
    throw;
  }
  SetCurrentFile(file);
  return SaveDone();
}

PortfolioSession::SaveOutcome PortfolioSession::SaveDone() {
  SetUnsaved(false);
  AddRecentFile(currentFile_);
  emit RecentFilesChanged();
  return SaveOutcome::Saved;
}

bool PortfolioSession::IsCurrentFile(const QString& path) const {
  return !currentFile_.empty() && SameFile(SystemPath(path), currentFile_);
}

// --- changes of the books ---

bool PortfolioSession::Buy(const PurchasePlan& plan) {
  if (!portfolio_ || !ApplyPurchase(*portfolio_, plan)) return false;
  MarkUnsaved();
  emit FiguresChanged();
  return true;
}

bool PortfolioSession::Sell(const SalePlan& plan) {
  if (!portfolio_ || !ApplySale(*portfolio_, plan)) return false;
  MarkUnsaved();
  emit FiguresChanged();
  return true;
}

bool PortfolioSession::EditHolding(int index, const HoldingEdit& edit) {
  if (!portfolio_ || index < 0 || index >= static_cast<int>(portfolio_->Stocks.size()))
    return false;
  qentro::EditHolding(*portfolio_->Stocks[static_cast<std::size_t>(index)], edit);
  MarkUnsaved();
  return true;
}

bool PortfolioSession::BookExRights(int index, const ExRightsPlan& plan) {
  if (!portfolio_ || index < 0 || index >= static_cast<int>(portfolio_->Stocks.size()) ||
      !ApplyExRights(*portfolio_, *portfolio_->Stocks[static_cast<std::size_t>(index)], plan))
    return false;
  MarkUnsaved();
  emit FiguresChanged();
  return true;
}

CashResult PortfolioSession::ChangeCash(CashOperation operation, float amount) {
  if (!portfolio_) return CashResult::NegativeAmount;
  const CashResult result = qentro::ChangeCash(*portfolio_, operation, amount);
  if (result == CashResult::Done) {
    MarkUnsaved();
    emit FiguresChanged();
  }
  return result;
}

void PortfolioSession::SetCurrentPrice(int index, float price) {
  if (!portfolio_ || index < 0 || index >= static_cast<int>(portfolio_->Stocks.size())) return;
  portfolio_->Stocks[static_cast<std::size_t>(index)]->CurrentPrice = price;
  emit FiguresChanged();
}

bool PortfolioSession::BookStatement(std::unique_ptr<TStockList> books,
                                     std::vector<JournalEntry> lines) {
  if (!portfolio_ || !books) return false;
  // The holdings are the copy's: the list is replaced whole, its owner stays.
  *portfolio_ = std::move(*books);
  statementLines_.insert(statementLines_.end(), std::make_move_iterator(lines.begin()),
                         std::make_move_iterator(lines.end()));
  MarkUnsaved();
  emit FiguresChanged();
  return true;
}

void PortfolioSession::SetCurrentPrices(const std::vector<PriceChange>& changes) {
  if (!portfolio_ || changes.empty()) return;
  ApplyPrices(*portfolio_, changes);
  emit FiguresChanged();
}

}  // namespace qentro::ui
