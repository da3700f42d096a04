// The price-limit ladder: the title, the ST test and both ladders with their rounding.

#include "core/forecast.h"

#include <QtTest>
#include <cstring>

#include "core/numtext.h"
#include "tests/support/exact_bits.h"

using namespace qentro;
using qentro::test::Exact;

// Checks ComputeForecast, which turns a name and a price into a title, a caption and lines that
// each pair a rising with a falling price. The limit comes from the start of the name under the
// classic rule, or from the code and security type under the by-board rule; a separate fee rule
// sets the decimals. Most tests take their rows from the _data slot of the same name. The helpers
// are also tested alone: BoardLimit gives a limit, LadderFactor derives a factor from it and
// FactorText writes that factor. The metatypes declared here let FeeRule and long double travel in
// columns.
Q_DECLARE_METATYPE(FeeRule)
Q_DECLARE_METATYPE(long double)

namespace {

// Brings the std::string results into the type of the expected columns, so that both sides compare
// as raw UTF-8 bytes.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

// Qt Test pairs a test with its rows by slot name, so both must be renamed together. A test
// without a _data slot, such as tenPercentBoardLadderIsTheClassicLadder, runs once and loops over
// its own values.
class ForecastTest final : public QObject {
  Q_OBJECT

 private slots:
  void title_data();
  void title();
  void ladderChoice_data();
  void ladderChoice();
  void ladders_data();
  void ladders();
  void boardLimit_data();
  void boardLimit();
  void factors_data();
  void factors();
  void laddersByBoard_data();
  void laddersByBoard();
  void tenPercentBoardLadderIsTheClassicLadder();
  void captionNamesTheRuleAndItsLimit_data();
  void captionNamesTheRuleAndItsLimit();
  void limitsFollowOneRuleDecimalsTheOther_data();
  void limitsFollowOneRuleDecimalsTheOther();
};

void ForecastTest::title_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<float>("price");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("plain name") << QByteArray("ABC") << 12.34f << QByteArray("ABC [当前价]：12.34元");
  QTest::newRow("chinese name") << QByteArray("万科A") << 9.5f
                                << QByteArray("万科A [当前价]：9.50元");
  // 10.125 is exact in binary, so this is a true tie; rounding ties to even would give 10.12.
  QTest::newRow("half raised") << QByteArray("X") << 10.125f << QByteArray("X [当前价]：10.13元");
  // The blank before the bracket stays even when there is no name.
  QTest::newRow("empty name") << QByteArray("") << 0.0f << QByteArray(" [当前价]：0.00元");
}

void ForecastTest::title() {
  QFETCH(QByteArray, name);
  QFETCH(float, price);
  QFETCH(QByteArray, expected);
  QCOMPARE(Bytes(ForecastTitle(name.toStdString(), price)), expected);
  QCOMPARE(Bytes(ComputeForecast(name.toStdString(), price).title), expected);
}

void ForecastTest::ladderChoice_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<bool>("special");
  // The first two letters decide, in capitals, small letters or a mix of both.
  QTest::newRow("ST capitals") << QByteArray("ST东北") << true;
  QTest::newRow("st small") << QByteArray("st东北") << true;
  QTest::newRow("St mixed") << QByteArray("St东北") << true;
  QTest::newRow("sT mixed") << QByteArray("sT东北") << true;
  QTest::newRow("ST alone") << QByteArray("ST") << true;
  // Nothing is skipped at the start: an asterisk or a blank before ST leads to the normal ladder,
  // and so does an ST that comes later in the name.
  QTest::newRow("asterisk first") << QByteArray("*ST东北") << false;
  QTest::newRow("blank first") << QByteArray(" ST东北") << false;
  QTest::newRow("chinese first") << QByteArray("东北ST") << false;
  // The title goes on with a blank after the name, so its first two characters are S and a blank,
  // which is no match.
  QTest::newRow("one letter S, blank after it") << QByteArray("S") << false;
  QTest::newRow("SH") << QByteArray("SH600000") << false;
  QTest::newRow("TS") << QByteArray("TS") << false;
  QTest::newRow("empty") << QByteArray("") << false;
}

