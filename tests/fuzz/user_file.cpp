// Fuzz target: the user file loader, in all three layouts, under both accounting rules.
//
// Input: the file. A file that loads can be saved; what is saved loads back with every field the
// same (floats bit for bit) and saves to the same bytes again. Bytes after the end of the list
// change nothing; a saved file cut anywhere is refused, keeping the holdings before the cut. The
// older layouts make a verifier while they load (here the stand-in's), and the portfolio keeps
// exactly that verifier.
// Today's rule: whatever the classic load takes, today's takes too, every amount a whole fen; what
// it saves round-trips to the fen under today's rule, and opens under the classic rule with every
// value rounded to single (refused only where a value lies beyond the single range).

#include "storage/user_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"
#include "fuzz_support.h"
#include "password_stand_in.h"
#include "storage/system_calls.h"
#include "storage/value_stream.h"

using namespace qentro;

namespace {

// The ten bytes of the value; a long double's padding is no part of it.
bool SameBits(long double a, long double b) {
  unsigned char x[10];
  unsigned char y[10];
  EncodeExtended(a, x);
  EncodeExtended(b, y);
  return std::memcmp(x, y, sizeof x) == 0;
}

bool SameStock(const TStock& a, const TStock& b) {
  return a.Name == b.Name && a.Code == b.Code && SameBits(a.BuyPrice, b.BuyPrice) &&
         a.Quantity == b.Quantity && a.TypeIndex == b.TypeIndex &&
         SameBits(a.CurrentPrice, b.CurrentPrice) && a.BuyDate == b.BuyDate;
}

bool SameList(const TStockList& a, const TStockList& b) {
  if (!SameBits(a.Invested, b.Invested) || !SameBits(a.Available, b.Available) ||
      a.UserName != b.UserName || a.PasswordVerifier != b.PasswordVerifier ||
      a.Stocks.size() != b.Stocks.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.Stocks.size(); ++i) {
    if (!SameStock(*a.Stocks[i], *b.Stocks[i])) return false;
  }
  return true;
}

bool Load(std::string_view bytes, TStockList& list, std::unique_ptr<TStock>* newHolding,
          FeeRule rule = FeeRule::Classic) {
  const auto file = fuzz::MemoryFile(bytes);
  return LoadFromFile(list, *file, newHolding, rule);
}

// Whether the classic load can take the value: an infinity stays one, a finite value needs a
// finite single.
bool FitsSingle(long double value) {
  return std::isinf(value) || !std::isinf(static_cast<float>(value));
}

bool Single(long double value) { return SameBits(value, static_cast<float>(value)); }

// What a file saved under today's rule gives the classic rule: each value its nearest single.
bool ClassicOfToday(const TStockList& today, const TStockList& classic) {
  if (!SameBits(classic.Invested, static_cast<float>(today.Invested)) ||
      !SameBits(classic.Available, static_cast<float>(today.Available)) ||
      classic.UserName != today.UserName || classic.PasswordVerifier != today.PasswordVerifier ||
      classic.Stocks.size() != today.Stocks.size()) {
    return false;
  }
  for (std::size_t i = 0; i < today.Stocks.size(); ++i) {
    const TStock& t = *today.Stocks[i];
    const TStock& c = *classic.Stocks[i];
    if (c.Name != t.Name || c.Code != t.Code || c.Quantity != t.Quantity ||
        c.TypeIndex != t.TypeIndex || c.BuyDate != t.BuyDate ||
        !SameBits(c.BuyPrice, static_cast<float>(t.BuyPrice)) ||
        !SameBits(c.CurrentPrice, static_cast<float>(t.CurrentPrice))) {
      return false;
    }
  }
  return true;
}

bool AllFitSingle(const TStockList& list) {
  if (!FitsSingle(list.Invested) || !FitsSingle(list.Available)) return false;
  for (const auto& stock : list.Stocks) {
    if (!FitsSingle(stock->BuyPrice) || !FitsSingle(stock->CurrentPrice)) return false;
  }
  return true;
}

// Under today's rule, reading an amount again gives the same fen.
bool WholeFen(long double amount) { return SameBits(StoreAmount(FeeRule::Today, amount), amount); }

void CheckTodaysRule(std::string_view input, bool classicLoaded) {
  auto& standIn = fuzz::PasswordStandIn();
  TStockList today;
  const bool loaded = Load(input, today, nullptr, FeeRule::Today);
  if (classicLoaded) FUZZ_CHECK(loaded);
  if (!loaded) return;
  FUZZ_CHECK(WholeFen(today.Invested) && WholeFen(today.Available));

  CheckSavable(today);
  const std::string saved = UserFileBytes(today);
  standIn = {};
  TStockList again;
  FUZZ_CHECK(Load(saved, again, nullptr, FeeRule::Today));
  FUZZ_CHECK(standIn.verifiersMade == 0);
  FUZZ_CHECK(SameList(today, again));
  FUZZ_CHECK(UserFileBytes(again) == saved);

  TStockList classic;
  const bool opened = Load(saved, classic, nullptr, FeeRule::Classic);
  FUZZ_CHECK(opened == AllFitSingle(today));
  if (opened) {
    FUZZ_CHECK(ClassicOfToday(today, classic));
    FUZZ_CHECK(Single(classic.Invested) && Single(classic.Available));
  }
}

std::size_t bytesPerRead = 0;

ssize_t ShortRead(int fd, void* buffer, std::size_t n) {
  return RealSystemCalls().read(fd, buffer, n < bytesPerRead ? n : bytesPerRead);
}

// The same load from a file that gives only a few bytes per read.
bool LoadInPieces(std::string_view bytes, std::size_t pieces, TStockList& list) {
  bytesPerRead = pieces;
  SystemCalls calls = RealSystemCalls();
  calls.read = ShortRead;
  ScopedSystemCalls shortReads(calls);
  return Load(bytes, list, nullptr);
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "code page 936 literal wrong: %s\n", what);
    std::abort();
  }
}

}  // namespace

