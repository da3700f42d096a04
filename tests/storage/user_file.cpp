// The user file: exact bytes of what is saved, the three layouts that open, and files that do not.

#include "storage/user_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "allocation_limit.h"
#include "core/cash.h"
#include "core/numtext.h"
#include "storage/password.h"
#include "storage/value_stream.h"
#include "storage_test_support.h"
#include "tests/support/exact_bits.h"
#include "tests/support/holding.h"

using namespace qentro;
using namespace qentro::test;

namespace {

const char kVerifier[] =
    "$argon2id$v=19$m=65536,t=2,p=1$hM52qekzwf1bmMmYMlqNvg$"
    "FsnAF1Du8JtyGaGvFJn8Ea00dUIl1dYJXzNh/wQds1c";

QString Fixture(const char* name) { return QStringLiteral(QENTRO_FIXTURES "/") + name; }

// One line per holding, so that a table row can say what a file holds.
QByteArray Describe(const TStock& s) {
  return QByteArray::fromStdString(s.Name + "|" + s.Code + "|") +
         QByteArray::number(s.BuyPrice, 'g', 9) + "|" + QByteArray::number(s.Quantity) + "|" +
         QByteArray::number(s.TypeIndex) + "|" + QByteArray::number(s.CurrentPrice, 'g', 9) + "|" +
         QByteArray::fromStdString(s.BuyDate);
}

QByteArrayList Describe(const TStockList& list) {
  QByteArrayList lines;
  for (const auto& s : list.Stocks) lines << Describe(*s);
  return lines;
}

std::unique_ptr<TStock> Holding(const std::string& name, const std::string& code, float buy,
                                int quantity, int type, float current, const std::string& date) {
  return std::make_unique<TStock>(
      qentro::test::MakeHolding(name, code, buy, quantity, type, current, date));
}

// Head of a current-layout file: Invested 1000, verifier "v", Available 10, user "u".
void Head(ValueWriter& w) {
  w.BeginList();
  w.PutFloat(1000);
  w.PutInteger(2);
  w.PutText("v");
  w.PutFloat(10);
  w.PutText("u");
}

// A holding with every value of the right kind.
void GoodHolding(ValueWriter& w, int type = 0) {
  w.PutText("n");
  w.PutText("600000");
  w.PutFloat(10);
  w.PutInteger(100);
  w.PutInteger(type);
  w.PutFloat(11);
  w.PutText("d");
}

// Head, then `count` good holdings, in the oldest layout when oldest is set (password 1234, and
// holdings without a date).
void ManyGoodHoldings(ValueWriter& w, int count, bool oldest = false) {
  for (int i = 0; i < count; ++i) {
    w.PutText("股票" + std::to_string(i));
    w.PutText(std::to_string(600000 + i));
    w.PutFloat(10.5f);
    w.PutInteger(100 * (i + 1));
    w.PutInteger(i % 9);
    w.PutFloat(11.25f);
    if (!oldest) w.PutText("2026年12月15日");
  }
}

QByteArrayList ManyGoodHoldingsDescribed(int count, const char* date = "2026年12月15日") {
  QByteArrayList lines;
  for (int i = 0; i < count; ++i) {
    lines << "股票" + QByteArray::number(i) + "|" + QByteArray::number(600000 + i) + "|10.5|" +
                 QByteArray::number(100 * (i + 1)) + "|" + QByteArray::number(i % 9) + "|11.25|" +
                 date;
  }
  return lines;
}

// A text in the long form whatever its length, as other writers may have stored it.
std::string LongText(const std::string& text) {
  std::string bytes = FromHex("0C");
  const auto n = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return bytes + text;
}

}  // namespace

class UserFileTest final : public QObject {
  Q_OBJECT

 private slots:
  void newUserIsSevenItems();
  void holdingValuesTakeTheirForms_data();
  void holdingValuesTakeTheirForms();
  void savedPortfolioOpensUnchanged();
  void everyLayoutOpens_data();
  void everyLayoutOpens();
  void plainPasswordFileIsSavedWithVerifier();
  void holdingInAnyFormOpensAnywhereInALargeFile_data();
  void holdingInAnyFormOpensAnywhereInALargeFile();
  void largeOldestFileOpens();
  void malformedFileIsReportedInvalid_data();
  void malformedFileIsReportedInvalid();
  void extraBytesAfterTheListAreIgnored();
  void missingFileIsOpenError();
  void failedSaveKeepsThePreviousFile();
  void valueAFileCannotOpenIsNotSaved_data();
  void valueAFileCannotOpenIsNotSaved();
  void valuesAcrossBlockBoundariesReadWhole_data();
  void valuesAcrossBlockBoundariesReadWhole();
  void largeFileIsNeverHeldWhole_data();
  void largeFileIsNeverHeldWhole();
  void fileAskingForMoreMemoryThanThereIsIsReadError();
  void todaysCashRoundTripsToTheFen();
  void classicFileOpensUnderTodaysRule_data();
  void classicFileOpensUnderTodaysRule();
  void todaysFileOpensUnderTheClassicRule();
};