void ForecastTest::ladderChoice() {
  QFETCH(QByteArray, name);
  QFETCH(bool, special);
  const ForecastTexts texts = ComputeForecast(name.toStdString(), 10.0f);
  QCOMPARE(texts.specialTreatment, special);
  // The title begins with the name, so the test on the title must agree with the flag in the
  // result. An empty name gives a title that begins with a blank and therefore counts as normal.
  QCOMPARE(IsSpecialTreatmentTitle(texts.title), special);
  // The flag alone does not show which ladder was used, so the first factor is checked too. The
  // closing bracket is part of the prefix, so 1.1 cannot match a longer factor.
  QVERIFY(Bytes(texts.lines[0]).startsWith(special ? "涨停价(1.05)：" : "涨停价(1.1)："));
}

void ForecastTest::ladders_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<float>("price");
  QTest::addColumn<QByteArrayList>("lines");
  // Each price is multiplied by the factor and rounded to two decimals: 10 x 1.0809 = 10.809 gives
  // 10.81, and 10 x 0.9191 = 9.191 gives 9.19. The gap between the two prices is wider in the
  // first line than in the others, and the exact comparison covers those blanks too.
  QTest::newRow("normal at 10.00") << QByteArray("浦发银行") << 10.0f
                                   << QByteArrayList{
                                          "涨停价(1.1)：11.00       跌停价(0.9)：9.00",
                                          "涨四价(1.0809)：10.81   跌四价(0.9191)：9.19",
                                          "涨三价(1.0618)：10.62   跌三价(0.9382)：9.38",
                                          "涨二价(1.0382)：10.38   跌二价(0.9618)：9.62",
                                          "涨一价(1.0191)：10.19   跌一价(0.9809)：9.81",
                                      };
  // The falling ST factors are not the mirror of the rising ones: 1.0405 would mirror to 0.9595,
  // but the line uses 0.959, so 8 x 0.959 = 7.672 gives 7.67. This ladder therefore cannot be
  // rebuilt with LadderFactor, which takes the same step up and down.
  QTest::newRow("ST at 8.00") << QByteArray("ST东北") << 8.0f
                              << QByteArrayList{
                                     "涨停价(1.05)：8.40       跌停价(0.95)：7.60",
                                     "涨四价(1.0405)：8.32   跌四价(0.959)：7.67",
                                     "涨三价(1.0309)：8.25   跌三价(0.969)：7.75",
                                     "涨二价(1.0191)：8.15   跌二价(0.981)：7.85",
                                     "涨一价(1.0095)：8.08   跌一价(0.991)：7.93",
                                 };
  // 10.405 and 10.095 lie exactly halfway: the third decimal raises the second.
  QTest::newRow("ST at 10.00, halves raised") << QByteArray("st东北") << 10.0f
                                              << QByteArrayList{
                                                     "涨停价(1.05)：10.50       跌停价(0.95)：9.50",
                                                     "涨四价(1.0405)：10.41   跌四价(0.959)：9.59",
                                                     "涨三价(1.0309)：10.31   跌三价(0.969)：9.69",
                                                     "涨二价(1.0191)：10.19   跌二价(0.981)：9.81",
                                                     "涨一价(1.0095)：10.10   跌一价(0.991)：9.91",
                                                 };
  // A zero price still gives full lines with the usual factors, and the prices are written as 0.00
  // rather than left out.
  QTest::newRow("normal at 0") << QByteArray("ABC") << 0.0f
                               << QByteArrayList{
                                      "涨停价(1.1)：0.00       跌停价(0.9)：0.00",
                                      "涨四价(1.0809)：0.00   跌四价(0.9191)：0.00",
                                      "涨三价(1.0618)：0.00   跌三价(0.9382)：0.00",
                                      "涨二价(1.0382)：0.00   跌二价(0.9618)：0.00",
                                      "涨一价(1.0191)：0.00   跌一价(0.9809)：0.00",
                                  };
  QTest::newRow("ST at 0") << QByteArray("ST") << 0.0f
                           << QByteArrayList{
                                  "涨停价(1.05)：0.00       跌停价(0.95)：0.00",
                                  "涨四价(1.0405)：0.00   跌四价(0.959)：0.00",
                                  "涨三价(1.0309)：0.00   跌三价(0.969)：0.00",
                                  "涨二价(1.0191)：0.00   跌二价(0.981)：0.00",
                                  "涨一价(1.0095)：0.00   跌一价(0.991)：0.00",
                              };
}

