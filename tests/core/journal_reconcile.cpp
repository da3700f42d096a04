// A journal and its user file side by side: the 期初 lines that start a journal, and at open the
// journal cut back to its user file or given the 期初（外部修改） lines of what changed outside.

#include "core/journal_reconcile.h"

#include <QtTest>

using namespace qentro;

Q_DECLARE_METATYPE(qentro::JournalAgreement)

namespace {

const std::string kOpened(64, '0');  // the user file the journal began with
const std::string kSaved(64, '1');   // the user file of the journal's last save
const std::string kOther(64, '2');   // a user file written by something else
constexpr CivilDate kToday{2026, 3, 1};

// The sale value is given by hand and not computed from price and quantity, so the tests decide
// what each holding is worth after fees and need no fee schedule.
struct Holding {
  const char* name;
  const char* code;
  int type;
  int quantity;
  long double currentPrice;
  long double saleValue;
};

struct Portfolio {
  long double available = 0;
  std::vector<Holding> holdings;

  // The list is built anew at each call because it owns its stocks through unique_ptr. A Portfolio
  // itself stays copyable, which it must be to travel through a QVariant.
  TStockList List() const {
    TStockList list;
    list.Available = available;
    for (const Holding& h : holdings) {
      auto stock = std::make_unique<TStock>();
      stock->Name = h.name;
      stock->Code = h.code;
      stock->TypeIndex = h.type;
      stock->Quantity = h.quantity;
      stock->CurrentPrice = h.currentPrice;
      list.Stocks.push_back(std::move(stock));
    }
    return list;
  }
  // The values stand in the same order as the stocks from List(), one for each. The functions
  // under test receive the two side by side, so both must go through the holdings in the same way.
  std::vector<long double> SaleValues() const {
    std::vector<long double> values;
    for (const Holding& h : holdings) values.push_back(h.saleValue);
    return values;
  }
};

}  // namespace

// The unnamed namespace is closed for this macro, which has to stand at global scope, and is
// opened again below. Portfolio must be a complete type by this point.
Q_DECLARE_METATYPE(Portfolio)
Q_DECLARE_METATYPE(qentro::Journal)

namespace {

// The entry lines of entries as the journal writes them.
QByteArray Lines(const std::vector<JournalEntry>& entries) {
  // The head of a journal without marks has the same length with or without entries, so cutting
  // that many bytes leaves the entry lines alone. With marks set, the digests would make the first
  // line longer and the cut would fall in the wrong place.
  const std::string text = JournalText(Journal{{}, entries});
  const std::string head = JournalText(Journal{});
  return QByteArray::fromStdString(text.substr(head.size()));
}

// The journal of a portfolio opened on 2026-01-05 with 10000.00 and 1000 招商银行, which then
// took 5000.00 in and bought 500 平安银行; saved once.
Journal Saved() {
  // The marks split the entries in two: the first two belong with the user file kOpened, and all
  // four with kSaved. The cash runs 10000.00, 15000.00, then 15000.00 - 5935.00 = 9065.00, the
  // balance that kAsSaved repeats.
  const std::string text =
      "Qentro交易流水,格式版本,1,用户文件SHA-256," + kSaved + ",上次保存的用户文件SHA-256," +
      kOpened +
      ",上次保存时的行数,2\r\n"
      "日期,类别,代码,名称,类型,数量,价格,成交金额,佣金,印花税,过户费,其他费用,资金变动,资金余额,"
      "计费规则,来源,来源文件,来源行,成交编号,发生金额\r\n"
      "2026-01-05,期初,,,,,,,,,,,10000.00,10000.00,today,录入,,,,\r\n"
      "2026-01-05,期初,600036,招商银行,上海A股,1000,39.85,39700.00,,,,,0.00,10000.00,today,录入,,,,"
      "\r\n"
      "2026-02-01,存入,,,,,,,,,,,5000.00,15000.00,today,录入,,,,\r\n"
      "2026-02-02,买入,000001,平安银行,深圳A股,500,11.86,5930.00,5.00,0.00,0.00,0.00,-5935.00,"
      "9065.00,today,录入,,,,\r\n";
  const JournalReading reading = ParseJournalText(text);
  // This runs while tables are being filled, where no test could report the failure well, so the
  // program stops instead of going on with half a journal.
  if (reading.error) qFatal("the test's journal does not read");
  return reading.journal;
}

const Portfolio kAsSaved{9065.0f,
                         {{"招商银行", "600036", 0, 1000, 40.0f, 39900.0f},
                          {"平安银行", "000001", 1, 500, 12.0f, 5980.0f}}};

}  // namespace

