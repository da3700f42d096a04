// The main window's cash operations: deposit, withdraw and correct, the refusals that leave the
// portfolio as it was, and the single-precision rounding of every stored figure.

#include "core/cash.h"

#include <QTest>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/numtext.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

// Checks how deposits, withdrawals and corrections change the invested capital and the available
// cash, under the classic rule of single precision and under today's rule of whole fen. The
// table-driven tests fill a portfolio, run one operation and compare both figures exactly, also
// after a refusal, when both must be as before. Two further tests cover what the operations leave
// alone and how the two rules show the same amount.
Q_DECLARE_METATYPE(CashOperation)
Q_DECLARE_METATYPE(CashResult)
Q_DECLARE_METATYPE(long double)

namespace {}  // namespace

class CashTest final : public QObject {
  Q_OBJECT

 private slots:
  void changeCash_data();
  void changeCash();
  void holdingsAndRecordsAreNotTouched();
  void todaysChangeCash_data();
  void todaysChangeCash();
  void todaysCashShowsEveryFen();
};

void CashTest::changeCash_data() {
  QTest::addColumn<CashOperation>("operation");
  QTest::addColumn<float>("invested");
  QTest::addColumn<float>("available");
  QTest::addColumn<float>("amount");
  QTest::addColumn<CashResult>("result");
  QTest::addColumn<float>("investedAfter");
  QTest::addColumn<float>("availableAfter");

  const auto deposit = CashOperation::Deposit;
  const auto withdraw = CashOperation::Withdraw;
  const auto correct = CashOperation::Correct;
  const auto done = CashResult::Done;
  // Every ordered comparison with a NaN is false, so a plain "below 0" check would let it through;
  // the rows below expect it to be refused with the result for a negative amount.
  const float nan = std::numeric_limits<float>::quiet_NaN();

  QTest::newRow("deposit") << deposit << 10000.f << 500.f << 2500.5f << done << 12500.5f << 3000.5f;
  QTest::newRow("deposit of 0 is accepted")
      << deposit << 10000.f << 500.f << 0.f << done << 10000.f << 500.f;
  QTest::newRow("deposit into a new user")
      << deposit << 0.f << 0.f << 10000.f << done << 10000.f << 10000.f;
  // 16777216 + 1 is no single: each figure is rounded after the extended sum.
  QTest::newRow("deposit rounded to single")
      << deposit << 16777216.f << 16777216.f << 1.f << done << 16777216.f << 16777216.f;
  // The expected value adds in extended precision and converts to single once. Rounding any step
  // in between could end on a neighbouring single.
  QTest::newRow("deposit of 0.1 to 0.2 rounds once")
      << deposit << 0.2f << 0.2f << 0.1f << done
      << static_cast<float>(static_cast<long double>(0.2f) + 0.1f)
      << static_cast<float>(static_cast<long double>(0.2f) + 0.1f);
  QTest::newRow("withdrawal") << withdraw << 10000.f << 500.f << 200.f << done << 9800.f << 300.f;
  // The cash must be strictly more than the amount withdrawn: 500 from 500 is refused, and by the
  // same rule so is 0 from 0 further down.
  QTest::newRow("withdrawing all the cash is refused")
      << withdraw << 10000.f << 500.f << 500.f << CashResult::NotEnoughCash << 10000.f << 500.f;
  QTest::newRow("withdrawing more than the cash is refused")
      << withdraw << 10000.f << 500.f << 500.01f << CashResult::NotEnoughCash << 10000.f << 500.f;
  // nextafter gives the largest single below 500, the greatest withdrawal allowed. It leaves
  // 2^-15, about 0.00003, in the cash.
  QTest::newRow("withdrawing just under the cash")
      << withdraw << 10000.f << 500.f << std::nextafter(500.f, 0.f) << done
      << static_cast<float>(10000.0L - std::nextafter(500.f, 0.f))
      << static_cast<float>(500.0L - std::nextafter(500.f, 0.f));
  // Only the available cash limits a withdrawal. The capital may pass below zero: 1,000 - 3,000 =
  // -2,000.
  QTest::newRow("withdrawal beyond the capital makes it negative")
      << withdraw << 1000.f << 5000.f << 3000.f << done << -2000.f << 2000.f;
  QTest::newRow("withdrawal of 0 from no cash is refused")
      << withdraw << 0.f << 0.f << 0.f << CashResult::NotEnoughCash << 0.f << 0.f;
  // A correction replaces the available cash with the amount and leaves the capital alone, so
  // unlike a withdrawal it is not measured against the cash already there.
  QTest::newRow("correction") << correct << 10000.f << 500.f << 777.77f << done << 10000.f
                              << 777.77f;
  QTest::newRow("correction to 0") << correct << 10000.f << 500.f << 0.f << done << 10000.f << 0.f;
  QTest::newRow("correction above the capital")
      << correct << 100.f << 50.f << 5000.f << done << 100.f << 5000.f;
  // The amount is checked before the operation matters, so each of the three must refuse a
  // negative amount and a NaN with the same result and unchanged figures.
  for (const auto& [name, operation] :
       {std::pair{"deposit", deposit}, std::pair{"withdrawal", withdraw},
        std::pair{"correction", correct}}) {
    QTest::addRow("negative %s refused", name)
        << operation << 10000.f << 500.f << -1.f << CashResult::NegativeAmount << 10000.f << 500.f;
    QTest::addRow("%s of no number refused", name)
        << operation << 10000.f << 500.f << nan << CashResult::NegativeAmount << 10000.f << 500.f;
  }
}