void ForecastTest::ladders() {
  QFETCH(QByteArray, name);
  QFETCH(float, price);
  QFETCH(QByteArrayList, lines);
  const ForecastTexts texts = ComputeForecast(name.toStdString(), price);
  // The length is checked first because the loop indexes the expected list up to kForecastLines; a
  // shorter list would be read past its end.
  QCOMPARE(int(lines.size()), kForecastLines);
  for (int i = 0; i < kForecastLines; ++i) QCOMPARE(Bytes(texts.lines[i]), lines[i]);
}

// The limit is in ten-thousandths of the price, so 1000 stands for 10 %, and the first digits of
// the code decide. A code that matches no special prefix gets 1000, the empty code included.
void ForecastTest::boardLimit_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("limit");  // ten-thousandths
  QTest::newRow("Shanghai main board") << QByteArray("600000") << 1000;
  QTest::newRow("Shenzhen main board") << QByteArray("000001") << 1000;
  // The 20 % prefixes run from 300 to 302; 303000 further down is the neighbour that must stay at
  // 10 %.
  QTest::newRow("ChiNext 300") << QByteArray("300750") << 2000;
  QTest::newRow("ChiNext 301") << QByteArray("301269") << 2000;
  QTest::newRow("ChiNext 302") << QByteArray("302132") << 2000;
  QTest::newRow("STAR 688") << QByteArray("688981") << 2000;
  QTest::newRow("STAR 689") << QByteArray("689009") << 2000;
  QTest::newRow("Beijing 43") << QByteArray("430047") << 3000;
  QTest::newRow("Beijing 83") << QByteArray("830799") << 3000;
  QTest::newRow("Beijing 87") << QByteArray("872925") << 3000;
  // This prefix needs three digits, unlike 43, 83 and 87: 920002 gets 30 %, but 921000 falls back
  // to 10 %.
  QTest::newRow("Beijing 920") << QByteArray("920002") << 3000;
  QTest::newRow("92 alone is no Beijing code") << QByteArray("921000") << 1000;
  QTest::newRow("303 is main board") << QByteArray("303000") << 1000;
  QTest::newRow("empty code") << QByteArray("") << 1000;
}

void ForecastTest::boardLimit() {
  QFETCH(QByteArray, code);
  QFETCH(int, limit);
  QCOMPARE(BoardLimit(code.toStdString()), limit);
}

void ForecastTest::factors_data() {
  QTest::addColumn<int>("limit");
  QTest::addColumn<int>("fraction");
  QTest::addColumn<QByteArray>("up");
  QTest::addColumn<QByteArray>("down");
  QTest::newRow("10% limit") << 1000 << 1000 << QByteArray("1.1") << QByteArray("0.9");
  QTest::newRow("10% fourth") << 1000 << 809 << QByteArray("1.0809") << QByteArray("0.9191");
  QTest::newRow("20% limit") << 2000 << 1000 << QByteArray("1.2") << QByteArray("0.8");
  QTest::newRow("20% fourth") << 2000 << 809 << QByteArray("1.1618") << QByteArray("0.8382");
  QTest::newRow("20% third") << 2000 << 618 << QByteArray("1.1236") << QByteArray("0.8764");
  QTest::newRow("20% second") << 2000 << 382 << QByteArray("1.0764") << QByteArray("0.9236");
  QTest::newRow("20% first") << 2000 << 191 << QByteArray("1.0382") << QByteArray("0.9618");
  QTest::newRow("30% limit") << 3000 << 1000 << QByteArray("1.3") << QByteArray("0.7");
  QTest::newRow("30% fourth") << 3000 << 809 << QByteArray("1.2427") << QByteArray("0.7573");
  // 15% x 0.809 = 0.12135: the half ten-thousandth goes up on both sides.
  QTest::newRow("a half rounds up") << 1500 << 809 << QByteArray("1.1214") << QByteArray("0.8786");
  // A step of 0 leaves the factor at 1, written without a point. Trailing zeros are dropped in the
  // same way in the rows above, where 1.1000 becomes 1.1.
  QTest::newRow("no limit") << 0 << 1000 << QByteArray("1") << QByteArray("1");
}

void ForecastTest::factors() {
  QFETCH(int, limit);
  QFETCH(int, fraction);
  QFETCH(QByteArray, up);
  QFETCH(QByteArray, down);
  QCOMPARE(Bytes(FactorText(LadderFactor(limit, fraction, true))), up);
  // Both directions must use the same rounded step. With 1500 x 809 / 1000 = 1213.5 the step
  // becomes 1214, so the falling factor is 0.8786; rounding 0.87865 itself at the end would give
  // 0.8787.
  QCOMPARE(Bytes(FactorText(LadderFactor(limit, fraction, false))), down);
}