void UserFileTest::newUserIsSevenItems() {
  TStockList list;
  list.UserName = "张三";
  list.PasswordVerifier = kVerifier;
  QTemporaryDir dir;
  const QString path = dir.filePath("new.usr");
  SaveToFile(list, Local(path));

  const std::string zero = FromHex("05 00 00 00 00 00 00 00 00 00 00");
  const std::string expected = FromHex("01") + zero + FromHex("02 02 06") +
                               static_cast<char>(std::strlen(kVerifier)) + kVerifier + zero +
                               FromHex("06 04 D5 C5 C8 FD 00");
  QCOMPARE(Hex(ReadFile(path)), Hex(expected));
}

void UserFileTest::holdingValuesTakeTheirForms_data() {
  QTest::addColumn<int>("quantity");
  QTest::addColumn<int>("type");
  QTest::addColumn<QByteArray>("date");
  QTest::addColumn<QByteArray>("bytes");  // Quantity, TypeIndex, CurrentPrice, BuyDate

  const QByteArray half = "05 00 00 00 00 00 00 00 80 FE 3F ";
  QTest::newRow("100 shares") << 100 << 0 << QByteArray("d") << "02 64 02 00 " + half + "06 01 64";
  QTest::newRow("200 shares") << 200 << 0 << QByteArray("d")
                              << "03 C8 00 02 00 " + half + "06 01 64";
  QTest::newRow("1000 shares") << 1000 << 0 << QByteArray("d")
                               << "03 E8 03 02 00 " + half + "06 01 64";
  QTest::newRow("100000 shares") << 100000 << 0 << QByteArray("d")
                                 << "04 A0 86 01 00 02 00 " + half + "06 01 64";
  QTest::newRow("type 8") << 100 << 8 << QByteArray("d") << "02 64 02 08 " + half + "06 01 64";
  QTest::newRow("empty date") << 100 << 0 << QByteArray() << "02 64 02 00 " + half + "06 00";
  QTest::newRow("long date") << 100 << 0 << QByteArray("2026年12月15日")
                             << "02 64 02 00 " + half + "06 0E " +
                                    QByteArray("2026年12月15日").toHex(' ').toUpper();
}

void UserFileTest::holdingValuesTakeTheirForms() {
  QFETCH(int, quantity);
  QFETCH(int, type);
  QFETCH(QByteArray, date);
  QFETCH(QByteArray, bytes);

  TStockList list;
  list.Stocks.push_back(Holding("a", "1", 10.0f, quantity, type, 0.5f, date.toStdString()));
  QTemporaryDir dir;
  const QString path = dir.filePath("h.usr");
  SaveToFile(list, Local(path));

  // The head is list begin, Invested, marker, empty verifier, Available, empty name: 29 bytes.
  const std::string file = ReadFile(path);
  const std::string holding =
      "06 01 61 06 01 31 05 00 00 00 00 00 00 00 A0 02 40 " + bytes.toStdString() + " 00";
  QCOMPARE(Hex(file.substr(29)), Hex(FromHex(holding.c_str())));

  TStockList loaded;
  QVERIFY(LoadFromFile(loaded, Local(path)));
  QCOMPARE(Describe(loaded), Describe(list));
}

void UserFileTest::savedPortfolioOpensUnchanged() {
  TStockList list;
  list.Invested = 123456.78f;
  list.Available = -0.01f;
  list.UserName = "王五";
  list.PasswordVerifier = kVerifier;
  list.Stocks.push_back(Holding("浦发银行", "600000", 10.5f, 500, 0, 12.34f, "2026年12月15日"));
  list.Stocks.push_back(Holding(std::string(300, 'x'), "", 0.0f, -5, 8, FLT_MAX, ""));
  list.Stocks.push_back(Holding("ST name", "000001", FLT_TRUE_MIN, std::numeric_limits<int>::min(),
                                3, -0.0f, std::string(256, 'y')));

  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  SaveToFile(list, Local(path));

  TStockList loaded;
  std::unique_ptr<TStock> slot;
  QVERIFY(LoadFromFile(loaded, Local(path), &slot));
  QVERIFY(!slot);  // every holding went into the list
  QCOMPARE(loaded.Invested, list.Invested);
  QCOMPARE(loaded.Available, list.Available);
  QVERIFY(loaded.UserName == list.UserName);
  QVERIFY(loaded.PasswordVerifier == list.PasswordVerifier);
  QCOMPARE(Describe(loaded), Describe(list));
  // The same single, bit for bit: 12.34 is not rounded on the way.
  QCOMPARE(Exact(loaded.Stocks[0]->CurrentPrice), Exact(12.34f));
  QVERIFY(std::signbit(loaded.Stocks[2]->CurrentPrice));

  // Saving what was opened gives the same bytes again.
  const QString again = dir.filePath("again.usr");
  SaveToFile(loaded, Local(again));
  QCOMPARE(Hex(ReadFile(again)), Hex(ReadFile(path)));
}