void CashTest::changeCash() {
  QFETCH(CashOperation, operation);
  QFETCH(float, invested);
  QFETCH(float, available);
  QFETCH(float, amount);
  QFETCH(CashResult, result);
  QFETCH(float, investedAfter);
  QFETCH(float, availableAfter);

  TStockList list;
  list.Invested = invested;
  list.Available = available;
  QCOMPARE(ChangeCash(list, operation, amount), result);
  // Compared through Exact because QCOMPARE on plain floats accepts small relative differences,
  // which would hide a figure rounded once too often.
  QCOMPARE(Exact(list.Invested), Exact(investedAfter));
  QCOMPARE(Exact(list.Available), Exact(availableAfter));
}

void CashTest::holdingsAndRecordsAreNotTouched() {
  TStockList list;
  list.Invested = 1000;
  list.Available = 1000;
  list.Stocks.push_back(std::make_unique<TStock>());
  list.Stocks.back()->Quantity = 100;
  list.PendingHistory.push_back(std::make_unique<THistory>());
  list.PendingHistory.back()->Line = "sale";
  // The operations run one after another on the same portfolio: the cash goes from 1,000 to 1,010,
  // back to 1,000 and then to 10, so none of them is refused.
  for (const CashOperation operation :
       {CashOperation::Deposit, CashOperation::Withdraw, CashOperation::Correct})
    QCOMPARE(ChangeCash(list, operation, 10), CashResult::Done);
  QCOMPARE(list.Stocks.size(), size_t{1});
  QCOMPARE(list.Stocks[0]->Quantity, 100);
  QCOMPARE(list.PendingHistory.size(), size_t{1});
  QCOMPARE(list.PendingHistory[0]->Line, std::string("sale"));
}