void ForecastTest::laddersByBoard_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("code");
  // In these rows 0 and 1 are shares, 2 and 3 exchange funds, 6 and 7 convertible bonds, and 8 an
  // over-the-counter fund.
  QTest::addColumn<int>("type");
  QTest::addColumn<float>("price");
  // In whole percent, unlike the ten-thousandths of BoardLimit: 20 here is 2000 there.
  QTest::addColumn<int>("limitPercent");
  QTest::addColumn<QByteArrayList>("lines");
  // Shared by the rows with a 10 % limit at 10.00, so that shares, an ST share and funds are held
  // to the same text.
  const QByteArrayList mainBoardAt10 = {
      "涨停价(1.1)：11.00       跌停价(0.9)：9.00",
      "涨四价(1.0809)：10.81   跌四价(0.9191)：9.19",
      "涨三价(1.0618)：10.62   跌三价(0.9382)：9.38",
      "涨二价(1.0382)：10.38   跌二价(0.9618)：9.62",
      "涨一价(1.0191)：10.19   跌一价(0.9809)：9.81",
  };
  QTest::newRow("main board at 10.00")
      << QByteArray("浦发银行") << QByteArray("600000") << 0 << 10.0f << 10 << mainBoardAt10;
  QTest::newRow("main board at 8.00")
      << QByteArray("平安银行") << QByteArray("000001") << 1 << 8.0f << 10
      << QByteArrayList{
             "涨停价(1.1)：8.80       跌停价(0.9)：7.20",
             "涨四价(1.0809)：8.65   跌四价(0.9191)：7.35",
             "涨三价(1.0618)：8.49   跌三价(0.9382)：7.51",
             "涨二价(1.0382)：8.31   跌二价(0.9618)：7.69",
             "涨一价(1.0191)：8.15   跌一价(0.9809)：7.85",
         };
  // Main-board ST shares move 10 % a day like the rest of the main board.
  QTest::newRow("main-board ST share at 10.00")
      << QByteArray("ST东北") << QByteArray("600000") << 0 << 10.0f << 10 << mainBoardAt10;
  const QByteArrayList twentyAt10 = {
      "涨停价(1.2)：12.00       跌停价(0.8)：8.00",
      "涨四价(1.1618)：11.62   跌四价(0.8382)：8.38",
      "涨三价(1.1236)：11.24   跌三价(0.8764)：8.76",
      "涨二价(1.0764)：10.76   跌二价(0.9236)：9.24",
      "涨一价(1.0382)：10.38   跌一价(0.9618)：9.62",
  };
  // At 8.00 the products need real rounding: 8 x 1.1618 = 9.2944 gives 9.29, and 8 x 0.8382 =
  // 6.7056 gives 6.71.
  const QByteArrayList twentyAt8 = {
      "涨停价(1.2)：9.60       跌停价(0.8)：6.40",   "涨四价(1.1618)：9.29   跌四价(0.8382)：6.71",
      "涨三价(1.1236)：8.99   跌三价(0.8764)：7.01", "涨二价(1.0764)：8.61   跌二价(0.9236)：7.39",
      "涨一价(1.0382)：8.31   跌一价(0.9618)：7.69",
  };
  QTest::newRow("ChiNext at 10.00")
      << QByteArray("宁德时代") << QByteArray("300750") << 1 << 10.0f << 20 << twentyAt10;
  QTest::newRow("ChiNext at 8.00")
      << QByteArray("宁德时代") << QByteArray("300750") << 1 << 8.0f << 20 << twentyAt8;
  // The name has no effect under the by-board rule: the code gives 20 %, while the classic rule
  // puts the same share on the 5 % ladder.
  QTest::newRow("ChiNext ST share keeps 20%")
      << QByteArray("ST创业") << QByteArray("300001") << 1 << 10.0f << 20 << twentyAt10;
  QTest::newRow("STAR at 10.00") << QByteArray("中芯国际") << QByteArray("688981") << 0 << 10.0f
                                 << 20 << twentyAt10;
  QTest::newRow("STAR at 8.00") << QByteArray("中芯国际") << QByteArray("688981") << 0 << 8.0f << 20
                                << twentyAt8;
  // The inner steps grow with the limit: 3000 x 618 / 1000 = 1854, so the third line uses 1.1854
  // and 0.8146.
  QTest::newRow("Beijing at 10.00")
      << QByteArray("贝特瑞") << QByteArray("835185") << 0 << 10.0f << 30
      << QByteArrayList{
             "涨停价(1.3)：13.00       跌停价(0.7)：7.00",
             "涨四价(1.2427)：12.43   跌四价(0.7573)：7.57",
             "涨三价(1.1854)：11.85   跌三价(0.8146)：8.15",
             "涨二价(1.1146)：11.15   跌二价(0.8854)：8.85",
             "涨一价(1.0573)：10.57   跌一价(0.9427)：9.43",
         };
  QTest::newRow("Beijing at 8.00")
      << QByteArray("北交所") << QByteArray("920002") << 1 << 8.0f << 30
      << QByteArrayList{
             "涨停价(1.3)：10.40       跌停价(0.7)：5.60",
             "涨四价(1.2427)：9.94   跌四价(0.7573)：6.06",
             "涨三价(1.1854)：9.48   跌三价(0.8146)：6.52",
             "涨二价(1.1146)：8.92   跌二价(0.8854)：7.08",
             "涨一价(1.0573)：8.46   跌一价(0.9427)：7.54",
         };
  // Funds move 10 % whatever their names, and a fund's code does not tell a ChiNext index; the
  // exchange funds of the STAR Market and the convertible bonds move 20 %.
  QTest::newRow("fund at 10.00") << QByteArray("沪深300ETF") << QByteArray("510300") << 2 << 10.0f
                                 << 10 << mainBoardAt10;
  // The same code gives a ChiNext share 20 % in the rows above. The type has to be considered
  // before the code, or this fund would get 20 % as well.
  QTest::newRow("fund on a ChiNext-like code moves 10%")
      << QByteArray("创业板ETF") << QByteArray("300750") << 3 << 10.0f << 10 << mainBoardAt10;
  QTest::newRow("fund named ST at 8.00 moves 10%")
      << QByteArray("ST基金") << QByteArray("159915") << 3 << 8.0f << 10
      << QByteArrayList{
             "涨停价(1.1)：8.80       跌停价(0.9)：7.20",
             "涨四价(1.0809)：8.65   跌四价(0.9191)：7.35",
             "涨三价(1.0618)：8.49   跌三价(0.9382)：7.51",
             "涨二价(1.0382)：8.31   跌二价(0.9618)：7.69",
             "涨一价(1.0191)：8.15   跌一价(0.9809)：7.85",
         };
  // Here the type alone is not enough: 510300 is also of type 2 and stays at 10 %, so the code has
  // to tell the two funds apart.
  QTest::newRow("STAR Market fund at 8.00")
      << QByteArray("科创50ETF") << QByteArray("588000") << 2 << 8.0f << 20 << twentyAt8;
  // Neither bond code starts with a special prefix from boardLimit_data, so the 20 % has to come
  // from the type.
  QTest::newRow("Shanghai convertible at 10.00")
      << QByteArray("浦发转债") << QByteArray("110059") << 6 << 10.0f << 20 << twentyAt10;
  QTest::newRow("Shenzhen convertible at 8.00")
      << QByteArray("转债") << QByteArray("123107") << 7 << 8.0f << 20 << twentyAt8;
  QTest::newRow("over-the-counter fund at 10.00")
      << QByteArray("柜台基金") << QByteArray("700001") << 8 << 10.0f << 10 << mainBoardAt10;
}

