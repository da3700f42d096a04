#pragma once
// The user file (.usr): one value list with the capital, the user, the verifier and the holdings.

#include <memory>
#include <string>

#include "core/portfolio.h"
#include "storage/errors.h"

namespace qentro {

// Throws UnsavableDataError when list holds what LoadFromFile would refuse: Invested, Available,
// BuyPrice or CurrentPrice not a number (infinities are kept), or a TypeIndex outside 0..8.
void CheckSavable(const TStockList& list);

// Writes the current layout to path, replacing the file safely. Throws UnsavableDataError (see
// CheckSavable) before anything on disk changes, FileError when the file cannot be written.
void SaveToFile(const TStockList& list, const std::string& path);

// Fills an empty list from path in any of the three layouts. A malformed file (or a TypeIndex
// outside 0..8) is reported through sink as "文件<path>无效！" and gives false; the fields read
// before the fault stay in list. newHolding, when given, holds the holding being read. A file that
// cannot be opened throws FileOpenError; one that fails while it is read, FileError.
bool LoadFromFile(TStockList& list, const std::string& path, IMessageSink& sink,
                  std::unique_ptr<TStock>* newHolding = nullptr);

}  // namespace qentro
