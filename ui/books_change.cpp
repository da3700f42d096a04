/*
 * Moves a portfolio and its journal across one recorded operation, backwards or forwards. A change
 * with whole-portfolio snapshots replaces the list; otherwise only one holding, the pending sale
 * record and the cash are touched. Journal lines are cut back or appended to match. BooksStep just
 * picks the direction and hands the change to its callback. Steps must run in stack order, because
 * the index and journal length fit only the state next to the operation.
 */
#include "ui/books_change.h"

#include <memory>
#include <utility>

#include "storage/statement_import.h"

namespace qentro::ui {

namespace {

// An absent state means no holding at index. With three holdings, index 3 can still be inserted,
// at the end, but not erased or overwritten; out of range, nothing changes.
void PutHolding(TStockList& list, int index, const std::optional<TStock>& from,
                const std::optional<TStock>& to) {
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  if (!from && to) {
    if (at <= list.Stocks.size())
      list.Stocks.insert(list.Stocks.begin() + index, std::make_unique<TStock>(*to));
  } else if (from && !to) {
    if (at < list.Stocks.size()) list.Stocks.erase(list.Stocks.begin() + index);
  } else if (to && at < list.Stocks.size()) {
    *list.Stocks[at] = *to;
  }
}

}  // namespace

void Revert(TStockList& list, std::vector<JournalEntry>& journal, const BooksChange& change) {
  if (change.wholeBefore) {
    // Moves in a fresh copy, so that the snapshot stays intact for another undo.
    list = std::move(*CopyPortfolio(*change.wholeBefore));
    // Only ever shortens: resizing a shorter journal would pad it with blank entries.
    if (journal.size() > change.journalBefore) journal.resize(change.journalBefore);
    return;
  }
  // The states go in swapped: a holding the operation added is erased, one it removed is inserted
  // again.
  PutHolding(list, change.index, change.after, change.before);
  // Steps are undone last first, so the operation's record is the last one pending; one a save
  // already took into the log is no longer there to take back.
  if (change.saleRecord && !list.PendingHistory.empty() &&
      list.PendingHistory.back()->Line == *change.saleRecord)
    list.PendingHistory.pop_back();
  list.Invested = change.investedBefore;
  list.Available = change.availableBefore;
  if (journal.size() > change.journalBefore) journal.resize(change.journalBefore);
}

void Reapply(TStockList& list, std::vector<JournalEntry>& journal, const BooksChange& change) {
  if (change.wholeAfter) {
    list = std::move(*CopyPortfolio(*change.wholeAfter));
    journal.resize(change.journalBefore);
    journal.insert(journal.end(), change.entries.begin(), change.entries.end());
    return;
  }
  PutHolding(list, change.index, change.before, change.after);
  // The new record goes last, where Revert looks for it.
  if (change.saleRecord) {
    auto record = std::make_unique<THistory>();
    record->Line = *change.saleRecord;
    list.PendingHistory.push_back(std::move(record));
  }
  list.Invested = change.investedAfter;
  list.Available = change.availableAfter;
  journal.resize(change.journalBefore);
  journal.insert(journal.end(), change.entries.begin(), change.entries.end());
}

BooksStep::BooksStep(const QString& text, std::function<void(const BooksChange&, bool)> apply,
                     BooksChange change)
    : QUndoCommand(text), apply_(std::move(apply)), change_(std::move(change)) {}

void BooksStep::undo() {
  done_ = false;
  apply_(change_, false);
}

void BooksStep::redo() {
  if (done_) return;
  done_ = true;
  apply_(change_, true);
}

}  // namespace qentro::ui