void ForecastTest::laddersByBoard() {
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  QFETCH(float, price);
  QFETCH(int, limitPercent);
  QFETCH(QByteArrayList, lines);
  // This overload is called without a fee rule, and the fund rows show that two decimals are then
  // written for funds too.
  const ForecastTexts texts =
      ComputeForecast(name.toStdString(), code.toStdString(), type, price, PriceLimitRule::ByBoard);
  // The title depends on the name and the price, so the choice of limit rule must leave it
  // unchanged.
  QCOMPARE(Bytes(texts.title), Bytes(ForecastTitle(name.toStdString(), price)));
  QCOMPARE(texts.limitPercent, limitPercent);
  for (int i = 0; i < kForecastLines; ++i) QCOMPARE(Bytes(texts.lines[i]), lines[i]);

  // The classic rule ignores the code and the type.
  const ForecastTexts classic =
      ComputeForecast(name.toStdString(), code.toStdString(), type, price, PriceLimitRule::Classic);
  // The overload without code and type serves as the reference. In the ChiNext rows with a plain
  // name the limit by board is 20 against a classic 10; in the main-board ST row it is 10 against
  // 5.
  const ForecastTexts byName = ComputeForecast(name.toStdString(), price);
  QCOMPARE(classic.limitPercent, byName.limitPercent);
  for (int i = 0; i < kForecastLines; ++i)
    QCOMPARE(Bytes(classic.lines[i]), Bytes(byName.lines[i]));
}

