#pragma once
// The journal file (NAME.jnl) beside the user file and the sale log: the journal's text
// (core/journal.h) as UTF-8 text that begins with its byte order mark, so that a spreadsheet
// program opening it as CSV takes it for UTF-8. The save writes it whole, with the log and the
// user file (journal first), from the bytes JournalFileBytes gives.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/journal.h"

namespace qentro {

// The user file path without its last four characters, then ".jnl", by HistoryPathFor's rule:
// NAME.usr keeps its journal in NAME.jnl; ".jnl" for shorter paths.
std::string JournalPathFor(const std::string& userFilePath);

// Where a journal that does not read is kept when the user starts a new one: NAME.jnl.bak.
std::string DamagedJournalPathFor(const std::string& journalPath);

// The file's bytes: the byte order mark and the UTF-8 of JournalText (any code page 936 text goes
// there and back unchanged, see CodePage936ToUtf8). Throws std::invalid_argument as JournalText.
std::string JournalFileBytes(const Journal& journal);

// Reads a journal file's bytes strictly (ParseJournalText); the byte order mark may be missing.
// Bytes that are no UTF-8, or a character code page 936 does not have, make the line they stand
// on one that does not read (JournalFault::BadText).
JournalReading ReadJournalBytes(std::string_view bytes);

// The largest journal read: some 400,000 operations, decades of an active account. A larger file
// is refused before it is read, so that the entries made of it stay within a few hundred
// megabytes.
constexpr std::uint64_t kLargestJournalFile = 64ull << 20;

// The bytes of the journal file at path. Throws FileOpenError when it cannot be opened or is no
// regular file, FileError (Op::Read) when reading fails, with EFBIG when it holds more than
// kLargestJournalFile bytes, ENOMEM when it does not fit into memory.
std::string ReadJournalFile(const std::string& path);

}  // namespace qentro