void UserFileTest::everyLayoutOpens_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<float>("invested");
  QTest::addColumn<float>("available");
  QTest::addColumn<QByteArray>("user");
  QTest::addColumn<QByteArray>("password");
  QTest::addColumn<QByteArrayList>("holdings");

  QTest::newRow("current layout") << Fixture("current.usr") << 10000.0f << 2079.5f
                                  << QByteArray("张三") << QByteArray("1234")
                                  << QByteArrayList{
                                         "浦发银行|600000|10.5|500|0|12.3400002|2026年12月15日",
                                         "深发展A|000001|8.25|200|1|8|"};
  QTest::newRow("marker 1, plain password")
      << Fixture("marker1.usr") << 5000.0f << 1000.0f << QByteArray("李四") << QByteArray("123456")
      << QByteArrayList{"上海转债|110001|101.5|1000|6|99.75|2025年1月2日"};
  QTest::newRow("oldest layout") << Fixture("oldest.usr") << 3000.0f << 500.25f
                                 << QByteArray("王五") << QByteArray("8888")
                                 << QByteArrayList{
                                        "基金开元|500001|1.25|2000|2|1.5|请重新输入日期！",
                                        "柜台基金|123456|0.5|100|8|0|请重新输入日期！"};
  // A 2 without a text after it is a plain password, not the marker.
  QTest::newRow("oldest layout, password 2")
      << Fixture("oldest_password2.usr") << 1000.0f << 10.0f << QByteArray("赵六")
      << QByteArray("2") << QByteArrayList{"深发展A|000001|8.25|100|1|9|请重新输入日期！"};
}

void UserFileTest::everyLayoutOpens() {
  QFETCH(QString, file);
  QFETCH(float, invested);
  QFETCH(float, available);
  QFETCH(QByteArray, user);
  QFETCH(QByteArray, password);
  QFETCH(QByteArrayList, holdings);

  const std::string before = ReadFile(file);
  TStockList list;
  QVERIFY(LoadFromFile(list, Local(file)));
  QCOMPARE(list.Invested, invested);
  QCOMPARE(list.Available, available);
  QCOMPARE(QByteArray::fromStdString(list.UserName), user);
  QCOMPARE(Describe(list), holdings);
  QVERIFY(VerifyPassword(list.PasswordVerifier, password.toStdString()));
  QVERIFY(!VerifyPassword(list.PasswordVerifier, password.toStdString() + "0"));
  // Opening never rewrites the file, whatever its layout.
  QVERIFY(ReadFile(file) == before);
}

void UserFileTest::plainPasswordFileIsSavedWithVerifier() {
  TStockList list;
  QVERIFY(LoadFromFile(list, Local(Fixture("marker1.usr"))));
  QVERIFY(VerifyPassword(list.PasswordVerifier, "123456"));

  list.Available = 1500.0f;  // a change, then the save
  QTemporaryDir dir;
  const QString path = dir.filePath("saved.usr");
  SaveToFile(list, Local(path));

  // Invested 5000, then the marker 2 and the verifier's text where the plain integer stood.
  const std::string saved = ReadFile(path);
  const std::string head = FromHex("01 05 00 00 00 00 00 00 40 9C 0B 40 02 02 06") +
                           static_cast<char>(list.PasswordVerifier.size()) + "$argon2id$";
  QCOMPARE(Hex(saved.substr(0, head.size())), Hex(head));

  TStockList reopened;
  QVERIFY(LoadFromFile(reopened, Local(path)));
  QVERIFY(reopened.PasswordVerifier == list.PasswordVerifier);
  QCOMPARE(reopened.Available, 1500.0f);
  QCOMPARE(Describe(reopened), Describe(list));
}