void ForecastTest::tenPercentBoardLadderIsTheClassicLadder() {
  // Bit for bit: the factors read from their texts are the classic ladder's own.
  const long double classicUp[kForecastLines] = {1.1L, 1.0809L, 1.0618L, 1.0382L, 1.0191L};
  // The falling factors are literals of their own because 1 - 0.0809L may differ from 0.9191L in
  // its last bit, which the comparison below would report.
  const long double classicDown[kForecastLines] = {0.9L, 0.9191L, 0.9382L, 0.9618L, 0.9809L};
  // The three arrays share one index: at index 1, 1000 x 809 / 1000 = 809 gives 1.0809 up and
  // 0.9191 down. Reordering one array alone breaks the pairing.
  const int fractions[kForecastLines] = {1000, 809, 618, 382, 191};
  for (int i = 0; i < kForecastLines; ++i) {
    // The factor becomes a long double by way of its text, as the literals do in the compiler.
    // Adding 0.0809L to 1 instead could round differently, and a last-bit difference can push a
    // product across a rounding edge.
    const long double up = TextToFloat(FactorText(LadderFactor(1000, fractions[i], true)));
    const long double down = TextToFloat(FactorText(LadderFactor(1000, fractions[i], false)));
    QCOMPARE(Exact(up), Exact(classicUp[i]));
    QCOMPARE(Exact(down), Exact(classicDown[i]));
  }
  // And so are the lines, at prices whose products lie near a rounding edge.
  for (const float price : {0.01f, 9.99f, 10.095f, 12.34f, 99999.99f}) {
    // The name X and the code 600000 lead to the 10 % ladder under both rules, so a difference
    // between the lines points to the factors or the arithmetic and not to the choice of ladder.
    const ForecastTexts board = ComputeForecast("X", "600000", 0, price, PriceLimitRule::ByBoard);
    const ForecastTexts classic = ComputeForecast("X", price);
    for (int i = 0; i < kForecastLines; ++i)
      QCOMPARE(Bytes(board.lines[i]), Bytes(classic.lines[i]));
  }
}

// The classic caption stays plain, even for an ST share on the 5 % ladder. The by-board caption
// adds its limit in whole percent, so the same share then reads 10 %.
void ForecastTest::captionNamesTheRuleAndItsLimit_data() {
  // PriceLimitRule has no metatype declared here, so the column carries a bool that the test maps
  // to the rule.
  QTest::addColumn<bool>("byBoard");
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("type");
  QTest::addColumn<QByteArray>("caption");
  QTest::newRow("classic, ChiNext")
      << false << QByteArray("宁德时代") << QByteArray("300750") << 1 << QByteArray("预测");
  QTest::newRow("classic, ST") << false << QByteArray("ST东北") << QByteArray("600000") << 0
                               << QByteArray("预测");
  QTest::newRow("today's, main board") << true << QByteArray("浦发银行") << QByteArray("600000")
                                       << 0 << QByteArray("预测（现行规则 ±10%）");
  QTest::newRow("today's, main-board ST") << true << QByteArray("ST东北") << QByteArray("600000")
                                          << 0 << QByteArray("预测（现行规则 ±10%）");
  QTest::newRow("today's, ChiNext") << true << QByteArray("宁德时代") << QByteArray("300750") << 1
                                    << QByteArray("预测（现行规则 ±20%）");
  QTest::newRow("today's, STAR") << true << QByteArray("中芯国际") << QByteArray("688981") << 0
                                 << QByteArray("预测（现行规则 ±20%）");
  QTest::newRow("today's, Beijing") << true << QByteArray("贝特瑞") << QByteArray("835185") << 1
                                    << QByteArray("预测（现行规则 ±30%）");
  QTest::newRow("today's, fund") << true << QByteArray("沪深300ETF") << QByteArray("510300") << 2
                                 << QByteArray("预测（现行规则 ±10%）");
  QTest::newRow("today's, fund named ST") << true << QByteArray("ST基金") << QByteArray("159915")
                                          << 3 << QByteArray("预测（现行规则 ±10%）");
  QTest::newRow("today's, bond on a STAR-like code")
      << true << QByteArray("转债") << QByteArray("688981") << 6
      << QByteArray("预测（现行规则 ±20%）");
  QTest::newRow("today's, STAR Market fund")
      << true << QByteArray("科创50ETF") << QByteArray("588000") << 2
      << QByteArray("预测（现行规则 ±20%）");
}

