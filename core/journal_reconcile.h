#pragma once
// A journal and its user file side by side: the 期初 lines that start a journal for a portfolio
// that has none, and, at open, what the journal read needs so that it describes the user file
// opened: entries cut off, or 期初（外部修改） lines added.
//
// How a save keeps them recognisable: the save writes the journal first, then the sale log and the
// user file, and records in the journal's marks (JournalMarks) the digest of the user file it
// writes, the digest of the user file it replaces and how many entries described that one. A save
// that stops between the journal and the user file (a crash, a kill, a failed rename that the
// commit record of the files could not complete) leaves a journal one save ahead of its user
// file, whose previous digest names the user file on disk; a user file saved by another program
// (or by an older Qentro, which knows no journal) matches neither digest.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal.h"
#include "core/portfolio.h"

namespace qentro {

// The journal's 期初 lines for list as it stands: the cash first (moved in from nothing), then one
// line per holding in list order with its shares, its current price as rule holds it
// (PriceDecimal) and saleValues[i], its value as the valuation counts it (HoldingSaleValues under
// rule); each dated date, under rule. Amounts beyond the range of fen (only a hand-made file holds
// one) are taken at its limit.
std::vector<JournalEntry> OpeningEntries(const TStockList& list,
                                         std::span<const long double> saleValues,
                                         const CivilDate& date, FeeRule rule);

// A holding as the journal's entries leave it: the shares of one code, added up over the entries
// that move shares (期初, 期初（外部修改）, 买入, 卖出, 红股, 除权), with the name and type of its
// latest entry and the latest price an entry gave.
struct JournalHolding {
  std::string code;
  std::string name;
  int type = -1;
  std::int64_t shares = 0;
  std::string price;  // a plain decimal, or empty when no entry of the code gave one
};

// The cash after the last entry (0 when there is none) and every code the entries name, in the
// order the codes first appear; codes whose shares came back to 0 included.
struct JournalPosition {
  long long cash = 0;
  std::vector<JournalHolding> holdings;
};
JournalPosition PositionAfter(std::span<const JournalEntry> entries);

enum class JournalAgreement {
  InStep,           // the journal was saved with this user file
  JournalAhead,     // the journal is one save ahead: the entries of that save are cut
  UserFileChanged,  // the user file was written by something else since
};

struct JournalReconciliation {
  JournalAgreement agreement = JournalAgreement::InStep;
  // The journal's first keptEntries entries stay; the ones after them are cut.
  std::size_t keptEntries = 0;
  // Lines to append after them at the next save, before the operations of the session: the 期初
  // lines when no entry stays, else a 期初（外部修改） line for the cash and one for each code
  // whose shares differ between the entries and the user file.
  std::vector<JournalEntry> additions;
};

// Compares the journal read with the user file opened (its bytes' digest, UserFileDigest, and the
// portfolio read from them, with saleValues as for OpeningEntries). The cash compares to the fen
// as the panels show it; shares compare per code, holdings of one code added up. A 期初（外部修改）
// line of the cash moves the difference; one of a holding has the change of shares, the current
// price, and as value the share of the holding's value that the change makes (for a code the user
// file no longer holds, the change at the journal's latest price). Lines are dated date, under
// rule.
//
// The marks of the next save: the digest of the user file it writes, userFileDigest, and
// keptEntries + additions.size() entries that describe it.
JournalReconciliation ReconcileJournal(const Journal& journal, std::string_view userFileDigest,
                                       const TStockList& list,
                                       std::span<const long double> saleValues,
                                       const CivilDate& date, FeeRule rule);

}  // namespace qentro
