// Opening and saving a portfolio of 1,000 and of 100,000 holdings, each beside a plain read or
// write of the same bytes; and the Save after a sale, which writes the sale log and the user file
// as one.
//
// The files go to $QENTRO_BENCH_DIR, or to a fresh folder in the system's temporary folder.
// Times are wall-clock: a save waits for the disk (fsync), which costs no CPU time. On a busy
// machine the CPU column is the steadier figure for the reads. The list a load built is freed
// outside the timing, but what the allocator defers from that (coalescing, giving memory back
// to the system and faulting it in again) falls into the next load, as it does in the program
// when one portfolio is closed and another opened.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "core/portfolio.h"
#include "storage/errors.h"
#include "storage/save_as.h"
#include "storage/user_file.h"

namespace {

using namespace qentro;

TStockList MakePortfolio(int holdings) {
  TStockList l;
  l.Invested = 1.0e7f;
  l.Available = 12345.67f;
  l.UserName = "张三";
  l.PasswordVerifier =
      "$argon2id$v=19$m=65536,t=2,p=1$hM52qekzwf1bmMmYMlqNvg$"
      "FsnAF1Du8JtyGaGvFJn8Ea00dUIl1dYJXzNh/wQds1c";
  l.Stocks.reserve(holdings);
  for (int i = 0; i < holdings; ++i) {
    auto s = std::make_unique<TStock>();
    s->Name = "股票" + std::to_string(i % 10000);
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + i % 400000);
    s->Code = code;
    s->BuyPrice = 1.0f + static_cast<float>(i % 5000) / 100.0f;
    s->Quantity = 100 * (1 + i % 300);
    s->TypeIndex = i % 9;
    s->CurrentPrice = s->BuyPrice * 1.05f;
    s->BuyDate = "2026年12月15日";
    l.Stocks.push_back(std::move(s));
  }
  return l;
}

// The portfolio of the given size, made once.
const TStockList& Portfolio(int holdings) {
  static std::map<int, TStockList> made;
  auto it = made.find(holdings);
  if (it == made.end()) it = made.emplace(holdings, MakePortfolio(holdings)).first;
  return it->second;
}

const std::string& Folder() {
  static const std::string folder = [] {
    if (const char* dir = std::getenv("QENTRO_BENCH_DIR")) return std::string(dir);
    auto dir =
        std::filesystem::temp_directory_path() / ("qentro-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

// The saved portfolio of the given size, written once; the reading benchmarks read this file.
const std::string& SavedFile(int holdings) {
  static std::map<int, std::string> saved;
  auto it = saved.find(holdings);
  if (it == saved.end()) {
    const std::string p = Folder() + "/saved-" + std::to_string(holdings) + ".usr";
    SaveToFile(Portfolio(holdings), p);
    it = saved.emplace(holdings, p).first;
  }
  return it->second;
}

std::string SavedBytes(int holdings) {
  std::ifstream in(SavedFile(holdings), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int64_t SavedSize(int holdings) { return static_cast<int64_t>(SavedBytes(holdings).size()); }

void PlainRead(benchmark::State& state) {
  const int holdings = static_cast<int>(state.range(0));
  const std::string& path = SavedFile(holdings);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("read");
    std::fclose(f);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * SavedSize(holdings));
}

void LoadFromFile(benchmark::State& state) {
  const int holdings = static_cast<int>(state.range(0));
  const std::string& path = SavedFile(holdings);
  for (auto _ : state) {
    auto list = std::make_unique<TStockList>();
    if (!qentro::LoadFromFile(*list, path)) state.SkipWithError("invalid");
    benchmark::DoNotOptimize(list->Stocks.data());
    state.PauseTiming();
    if (list->Stocks.size() != static_cast<std::size_t>(holdings))
      state.SkipWithError("holdings lost");
    list.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SavedSize(holdings));
}

// Not a file operation: building the same holdings in memory, copied from a list already there.
// Whatever opens a file into this model pays at least this much.
void CopyHoldingsInMemory(benchmark::State& state) {
  const TStockList& source = Portfolio(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto list = std::make_unique<TStockList>();
    list->Stocks.reserve(source.Stocks.size());
    for (const auto& s : source.Stocks) list->Stocks.push_back(std::make_unique<TStock>(*s));
    benchmark::DoNotOptimize(list->Stocks.data());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}

void PlainWrite(benchmark::State& state, bool sync) {
  const std::string bytes = SavedBytes(static_cast<int>(state.range(0)));
  const std::string path = Folder() + "/plain.usr";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("write");
    if (sync) {
      std::fflush(f);
      ::fsync(fileno(f));
    }
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void PlainWriteNoSync(benchmark::State& state) { PlainWrite(state, false); }
void PlainWriteFsync(benchmark::State& state) { PlainWrite(state, true); }

void SaveToFile(benchmark::State& state) {
  const int holdings = static_cast<int>(state.range(0));
  const TStockList& list = Portfolio(holdings);
  const std::string path = Folder() + "/saved.usr";
  for (auto _ : state) qentro::SaveToFile(list, path);
  state.SetBytesProcessed(state.iterations() * SavedSize(holdings));
}

// The Save after a sale: the sale record added to a log of one record more each time and the user
// file written, the two as one (a commit record and its waits for the disk beside the two files).
void SavePortfolioAfterASale(benchmark::State& state) {
  const int holdings = static_cast<int>(state.range(0));
  TStockList list = MakePortfolio(holdings);
  const std::string path = Folder() + "/pair.usr";
  std::remove((Folder() + "/pair.hst").c_str());
  for (auto _ : state) {
    list.PendingHistory.push_back(std::make_unique<THistory>());
    list.PendingHistory.back()->Line =
        "浦发银行   10.00    11.00       1000      +915.00    +9.12%   2026年1月5日  2026年2月10日";
    qentro::SavePortfolio(list, path);
  }
  state.SetBytesProcessed(state.iterations() * SavedSize(holdings));
}

}  // namespace

namespace {

// A realistic portfolio holds tens to hundreds of holdings; 1,000 is a generous one, 100,000 a
// stress case.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(PlainRead)->Apply(Sizes);
BENCHMARK(LoadFromFile)->Apply(Sizes);
BENCHMARK(CopyHoldingsInMemory)->Apply(Sizes);
BENCHMARK(PlainWriteNoSync)->Apply(Sizes);
BENCHMARK(PlainWriteFsync)->Apply(Sizes);
BENCHMARK(SaveToFile)->Apply(Sizes);
BENCHMARK(SavePortfolioAfterASale)->Apply(Sizes);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::getenv("QENTRO_BENCH_DIR")) std::filesystem::remove_all(Folder());
  return 0;
}
