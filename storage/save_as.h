#pragma once
// Saving a portfolio under a new name, with its sale log: the two files of the new name are made
// as a pair or not at all.

#include <string>

#include "core/portfolio.h"

namespace qentro {

// Writes list to newFile and its sale log to HistoryPathFor(newFile): the log is the current
// file's log (when currentFile is not empty and its log exists), then the pending records, each
// followed by CR LF; then PendingHistory is emptied. A log already under the new name is replaced
// (by an empty one when there is nothing to write), so no other portfolio's sales stay beside the
// new file; a folder under that name is left alone. The current file and its log are only read.
// The log goes in place first, then the user file; both are written beside their names and
// flushed before either is renamed, and a user file that cannot follow puts the new name's log
// back as it was. On any failure the files of the new name are as they were, the records stay
// pending, and FileError names the file and the reason (UnsavableDataError, see CheckSavable,
// before anything is read).
void SaveAs(TStockList& list, const std::string& currentFile, const std::string& newFile);

}  // namespace qentro
