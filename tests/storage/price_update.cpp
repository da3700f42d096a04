// A list of prices set as the holdings' current prices: the holdings it quotes (the last row of a
// code wins, every holding of the code gets it), the codes no holding has, the rows that did not
// read; prices stored as the rule stores a price.

#include "storage/price_update.h"

#include <QTest>
#include <string>

Q_DECLARE_METATYPE(std::string)

using namespace qentro;

namespace {

std::unique_ptr<TStockList> Holding(const std::vector<std::string>& codes) {
  auto list = MakeEmptyPortfolio("test", "");
  for (const std::string& code : codes) {
    auto stock = std::make_unique<TStock>();
    stock->Code = code;
    stock->Quantity = 100;
    stock->CurrentPrice = 1;
    list->Stocks.push_back(std::move(stock));
  }
  return list;
}

}  // namespace

class PriceUpdateTest final : public QObject {
  Q_OBJECT

 private slots:
  void QuotesOfAFileMatchTheHoldings();
  void LastRowOfACodeWinsForEveryHoldingOfIt();
};

void PriceUpdateTest::QuotesOfAFileMatchTheHoldings() {
  const PriceTable table = ReadPriceFile(QENTRO_FIXTURES "/prices/gbk_quotes.txt");
  const auto list = Holding({"600036", "000002", "000001", "300750"});
  const PriceUpdate update = MatchPrices(*list, table, FeeRule::Today);
  QCOMPARE(update.changes.size(), size_t(2));
  QCOMPARE(update.changes[0].index, 0);
  QCOMPARE(update.changes[0].oldPrice, 1.0L);
  QCOMPARE(update.changes[0].newPrice, 40.5L);
  QCOMPARE(update.changes[1].index, 2);
  QCOMPARE(update.changes[1].newPrice, 11.86L);
  QCOMPARE(update.unmatched, std::vector<std::string>{"601318"});
  QCOMPARE(update.problems.size(), size_t(1));
  QCOMPARE(update.problems[0].line, 4);

  ApplyPrices(*list, update.changes);
  QCOMPARE(list->Stocks[0]->CurrentPrice, 40.5L);
  QCOMPARE(list->Stocks[1]->CurrentPrice, 1.0L);
  QCOMPARE(list->Stocks[2]->CurrentPrice, 11.86L);
  QCOMPARE(list->Stocks[3]->CurrentPrice, 1.0L);
}

void PriceUpdateTest::LastRowOfACodeWinsForEveryHoldingOfIt() {
  const PriceTable table = ReadPriceText("600036\t10.10\n600519\t1500.00\n600036\t10.20\n");
  const auto list = Holding({"600036", "600036"});
  const PriceUpdate update = MatchPrices(*list, table, FeeRule::Classic);
  QCOMPARE(update.changes.size(), size_t(2));
  for (const PriceChange& change : update.changes)
    QCOMPARE(change.newPrice, static_cast<long double>(10.2f));  // a single under the classic rule
  QCOMPARE(update.unmatched, std::vector<std::string>{"600519"});
}

QTEST_APPLESS_MAIN(PriceUpdateTest)
#include "price_update.moc"
