// Fuzz target: the journal file's reader and writer.
//
// Input: any bytes, read as a journal file and as the journal's code page 936 text. The read never
// fails in any other way than by naming a line from 1 on; a journal that reads is written again
// and reads back equal. The same bytes also choose a journal: marks, and entries of every kind
// with every field at its limits or left empty, texts of any bytes (commas, quotes, line ends,
// signs a spreadsheet takes for formulas, characters of code page 936 and bytes that begin none),
// typed or imported. Its file reads back as that journal, entry for entry.

#include "storage/journal_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "core/journal.h"
#include "fuzz_support.h"
#include "table_maker.h"

using namespace qentro;
using namespace qentro::fuzz;

namespace {

constexpr long long kLargestFen = kFenLimit;

void CheckReading(const JournalReading& reading, std::size_t bytes) {
  if (reading.error) {
    FUZZ_CHECK(reading.error->line >= 1);
    FUZZ_CHECK(static_cast<std::size_t>(reading.error->line) <= bytes + 1);
    FUZZ_CHECK((reading.error->fault == JournalFault::BadCell) ==
               (reading.error->column >= 0 && reading.error->column < kJournalColumnCount));
    FUZZ_CHECK(!JournalFaultText(*reading.error).empty());
    return;
  }
  // What reads can be written, and reads back as it was.
  const JournalReading again = ReadJournalBytes(JournalFileBytes(reading.journal));
  FUZZ_CHECK(!again.error);
  FUZZ_CHECK(again.journal == reading.journal);
}

void CheckAnyBytes(std::string_view bytes) {
  CheckReading(ReadJournalBytes(bytes), bytes.size());
  CheckReading(ParseJournalText(bytes), bytes.size());
}

// What texts are made of: ASCII, what CSV quotes, what spreadsheets run, characters of code
// page 936 (招, 商, （, the euro sign's byte) and bytes that begin no character.
const char* const kPieces[] = {"A",    "7",    ",",        "\"",       "\r",       "\n",
                               "'",    "=",    "+",        "-",        "@",        "\t",
                               " ",    "\x00", "\xD5\xD0", "\xC9\xCC", "\xA3\xA8", "\xA3\xBD",
                               "\x80", "\xFF", "\x81",     "\xAA\xA1", "\x81\x40"};

std::string Text(Choices& c) {
  std::string text;
  for (unsigned n = c.Below(6); n > 0; --n) {
    const unsigned k = c.Below(sizeof kPieces / sizeof kPieces[0]);
    // "\x00" is one byte, not an empty text.
    text.append(kPieces[k], k == 13 ? 1 : std::char_traits<char>::length(kPieces[k]));
  }
  return text;
}

std::string Digest(Choices& c) {
  if (c.Flag()) return {};
  std::string digest;
  for (int i = 0; i < 64; ++i) digest.push_back("0123456789abcdef"[c.Below(16)]);
  return digest;
}

long long Amount(Choices& c) {
  switch (c.Below(4)) {
    case 0:
      return 0;
    case 1:
      return static_cast<long long>(c.UpTo(1000000)) - 500000;
    case 2:
      return c.Flag() ? kLargestFen : -kLargestFen;
    default:
      return static_cast<long long>(c.UpTo(2 * static_cast<std::uint64_t>(kLargestFen))) -
             kLargestFen;
  }
}

std::optional<long long> MaybeAmount(Choices& c) {
  if (c.Flag()) return std::nullopt;
  return Amount(c);
}

std::string Price(Choices& c) {
  if (c.Flag()) return {};
  std::string price = c.Flag() ? "-" : "";
  price += std::to_string(c.UpTo(100000));
  if (c.Flag()) {
    price += '.';
    for (unsigned n = 1 + c.Below(6); n > 0; --n)
      price.push_back(static_cast<char>('0' + c.Below(10)));
  }
  return price;
}

CivilDate Date(Choices& c) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  CivilDate date;
  date.year = 1000 + static_cast<int>(c.UpTo(8999));
  date.month = 1 + static_cast<int>(c.Below(12));
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  date.day = 1 + static_cast<int>(c.Below(static_cast<unsigned>(days)));
  return date;
}

JournalEntry Entry(Choices& c) {
  JournalEntry e;
  e.date = Date(c);
  e.kind = static_cast<JournalKind>(c.Below(kJournalKindCount));
  e.code = Text(c);
  e.name = Text(c);
  e.type = static_cast<int>(c.Below(10)) - 1;
  if (!c.Flag()) {
    switch (c.Below(3)) {
      case 0:
        e.quantity = static_cast<std::int64_t>(c.UpTo(100000));
        break;
      case 1:
        e.quantity = c.Flag() ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
        break;
      default:
        e.quantity = static_cast<std::int64_t>(c.UpTo(UINT64_MAX));
    }
  }
  e.price = Price(c);
  e.value = MaybeAmount(c);
  e.commission = MaybeAmount(c);
  e.stampDuty = MaybeAmount(c);
  e.transferFee = MaybeAmount(c);
  e.otherFee = MaybeAmount(c);
  e.cashMoved = Amount(c);
  e.cashAfter = Amount(c);
  e.rule = c.Flag() ? FeeRule::Today : FeeRule::Classic;
  if (c.Flag()) {
    e.source = JournalSource::Statement;
    e.sourceFile = Text(c);
    e.sourceRow = c.Flag() ? std::numeric_limits<int>::max() : 1 + static_cast<int>(c.UpTo(9999));
    e.tradeId = Text(c);
    e.netAmount = MaybeAmount(c);
  } else if (c.Flag()) {
    e.tradeId = Text(c);
  }
  return e;
}

void CheckJournalOfChoices(Choices& c) {
  Journal journal;
  journal.marks.userFile = Digest(c);
  journal.marks.previousUserFile = Digest(c);
  for (unsigned n = c.Below(12); n > 0; --n) journal.entries.push_back(Entry(c));
  journal.marks.previousEntries = c.Below(static_cast<unsigned>(journal.entries.size()) + 1);

  const std::string text = JournalText(journal);
  const JournalReading fromText = ParseJournalText(text);
  FUZZ_CHECK(!fromText.error);
  FUZZ_CHECK(fromText.journal == journal);

  const std::string bytes = JournalFileBytes(journal);
  FUZZ_CHECK(bytes.starts_with("\xEF\xBB\xBF"));
  const JournalReading fromFile = ReadJournalBytes(bytes);
  FUZZ_CHECK(!fromFile.error);
  FUZZ_CHECK(fromFile.journal.marks == journal.marks);
  FUZZ_CHECK(fromFile.journal.entries.size() == journal.entries.size());
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    FUZZ_CHECK(fromFile.journal.entries[i] == journal.entries[i]);
  }

  // A file cut anywhere inside its last line (not at a line end) does not read, on that line.
  if (!journal.entries.empty() && c.Flag()) {
    const std::size_t lastLine = bytes.rfind('\n', bytes.size() - 2) + 1;
    const std::size_t cut = lastLine + c.UpTo(bytes.size() - 2 - lastLine);
    const JournalReading cutShort = ReadJournalBytes(bytes.substr(0, cut + 1));
    FUZZ_CHECK(cutShort.error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The library's literals are code page 936 bytes: 期初.
  if (JournalKindText(JournalKind::Opening) != "\xC6\xDA\xB3\xF5") {
    std::fprintf(stderr, "code page 936 literal wrong: the kind 期初\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckAnyBytes(Bytes(data, size));
  Choices choices(data, size);
  CheckJournalOfChoices(choices);
  return 0;
}
