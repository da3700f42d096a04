#pragma once
// Saving a portfolio with its sale log, under its own name or a new one: the two files are
// written as one (ReplaceTogether), so that after a failure, or a crash at any moment, they are
// the old pair or the new one, or a commit record beside them says how the new pair is completed,
// which the next open or save of the portfolio does.

#include <string>

#include "core/journal.h"
#include "core/portfolio.h"

namespace qentro {

// The sale log that goes with the user file at userFile: named from the path the user file is
// really written to (for a link, the file it leads to), so that the two stay together.
std::string LogPathFor(const std::string& userFile);

// The journal that goes with the user file at userFile (NAME.jnl), named as its sale log is.
std::string JournalFileFor(const std::string& userFile);

// Completes an interrupted save of the portfolio at userFile and removes what saves that died
// left beside its files (CompleteInterruptedReplacements): to be done before the file is read.
// Throws FileError naming the file that could not be put in place.
void CompleteInterruptedSave(const std::string& userFile);

// The Save of a portfolio that has a file: the pending records added to its sale log
// (LogPathFor), each followed by CR LF, and list written to userFile; the log goes in place
// first, then the user file; with nothing pending the log is not touched. Then PendingHistory is
// emptied. On a failure before both are written the files are as they were, the records stay
// pending, and FileError names the file and the reason; UnsavableDataError (see CheckSavable)
// comes before anything is read. UnfinishedReplacementError: the save counts as made (the records
// are no longer pending), and the next open or save puts the user file in place.
void SavePortfolio(TStockList& list, const std::string& userFile);

// Save and Save As with the journal: as above, with journal written whole to JournalFileFor (the
// user file's name) first, then the log and the user file, all three as one. Before anything is
// written, journal's marks take the digest of the user file this save writes (UserFileDigest), so
// that the next open recognises which user file the journal belongs with. A journal whose name
// is the user file's own (a user file named NAME.jnl) is not written. Failures are as above;
// std::invalid_argument (an entry that cannot be written) comes before anything is written.
void SavePortfolio(TStockList& list, const std::string& userFile, Journal& journal);

// Writes list to newFile and its sale log to LogPathFor(newFile): the log is the current file's
// log (when currentFile is not empty and its log exists), then the pending records, each
// followed by CR LF; then PendingHistory is emptied. A log already under the new name is replaced
// (by an empty one when there is nothing to write), so no other portfolio's sales stay beside the
// new file; a folder under that name is left alone. The current file and its log are only read.
// The log goes in place first, then the user file, as SavePortfolio puts them; failures are as
// there.
void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile);
void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile,
            Journal& journal);

}  // namespace qentro
