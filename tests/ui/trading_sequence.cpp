// Trading through the windows from end to end, as the user does it: buying, selling, saving and
// reading the history back, with the figures worked out by hand from the default fees.

#include <QAction>
#include <QPlainTextEdit>

#include "tests/support/files.h"
#include "trading_support.h"

using test::Child;
using test::Purchase;
using test::Sale;

using qentro::test::FileBytes;

namespace {

// A history file's bytes: code page 936 lines, each ended by CR LF.
QByteArray HistoryBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += QByteArray::fromStdString(test::ToGbk(line)) + "\r\n";
  return bytes;
}

// Types every box the way the user does, key by key.
std::function<void(QDialog&)> TypeBuy(const Purchase& p) {
  return [p](QDialog& d) {
    Child<QDateEdit>(&d, "DateTimePicker1")->setDate(p.date);
    for (const auto& [box, text] :
         {std::pair{"KelEdit1", p.name}, std::pair{"KelNumEditNoPoint1", p.code},
          std::pair{"KelNumEdit2", p.price}, std::pair{"KelNumEditNoPoint2", p.lots}})
      qentro::test::Type(Child<QLineEdit>(&d, box), text + "\r");
    // Enter has moved on to the type list; the code chose the type. Enter again reaches OK.
    QCOMPARE(test::FocusName(), QStringLiteral("ComboBox1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(test::FocusName(), QStringLiteral("BitBtn1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
  };
}

}  // namespace

class TradingSequence : public QObject, private test::TradingFixture {
  Q_OBJECT

  QString UserFile() const { return scratch_->Path(QStringLiteral("zhang.usr")); }
  QString HistoryFile() const { return scratch_->Path(QStringLiteral("zhang.hst")); }

  // What the history viewer shows now.
  QString Viewer() {
    QString shown = QStringLiteral("(not opened)");
    user_->Drive([&](QDialog& d) { shown = Child<QPlainTextEdit>(&d, "Memo1")->toPlainText(); });
    form_->CommandAction("History")->trigger();
    return shown;
  }

  void Save() {
    if (form_->CurrentFile().empty()) user_->Choose(UserFile());
    form_->CommandAction("Save")->trigger();
    QVERIFY(!form_->SaveEnabled());
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  // 1000 shares at 10.00 of type 0: 10000 + 35 commission + 1 transfer + 40 stamp + 3 other =
  // 10079.00; the current price is 10.00 + 2 x 79 / 1000 + 0.01 = 10.168, shown as 10.17.
  // Sold at 11.00: 11000 - 38.50 - 1 - 44 - 3 = 10913.50, a profit of 834.50, 8.28 %.
  void workedExamples() {
    Open(20000);
    Buy(TypeBuy({QStringLiteral("浦发银行"), "600000", "10.00", "10"}));
    QCOMPARE(form_->Portfolio()->Available, 20000.f - 10079.f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("9921.00元"));
    Select(0);
    QCOMPARE(Panel("Panel10"), QStringLiteral("上海A股"));
    QCOMPARE(PriceEdit()->text(), QStringLiteral("10.17"));
    QCOMPARE(form_->Portfolio()->Stocks[0]->CurrentPrice, 10.17f);

    Sell(0, test::FillSell({"11.00", "1000", QDate(2026, 1, 6)}));
    QCOMPARE(form_->Portfolio()->Available, 20834.5f);
    QCOMPARE(Panel("Panel6"), QStringLiteral("20834.50元"));
    // Name 8, prices 8 and a space, shares 10 and a space, profit 12 and a space, ratio 10,
    // dates 15: each right-aligned.
    const QString line = QStringLiteral(
        "浦发银行   10.00    11.00       1000      +834.50     +8.28%   2026年1月5日   "
        "2026年1月6日");
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QCOMPARE(test::FromGbk(form_->Portfolio()->PendingHistory[0]->Line), line);

    Save();
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({line}));
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    QCOMPARE(Viewer(), line);
  }

  // Buy 1000 at 10.00 (10079.00); sell 300 at 12.50: cost basis 3000 + 10.50 + 1 + 12 + 3 =
  // 3026.50, proceeds 3750 - 13.125 - 1 - 15 - 3 = 3717.875, profit 691.375 (22.84 %); save;
  // sell the other 700 at 9.00: cost basis 7056.50, proceeds 6300 - 22.05 - 1 - 25.20 - 3 =
  // 6248.75, a loss of 807.75 (11.45 %); save again.
  void buySellSaveSellSave() {
    const QString first = QStringLiteral(
        "浦发银行   10.00    12.50        300      +691.38    +22.84%   2026年1月5日  "
        "2026年2月10日");
    const QString second = QStringLiteral(
        "浦发银行   10.00     9.00        700      -807.75    -11.45%   2026年1月5日   "
        "2026年3月2日");

    Open(20000);
    Buy(test::FillBuy({QStringLiteral("浦发银行"), "600000", "10", "10"}));
    Sell(0, test::FillSell({"12.50", "300", QDate(2026, 2, 10)}));
    QCOMPARE(Viewer(), QString());  // pending, not yet in the file
    QVERIFY(!QFile::exists(HistoryFile()));

    Save();
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first}));
    QCOMPARE(Viewer(), first);

    Sell(0, test::FillSell({"9", "700", QDate(2026, 3, 2)}));
    QVERIFY(form_->Portfolio()->Stocks.empty());
    QCOMPARE(form_->Portfolio()->Available, 19887.625f);
    QVERIFY(!form_->CommandAction("Report")->isEnabled());
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first}));

    Save();
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first, second}));
    QCOMPARE(Viewer(), first + "\n" + second);

    // A save without a new sale (the Save command's handler run once more) writes no record
    // again.
    QVERIFY(form_->SpeedButton2Click());
    QVERIFY(!form_->SaveEnabled());
    QCOMPARE(FileBytes(HistoryFile()), HistoryBytes({first, second}));
  }
};

QTEST_MAIN(TradingSequence)
#include "trading_sequence.moc"
