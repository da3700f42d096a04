#pragma once
// The trade history file (.hst) beside the user file.

#include <string>

#include "core/portfolio.h"

namespace qentro {

// The user file path without its last four characters, then ".hst"; ".hst" for shorter paths.
// Characters are code points when the path is UTF-8, bytes otherwise.
std::string HistoryPathFor(const std::string& userFilePath);

// Appends every pending line, each followed by CR LF, to the history file of userFilePath and
// empties PendingHistory. Nothing pending: the file is not touched. All or nothing: on a failure
// the file is as it was, every line stays pending and FileError goes to the caller.
void AppendPendingHistory(TStockList& list, const std::string& userFilePath);

}  // namespace qentro
