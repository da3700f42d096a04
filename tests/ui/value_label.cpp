// The label that never shows a figure cut, on its own: in a value panel's frame and size it shows
// a text whole at 12 pixels, else at the largest size from 11 down to 8 that fits, else "…" and
// the unit with the whole text in its tooltip, never a cut run of digits; and a label lower than
// its font's line shows the glyphs whole.

#include "ui/value_label.h"

#include <QFontMetricsF>
#include <QTest>

#include "main_window_support.h"
#include "tests/support/gui.h"
#include "text_fit_support.h"
#include "ui/window_look.h"

namespace {

// A value panel of the main window: raised, 101 x 21, a one-pixel margin, 宋体 at 12 pixels.
std::unique_ptr<ValueLabel> Panel(Qt::Alignment alignment, bool bold = false) {
  auto panel = std::make_unique<ValueLabel>();
  panel->setFont(qentro::ui::SystemFont(12, bold));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setMargin(1);
  panel->setAlignment(alignment);
  panel->resize(101, 21);
  return panel;
}

bool HasDigit(const QString& text) {
  for (const QChar c : text) {
    if (c.isDigit()) return true;
  }
  return false;
}

const QString k39Digits = QStringLiteral("340282346638528859811704183484516925440.00元");

}  // namespace

class ValueLabelTest : public QObject, protected test::WindowSession {
  Q_OBJECT

 private slots:
  void init() { SetUp(MainWindow::None); }
  void cleanup() { TearDown(); }

  void theStandInHasTheMetricsOfSongti_data() {
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
  }