void UserFileTest::holdingInAnyFormOpensAnywhereInALargeFile_data() {
  QTest::addColumn<QByteArray>("holding");   // its bytes
  QTest::addColumn<QByteArray>("expected");  // what opens, one holding as Describe shows it

  auto bytes = [](auto&& body) {
    ValueWriter w;
    body(w);
    return QByteArray::fromStdString(w.Bytes());
  };
  QTest::newRow("as this program writes it")
      << bytes([](ValueWriter& w) { GoodHolding(w, 8); }) << QByteArray("n|600000|10|100|8|11|d");
  QTest::newRow("texts in the long form")
      << QByteArray::fromStdString(LongText("浦发银行") + LongText("600000") +
                                   bytes([](ValueWriter& w) {
                                     w.PutFloat(10);
                                     w.PutInteger(100);
                                     w.PutInteger(0);
                                     w.PutFloat(11);
                                   }).toStdString() +
                                   LongText("2026年1月2日"))
      << QByteArray("浦发银行|600000|10|100|0|11|2026年1月2日");
  QTest::newRow("prices as integers") << bytes([](ValueWriter& w) {
    w.PutText("n");
    w.PutText("c");
    w.PutInteger(-7);
    w.PutInteger(100);
    w.PutInteger(1);
    w.PutInteger(40000);
    w.PutText("d");
  }) << QByteArray("n|c|-7|100|1|40000|d");
  QTest::newRow("prices that are no single") << bytes([](ValueWriter& w) {
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(0.1L);
    w.PutInteger(100);
    w.PutInteger(1);
    w.PutFloat(FLT_TRUE_MIN);  // a single, but a normal extended number
    w.PutText("d");
  }) << QByteArray("n|c|0.100000001|100|1|1.40129846e-45|d");
  QTest::newRow("a negative quantity") << bytes([](ValueWriter& w) {
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(1);
    w.PutInteger(-300);
    w.PutInteger(3);
    w.PutFloat(2);
    w.PutText("d");
  }) << QByteArray("n|c|1|-300|3|2|d");
  QTest::newRow("a quantity beyond 16 bits") << bytes([](ValueWriter& w) {
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(1);
    w.PutInteger(0x02000000);
    w.PutInteger(2);
    w.PutFloat(2);
    w.PutText("d");
  }) << QByteArray("n|c|1|33554432|2|2|d");
  QTest::newRow("integers in longer forms than needed")
      << QByteArray::fromHex("06 01 6E 06 01 63 02 05 04 64 00 00 00 03 02 00 02 07 06 00")
      << QByteArray("n|c|5|100|2|7|");
  QTest::newRow("the longest short texts and integers")
      << bytes([](ValueWriter& w) {
           w.PutText(std::string(255, 'a'));
           w.PutText(std::string(255, 'b'));
           w.PutFloat(-2.5f);
           w.PutInteger(std::numeric_limits<std::int32_t>::min());
           w.PutInteger(5);
           w.PutFloat(FLT_MAX);
           w.PutText(std::string(255, 'c'));
         })
      << QByteArray(255, 'a') + "|" + QByteArray(255, 'b') + "|-2.5|-2147483648|5|" +
             QByteArray::number(FLT_MAX, 'g', 9) + "|" + QByteArray(255, 'c');
}

// Among many ordinary holdings, one in the given form, first, in the middle or last.
void UserFileTest::holdingInAnyFormOpensAnywhereInALargeFile() {
  QFETCH(QByteArray, holding);
  QFETCH(QByteArray, expected);

  constexpr int kOthers = 60;
  for (const int before : {0, kOthers / 2, kOthers}) {
    ValueWriter head;
    Head(head);
    ValueWriter first;
    ManyGoodHoldings(first, before);
    ValueWriter rest;
    ManyGoodHoldings(rest, kOthers - before);
    rest.EndList();
    QTemporaryDir dir;
    const QString path = dir.filePath("large.usr");
    WriteFile(path, head.Bytes() + first.Bytes() + holding.toStdString() + rest.Bytes());

    TStockList list;
    std::unique_ptr<TStock> slot;
    QVERIFY(LoadFromFile(list, Local(path), &slot));
    QVERIFY(!slot);
    QByteArrayList lines = ManyGoodHoldingsDescribed(kOthers);
    // The holdings after it were written with the same numbers as those before it.
    lines = lines.mid(0, before) + QByteArrayList{expected} + lines.mid(0, kOthers - before);
    QCOMPARE(Describe(list), lines);
  }
}

void UserFileTest::largeOldestFileOpens() {
  ValueWriter w;
  w.BeginList();
  w.PutFloat(3000);
  w.PutInteger(1234);
  w.PutFloat(500.25f);
  w.PutText("王五");
  ManyGoodHoldings(w, 80, true);
  w.EndList();
  QTemporaryDir dir;
  const QString path = dir.filePath("old.usr");
  WriteFile(path, w.Bytes());

  TStockList list;
  QVERIFY(LoadFromFile(list, Local(path)));
  QVERIFY(VerifyPassword(list.PasswordVerifier, "1234"));
  QCOMPARE(Describe(list), ManyGoodHoldingsDescribed(80, "请重新输入日期！"));
}

