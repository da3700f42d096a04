#pragma once
// The user file (.usr): one value list with the capital, the user, the verifier and the holdings.

#include <memory>
#include <string>

#include "core/money.h"
#include "core/portfolio.h"
#include "storage/errors.h"
#include "storage/file_io.h"

namespace qentro {

// Throws UnsavableDataError when list holds what LoadFromFile would refuse: Invested, Available,
// BuyPrice or CurrentPrice not a number (infinities are kept), or a TypeIndex outside 0..8.
void CheckSavable(const TStockList& list);

// The bytes of the current layout, each amount and price the extended value the field holds (under
// the classic rule a single, so the bytes are those of the single widened). Throws
// UnsavableDataError (see CheckSavable).
std::string UserFileBytes(const TStockList& list);

// Writes the current layout to path, replacing the file safely. Throws UnsavableDataError (see
// CheckSavable) before anything on disk changes, FileError when the file cannot be written.
void SaveToFile(const TStockList& list, const std::string& path);

// Fills an empty list from path in any of the three layouts, reading the file as a stream up to
// the end of its list. False for a malformed file (or a TypeIndex outside 0..8), which the caller
// reports as "文件<path>无效！": the fields and holdings read before the fault stay in list, the
// holding being read is not in Stocks (it is in *newHolding when given). A file that cannot be
// opened throws FileOpenError; one that fails while it is read, or asks for more memory than there
// is (ENOMEM), FileError of Op::Read.
// The rule decides what each value becomes: classic rounds every amount and price to single (a
// value beyond the single range, or not a number, makes the file malformed); today's rounds each
// amount to the fen (StoreAmount) and keeps each price as read (a value that is not a number makes
// the file malformed; infinities are kept, as the classic load keeps them).
bool LoadFromFile(TStockList& list, const std::string& path,
                  std::unique_ptr<TStock>* newHolding = nullptr, FeeRule rule = FeeRule::Classic);
// The same from a file already open, read from where it stands; errors name file.Path().
bool LoadFromFile(TStockList& list, InputFile& file, std::unique_ptr<TStock>* newHolding = nullptr,
                  FeeRule rule = FeeRule::Classic);

}  // namespace qentro
