#pragma once
// Booking a broker's statement (storage/statement_file.h) into the portfolio: which rows come
// ticked, what Qentro would have charged for each trade, the trial of the ticked rows in date
// order against the portfolio, the journal line of each booked row, whether the cash then equals
// the statement's last balance, and the commission terms that reproduce the broker's fees.
//
// Under today's rule a booked trade moves the cash by the statement's net amount and carries the
// statement's fees, so that the books follow the broker to the fen; under the classic rule the
// trade is priced as the buy and sell dialogs price it, and the statement's fees are only shown
// beside Qentro's. Text is code page 936; money in fen unless a field says otherwise.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/fees.h"
#include "core/journal.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "core/pricing.h"
#include "storage/statement_file.h"

namespace qentro {

struct ImportRow {
  StatementRow row;
  bool ticked = false;
  bool alreadyImported = false;  // the journal holds it from an earlier import
  // Why the row is not booked: the reader's problem, the portfolio's refusal in the last trial,
  // or empty.
  std::string reason;
  int type = -1;  // the security type its code selects (0 when none does); -1 for cash rows
  // Trades: the statement's fees (empty when it shows none), Qentro's under the rule in force.
  std::optional<std::int64_t> statementFees;
  std::optional<std::int64_t> qentroFees;
  bool FeesDiffer() const { return statementFees && qentroFees && *statementFees != *qentroFees; }
};

// The statement's rows in date order (rows of one day in file order), each ticked when it can be
// booked and journal holds no line of an earlier import of it: one with the same trade id, or,
// where either has none, the same date, code, kind, quantity, price and net amount. Qentro's fees
// are priced under rule from schedule. Throws ConversionError when a fee setting does not convert.
std::vector<ImportRow> PrepareImport(const Statement& statement,
                                     const std::vector<JournalEntry>& journal,
                                     const IFeeSchedule& schedule, FeeRule rule);

// A tick set or cleared by the user: a row that cannot be booked keeps none; an untick takes back
// the reason of an earlier trial.
void SetImportTick(ImportRow& item, bool ticked);

struct ImportTrial {
  std::unique_ptr<TStockList> portfolio;  // the books once the booked rows are in
  std::vector<JournalEntry> lines;        // one per booked row, in the order booked
  int booked = 0;
  // The statement's last 资金余额 (the last row in date order that shows one), and whether the
  // cash after the import equals it.
  std::optional<std::int64_t> lastBalance;
  std::int64_t availableAfter = 0;
  bool BalanceMatches() const { return lastBalance && *lastBalance == availableAfter; }
};

// Books the ticked rows of rows, in their order, into a copy of list: a row the portfolio refuses
// (more shares than held, not enough cash, a count that is no round lot...) gets its reason and
// is unticked, the rest go on. sourceFile names the statement in the journal lines (code page
// 936). The portfolio itself is left as it is. Throws ConversionError when a fee setting does not
// convert.
ImportTrial TryImport(const TStockList& list, std::vector<ImportRow>& rows,
                      const IFeeSchedule& schedule, FeeRule rule, const std::string& sourceFile);

// The commission terms that reproduce the most of the statement's trades to the fen: rate in per
// cent as its text ("0.025"), minimum in fen; and how the stamp duty and transfer fee of the rule
// in force compare.
struct FeeCalibration {
  int trades = 0;  // trades that show a commission and a value
  bool found = false;
  std::string ratePercent;
  std::int64_t minimum = 0;
  int reproduced = 0;  // trades whose commission the terms give to the fen
  int stampChecked = 0, stampMatches = 0;
  int transferChecked = 0, transferMatches = 0;
};

// Reads the terms from the trades of rows (whether ticked or not); stamp duty and transfer fee
// are compared with today's rule from schedule. Throws ConversionError when a fee setting does not
// convert.
FeeCalibration CalibrateFees(const std::vector<ImportRow>& rows, const IFeeSchedule& schedule);

// A deep copy of a portfolio.
std::unique_ptr<TStockList> CopyPortfolio(const TStockList& list);

}  // namespace qentro