// The fuzz build compiles copies of the sources converted to GB18030, since clang has no
// execution character set but UTF-8. Their literals must still be code page 936 bytes, as the
// g++ build makes them: every run and every replay checks two of them first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ValueWriter oldest;
  oldest.BeginList();
  oldest.PutFloat(3000);
  oldest.PutInteger(8888);  // the plain password, no layout marker
  oldest.PutFloat(500);
  oldest.PutText("user");
  oldest.PutText("name");
  oldest.PutText("600000");
  oldest.PutFloat(8.25f);
  oldest.PutInteger(100);
  oldest.PutInteger(1);
  oldest.PutFloat(9);
  oldest.EndList();
  TStockList list;
  Require(Load(oldest.Bytes(), list, nullptr) && list.Stocks.size() == 1,
          "the oldest layout does not load");
  // "请重新输入日期！"
  Require(
      list.Stocks[0]->BuyDate == "\xC7\xEB\xD6\xD8\xD0\xC2\xCA\xE4\xC8\xEB\xC8\xD5\xC6\xDA\xA3\xA1",
      "the oldest layout's buy date");
  // "上海A股"
  Require(SecurityTypeName(0) == "\xC9\xCF\xBA\xA3\x41\xB9\xC9", "the name of security type 0");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::Bytes(data, size);
  auto& standIn = fuzz::PasswordStandIn();
  standIn = {};

  std::size_t hash = 0;
  for (unsigned char c : input) hash = hash * 131 + c;

  TStockList list;
  std::unique_ptr<TStock> newHolding;
  const bool loaded = Load(input, list, &newHolding);
  const fuzz::StandInRecord made = standIn;
  TStockList inPieces;
  FUZZ_CHECK(LoadInPieces(input, 1 + hash % 13, inPieces) == loaded);
  if (!loaded) {
    // Today's rule may take what the classic one cannot: a value beyond the single range.
    CheckTodaysRule(input, false);
    return 0;
  }
  FUZZ_CHECK(!newHolding);  // every holding read is in Stocks
  if (made.verifiersMade != 0) {
    FUZZ_CHECK(made.verifiersMade == 1);
    FUZZ_CHECK(list.PasswordVerifier == made.lastVerifier);
    // The verifiers of two loads differ, as fresh salts make them.
    inPieces.PasswordVerifier = list.PasswordVerifier;
  }
  FUZZ_CHECK(SameList(list, inPieces));

  // What loads is savable: the load refuses whatever a save would refuse.
  CheckSavable(list);
  const std::string saved = UserFileBytes(list);
  standIn = {};
  TStockList again;
  FUZZ_CHECK(Load(saved, again, nullptr));
  FUZZ_CHECK(standIn.verifiersMade == 0);  // the current layout keeps its verifier
  FUZZ_CHECK(SameList(list, again));
  FUZZ_CHECK(UserFileBytes(again) == saved);

  TStockList withTail;
  FUZZ_CHECK(Load(saved + std::string(input), withTail, nullptr));
  FUZZ_CHECK(SameList(list, withTail));

  // The classic rule's values are singles: under today's rule the amounts of those become whole
  // fen, the prices stay as they are.
  CheckTodaysRule(input, true);

  // One cut, at a place the input picks.
  const std::size_t cut = hash % saved.size();
  TStockList partial;
  std::unique_ptr<TStock> beingRead;
  FUZZ_CHECK(!Load(saved.substr(0, cut), partial, &beingRead));
  FUZZ_CHECK(partial.Stocks.size() <= list.Stocks.size());
  // A holding cut short is not in Stocks; it was one of the file's.
  if (beingRead) FUZZ_CHECK(partial.Stocks.size() < list.Stocks.size());
  for (std::size_t i = 0; i < partial.Stocks.size(); ++i) {
    FUZZ_CHECK(SameStock(*partial.Stocks[i], *list.Stocks[i]));
  }
  if (!partial.Stocks.empty()) {
    FUZZ_CHECK(partial.UserName == list.UserName);
    FUZZ_CHECK(partial.PasswordVerifier == list.PasswordVerifier);
  }
  return 0;
}
