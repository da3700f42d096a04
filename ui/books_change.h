#pragma once
// One operation on the books as the undo stack keeps it: what the operation changed and nothing
// more (the one holding it touched, the cash, the sale record it left pending, the journal lines
// it added), so that undoing and redoing restore the portfolio and the journal exactly, at a cost
// that does not grow with the number of holdings or of journal lines.

#include <QUndoCommand>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/journal.h"
#include "core/portfolio.h"

namespace qentro::ui {

struct BooksChange {
  int index = -1;                         // the holding changed; -1: none (cash alone)
  std::optional<TStock> before;           // it before the operation; none: the operation added it
  std::optional<TStock> after;            // it after; none: the operation removed it
  std::optional<std::string> saleRecord;  // the record the operation left pending
  long double investedBefore = 0;
  long double availableBefore = 0;
  long double investedAfter = 0;
  long double availableAfter = 0;
  std::size_t journalBefore = 0;      // lines of the journal before the operation
  std::vector<JournalEntry> entries;  // the lines it added
  // An operation on many holdings at once (a statement booked, a list of prices) keeps the whole
  // portfolio before and after it instead of one holding.
  std::shared_ptr<const TStockList> wholeBefore;
  std::shared_ptr<const TStockList> wholeAfter;
};

// The portfolio and the journal lines as they were before change, from how change left them.
void Revert(TStockList& list, std::vector<JournalEntry>& journal, const BooksChange& change);
// The portfolio and the journal lines as change left them, from how they were before it.
void Reapply(TStockList& list, std::vector<JournalEntry>& journal, const BooksChange& change);

// The step of the undo stack: applies the change backwards or forwards through apply (true:
// forwards), which also tells the windows. The operation is in force when the step is pushed, so
// the first redo, which QUndoStack::push runs, does nothing.
class BooksStep final : public QUndoCommand {
 public:
  BooksStep(const QString& text, std::function<void(const BooksChange&, bool)> apply,
            BooksChange change);
  void undo() override;
  void redo() override;

 private:
  std::function<void(const BooksChange&, bool)> apply_;
  BooksChange change_;
  bool done_ = true;
};

}  // namespace qentro::ui
