// Booking a broker's statement of 10,000 rows and setting 5,000 pasted prices: the preview (the
// statement read from its bytes, the rows prepared, tried against the portfolio and the fee terms
// found; the grid only draws the rows in view), the booking that 导入 does (the trial again and the
// books replaced), and a pasted list read, matched to 5,000 holdings and set.

#include <benchmark/benchmark.h>

#include <string>

#include "core/pricing.h"
#include "storage/price_table.h"
#include "storage/price_update.h"
#include "storage/statement_file.h"
#include "storage/statement_import.h"

namespace {

using namespace qentro;

class Terms final : public IFeeSchedule {
 public:
  const std::string& SettingText(int k) const override { return TypicalTodaySettingText(k); }
};

std::string Money(long long fen) {
  return std::to_string(fen / 100) + '.' + (fen % 100 < 10 ? "0" : "") + std::to_string(fen % 100);
}

// A deposit, then purchases of 100 shares of 400 codes, each sold again two rows later.
std::string StatementText(int rows) {
  std::string text =
      "成交日期\t证券代码\t证券名称\t操作\t成交数量\t成交均价\t成交金额\t佣金\t发生金额\t合同编号\r"
      "\n";
  text += "20260105\t\t\t银行转存\t0\t0\t0\t0\t100000000.00\t1\r\n";
  for (int i = 1; i < rows; ++i) {
    const int pair = (i - 1) / 2;
    const bool buy = (i - 1) % 2 == 0;
    const std::string code = std::to_string(600000 + pair % 400);
    const long long price = 1000 + pair % 50;  // fen
    const long long value = price * 100;
    const long long net = buy ? -(value + 500) : value - 500;
    text += std::to_string(20260106 + i / 400) + '\t' + code + "\t测试" + code + '\t' +
            (buy ? "证券买入" : "证券卖出") + "\t100\t" + Money(price) + '\t' + Money(value) +
            "\t5.00\t" + (net < 0 ? "-" + Money(-net) : Money(net)) + '\t' + std::to_string(i + 1) +
            "\r\n";
  }
  return text;
}

void Preview(benchmark::State& state) {
  const std::string bytes = StatementText(10000);
  const Terms terms;
  const auto list = MakeEmptyPortfolio("bench", "");
  for (auto _ : state) {
    const Statement statement = ReadStatement(bytes);
    std::vector<ImportRow> rows = PrepareImport(statement, {}, terms, FeeRule::Today);
    const ImportTrial trial = TryImport(*list, rows, terms, FeeRule::Today, "bench.txt");
    const FeeCalibration calibration = CalibrateFees(rows, terms);
    if (trial.booked != 10000 || !calibration.found) state.SkipWithError("rows refused");
    benchmark::DoNotOptimize(trial.availableAfter);
  }
}
BENCHMARK(Preview)->Unit(benchmark::kMillisecond);

// A second preview of the same statement, whose 10,000 rows the journal then holds.
void PreviewImportedAgain(benchmark::State& state) {
  const Statement statement = ReadStatement(StatementText(10000));
  const Terms terms;
  const auto list = MakeEmptyPortfolio("bench", "");
  std::vector<ImportRow> first = PrepareImport(statement, {}, terms, FeeRule::Today);
  const ImportTrial earlier = TryImport(*list, first, terms, FeeRule::Today, "bench.txt");
  for (auto _ : state) {
    std::vector<ImportRow> rows = PrepareImport(statement, earlier.lines, terms, FeeRule::Today);
    const ImportTrial trial = TryImport(*earlier.portfolio, rows, terms, FeeRule::Today, "b.txt");
    if (trial.booked != 0) state.SkipWithError("rows booked twice");
  }
}
BENCHMARK(PreviewImportedAgain)->Unit(benchmark::kMillisecond);

void Book(benchmark::State& state) {
  const Statement statement = ReadStatement(StatementText(10000));
  const Terms terms;
  std::vector<ImportRow> prepared = PrepareImport(statement, {}, terms, FeeRule::Today);
  for (auto _ : state) {
    state.PauseTiming();
    auto books = MakeEmptyPortfolio("bench", "");
    std::vector<ImportRow> rows = prepared;
    state.ResumeTiming();
    ImportTrial trial = TryImport(*books, rows, terms, FeeRule::Today, "bench.txt");
    *books = std::move(*trial.portfolio);
    benchmark::DoNotOptimize(books->Available);
  }
}
BENCHMARK(Book)->Unit(benchmark::kMillisecond);

void PastedPrices(benchmark::State& state) {
  auto list = MakeEmptyPortfolio("bench", "");
  std::string paste = "代码\t名称\t现价\r\n";
  for (int i = 0; i < 5000; ++i) {
    auto stock = std::make_unique<TStock>();
    stock->Code = std::to_string(600000 + i);
    stock->Quantity = 100;
    list->Stocks.push_back(std::move(stock));
    paste += std::to_string(600000 + i) + "\t测试\t" + Money(1000 + i % 997) + "\r\n";
  }
  for (auto _ : state) {
    const PriceTable table = ReadPriceText(paste);
    const PriceUpdate update = MatchPrices(*list, table, FeeRule::Today);
    ApplyPrices(*list, update.changes);
    if (update.changes.size() != 5000) state.SkipWithError("prices unmatched");
  }
}
BENCHMARK(PastedPrices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