void UserFileTest::malformedFileIsReportedInvalid_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("holdingsKept");
  QTest::addColumn<bool>("holdingInSlot");

  auto file = [](auto&& body) {
    ValueWriter w;
    body(w);
    return QByteArray::fromStdString(w.Bytes());
  };

  QTest::newRow("type index as float") << file([](ValueWriter& w) {
    Head(w);
    GoodHolding(w);
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(1);
    w.PutInteger(100);
    w.PutFloat(3);
  }) << 1 << true;
  QTest::newRow("name as integer") << file([](ValueWriter& w) {
    Head(w);
    w.PutInteger(5);
  }) << 0 << true;
  QTest::newRow("no end tag after the last holding") << file([](ValueWriter& w) {
    Head(w);
    GoodHolding(w);
    GoodHolding(w);
  }) << 2 << false;
  QTest::newRow("type index 9") << file([](ValueWriter& w) {
    Head(w);
    GoodHolding(w, 8);
    GoodHolding(w, 9);
    w.EndList();
  }) << 1 << true;
  QTest::newRow("type index -1") << file([](ValueWriter& w) {
    Head(w);
    GoodHolding(w, -1);
    w.EndList();
  }) << 0 << true;
  // Deep inside a large file, far from its end.
  QTest::newRow("type index 9 among many holdings") << file([](ValueWriter& w) {
    Head(w);
    ManyGoodHoldings(w, 40);
    GoodHolding(w, 9);
    ManyGoodHoldings(w, 40);
    w.EndList();
  }) << 40 << true;
  QTest::newRow("name as integer among many holdings") << file([](ValueWriter& w) {
    Head(w);
    ManyGoodHoldings(w, 40);
    w.PutInteger(5);
    ManyGoodHoldings(w, 40);
    w.EndList();
  }) << 40 << true;
  QTest::newRow("price not a number among many holdings") << file([](ValueWriter& w) {
    Head(w);
    ManyGoodHoldings(w, 40);
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(std::numeric_limits<long double>::quiet_NaN());
    ManyGoodHoldings(w, 40);
    w.EndList();
  }) << 40 << true;
  QTest::newRow("no end tag after many holdings") << file([](ValueWriter& w) {
    Head(w);
    ManyGoodHoldings(w, 80);
  }) << 80 << false;
  QTest::newRow("cut inside a holding") << file([](ValueWriter& w) {
                                             Head(w);
                                             GoodHolding(w);
                                             w.PutText("n");
                                             w.PutText("60");
                                           }).chopped(1)
                                        << 1 << true;
  // The largest holding in the forms this program reads fastest, its type in four bytes.
  const QByteArray longest = file([](ValueWriter& w) {
                               Head(w);
                               w.PutText(std::string(255, 'a'));
                               w.PutText(std::string(255, 'b'));
                               w.PutFloat(1);
                               w.PutInteger(1 << 30);
                             }) +
                             QByteArray::fromHex("04 05 00 00 00") + file([](ValueWriter& w) {
                               w.PutFloat(1);
                               w.PutText(std::string(255, 'c'));
                             });
  QTest::newRow("longest holding cut by its last byte") << longest.chopped(1) << 0 << true;
  QTest::newRow("longest holding without end tag") << longest << 1 << false;
  QTest::newRow("price not a number") << file([](ValueWriter& w) {
    Head(w);
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(std::numeric_limits<long double>::quiet_NaN());
  }) << 0 << true;
  QTest::newRow("price beyond single precision") << file([](ValueWriter& w) {
    Head(w);
    w.PutText("n");
    w.PutText("c");
    w.PutFloat(10);
    w.PutInteger(1);
    w.PutInteger(0);
    w.PutFloat(1e39L);
  }) << 0 << true;
  QTest::newRow("invested beyond single precision") << file([](ValueWriter& w) {
    w.BeginList();
    w.PutFloat(-1e300L);
  }) << 0 << false;
  QTest::newRow("name length negative")
      << file([](ValueWriter& w) { Head(w); }) + QByteArray::fromHex("0C FE FF FF FF 61 00") << 0
      << true;
  QTest::newRow("user name length beyond the file")
      << QByteArray::fromHex("01 02 00 02 02 06 01 76 02 00 0C 00 00 10 00 61 00") << 0 << false;
  QTest::newRow("marker cut") << QByteArray::fromHex("01 02 00 03 02") << 0 << false;
  QTest::newRow("not a list") << QByteArray::fromHex("02 00") << 0 << false;
  QTest::newRow("empty file") << QByteArray() << 0 << false;
  // A 1 always means the plain-password layout, so Available is then read as the password.
  QTest::newRow("oldest layout, password 1")
      << QByteArray::fromStdString(ReadFile(Fixture("oldest_password1.usr"))) << 0 << false;
}

void UserFileTest::malformedFileIsReportedInvalid() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, holdingsKept);
  QFETCH(bool, holdingInSlot);

  QTemporaryDir dir;
  const QString path = dir.filePath("bad.usr");
  WriteFile(path, bytes.toStdString());

  TStockList list;
  std::unique_ptr<TStock> slot;
  QVERIFY(!LoadFromFile(list, Local(path), &slot));

  QCOMPARE(static_cast<int>(list.Stocks.size()), holdingsKept);
  // The holding being read when the fault struck is in the slot, not in the list.
  QCOMPARE(slot != nullptr, holdingInSlot);
  for (const auto& s : list.Stocks) QVERIFY(s.get() != slot.get());
  QCOMPARE(Hex(ReadFile(path)), Hex(bytes.toStdString()));
}

