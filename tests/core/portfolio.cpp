// A new user's empty portfolio, and looking up a holding by its code.

#include "core/portfolio.h"

#include <QtTest>

using namespace qentro;

// Checks how a portfolio is created and searched, calling the library directly with no files or
// windows involved. Qt Test first runs the slot ending in _data to fill a table, then calls the
// slot without that suffix once per row, where QFETCH reads the columns by name. Names and codes
// travel as bytes, so blanks, case and leading zeros count exactly as given.
class PortfolioTest final : public QObject {
  Q_OBJECT

 private slots:
  void emptyPortfolio_data();
  void emptyPortfolio();
  void findHoldingByCode_data();
  void findHoldingByCode();
};

void PortfolioTest::emptyPortfolio_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("Chinese name") << QByteArray("张三");
  QTest::newRow("blanks only, kept as typed") << QByteArray("  ");
  QTest::newRow("blanks around a name, kept") << QByteArray(" 李四 ");
}

void PortfolioTest::emptyPortfolio() {
  QFETCH(QByteArray, name);
  const std::string verifier = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
  const std::unique_ptr<TStockList> list = MakeEmptyPortfolio(name.toStdString(), verifier);
  // QVERIFY leaves the slot on failure, so a null list is never dereferenced below.
  QVERIFY(list);
  QCOMPARE(QByteArray::fromStdString(list->UserName), name);
  QCOMPARE(list->PasswordVerifier, verifier);
  QCOMPARE(list->Invested, 0.0f);
  QCOMPARE(list->Available, 0.0f);
  QVERIFY(list->Stocks.empty());
  QVERIFY(list->PendingHistory.empty());
}

void PortfolioTest::findHoldingByCode_data() {
  QTest::addColumn<QList<QByteArray>>("codes");
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<bool>("found");
  QTest::addColumn<int>("index");  // -7: left as it was
  QTest::newRow("empty portfolio") << QList<QByteArray>{} << QByteArray("600000") << false << -7;
  QTest::newRow("only holding") << QList<QByteArray>{"600000"} << QByteArray("600000") << true << 0;
  QTest::newRow("among others") << QList<QByteArray>{"000001", "600000", "000002"}
                                << QByteArray("000002") << true << 2;
  // Positions 1 and 3 both hold 600000 and the expected index is 3; a search that stopped at its
  // first match would give 1.
  QTest::newRow("same code twice: the later one")
      << QList<QByteArray>{"000001", "600000", "000002", "600000", "000003"} << QByteArray("600000")
      << true << 3;
  QTest::newRow("first of several is not enough")
      << QList<QByteArray>{"600000", "600000"} << QByteArray("600000") << true << 1;
  QTest::newRow("no match") << QList<QByteArray>{"000001", "000002"} << QByteArray("600000")
                            << false << -7;
  QTest::newRow("trailing blank differs")
      << QList<QByteArray>{"600000 "} << QByteArray("600000") << false << -7;
  QTest::newRow("leading zero differs")
      << QList<QByteArray>{"0600000"} << QByteArray("600000") << false << -7;
  QTest::newRow("prefix differs") << QList<QByteArray>{"6000001"} << QByteArray("600000") << false
                                  << -7;
  QTest::newRow("case differs") << QList<QByteArray>{"abc"} << QByteArray("ABC") << false << -7;
  // An empty code gets no special treatment: it matches the holding at index 1 whose code is empty
  // too.
  QTest::newRow("empty code matches empty code")
      << QList<QByteArray>{"600000", ""} << QByteArray("") << true << 1;
}

void PortfolioTest::findHoldingByCode() {
  QFETCH(QList<QByteArray>, codes);
  QFETCH(QByteArray, code);
  QFETCH(bool, found);
  QFETCH(int, index);
  TStockList list;
  for (const QByteArray& c : codes) {
    auto stock = std::make_unique<TStock>();
    stock->Code = c.toStdString();
    list.Stocks.push_back(std::move(stock));
  }
  // No position can be -7, so finding it unchanged after a miss proves the index was not written.
  int result = -7;
  // This call fills result, so it has to come before the index is compared.
  QCOMPARE(FindHoldingByCode(list, code.toStdString(), result), found);
  QCOMPARE(result, index);
}

QTEST_APPLESS_MAIN(PortfolioTest)
#include "portfolio.moc"
