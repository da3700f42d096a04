#pragma once
// The trade history file (.hst) beside the user file.

#include <string>

#include "core/portfolio.h"

namespace qentro {

// The user file path without its last four characters, then ".hst"; ".hst" for shorter paths.
// Characters are code points when the path is UTF-8, bytes otherwise.
std::string HistoryPathFor(const std::string& userFilePath);

// Appends every pending line, each followed by CR LF, to the history file of userFilePath and
// empties PendingHistory. Nothing pending: the file is not touched. The file is replaced whole by
// its old lines and the new ones (WriteFileReplacing), so that neither a failure nor a crash
// leaves part of the new lines in it: on a failure the file is as it was, every line stays pending
// and FileError goes to the caller (FileOpenError when the old file cannot be opened, with
// FileError::kNotRegularFile for a pipe or device).
void AppendPendingHistory(TStockList& list, const std::string& userFilePath);

// The bytes of the history file at path: code page 936 lines, each ending in CR LF. Throws
// FileOpenError when it cannot be opened (or is no regular file), FileError of Op::Read when
// reading fails (ENOMEM when it does not fit into memory).
std::string ReadHistoryLog(const std::string& path);

// Deletes the history file at path. Throws FileError of Op::Delete with the reason.
void DeleteHistoryLog(const std::string& path);

}  // namespace qentro