  // At 12 pixels a digit or Latin letter is 6 pixels and a Chinese character 12: the fixed sizes
  // of the windows are laid out for these widths.
  void theStandInHasTheMetricsOfSongti() {
    QFETCH(bool, bold);
    const QFontMetricsF metrics(qentro::ui::SystemFont(12, bold));
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("0123456789")), 60.0);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("+-.%KB ,W")), 54.0);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("元股盈亏：")), 60.0);
  }

  void showsTheTextWholeOrTheUnit_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("pixels");

    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int centre = Qt::AlignCenter;
    QTest::newRow("ten digits and a sign at 12 pixels")
        << right << QStringLiteral("+9999999999.99元") << QStringLiteral("+9999999999.99元") << 12;
    QTest::newRow("a ratio") << centre << "-999999.99%"
                             << "-999999.99%" << 12;
    QTest::newRow("the largest quantity")
        << centre << QStringLiteral("2147483647股") << QStringLiteral("2147483647股") << 12;
    QTest::newRow("a date") << centre << QStringLiteral("2026年12月15日")
                            << QStringLiteral("2026年12月15日") << 12;
    QTest::newRow("eleven digits at 12 pixels")
        << right << QStringLiteral("99999997952.00元") << QStringLiteral("99999997952.00元") << 12;
    QTest::newRow("eleven digits and a sign at 11 pixels")
        << right << QStringLiteral("-99999997952.00元") << QStringLiteral("-99999997952.00元")
        << 11;
    QTest::newRow("thirteen digits at 10 pixels") << right << QStringLiteral("9999999827968.00元")
                                                  << QStringLiteral("9999999827968.00元") << 10;
    QTest::newRow("seventeen digits at 8 pixels")
        << right << QStringLiteral("21313783796334592.00元")
        << QStringLiteral("21313783796334592.00元") << 8;
    QTest::newRow("the largest single: only the unit")
        << right << k39Digits << QStringLiteral("…元") << 12;
    QTest::newRow("a ratio beyond every size")
        << centre << "+3402823466385288598117041834845.00%" << QStringLiteral("…%") << 12;
    QTest::newRow("a quantity beyond every size")
        << centre << QStringLiteral("123456789012345678901234股") << QStringLiteral("…股") << 12;
    QTest::newRow("digits with nothing after them")
        << centre << "123456789012345678901234567890" << QStringLiteral("…") << 12;
    QTest::newRow("empty") << right << ""
                           << "" << 12;
  }

  void showsTheTextWholeOrTheUnit() {
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, pixels);
    const auto panel = Panel(Qt::Alignment(alignment));
    panel->setText(text);

    QCOMPARE(panel->text(), text);
    QCOMPARE(panel->ShownText(), shown);
    QCOMPARE(test::PixelSize(panel->ShownFont()), pixels);
    const bool whole = shown == text;
    // Only a text that is not shown whole has a tooltip, and it is the whole text.
    QCOMPARE(panel->toolTip(), whole ? QString() : text);
    if (!whole) QVERIFY2(!HasDigit(panel->ShownText()), qPrintable(panel->ShownText()));
    // What is shown lies inside the bevel.
    QVERIFY2(test::Holds(panel->contentsRect(), test::ShownInk(panel.get())),
             qPrintable(QStringLiteral("%1 outside %2")
                            .arg(QString::number(test::ShownInk(panel.get()).right()),
                                 QString::number(panel->contentsRect().right()))));
  }

  // A text without digits that is too long keeps its end after the "…".
  void aLongNameKeepsItsEnd() {
    const auto panel = Panel(Qt::AlignCenter);
    const QString name = QStringLiteral("中华人民共和国国家开发银行股份");
    panel->setText(name);
    const QString shown = panel->ShownText();
    QVERIFY2(shown.startsWith(QStringLiteral("…")), qPrintable(shown));
    QVERIFY(shown.size() > 1);
    QVERIFY(name.endsWith(shown.mid(1)));
    QVERIFY(QFontMetricsF(panel->ShownFont()).horizontalAdvance(shown) <=
            panel->TextRoom().width());
    QCOMPARE(panel->toolTip(), name);
  }

  void theTooltipFollowsTheText() {
    const auto panel = Panel(Qt::AlignRight | Qt::AlignVCenter);
    panel->setText(k39Digits);
    QCOMPARE(panel->toolTip(), k39Digits);
    panel->setText(QStringLiteral("12.50元"));
    QCOMPARE(panel->toolTip(), QString());
    panel->setText(k39Digits);
    panel->clear();
    QCOMPARE(panel->toolTip(), QString());
    QCOMPARE(panel->ShownText(), QString());
  }

  // A text put in through QLabel itself is fitted all the same once the label is painted.
  void aTextSetThroughQLabelIsFittedWhenPainted() {
    const auto panel = Panel(Qt::AlignRight | Qt::AlignVCenter);
    static_cast<QLabel*>(panel.get())->setText(k39Digits);
    QCOMPARE(panel->ShownText(), QStringLiteral("…元"));
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    panel->repaint();
    QCOMPARE(panel->toolTip(), k39Digits);
    panel->close();
  }

  // A narrower panel shrinks the same text sooner.
  void theRoomDecides() {
    const auto panel = Panel(Qt::AlignCenter, true);
    panel->resize(73, 25);
    panel->setMargin(0);
    panel->setText(QStringLiteral("999999.99元"));
    QCOMPARE(test::PixelSize(panel->ShownFont()), 12);
    panel->setText(QStringLiteral("9999999.00元"));
    QCOMPARE(test::PixelSize(panel->ShownFont()), 11);
    QCOMPARE(panel->ShownText(), QStringLiteral("9999999.00元"));
    QCOMPARE(panel->toolTip(), QString());
  }

  void aLowLabelShowsItsGlyphsWhole_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    // The stand-in's line is 17 pixels; its glyphs need 14.
    QTest::newRow("14 pixels high")
        << 14 << QStringLiteral("股票名称 买入价格 盈亏比 Qentro") << 12;
    QTest::newRow("13 pixels high: one size smaller")
        << 13 << QStringLiteral("股票名称 买入价格") << 11;
  }

  void aLowLabelShowsItsGlyphsWhole() {
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    ValueLabel label;
    label.setFont(qentro::ui::SystemFont(12));
    label.setText(text);
    label.resize(400, height);
    QVERIFY(QFontMetrics(label.font()).height() > height);
    QCOMPARE(label.ShownText(), text);
    QCOMPARE(test::PixelSize(label.ShownFont()), pixels);
    QVERIFY(test::Holds(label.rect(), test::ShownInk(&label)));
  }
};

QTEST_MAIN(ValueLabelTest)
#include "value_label.moc"