class JournalReconcileTest final : public QObject {
  Q_OBJECT

 private slots:
  void openingEntries();
  void positionAfter();
  void reconcile_data();
  void reconcile();
};

void JournalReconcileTest::openingEntries() {
  // The amounts are written as float here, so they are only near 12345.67 and 39.85. The lines
  // must still show the short decimals and not the digits of the nearest binary number.
  const Portfolio portfolio{12345.67f,
                            {{"招商银行", "600036", 0, 1000, 39.85f, 39700.0f},
                             {"=SUM(A1)", "000001", 1, 300, 11.86f, 3547.7f}}};
  const TStockList list = portfolio.List();
  QCOMPARE(Lines(OpeningEntries(list, portfolio.SaleValues(), {2026, 1, 5}, FeeRule::Classic)),
           QByteArray("2026-01-05,期初,,,,,,,,,,,12345.67,12345.67,classic,录入,,,,\r\n"
                      "2026-01-05,期初,600036,招商银行,上海A股,1000,39.85,39700.00,,,,,0.00,"
                      "12345.67,classic,录入,,,,\r\n"
                      "2026-01-05,期初,000001,'=SUM(A1),深圳A股,300,11.86,3547.70,,,,,0.00,"
                      "12345.67,classic,录入,,,,\r\n"));
  // Under today's rule: amounts in fen, the price as typed.
  const Portfolio today{12345.67L, {{"招商银行", "600036", 0, 1000, 39.855L, 39795.03L}}};
  // The price keeps its third decimal because the journal holds it as text. Only the money columns
  // are bound to two.
  QCOMPARE(Lines(OpeningEntries(today.List(), today.SaleValues(), {2026, 1, 5}, FeeRule::Today)),
           QByteArray("2026-01-05,期初,,,,,,,,,,,12345.67,12345.67,today,录入,,,,\r\n"
                      "2026-01-05,期初,600036,招商银行,上海A股,1000,39.855,39795.03,,,,,0.00,"
                      "12345.67,today,录入,,,,\r\n"));
  // A new user: the cash line alone, which dates the journal's beginning.
  QCOMPARE(Lines(OpeningEntries(TStockList{}, {}, {2026, 1, 5}, FeeRule::Today)),
           QByteArray("2026-01-05,期初,,,,,,,,,,,0.00,0.00,today,录入,,,,\r\n"));
}

// Shares follow the kinds that move them; a cash line names no holding.
void JournalReconcileTest::positionAfter() {
  std::vector<JournalEntry> entries = Saved().entries;
  // The added entries carry no name and no type, so the position must keep what earlier lines said
  // about the code. An empty price likewise leaves the last one standing.
  auto add = [&](JournalKind kind, const char* code, std::int64_t quantity, const char* price) {
    JournalEntry e;
    e.kind = kind;
    e.code = code;
    e.quantity = quantity;
    e.price = price;
    e.cashAfter = 123;
    entries.push_back(e);
  };
  add(JournalKind::Sell, "600036", 400, "41.5");
  add(JournalKind::BonusShares, "600036", 60, "");
  add(JournalKind::ExRights, "000001", 150, "9.1");
  // An edit states the number of shares and does not add to it. 000001 goes 500 + 150 = 650, stays
  // 650 here, and the sale then brings it to 0. Were the edit added, 650 would be left over.
  add(JournalKind::Edit, "000001", 650, "");
  add(JournalKind::Sell, "000001", 650, "9.5");
  const JournalPosition position = PositionAfter(entries);
  // The cash is the balance of the last entry and not a sum of movements, since the added entries
  // moved none. 600036 ends at 1000 - 400 + 60 = 660, and its price stays 41.5 because the bonus
  // shares have none.
  QCOMPARE(position.cash, 123LL);
  QCOMPARE(position.holdings.size(), std::size_t{2});
  QCOMPARE(QByteArray::fromStdString(position.holdings[0].code), QByteArray("600036"));
  QCOMPARE(position.holdings[0].shares, std::int64_t{660});
  QCOMPARE(QByteArray::fromStdString(position.holdings[0].price), QByteArray("41.5"));
  QCOMPARE(QByteArray::fromStdString(position.holdings[0].name), QByteArray("招商银行"));
  // A holding that is sold out stays in the position with 0 shares, along with its type and last
  // price. Reconciling can then still compare it with a user file.
  QCOMPARE(position.holdings[1].shares, std::int64_t{0});
  QCOMPARE(position.holdings[1].type, 1);
  QCOMPARE(QByteArray::fromStdString(position.holdings[1].price), QByteArray("9.5"));
}