void UserFileTest::extraBytesAfterTheListAreIgnored() {
  ValueWriter w;
  Head(w);
  GoodHolding(w, 8);
  w.EndList();
  QTemporaryDir dir;
  const QString path = dir.filePath("extra.usr");
  WriteFile(path, w.Bytes() + FromHex("FF 0C FF FF FF FF 00 01"));

  TStockList list;
  QVERIFY(LoadFromFile(list, Local(path)));
  QCOMPARE(Describe(list), QByteArrayList{"n|600000|10|100|8|11|d"});
}

void UserFileTest::missingFileIsOpenError() {
  QTemporaryDir dir;
  TStockList list;
  QVERIFY_THROWS_EXCEPTION(FileOpenError, LoadFromFile(list, Local(dir.filePath("none.usr"))));
}

void UserFileTest::failedSaveKeepsThePreviousFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  const std::string previous = ReadFile(Fixture("current.usr"));
  WriteFile(path, previous);

  TStockList list;
  for (int i = 0; i < 100; ++i) list.Stocks.push_back(Holding("n", "c", 1, 1, 0, 1, "d"));
  {
    FileSizeLimit limit(previous.size() + 10);
    QVERIFY_THROWS_EXCEPTION(FileError, SaveToFile(list, Local(path)));
  }
  QCOMPARE(Hex(ReadFile(path)), Hex(previous));
}

void UserFileTest::valueAFileCannotOpenIsNotSaved_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<float>("value");
  QTest::addColumn<bool>("saved");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  QTest::newRow("Invested not a number") << "Invested" << nan << false;
  QTest::newRow("Available not a number") << "Available" << nan << false;
  QTest::newRow("BuyPrice not a number") << "BuyPrice" << nan << false;
  QTest::newRow("CurrentPrice not a number") << "CurrentPrice" << nan << false;
  QTest::newRow("negative not a number") << "Available" << -nan << false;
  QTest::newRow("TypeIndex beyond the nine types") << "TypeIndex" << 9.0f << false;
  QTest::newRow("TypeIndex negative") << "TypeIndex" << -1.0f << false;
  // An infinity opens again as an infinity.
  QTest::newRow("Available infinite") << "Available" << infinity << true;
  QTest::newRow("CurrentPrice minus infinity") << "CurrentPrice" << -infinity << true;
}

void UserFileTest::valueAFileCannotOpenIsNotSaved() {
  QFETCH(QString, field);
  QFETCH(float, value);
  QFETCH(bool, saved);
  TStockList list;
  list.PasswordVerifier = kVerifier;
  list.Stocks.push_back(Holding("n", "600000", 10, 100, 0, 11, "d"));
  TStock& stock = *list.Stocks.back();
  if (field == "Invested") list.Invested = value;
  if (field == "Available") list.Available = value;
  if (field == "BuyPrice") stock.BuyPrice = value;
  if (field == "CurrentPrice") stock.CurrentPrice = value;
  if (field == "TypeIndex") stock.TypeIndex = static_cast<int>(value);

  QTemporaryDir dir;
  const QString path = dir.filePath("mine.usr");
  const std::string previous = ReadFile(Fixture("current.usr"));
  WriteFile(path, previous);

  if (!saved) {
    QVERIFY_THROWS_EXCEPTION(UnsavableDataError, SaveToFile(list, Local(path)));
    QCOMPARE(Hex(ReadFile(path)), Hex(previous));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.usr"});
    return;
  }
  SaveToFile(list, Local(path));
  TStockList loaded;
  QVERIFY(LoadFromFile(loaded, Local(path)));
  QCOMPARE(Exact(loaded.Available), Exact(list.Available));
  QCOMPARE(Describe(loaded), Describe(list));
}

void UserFileTest::valuesAcrossBlockBoundariesReadWhole_data() {
  QTest::addColumn<int>("shift");
  // A value of the file is at most 11 bytes long, apart from the texts.
  for (int shift = 0; shift < 12; ++shift)
    QTest::addRow("values shifted by %d bytes", shift) << shift;
}

// A file is read a block at a time; a value that a block ends in is read whole all the same,
// whatever its kind and wherever it is cut.
void UserFileTest::valuesAcrossBlockBoundariesReadWhole() {
  QFETCH(int, shift);
  TStockList list;
  list.Invested = 1.5f;
  list.Available = -2.25f;
  list.UserName = std::string(static_cast<std::size_t>(shift), 'u');
  list.PasswordVerifier = kVerifier;
  for (int i = 0; i < 3000; ++i) {
    // Texts from empty to beyond the short form, quantities in each integer form.
    list.Stocks.push_back(Holding(std::string(static_cast<std::size_t>(i % 300), 'a' + i % 26),
                                  std::to_string(600000 + i), 0.01f * static_cast<float>(i),
                                  i * 37 - 50000, i % 9, 1.0f / static_cast<float>(i + 1),
                                  i % 2 ? "2026年12月15日" : ""));
  }
  // Texts longer than a block, read into their place in pieces.
  list.Stocks[1000]->Name = std::string(150000, 'n');
  list.Stocks[2000]->BuyDate = std::string(70000, 'd');

  QTemporaryDir dir;
  const QString path = dir.filePath("blocks.usr");
  SaveToFile(list, Local(path));
  QVERIFY(ReadFile(path).size() > 4 * 64 * 1024);

  TStockList loaded;
  QVERIFY(LoadFromFile(loaded, Local(path)));
  QCOMPARE(loaded.Invested, list.Invested);
  QCOMPARE(loaded.Available, list.Available);
  QVERIFY(loaded.UserName == list.UserName);
  QVERIFY(loaded.PasswordVerifier == list.PasswordVerifier);
  QCOMPARE(Describe(loaded), Describe(list));
}