void ForecastTest::captionNamesTheRuleAndItsLimit() {
  QFETCH(bool, byBoard);
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  QFETCH(QByteArray, caption);
  const PriceLimitRule rule = byBoard ? PriceLimitRule::ByBoard : PriceLimitRule::Classic;
  QCOMPARE(
      Bytes(ComputeForecast(name.toStdString(), code.toStdString(), type, 10.0f, rule).caption),
      caption);
}

// The limit rule sets the percentage and the factors, the fee rule the number of decimals. The
// rows cross the two rules over several types, so that taking one rule for the other shows up in
// limitPercent or in decimals.
void ForecastTest::limitsFollowOneRuleDecimalsTheOther_data() {
  QTest::addColumn<bool>("byBoard");
  QTest::addColumn<FeeRule>("feeRule");
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<int>("type");
  QTest::addColumn<long double>("price");
  QTest::addColumn<int>("limitPercent");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QByteArray>("title");
  QTest::addColumn<QByteArray>("limitLine");
  const auto classic = FeeRule::Classic;
  const auto today = FeeRule::Today;
  const long double single3952 = 3.952f;
  // The classic decimals are two even for a fund: 3.952 x 1.1 = 4.3472 gives 4.35, and 3.952 x 0.9
  // = 3.5568 gives 3.56.
  QTest::newRow("classic limits, classic decimals: fund")
      << false << classic << QByteArray("ETF") << QByteArray("510300") << 2 << single3952 << 10 << 2
      << QByteArray("ETF [当前价]：3.95元")
      << QByteArray("涨停价(1.1)：4.35       跌停价(0.9)：3.56");
  // The factors are the same as in the row above, but a fund now keeps its third decimal: 4.3472
  // gives 4.347 and 3.5568 gives 3.557.
  QTest::newRow("classic limits, today's decimals: fund")
      << false << today << QByteArray("ETF") << QByteArray("510300") << 2 << 3.952L << 10 << 3
      << QByteArray("ETF [当前价]：3.952元")
      << QByteArray("涨停价(1.1)：4.347       跌停价(0.9)：3.557");
  // The name chooses the 5 % ladder although the type is a fund, while the type gives the prices
  // three decimals. The ST share in the next row has the same limit but two decimals.
  QTest::newRow("classic limits, today's decimals: fund named ST")
      << false << today << QByteArray("ST基金") << QByteArray("159915") << 3 << 8.0L << 5 << 3
      << QByteArray("ST基金 [当前价]：8.000元")
      << QByteArray("涨停价(1.05)：8.400       跌停价(0.95)：7.600");
  QTest::newRow("classic limits, today's decimals: ST share")
      << false << today << QByteArray("ST东北") << QByteArray("600000") << 0 << 8.0L << 5 << 2
      << QByteArray("ST东北 [当前价]：8.00元")
      << QByteArray("涨停价(1.05)：8.40       跌停价(0.95)：7.60");
  QTest::newRow("today's limits, classic decimals: bond")
      << true << classic << QByteArray("转债") << QByteArray("110059") << 6 << 120.0L << 20 << 2
      << QByteArray("转债 [当前价]：120.00元")
      << QByteArray("涨停价(1.2)：144.00       跌停价(0.8)：96.00");
  QTest::newRow("today's limits, classic decimals: over-the-counter fund")
      << true << classic << QByteArray("基金") << QByteArray("700001") << 8 << 1.0L << 10 << 2
      << QByteArray("基金 [当前价]：1.00元")
      << QByteArray("涨停价(1.1)：1.10       跌停价(0.9)：0.90");
  // 123.456 x 1.2 = 148.1472 gives 148.147, and 123.456 x 0.8 = 98.7648 gives 98.765.
  QTest::newRow("today's limits, today's decimals: bond")
      << true << today << QByteArray("转债") << QByteArray("110059") << 6 << 123.456L << 20 << 3
      << QByteArray("转债 [当前价]：123.456元")
      << QByteArray("涨停价(1.2)：148.147       跌停价(0.8)：98.765");
  QTest::newRow("today's limits, today's decimals: Shenzhen bond")
      << true << today << QByteArray("转债") << QByteArray("123107") << 7 << 100.5L << 20 << 3
      << QByteArray("转债 [当前价]：100.500元")
      << QByteArray("涨停价(1.2)：120.600       跌停价(0.8)：80.400");
  QTest::newRow("today's limits, today's decimals: STAR Market fund")
      << true << today << QByteArray("科创50") << QByteArray("588000") << 2 << 1.234L << 20 << 3
      << QByteArray("科创50 [当前价]：1.234元")
      << QByteArray("涨停价(1.2)：1.481       跌停价(0.8)：0.987");
  QTest::newRow("today's limits, today's decimals: fund")
      << true << today << QByteArray("ETF") << QByteArray("510300") << 2 << 3.952L << 10 << 3
      << QByteArray("ETF [当前价]：3.952元")
      << QByteArray("涨停价(1.1)：4.347       跌停价(0.9)：3.557");
  // A share keeps two decimals under today's fee rule as well, unlike the funds and bonds in the
  // rows above.
  QTest::newRow("today's limits, today's decimals: share")
      << true << today << QByteArray("浦发银行") << QByteArray("600000") << 0 << 10.0L << 10 << 2
      << QByteArray("浦发银行 [当前价]：10.00元")
      << QByteArray("涨停价(1.1)：11.00       跌停价(0.9)：9.00");
  // The classic rule reads the price as its single, whatever the field holds.
  QTest::newRow("classic decimals read the single")
      << true << classic << QByteArray("X") << QByteArray("600000") << 0 << 16777217.005L << 10 << 2
      << QByteArray("X [当前价]：16777218.00元")
      << QByteArray("涨停价(1.1)：18454939.80       跌停价(0.9)：15099496.20");
}