// The digest decides the agreement, and with it how many entries are kept from the start. The
// portfolio then decides which lines are added at the end.
void JournalReconcileTest::reconcile_data() {
  QTest::addColumn<Journal>("journal");
  QTest::addColumn<QByteArray>("digest");
  QTest::addColumn<Portfolio>("portfolio");
  QTest::addColumn<JournalAgreement>("agreement");
  QTest::addColumn<int>("kept");
  QTest::addColumn<QByteArray>("additions");

  const Journal saved = Saved();
  const QByteArray savedDigest = QByteArray::fromStdString(kSaved);
  const QByteArray other = QByteArray::fromStdString(kOther);

  QTest::newRow("saved together") << saved << savedDigest << kAsSaved << JournalAgreement::InStep
                                  << 4 << QByteArray();
  // The journal is saved before the user file, so a stop between the two leaves a file whose
  // digest is the earlier mark. The count in the marks, 2, tells how far to cut back: the deposit
  // and the purchase never reached the file.
  QTest::newRow("a save that stopped before the user file: its entries are cut")
      << saved << QByteArray::fromStdString(kOpened)
      << Portfolio{10000.0f, {{"招商银行", "600036", 0, 1000, 39.85f, 39700.0f}}}
      << JournalAgreement::JournalAhead << 2 << QByteArray();
  // Prices and sale values move by themselves and are not compared. Only the cash and the number
  // of shares can call for a new line.
  QTest::newRow("saved elsewhere with new prices only: nothing to add")
      << saved << other
      << Portfolio{9065.0f,
                   {{"招商银行", "600036", 0, 1000, 45.0f, 44800.0f},
                    {"平安银行", "000001", 1, 500, 13.0f, 6480.0f}}}
      << JournalAgreement::UserFileChanged << 4 << QByteArray();
  QTest::newRow("holdings of one code are added up")
      << saved << other
      << Portfolio{9065.0f,
                   {{"招商银行", "600036", 0, 600, 40.0f, 23900.0f},
                    {"平安银行", "000001", 1, 500, 12.0f, 5980.0f},
                    {"招商银行", "600036", 0, 400, 40.0f, 15900.0f}}}
      << JournalAgreement::UserFileChanged << 4 << QByteArray();
  QTest::newRow("cash changed outside")
      << saved << other
      << Portfolio{9565.0f,
                   {{"招商银行", "600036", 0, 1000, 40.0f, 39900.0f},
                    {"平安银行", "000001", 1, 500, 12.0f, 5980.0f}}}
      << JournalAgreement::UserFileChanged << 4
      << QByteArray("2026-03-01,期初（外部修改）,,,,,,,,,,,500.00,9565.00,today,录入,,,,\r\n");
  // The value covers only the added shares, as their part of the holding's sale value: 8352.00 x
  // 200 / 700 = 2386.29. The cash line comes first and holds the difference 6688.00 - 9065.00, so
  // the line with the shares moves 0.00.
  QTest::newRow("a purchase booked outside: the cash and the shares it added")
      << saved << other
      << Portfolio{6688.0f,
                   {{"招商银行", "600036", 0, 1000, 40.0f, 39900.0f},
                    {"平安银行", "000001", 1, 700, 12.0f, 8352.0f}}}
      << JournalAgreement::UserFileChanged << 4
      << QByteArray(
             "2026-03-01,期初（外部修改）,,,,,,,,,,,-2377.00,6688.00,today,录入,,,,\r\n"
             "2026-03-01,期初（外部修改）,000001,平安银行,深圳A股,200,12,2386.29,,,,,0.00,6688.00,"
             "today,录入,,,,\r\n");
  // The user file has no price for a holding that is gone, so the journal's last one, 11.86, gives
  // the value: -500 x 11.86 = -5930.00.
  QTest::newRow("a holding sold outside: its shares out at the journal's last price")
      << saved << other << Portfolio{15000.0f, {{"招商银行", "600036", 0, 1000, 40.0f, 39900.0f}}}
      << JournalAgreement::UserFileChanged << 4
      << QByteArray(
             "2026-03-01,期初（外部修改）,,,,,,,,,,,5935.00,15000.00,today,录入,,,,\r\n"
             "2026-03-01,期初（外部修改）,000001,平安银行,深圳A股,-500,11.86,-5930.00,,,,,0.00,"
             "15000.00,today,录入,,,,\r\n");
  // The cash agrees, so no cash line is written, and the new holding enters with all its shares at
  // its full sale value.
  QTest::newRow("a holding the journal never saw")
      << saved << other
      << Portfolio{9065.0f,
                   {{"招商银行", "600036", 0, 1000, 40.0f, 39900.0f},
                    {"贵州茅台", "600519", 0, 100, 1500.0f, 149800.0f},
                    {"平安银行", "000001", 1, 500, 12.0f, 5980.0f}}}
      << JournalAgreement::UserFileChanged << 4
      << QByteArray(
             "2026-03-01,期初（外部修改）,600519,贵州茅台,上海A股,100,1500,149800.00,,,,,0.00,"
             "9065.00,today,录入,,,,\r\n");
  // The cut happens before the comparison. The two entries kept end at 10000.00, so the difference
  // is 100.00; measured from the full journal's 9065.00 it would be 1035.00.
  QTest::newRow("a journal ahead of a user file that changed too")
      << saved << QByteArray::fromStdString(kOpened)
      << Portfolio{10100.0f, {{"招商银行", "600036", 0, 1000, 39.85f, 39700.0f}}}
      << JournalAgreement::JournalAhead << 2
      << QByteArray("2026-03-01,期初（外部修改）,,,,,,,,,,,100.00,10100.00,today,录入,,,,\r\n");
  // The count has to go to zero along with the entries, since a journal whose marks name more
  // entries than it has cannot be written. The digests still match, so the agreement is InStep,
  // yet the journal needs lines to start from.
  Journal emptied = saved;
  emptied.entries.clear();
  emptied.marks.previousEntries = 0;
  QTest::newRow("a journal without entries starts again with 期初 lines")
      << emptied << savedDigest
      << Portfolio{9065.0f, {{"平安银行", "000001", 1, 500, 12.0f, 5980.0f}}}
      << JournalAgreement::InStep << 0
      << QByteArray(
             "2026-03-01,期初,,,,,,,,,,,9065.00,9065.00,today,录入,,,,\r\n"
             "2026-03-01,期初,000001,平安银行,深圳A股,500,12,5980.00,,,,,0.00,9065.00,today,录入,,"
             ",,\r\n");
  // Both the mark and the digest are empty here and so compare equal as strings. That must not
  // count as a match: an unset mark belongs to no file.
  Journal unsaved = saved;
  unsaved.marks = {};
  QTest::newRow("a journal without marks matches no user file")
      << unsaved << QByteArray() << kAsSaved << JournalAgreement::UserFileChanged << 4
      << QByteArray();
}

