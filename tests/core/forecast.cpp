// The price-limit ladder: the title, the ST test and both ladders with their rounding.

#include "core/forecast.h"

#include <QtTest>

using namespace qentro;

namespace {

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

class ForecastTest final : public QObject {
  Q_OBJECT

 private slots:
  void title_data();
  void title();
  void ladderChoice_data();
  void ladderChoice();
  void ladders_data();
  void ladders();
};

void ForecastTest::title_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<float>("price");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("plain name") << QByteArray("ABC") << 12.34f << QByteArray("ABC [当前价]：12.34元");
  QTest::newRow("chinese name") << QByteArray("万科A") << 9.5f
                                << QByteArray("万科A [当前价]：9.50元");
  QTest::newRow("half raised") << QByteArray("X") << 10.125f << QByteArray("X [当前价]：10.13元");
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
  QTest::newRow("ST capitals") << QByteArray("ST东北") << true;
  QTest::newRow("st small") << QByteArray("st东北") << true;
  QTest::newRow("St mixed") << QByteArray("St东北") << true;
  QTest::newRow("sT mixed") << QByteArray("sT东北") << true;
  QTest::newRow("ST alone") << QByteArray("ST") << true;
  QTest::newRow("asterisk first") << QByteArray("*ST东北") << false;
  QTest::newRow("blank first") << QByteArray(" ST东北") << false;
  QTest::newRow("chinese first") << QByteArray("东北ST") << false;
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
  QCOMPARE(IsSpecialTreatmentTitle(texts.title), special);
  QVERIFY(Bytes(texts.lines[0]).startsWith(special ? "涨停价(1.05)：" : "涨停价(1.1)："));
}

void ForecastTest::ladders_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<float>("price");
  QTest::addColumn<QByteArrayList>("lines");
  QTest::newRow("normal at 10.00") << QByteArray("浦发银行") << 10.0f
                                   << QByteArrayList{
                                          "涨停价(1.1)：11.00       跌停价(0.9)：9.00",
                                          "涨四价(1.0809)：10.81   跌四价(0.9191)：9.19",
                                          "涨三价(1.0618)：10.62   跌三价(0.9382)：9.38",
                                          "涨二价(1.0382)：10.38   跌二价(0.9618)：9.62",
                                          "涨一价(1.0191)：10.19   跌一价(0.9809)：9.81",
                                      };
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
  QCOMPARE(int(lines.size()), kForecastLines);
  for (int i = 0; i < kForecastLines; ++i) QCOMPARE(Bytes(texts.lines[i]), lines[i]);
}

QTEST_APPLESS_MAIN(ForecastTest)
#include "forecast.moc"
