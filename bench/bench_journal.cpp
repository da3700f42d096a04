// Writing and reading a journal of 1,000 and of 100,000 operations: its text, its file's bytes,
// the whole save of the file (the bytes made, written beside the old file, flushed to disk and
// renamed over it), the program's save of a portfolio with its sale log and journal together, and
// the whole open (the file read and its entries made). A save is to take less than half a second
// at 100,000 lines.
//
// The files go to $QENTRO_BENCH_DIR, or to a fresh folder in the system's temporary folder.
// Times are wall-clock: a save waits for the disk (fsync), which costs no CPU time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/journal.h"
#include "storage/file_io.h"
#include "storage/journal_file.h"
#include "storage/save_as.h"

namespace {

using namespace qentro;

// A journal of an active account: every kind of line, most of them trades under today's rule,
// imported rows naming their statement, names of four Chinese characters.
Journal MakeJournal(int lines) {
  Journal journal;
  journal.marks = {std::string(64, 'b'), std::string(64, 'a'), static_cast<std::size_t>(lines / 2)};
  journal.entries.reserve(static_cast<std::size_t>(lines));
  long long cash = 100000000;
  for (int i = 0; i < lines; ++i) {
    JournalEntry e;
    e.date = {2000 + i / 5000, 1 + i / 400 % 12, 1 + i % 28};
    e.rule = FeeRule::Today;
    const int kind = i % 10;
    if (kind == 0) {
      e.kind = i % 20 == 0 ? JournalKind::Deposit : JournalKind::Withdrawal;
      e.cashMoved = i % 20 == 0 ? 1000000 : -500000;
    } else if (kind == 9) {
      e.kind = JournalKind::CashDividend;
      e.cashMoved = 97200 + i % 1000;
      e.source = JournalSource::Statement;
      e.sourceFile = "交割单2026年.xls";
      e.sourceRow = 1 + i % 5000;
      e.tradeId = std::to_string(1000000 + i);
      e.netAmount = e.cashMoved;
    } else {
      const bool buy = kind % 2 == 1;
      e.kind = buy ? JournalKind::Buy : JournalKind::Sell;
      char code[8];
      std::snprintf(code, sizeof code, "%06d", 600000 + i % 400);
      e.code = code;
      e.name = i % 3 == 0 ? "招商银行" : i % 3 == 1 ? "平安银行" : "贵州茅台";
      e.type = i % 2;
      e.quantity = 100 * (1 + i % 50);
      const long long price = 1000 + i * 37 % 90000;
      e.price = FenText(price);
      e.value = price * *e.quantity;
      e.commission = std::max<long long>(500, *e.value / 4000);
      e.stampDuty = buy ? 0 : *e.value / 2000;
      e.transferFee = *e.value / 100000;
      e.otherFee = 0;
      const long long fees = *e.commission + *e.stampDuty + *e.transferFee;
      e.cashMoved = buy ? -(*e.value + fees) : *e.value - fees;
    }
    cash += e.cashMoved;
    e.cashAfter = cash;
    journal.entries.push_back(std::move(e));
  }
  return journal;
}

const Journal& Sample(int lines) {
  static std::map<int, Journal> made;
  auto it = made.find(lines);
  if (it == made.end()) it = made.emplace(lines, MakeJournal(lines)).first;
  return it->second;
}

const std::string& Bytes(int lines) {
  static std::map<int, std::string> made;
  auto it = made.find(lines);
  if (it == made.end()) it = made.emplace(lines, JournalFileBytes(Sample(lines))).first;
  return it->second;
}

const std::string& Folder() {
  static const std::string folder = [] {
    if (const char* dir = std::getenv("QENTRO_BENCH_DIR")) return std::string(dir);
    auto dir = std::filesystem::temp_directory_path() /
               ("qentro-bench-journal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

void Processed(benchmark::State& state, int lines) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Bytes(lines).size()));
}

void JournalTextOnly(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const Journal& journal = Sample(lines);
  for (auto _ : state) benchmark::DoNotOptimize(JournalText(journal).data());
  Processed(state, lines);
}

void JournalFileBytesOnly(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const Journal& journal = Sample(lines);
  for (auto _ : state) benchmark::DoNotOptimize(JournalFileBytes(journal).data());
  Processed(state, lines);
}

// What a save does for the journal: its bytes, then the safe replacement of the file.
void SaveJournal(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const Journal& journal = Sample(lines);
  const std::string path = Folder() + "/saved.jnl";
  for (auto _ : state) WriteFileReplacing(path, JournalFileBytes(journal));
  Processed(state, lines);
}

// The program's Save of a portfolio with its journal: the journal, the sale log and the user file
// written as one (the journal first), each replaced safely, through the commit record.
void SavePortfolioWithJournal(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const Journal& journal = Sample(lines);
  TStockList list;
  list.UserName = "user";
  list.Invested = list.Available = 100000;
  const std::string path = Folder() + "/saved.usr";
  for (auto _ : state) {
    auto record = std::make_unique<THistory>();
    record->Line = "a sale of the day";
    list.PendingHistory.push_back(std::move(record));
    Journal saved = journal;
    SavePortfolio(list, path, saved);
  }
  Processed(state, lines);
}

void ParseJournalOnly(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string& bytes = Bytes(lines);
  for (auto _ : state) {
    JournalReading reading = ReadJournalBytes(bytes);
    if (reading.error || reading.journal.entries.size() != static_cast<std::size_t>(lines))
      state.SkipWithError("the journal did not read back");
    benchmark::DoNotOptimize(reading.journal.entries.data());
  }
  Processed(state, lines);
}

// What an open does for the journal: the bounded read of the file and its entries.
void OpenJournal(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = Folder() + "/open-" + std::to_string(lines) + ".jnl";
  WriteFileReplacing(path, Bytes(lines));
  for (auto _ : state) {
    JournalReading reading = ReadJournalBytes(ReadJournalFile(path));
    if (reading.error) state.SkipWithError("the journal did not read back");
    benchmark::DoNotOptimize(reading.journal.entries.data());
  }
  Processed(state, lines);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(JournalTextOnly)->Apply(Sizes);
BENCHMARK(JournalFileBytesOnly)->Apply(Sizes);
BENCHMARK(SaveJournal)->Apply(Sizes);
BENCHMARK(SavePortfolioWithJournal)->Apply(Sizes);
BENCHMARK(ParseJournalOnly)->Apply(Sizes);
BENCHMARK(OpenJournal)->Apply(Sizes);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::getenv("QENTRO_BENCH_DIR")) std::filesystem::remove_all(Folder());
  return 0;
}