void JournalReconcileTest::reconcile() {
  QFETCH(Journal, journal);
  QFETCH(QByteArray, digest);
  QFETCH(Portfolio, portfolio);
  QFETCH(JournalAgreement, agreement);
  QFETCH(int, kept);
  QFETCH(QByteArray, additions);
  const TStockList list = portfolio.List();
  const JournalReconciliation result = ReconcileJournal(
      journal, digest.toStdString(), list, portfolio.SaleValues(), kToday, FeeRule::Today);
  QCOMPARE(result.agreement, agreement);
  QCOMPARE(result.keptEntries, static_cast<std::size_t>(kept));
  QCOMPARE(Lines(result.additions), additions);

  // Whatever was cut or added, the journal then says what the user file holds.
  std::vector<JournalEntry> entries(journal.entries.begin(), journal.entries.begin() + kept);
  entries.insert(entries.end(), result.additions.begin(), result.additions.end());
  const JournalPosition position = PositionAfter(entries);
  QCOMPARE(position.cash, FenOf(list.Available).value());
  // Shares are added up by code because a user file may list one code more than once. A holding
  // the journal knows but the file lacks sums to 0, so one sold outside has to be at 0 in the
  // journal too.
  for (const JournalHolding& h : position.holdings) {
    std::int64_t shares = 0;
    for (const auto& stock : list.Stocks) {
      if (stock->Code == h.code) shares += stock->Quantity;
    }
    QCOMPARE(h.shares, shares);
  }
}

QTEST_APPLESS_MAIN(JournalReconcileTest)
#include "journal_reconcile.moc"
