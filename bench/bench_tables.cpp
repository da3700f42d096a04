// Reading a broker's statement of 10,000 rows in each of its formats, and a pasted list of 5,000
// prices: the readers alone, from bytes in memory (the disk read of a file this size is a small
// part of it; bench_files measures reads of whole files).

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/price_table.h"
#include "storage/statement_file.h"

namespace {

using namespace qentro;

// Generates broker statements and a pasted price list in memory, then times only the parsing.
// Statement composes the text row by row in code page 936 and, when asked, passes it through Utf8
// as the last step; ReadStatementOf then parses that same string in each iteration, with thin
// wrappers fixing format and encoding. Each loop compares the parsed count with the generated one,
// so a reader that drops rows reports an error, not a fast time.
enum Format { kTabbed, kCsv, kHtml };

// Code page 936 text as UTF-8, for the UTF-8 statements.
std::string Utf8(const std::string& gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  // Twice the input is enough room: a two-byte GBK character becomes at most three bytes of UTF-8,
  // and ASCII stays one byte.
  std::string out(gbk.size() * 2, '\0');
  char* in = const_cast<char*>(gbk.data());
  std::size_t inLeft = gbk.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) std::abort();
  iconv_close(cd);
  // toLeft is the unused tail, so this trims the zero padding that would otherwise end up in the
  // statement.
  out.resize(out.size() - toLeft);
  return out;
}

// A statement of rows trades: purchases and sales of a few hundred codes, with every column a
// broker's export has.
std::string Statement(int rows, Format format, bool utf8) {
  // The cells pushed for each trade below must follow this order and count, since nothing else
  // ties a value to its column.
  const char* header[] = {"成交日期", "证券代码", "证券名称", "操作",    "成交数量",
                          "成交均价", "成交金额", "佣金",     "印花税",  "过户费",
                          "其他杂费", "发生金额", "剩余金额", "合同编号"};
  std::string text;
  const char* separator = format == kCsv ? "," : "\t";
  auto row = [&](const std::vector<std::string>& cells) {
    if (format == kHtml) {
      text += "<tr>";
      for (const std::string& c : cells) text += "<td>" + c + "</td>";
      text += "</tr>\r\n";
      return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text += separator;
      // Only the grouped amount holds a comma; unquoted, 1,037.00 would split into two CSV cells
      // and shift the columns after it.
      text += format == kCsv && cells[i].find(',') != std::string::npos ? "\"" + cells[i] + "\""
                                                                        : cells[i];
    }
    text += "\r\n";
  };
  if (format == kHtml) text += "<html><body><table>\r\n";
  text += format == kHtml ? "" : "历史成交查询\r\n";
  row(std::vector<std::string>(std::begin(header), std::end(header)));
  // In fen, so one billion yuan: enough that 10,000 rows never take the balance below zero, which
  // its unsigned print format relies on.
  long long balance = 100000000000;
  char buffer[64];
  for (int i = 0; i < rows; ++i) {
    const bool buy = i % 2 == 0;
    const long long price = 1000 + (i * 37) % 90000;  // fen
    const long long value = price * 100;
    // The minimum of 500 fen applies to small trades. Row 1 sells at 1037 fen: value 103700,
    // commission 500 (not 25), stamp 51, net 103149, printed as 1031.49.
    const long long commission = value / 4000 < 500 ? 500 : value / 4000;
    const long long stamp = buy ? 0 : value / 2000;
    const long long net = buy ? -(value + commission) : value - commission - stamp;
    balance += net;
    std::vector<std::string> cells;
    // Days stop at 28 so that every month is valid; the dates cycle and are not in ascending
    // order.
    std::snprintf(buffer, sizeof buffer, "2026%02d%02d", 1 + i % 12, 1 + i % 28);
    cells.push_back(buffer);
    std::snprintf(buffer, sizeof buffer, "=\"%06d\"", 600000 + i % 400);
    // Tabbed text keeps the ="600000" wrapper that spreadsheets read as text; the other formats
    // take the six digits after its first two characters.
    cells.push_back(format == kTabbed ? buffer : std::string(buffer + 2, 6));
    cells.push_back("股票" + std::to_string(i % 400));
    cells.push_back(buy ? "证券买入" : "证券卖出");
    cells.push_back("100");
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", price / 100, price % 100);
    cells.push_back(buffer);
    std::snprintf(buffer, sizeof buffer, "%lld,%03lld.00", value / 100000, value / 100 % 1000);
    cells.push_back(value >= 100000 ? buffer : std::to_string(value / 100) + ".00");
    for (long long fee : {commission, stamp, 0LL, 0LL}) {
      std::snprintf(buffer, sizeof buffer, "%lld.%02lld", fee / 100, fee % 100);
      cells.push_back(buffer);
    }
    // The sign is printed apart because / and % would both give negative parts: -100500 fen
    // becomes -1005.00.
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", net < 0 ? "-" : "", std::llabs(net) / 100,
                  std::llabs(net) % 100);
    cells.push_back(buffer);
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", balance / 100, balance % 100);
    cells.push_back(buffer);
    cells.push_back(std::to_string(20260000 + i));
    row(cells);
  }
  if (format == kHtml) text += "</table></body></html>\r\n";
  // The byte order mark is added after the conversion, as it is already UTF-8 and not GBK input.
  return utf8 ? "\xEF\xBB\xBF" + Utf8(text) : text;
}

void ReadStatementOf(benchmark::State& state, Format format, bool utf8) {
  const int rows = static_cast<int>(state.range(0));
  const std::string bytes = Statement(rows, format, utf8);
  for (auto _ : state) {
    // Qualified because the function Statement above hides the type of that name here.
    const qentro::Statement statement = ReadStatement(bytes);
    // The count is compared first, so back() is reached only with all the generated rows present,
    // which needs an argument above zero.
    if (statement.rows.size() != static_cast<std::size_t>(rows) ||
        !statement.rows.back().CanBeBooked()) {
      state.SkipWithError("the statement did not read");
    }
    benchmark::DoNotOptimize(statement.rows.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

void BM_StatementGbkTabbed(benchmark::State& state) { ReadStatementOf(state, kTabbed, false); }
void BM_StatementUtf8Csv(benchmark::State& state) { ReadStatementOf(state, kCsv, true); }
void BM_StatementHtml(benchmark::State& state) { ReadStatementOf(state, kHtml, false); }
BENCHMARK(BM_StatementGbkTabbed)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementUtf8Csv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementHtml)->Arg(10000)->Unit(benchmark::kMillisecond);

// A paste of a trading program's quote list: code, name, change, price, volume.
void BM_PastedPrices(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string text = "代码\t名称\t涨幅%\t现价\t总量\r\n";
  char buffer[96];
  for (int i = 0; i < rows; ++i) {
    // Codes are distinct, counting up from 000000; row 1234 gets code 001234 and price 235.34.
    std::snprintf(buffer, sizeof buffer, "%06d\t股票%d\t+1.25\t%d.%02d\t1,234,567\r\n", i, i,
                  1 + i % 500, i % 100);
    text += buffer;
  }
  for (auto _ : state) {
    const PriceTable table = ReadPriceText(text);
    if (table.quotes.size() != static_cast<std::size_t>(rows)) state.SkipWithError("no prices");
    benchmark::DoNotOptimize(table.quotes.data());
  }
}
BENCHMARK(BM_PastedPrices)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