void CashTest::todaysChangeCash_data() {
  QTest::addColumn<CashOperation>("operation");
  QTest::addColumn<long double>("invested");
  QTest::addColumn<long double>("available");
  QTest::addColumn<QByteArray>("amount");  // as typed
  QTest::addColumn<CashResult>("result");
  QTest::addColumn<qlonglong>("investedAfter");  // fen
  QTest::addColumn<qlonglong>("availableAfter");

  const auto deposit = CashOperation::Deposit;
  const auto withdraw = CashOperation::Withdraw;
  const auto correct = CashOperation::Correct;
  const auto done = CashResult::Done;
  // 1,234,567.89 has more digits than a single can hold, so a figure that passed through single
  // precision on its way would miss the expected fen.
  const long double million = FromFen(123456789);
  QTest::newRow("deposit of 1,234,567.89")
      << deposit << 0.0L << 0.0L << QByteArray("1234567.89") << done << 123456789LL << 123456789LL;
  QTest::newRow("a fen onto 1,234,567.89")
      << deposit << million << million << QByteArray("0.01") << done << 123456790LL << 123456790LL;
  QTest::newRow("a fen off 1,234,567.89")
      << withdraw << million << million << QByteArray("0.01") << done << 123456788LL << 123456788LL;
  QTest::newRow("withdrawing all the cash is refused")
      << withdraw << million << million << QByteArray("1234567.89") << CashResult::NotEnoughCash
      << 123456789LL << 123456789LL;
  QTest::newRow("correction") << correct << FromFen(100) << 0.0L << QByteArray("1234567.89") << done
                              << 100LL << 123456789LL;
  // 100.005 is 10,000.5 fen and becomes 10,001.
  QTest::newRow("a third decimal rounds half up")
      << deposit << 0.0L << 0.0L << QByteArray("100.005") << done << 10001LL << 10001LL;
  // A figure stored under the classic rule takes the fen at its next change.
  QTest::newRow("a classic single becomes whole fen")
      << deposit << static_cast<long double>(1234567.875f) << static_cast<long double>(0.1f)
      << QByteArray("0.01") << done << 123456789LL << 11LL;
  QTest::newRow("negative refused") << deposit << million << million << QByteArray("-0.01")
                                    << CashResult::NegativeAmount << 123456789LL << 123456789LL;
}

void CashTest::todaysChangeCash() {
  QFETCH(CashOperation, operation);
  QFETCH(long double, invested);
  QFETCH(long double, available);
  QFETCH(QByteArray, amount);
  QFETCH(CashResult, result);
  QFETCH(qlonglong, investedAfter);
  QFETCH(qlonglong, availableAfter);

  TStockList list;
  list.Invested = invested;
  list.Available = available;
  // The text is converted under the same rule that books it; the classic conversion would already
  // have cut the amount to a single.
  QCOMPARE(ChangeCash(list, operation, TextToAmount(FeeRule::Today, amount.toStdString()),
                      FeeRule::Today),
           result);
  // A refused operation must not even round the figures to whole fen, so they are compared with
  // the starting values and not with the fen columns.
  if (result != CashResult::Done) {
    QCOMPARE(Exact(list.Invested), Exact(invested));
    QCOMPARE(Exact(list.Available), Exact(available));
    return;
  }
  QCOMPARE(Exact(list.Invested), Exact(FromFen(investedAfter)));
  QCOMPARE(Exact(list.Available), Exact(FromFen(availableAfter)));
}

void CashTest::todaysCashShowsEveryFen() {
  // Corrected to 1,234,567.89, the classic rule's single shows 1,234,567.88; today's shows it.
  TStockList classic;
  // Singles of this size lie 0.125 apart. The nearest to 1,234,567.89 is 1,234,567.875, which
  // shows as .88 with two decimals.
  ChangeCash(classic, CashOperation::Correct, TextToAmount(FeeRule::Classic, "1234567.89"));
  QCOMPARE(QByteArray::fromStdString(Fixed2(classic.Available)), QByteArray("1234567.88"));
  TStockList today;
  ChangeCash(today, CashOperation::Correct, TextToAmount(FeeRule::Today, "1234567.89"),
             FeeRule::Today);
  QCOMPARE(QByteArray::fromStdString(Fixed2(today.Available)), QByteArray("1234567.89"));
  // An amount that is no whole fen is taken to its nearest.
  ChangeCash(today, CashOperation::Deposit, 0.125L, FeeRule::Today);
  // 12.5 fen onto 123,456,789 would be 123,456,801.5, which is stored as 123,456,802.
  QCOMPARE(Exact(today.Available), Exact(FromFen(123456802)));
}

QTEST_APPLESS_MAIN(CashTest)
#include "cash.moc"
