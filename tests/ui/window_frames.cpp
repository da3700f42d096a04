// The frame each window asks for: the main window a fixed single border with a minimise box and
// no maximise box, the dialogs a fixed dialog frame with neither, the history viewer a sizeable
// frame with a maximise box and no minimise box. A window manager draws the boxes from these.

#include <QFile>
#include <QTest>

#include "trading_support.h"
#include "ui/cost.h"

using test::Child;

namespace {

// QENTRO_FIXTURES is joined to "/" as adjacent literals at compile time, so the build must define
// it as a quoted path.
QString Fixture(const char* name) {
  return QStringLiteral(QENTRO_FIXTURES "/") + QLatin1String(name);
}

// What a window's frame offers, in words, so that a failure says what was wrong.
QStringList FrameOf(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  QStringList frame;
  // Qt::Dialog contains the bit of Qt::Window, so the type is compared whole through windowType();
  // the hints below can be tested with a plain mask.
  frame << (window.windowType() == Qt::Dialog ? "dialog" : "window");
  if (flags & Qt::WindowTitleHint) frame << "title";
  if (flags & Qt::WindowSystemMenuHint) frame << "system menu";
  if (flags & Qt::WindowMinimizeButtonHint) frame << "minimise";
  if (flags & Qt::WindowMaximizeButtonHint) frame << "maximise";
  if (flags & Qt::WindowCloseButtonHint) frame << "close";
  // Both width and height must be pinned to count as fixed; a window free in one direction is
  // sizeable.
  frame << (window.minimumSize() == window.maximumSize() ? "fixed size" : "sizeable");
  // Lists compare element by element, so an expected frame must name its parts in the order they
  // are added here.
  return frame;
}

// The whole list is compared, so leaving out "minimise" and "maximise" asserts that those boxes
// are absent.
const QStringList kFixedDialog{"dialog", "title", "system menu", "close", "fixed size"};

}  // namespace

class WindowFrames : public QObject, private test::TradingFixture {
  Q_OBJECT

 private slots:
  // Qt Test runs init() and cleanup() around each data row, so every row of dialogs() gets its own
  // SetUp and TearDown.
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void mainWindow() {
    QCOMPARE(FrameOf(*form_),
             QStringList({"window", "title", "system menu", "minimise", "close", "fixed size"}));
    // Equal limits alone say nothing of the present size; this checks that the window really
    // stands at its limit.
    QCOMPARE(form_->size(), form_->minimumSize());
  }

  void dialogs_data() {
    // The command selects a branch in dialogs(), and the window is the class name expected from
    // the meta-object. A row whose command has no branch opens nothing, leaves the shown name
    // empty and fails.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("frame");
    QTest::newRow("new user") << "NewUser"
                              << "TForm2" << kFixedDialog;
    QTest::newRow("password") << "SelectUser"
                              << "TPassWordForm" << kFixedDialog;
    QTest::newRow("buy") << "Buy"
                         << "TBuyForm" << kFixedDialog;
    QTest::newRow("sell") << "Sell"
                          << "TSellForm" << kFixedDialog;
    QTest::newRow("change") << "Change"
                            << "TChange" << kFixedDialog;
    QTest::newRow("report") << "Report"
                            << "TReport" << kFixedDialog;
    QTest::newRow("ex-rights calculator") << "ExRights"
                                          << "TCalculate" << kFixedDialog;
    QTest::newRow("forecast") << "Forecast"
                              << "TForeCast" << kFixedDialog;
    QTest::newRow("fee settings") << "FeeSettings"
                                  << "TFormCost" << kFixedDialog;
    QTest::newRow("about") << "About"
                           << "TAboutBox" << kFixedDialog;
    QTest::newRow("history viewer")
        << "History"
        << "THistoryForm"
        << QStringList({"dialog", "title", "system menu", "maximise", "close", "sizeable"});
  }

  void dialogs() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QStringList, frame);

    // The Sell row double-clicks row 0 of the list, so at least one holding has to exist before
    // any command runs.
    std::vector<std::unique_ptr<qentro::TStock>> holdings;
    holdings.push_back(test::Holding(QStringLiteral("浦发银行"), "600000", 10, 1000, 0, 10));
    Open(1000, std::move(holdings));
    Select(0);

    // Kept outside the callback, because the comparisons come after the dialog is done with. A
    // failing QCOMPARE inside the lambda would return from the lambda only, and the test would run
    // on.
    QString shown;
    QStringList shownFrame;
    QSize size, fixedAt;
    user_->Drive([&](QDialog& d) {
      shown = QLatin1String(d.metaObject()->className());
      shownFrame = FrameOf(d);
      size = d.size();
      fixedAt = d.minimumSize();
    });
    // The main window is given a pointer into this object, so it lives to the end of the function
    // and the pointer is cleared before then.
    std::unique_ptr<test::FeeSettings> cost;
    if (command == QLatin1String("NewUser")) form_->CommandAction("NewUser")->trigger();
    if (command == QLatin1String("SelectUser")) {
      // The user file is opened from a copy in the scratch folder, which leaves the fixture itself
      // untouched for other tests.
      const QString path = scratch_->Path(QStringLiteral("current.usr"));
      QVERIFY(QFile::copy(Fixture("current.usr"), path));
      user_->Choose(path);
      form_->CommandAction("SelectUser")->trigger();
    }
    if (command == QLatin1String("Buy")) form_->CommandAction("Buy")->trigger();
    if (command == QLatin1String("Sell"))
      QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, test::RowRect(List(), 0).center());
    if (command == QLatin1String("Change")) Child<QPushButton>(form_.get(), "BitBtn1")->click();
    if (command == QLatin1String("Report")) form_->CommandAction("Report")->trigger();
    if (command == QLatin1String("ExRights")) form_->CommandAction("ExRights")->trigger();
    if (command == QLatin1String("Forecast")) Child<QPushButton>(form_.get(), "BitBtn3")->click();
    if (command == QLatin1String("About")) form_->CommandAction("About")->trigger();
    if (command == QLatin1String("History")) form_->CommandAction("History")->trigger();
    if (command == QLatin1String("FeeSettings")) {
      cost = std::make_unique<test::FeeSettings>(form_.get());
      form_->SetFeeSettings(&cost->window);
      form_->CommandAction("FeeSettings")->trigger();
      form_->SetFeeSettings(nullptr);
    }

    // The class name goes first: when the wrong window opened, the failure names it instead of
    // reporting a puzzling difference in frames.
    QCOMPARE(shown, window);
    QCOMPARE(shownFrame, frame);
    // A sizeable window such as the history viewer may open larger than its minimum, so it is
    // exempt.
    if (frame.contains(QStringLiteral("fixed size"))) QCOMPARE(size, fixedAt);
  }
};

QTEST_MAIN(WindowFrames)
#include "window_frames.moc"