void ForecastTest::limitsFollowOneRuleDecimalsTheOther() {
  QFETCH(bool, byBoard);
  QFETCH(FeeRule, feeRule);
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, code);
  QFETCH(int, type);
  QFETCH(long double, price);
  QFETCH(int, limitPercent);
  QFETCH(int, decimals);
  QFETCH(QByteArray, title);
  QFETCH(QByteArray, limitLine);
  // In the last row the classic fee rule changes the price itself: singles just above 16777216 are
  // 2 apart, so 16777217.005 becomes 16777218 before the factors are applied, and 16777218 x 1.1 =
  // 18454939.8.
  const ForecastTexts texts =
      ComputeForecast(name.toStdString(), code.toStdString(), type, price,
                      byBoard ? PriceLimitRule::ByBoard : PriceLimitRule::Classic, feeRule);
  QCOMPARE(texts.limitPercent, limitPercent);
  QCOMPARE(Bytes(texts.title), title);
  QCOMPARE(Bytes(texts.lines[0]), limitLine);
  // Every price of the ladder has the same decimals: the digits after each point up to a blank.
  for (const std::string& line : texts.lines) {
    const QByteArray bytes = Bytes(line);
    int prices = 0;
    // A full-width colon stands after each factor's closing bracket and before its price. Starting
    // the search for the point at the colon therefore skips the point inside a factor such as
    // 1.05.
    for (qsizetype at = bytes.indexOf("："); at >= 0; at = bytes.indexOf("：", at + 1)) {
      const qsizetype point = bytes.indexOf('.', at);
      qsizetype end = bytes.indexOf(' ', point);
      // The first price ends at the blanks between the pair; the second ends with the line, where
      // indexOf finds no blank and gives -1.
      if (end < 0) end = bytes.size();
      // Neither the point nor the end belongs to the decimals: in 4.347 the point is at 1 and the
      // end at 5, so 5 - 1 - 1 = 3.
      QCOMPARE(end - point - 1, qsizetype{decimals});
      ++prices;
    }
    // Without this count a line that has no colon would skip the loop and pass unchecked.
    QCOMPARE(prices, 2);
  }
}

// No application object is created for these tests. The moc output has to follow the class, which
// is declared in this source file.
QTEST_APPLESS_MAIN(ForecastTest)
#include "forecast.moc"