void UserFileTest::largeFileIsNeverHeldWhole_data() {
  QTest::addColumn<QByteArray>("head");  // what the file begins with; zero bytes follow
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QByteArrayList>("holdings");

  auto file = [](auto&& body) {
    ValueWriter w;
    body(w);
    return QByteArray::fromStdString(w.Bytes());
  };
  QTest::newRow("not a list from its first byte")
      << QByteArray::fromHex("02 00") << false << QByteArrayList{};
  QTest::newRow("a portfolio, then everything else") << file([](ValueWriter& w) {
    Head(w);
    GoodHolding(w, 8);
    w.EndList();
  }) << true << QByteArrayList{"n|600000|10|100|8|11|d"};
  QTest::newRow("a text longer than the rest of the file")
      << file([](ValueWriter& w) {
           Head(w);
           GoodHolding(w);
         }) + QByteArray::fromHex("0C FF FF FF 7F")
      << false << QByteArrayList{"n|600000|10|100|0|11|d"};
}

// A file of 1 GiB, whatever it holds, costs no more memory than a small one: its bytes are read
// as the values ask for them, and a length is checked against the file before it is trusted.
void UserFileTest::largeFileIsNeverHeldWhole() {
  QFETCH(QByteArray, head);
  QFETCH(bool, valid);
  QFETCH(QByteArrayList, holdings);

  QTemporaryDir dir;
  const QString path = dir.filePath("large.usr");
  WriteSparseFile(path, head.toStdString(), qint64{1} << 30);

  TStockList list;
  bool loaded = !valid;
  {
    AllocationLimit limit(16 << 20);
    loaded = LoadFromFile(list, Local(path));
  }
  QCOMPARE(loaded, valid);
  QCOMPARE(Describe(list), holdings);
}

// A text that the file does hold, but that does not fit into memory, is a failure to read the
// file, reported with its path and reason like any other.
void UserFileTest::fileAskingForMoreMemoryThanThereIsIsReadError() {
  ValueWriter w;
  w.BeginList();
  w.PutFloat(1000);
  w.PutInteger(2);
  w.PutText("v");
  w.PutFloat(10);
  constexpr std::uint32_t kLength = 200u << 20;
  std::string head = w.Bytes() + FromHex("0C");
  for (int i = 0; i < 4; ++i) head.push_back(static_cast<char>((kLength >> (8 * i)) & 0xFF));
  QTemporaryDir dir;
  const QString path = dir.filePath("huge.usr");
  WriteSparseFile(path, head, static_cast<qint64>(head.size() + kLength + 1));

  TStockList list;
  try {
    AllocationLimit limit(16 << 20);
    LoadFromFile(list, Local(path));
    QFAIL("no error");
  } catch (const FileError& e) {
    QVERIFY(dynamic_cast<const FileOpenError*>(&e) == nullptr);
    QCOMPARE(e.Operation(), FileError::Op::Read);
    QCOMPARE(e.Code(), ENOMEM);
    QVERIFY(e.Path() == Local(path));
  }
}

void UserFileTest::todaysCashRoundTripsToTheFen() {
  // Cash of 1,234,567.89 deposited, saved and reopened: shown and in the file to the fen.
  auto list = MakeEmptyPortfolio("张三", kVerifier);
  QCOMPARE(ChangeCash(*list, CashOperation::Deposit, TextToAmount(FeeRule::Today, "1234567.89"),
                      FeeRule::Today),
           CashResult::Done);
  QTemporaryDir dir;
  const QString path = dir.filePath("cash.usr");
  SaveToFile(*list, Local(path));

  // The 10-byte extended value nearest to 1,234,567.89, worked out apart from the program.
  const std::string cash = FromHex("05 85 EB 51 B8 1E 3F B4 96 13 40");
  const std::string expected = FromHex("01") + cash + FromHex("02 02 06") +
                               static_cast<char>(std::strlen(kVerifier)) + kVerifier + cash +
                               FromHex("06 04 D5 C5 C8 FD 00");
  QCOMPARE(Hex(ReadFile(path)), Hex(expected));

  TStockList today;
  QVERIFY(LoadFromFile(today, Local(path), nullptr, FeeRule::Today));
  QCOMPARE(QByteArray::fromStdString(Fixed2(today.Available)), QByteArray("1234567.89"));
  QCOMPARE(Fen(today.Invested), 123456789LL);
  QCOMPARE(Exact(today.Available), Exact(FromFen(123456789)));
  // A reader that rounds to single still reads it: to the nearest single, as the classic rule
  // shows it.
  TStockList classic;
  QVERIFY(LoadFromFile(classic, Local(path)));
  QCOMPARE(Exact(classic.Available), Exact(1234567.875f));
  QCOMPARE(QByteArray::fromStdString(Fixed2(classic.Available)), QByteArray("1234567.88"));
}

