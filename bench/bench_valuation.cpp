// Revaluing a portfolio: every holding prices its sale through rates read as texts. 1,000 holdings
// is a large private portfolio, revalued on every key press in the current-price box; 100,000
// shows how the time grows. Under today's rule each rate is read as an exact decimal and every
// figure is worked out in whole fen.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "core/valuation.h"

namespace {

class TextFeeSchedule final : public qentro::IFeeSchedule {
 public:
  const std::string& SettingText(int k) const override { return texts_[static_cast<size_t>(k)]; }

 private:
  std::array<std::string, qentro::kFeeSettingCount + 1> texts_{
      "",     "0.35", "0.40", "3",    "0.10", "0.35", "0.40", "3",    "0",    "10", "5",
      "0.35", "10",   "0.25", "3",    "0.10", "5",    "0.30", "5",    "3",    "0",  "0.20",
      "5",    "0.35", "5",    "0.25", "3",    "5",    "0.20", "0.10", "0.10", "0"};
};

qentro::TStockList MakePortfolio(int holdings) {
  qentro::TStockList list;
  list.Invested = 1e9f;
  list.Available = 12345.67f;
  for (int i = 0; i < holdings; ++i) {
    auto stock = std::make_unique<qentro::TStock>();
    stock->Code = std::to_string(600000 + i);
    stock->Quantity = 100 * (1 + i % 50);
    stock->TypeIndex = i % qentro::kSecurityTypeCount;
    stock->CurrentPrice = 1.0f + static_cast<float>(i % 997) * 0.07f;
    stock->BuyPrice = stock->CurrentPrice;
    list.Stocks.push_back(std::move(stock));
  }
  return list;
}

void BM_RevalueHoldings(benchmark::State& state) {
  const TextFeeSchedule schedule;
  const qentro::TStockList list = MakePortfolio(static_cast<int>(state.range(0)));
  qentro::FeeRates rates;
  for (auto _ : state) {
    auto texts = qentro::ComputeSummary(list, rates, schedule);
    benchmark::DoNotOptimize(texts);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RevalueHoldings)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RevalueHoldingsTodaysRule(benchmark::State& state) {
  const TextFeeSchedule schedule;
  const qentro::TStockList list = MakePortfolio(static_cast<int>(state.range(0)));
  qentro::FeeRates rates;
  for (auto _ : state) {
    auto texts = qentro::ComputeSummary(list, rates, schedule, qentro::FeeRule::Today);
    benchmark::DoNotOptimize(texts);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RevalueHoldingsTodaysRule)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