void UserFileTest::classicFileOpensUnderTodaysRule_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("sameBytes");  // the amounts were whole fen already
  QTest::newRow("current layout") << Fixture("current.usr") << true;
  QTest::newRow("plain password layout") << Fixture("marker1.usr") << false;
  QTest::newRow("oldest layout") << Fixture("oldest.usr") << false;
}

void UserFileTest::classicFileOpensUnderTodaysRule() {
  QFETCH(QString, file);
  QFETCH(bool, sameBytes);
  TStockList classic;
  QVERIFY(LoadFromFile(classic, Local(file)));
  TStockList today;
  QVERIFY(LoadFromFile(today, Local(file), nullptr, FeeRule::Today));
  // Each amount to its fen, each price as read (the single the file holds).
  QCOMPARE(Exact(today.Invested), Exact(FromFen(Fen(classic.Invested))));
  QCOMPARE(Exact(today.Available), Exact(FromFen(Fen(classic.Available))));
  QCOMPARE(today.Stocks.size(), classic.Stocks.size());
  for (std::size_t i = 0; i < today.Stocks.size(); ++i) {
    QCOMPARE(Exact(today.Stocks[i]->BuyPrice), Exact(classic.Stocks[i]->BuyPrice));
    QCOMPARE(Exact(today.Stocks[i]->CurrentPrice), Exact(classic.Stocks[i]->CurrentPrice));
  }
  QCOMPARE(Describe(today), Describe(classic));
  if (sameBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("again.usr");
    SaveToFile(today, Local(path));
    QCOMPARE(Hex(ReadFile(path)), Hex(ReadFile(file)));
  }

  // An amount between fen, as a single: 0.1 is 0.10.
  ValueWriter w;
  w.BeginList();
  w.PutFloat(0.1f);
  w.PutInteger(2);
  w.PutText("v");
  w.PutFloat(1234567.875f);
  w.PutText("u");
  w.EndList();
  QTemporaryDir dir;
  const QString single = dir.filePath("single.usr");
  WriteFile(single, w.Bytes());
  TStockList cents;
  QVERIFY(LoadFromFile(cents, Local(single), nullptr, FeeRule::Today));
  QCOMPARE(Exact(cents.Invested), Exact(FromFen(10)));
  QCOMPARE(Exact(cents.Available), Exact(FromFen(123456788)));
}

void UserFileTest::todaysFileOpensUnderTheClassicRule() {
  TStockList today;
  today.Invested = FromFen(123456789);
  today.Available = 1e39L;  // beyond the single range: only today's rule can hold it
  today.UserName = "u";
  today.PasswordVerifier = "v";
  today.Stocks.push_back(Holding("ETF", "510300", 0, 1000, 2, 0, "d"));
  today.Stocks[0]->BuyPrice = 3.952L;
  today.Stocks[0]->CurrentPrice = (100 * 10.01L + 200 * 10.02L) / 300;
  QTemporaryDir dir;
  const QString path = dir.filePath("today.usr");
  SaveToFile(today, Local(path));
  // The price is written as the extended value it is.
  QVERIFY(ReadFile(path).find(FromHex("05 C5 20 B0 72 68 91 ED FC 00 40")) != std::string::npos);

  TStockList again;
  QVERIFY(LoadFromFile(again, Local(path), nullptr, FeeRule::Today));
  QCOMPARE(Exact(again.Available), Exact(1e39L));
  QCOMPARE(Exact(again.Stocks[0]->BuyPrice), Exact(3.952L));
  QCOMPARE(Exact(again.Stocks[0]->CurrentPrice), Exact(today.Stocks[0]->CurrentPrice));
  // The classic rule cannot hold the cash as a single: the file is refused, not cut down.
  TStockList refused;
  QVERIFY(!LoadFromFile(refused, Local(path)));

  today.Available = FromFen(1);
  SaveToFile(today, Local(path));
  TStockList classic;
  QVERIFY(LoadFromFile(classic, Local(path)));
  QCOMPARE(Exact(classic.Invested), Exact(1234567.875f));
  QCOMPARE(Exact(classic.Available), Exact(0.01f));
  QCOMPARE(Exact(classic.Stocks[0]->BuyPrice), Exact(3.952f));
  QCOMPARE(Exact(classic.Stocks[0]->CurrentPrice),
           Exact(static_cast<float>(today.Stocks[0]->CurrentPrice)));
}

QTEST_APPLESS_MAIN(UserFileTest)
#include "user_file.moc"
