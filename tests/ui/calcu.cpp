// The ex-rights calculator over a main window with an open portfolio: both variants, every check
// and its message, the worked example, Enter-as-Tab, Escape and the close box, the rights box's
// look, and the booking into holding, cash and the main window's summary.

#include "ui/calcu.h"

#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QTest>
#include <charconv>

#include "controls/KelNumEdit.h"
#include "list_view_support.h"
#include "main_window_support.h"
#include "tests/support/gui.h"
#include "text_fit_support.h"

using test::Child;

namespace {

// The type decides the variant by parity: even types get the Shanghai boxes, odd ones the Shenzhen
// boxes. These two stand for one of each.
constexpr int kShanghaiA = 0;  // 上海A股
constexpr int kShenzhenA = 1;  // 深圳A股

// The boxes of one variant, by object name.
struct VariantNames {
  // The two constants below fill these fields by position. All of them are plain strings, so a
  // swapped pair would still compile and send input to the wrong box.
  const char* closePrice;
  const char* rightsPrice;
  const char* totalCapital;  // none in the Shanghai variant
  const char* bonus;
  const char* capitalisation;
  const char* rights;
  const char* dividend;
  const char* result;
  const char* name;
};

// The null total capital marks the variant without that box. Shared tests have to look at this
// field before they use it as a name.
constexpr VariantNames kShanghai{"KelNumEdit1",  "KelNumEdit2", nullptr,
                                 "KelNumEdit4",  "KelNumEdit5", "KelNumEdit6",
                                 "KelNumEdit16", "Panel3",      "Panel2"};
constexpr VariantNames kShenzhen{"KelNumEdit12", "KelNumEdit11", "KelNumEdit13",
                                 "KelNumEdit3",  "KelNumEdit7",  "KelNumEdit8",
                                 "KelNumEdit9",  "Panel6",       "Panel5"};

// Type 8, the counter fund, is even and so uses the Shanghai boxes.
const VariantNames& NamesFor(int type) { return type % 2 ? kShenzhen : kShanghai; }

// Shortest text that reads back as exactly this single, so that comparisons are bit-exact and
// print both values.
QByteArray Exact(float value) {
  // to_chars without a precision writes the shortest digits that give the same float back. It adds
  // no terminating zero, so the length comes from the end pointer.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return QByteArray(buffer, end - buffer);
}

// Joins dividend, rights cost, new quantity and price in this order, so "100 1500 1800 6.3333335"
// is the worked example and "0 0 0 0" means that nothing has been computed.
QByteArray Exact(const qentro::ExRightsValues& v) {
  return Exact(v.CashDividendTotal) + ' ' + Exact(v.RightsCost) + ' ' + Exact(v.NewQuantity) + ' ' +
         Exact(v.ExRightsPrice);
}

TKelNumEdit* Box(QDialog& dialog, const char* name) { return Child<TKelNumEdit>(&dialog, name); }
QString Text(QWidget* parent, const char* name) { return Child<QLabel>(parent, name)->text(); }

// Types over whatever the box shows, as a user who selected its text first.
void Retype(TKelNumEdit* box, const QString& text) {
  // With everything selected, the first key replaces the old text, and a lone "\b" empties the
  // box. The keys arrive one by one, so the dialog's checks also run on partial input such as "1."
  // on the way to "1.00".
  box->setFocus();
  box->selectAll();
  qentro::test::Type(box, text);
}

// Messages expected by several tests, kept in one place so that the wording is compared the same
// way everywhere.
const QString kCloseTooLow = QStringLiteral("股权登记日收盘价必须大于或等于0.01！");
const QString kNegative = QStringLiteral("不能输入负数！");
const QString kNoCash = QStringLiteral("可用金额不够，不能配股，请存足资金再试！");

}  // namespace

// Most tests go the same way: Open installs a portfolio and selects its second holding, Calculate
// opens the dialog through the main window's command and runs a driver in it, and the test then
// compares the holding, the cash and the window. QObject has to stay the first base, as moc
// requires.
class ExRightsCalculator : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // One holding of 1000 shares bought at 8.00 and now at 10.00 (unless adjust changes it), opened
  // and selected in the main window; the capital put in is the cash unless given.
  const qentro::TStock& Open(int type, float available, float invested = -1,
                             const std::function<void(qentro::TStock&)>& adjust = {}) {
    auto list = std::make_unique<qentro::TStockList>();
    // A negative amount stands for "not given", because 0 would be a possible capital.
    list->Invested = invested < 0 ? available : invested;
    list->Available = available;
    // A neighbour at index 0 with another price. It makes sure that the calculator takes the
    // selected holding and not simply the first, and its value counts in the main window's
    // summary.
    list->Stocks.push_back(
        test::Holding(QStringLiteral("浦发银行"), "600000", 8.0f, 1000, 0, 9.5f));
    list->Stocks.push_back(
        test::Holding(type % 2 ? QStringLiteral("万科") : QStringLiteral("宝钢股份"),
                      type % 2 ? "000002" : "600019", 8.0f, 1000, type, 10.0f));
    // Has to run before the portfolio is installed, so that the main window and the calculator
    // first see the holding with the changed values.
    if (adjust) adjust(*list->Stocks.back());
    test::InstallPortfolio(*form_, std::move(list));
    auto* holdings = Child<QListView>(form_.get(), "ListBox1");
    // A real click on the second row, so the selection goes through the main window's own
    // handling, as it would for a user.
    QTest::mouseClick(holdings->viewport(), Qt::LeftButton, {},
                      test::RowRect(holdings, 1).center());
    // A reference into the installed portfolio, not a copy. Tests read it after the dialog has
    // closed to see what the booking changed in place.
    return *form_->Portfolio()->Stocks[1];
  }

  // Opens the calculator with the main window's command and lets driver work in it.
  void Calculate(const std::function<void(TCalculate&)>& driver) {
    // Set inside the callback and checked at the end. Without it, a command that opened no dialog
    // would skip every check in the driver and the test would still pass.
    bool driven = false;
    // The driver has to be registered before the command is triggered, because the dialog opens
    // and is finished within the trigger call.
    user_->Drive([&](QDialog& dialog) {
      auto* calculator = qobject_cast<TCalculate*>(&dialog);
      // A failed check in a lambda leaves only the lambda. Here driven then stays false, so the
      // check after the trigger fails as well.
      QVERIFY2(calculator, "the command opened no calculator");
      driven = true;
      driver(*calculator);
    });
    form_->CommandAction("ExRights")->trigger();
    QVERIFY(driven);
  }

  // The worked example: 送3 转2 配3 at 5.00 and 派1.00 per 10 shares, on a close of 10.00.
  static void EnterExample(TCalculate& dialog, const VariantNames& names) {
    // The rights price goes in first, because the rights box is disabled until there is one. The
    // price works out as (10 - 0.1 + 0.3 x 5) / (1 + 0.3 + 0.2 + 0.3) = 11.4 / 1.8 = 6.33.
    Retype(Box(dialog, names.rightsPrice), QStringLiteral("5.00"));
    if (names.totalCapital) Retype(Box(dialog, names.totalCapital), QStringLiteral("10000"));
    Retype(Box(dialog, names.bonus), QStringLiteral("3"));
    Retype(Box(dialog, names.capitalisation), QStringLiteral("2"));
    Retype(Box(dialog, names.rights), QStringLiteral("3"));
    Retype(Box(dialog, names.dividend), QStringLiteral("1.00"));
  }

  // Reads the main window, not the dialog. The two share object names: "Panel6" is the cash here
  // but the resulting price in the Shenzhen variant of the calculator.
  QString MainPanel(const char* name) { return Text(form_.get(), name); }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void opensOnTheSelectedHoldingInItsVariant_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("buttonsTop");
    // Compared as text from Exact. The rows wrap the value in QByteArray because Qt Test would
    // store a bare literal as a QString, which does not fit the column.
    QTest::addColumn<QByteArray>("bookedBuyPrice");

    // OK at once books the fee-inclusive cost per share as the buy price: 8064 / 1000 under the
    // Shanghai A-share fees, 8029 / 1000 under the counter-fund ones (no stamp tax or other fee),
    // 8063 / 1000 under the Shenzhen ones (no transfer fee).
    QTest::newRow("even type: Shanghai") << kShanghaiA << QStringLiteral("(沪) 宝钢股份")
                                         << QStringLiteral("10.00元") << 128 << QByteArray("8.064");
    // Even, so it gets the Shanghai layout and the same heading, but its own fees: the same cost
    // of 8000 comes to 29 in fees instead of 64.
    QTest::newRow("type 8: Shanghai") << 8 << QStringLiteral("(沪) 宝钢股份")
                                      << QStringLiteral("10.00元") << 128 << QByteArray("8.029");
    // Without a total capital this variant computes no price, so the result is empty. Its extra
    // box also puts the buttons 12 pixels lower.
    QTest::newRow("odd type: Shenzhen, no price before a total capital")
        << kShenzhenA << QStringLiteral("(深) 万科") << QString() << 140 << QByteArray("8.063");
  }

  void opensOnTheSelectedHoldingInItsVariant() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QFETCH(int, buttonsTop);
    QFETCH(QByteArray, bookedBuyPrice);
    const qentro::TStock& holding = Open(type, 5000);
    const VariantNames& names = NamesFor(type);

    Calculate([&](TCalculate& dialog) {
      const bool shenzhen = type % 2 != 0;
      // Both variants live in the same dialog, and exactly one of the two panels may be visible.
      QCOMPARE(Child<QWidget>(&dialog, "Panel1")->isVisible(), !shenzhen);
      QCOMPARE(Child<QWidget>(&dialog, "Panel4")->isVisible(), shenzhen);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("沪深送配股除权除息价计算"));
      QCOMPARE(Text(&dialog, names.name), name);
      // The close price is filled in from the holding's current price before the user does
      // anything.
      QCOMPARE(Box(dialog, names.closePrice)->text(), QStringLiteral("10.00"));
      QCOMPARE(Text(&dialog, names.result), result);
      QVERIFY(!Box(dialog, names.rights)->isEnabled());
      QCOMPARE(Child<QWidget>(&dialog, "BitBtn1")->y(), buttonsTop);
      QCOMPARE(Child<QWidget>(&dialog, "BitBtn2")->y(), buttonsTop);
      // OK without any input is still a booking: quantity, current price and cash stay, but the
      // buy price of 8.00 is replaced by the cost with fees, and Save becomes available.
      Child<QPushButton>(&dialog, "BitBtn1")->click();
    });

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(Exact(holding.BuyPrice), bookedBuyPrice);
    QCOMPARE(holding.Quantity, 1000);
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("10"));
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("5000"));
    QVERIFY(form_->SaveEnabled());
  }

  // The result panel (73 pixels wide, bold) shows prices to six digits at 12 pixels and the
  // largest close price the box takes, seven digits, whole at 11; the name panel shows the name
  // whole.
  void resultAndNamePanelsShowTheirTextWhole_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("closePrice");
    QTest::addColumn<QString>("result");
    // The font size actually drawn, which may be smaller than the one set on the label.
    QTest::addColumn<int>("pixels");
    QTest::newRow("Shanghai, six digits")
        << kShanghaiA << "999999" << QStringLiteral("999999.00元") << 12;
    QTest::newRow("Shanghai, seven digits")
        << kShanghaiA << "9999999" << QStringLiteral("9999999.00元") << 11;
    QTest::newRow("Shenzhen, six digits")
        << kShenzhenA << "999999" << QStringLiteral("999999.00元") << 12;
    QTest::newRow("Shenzhen, seven digits")
        << kShenzhenA << "9999999" << QStringLiteral("9999999.00元") << 11;
  }

  void resultAndNamePanelsShowTheirTextWhole() {
    QFETCH(int, type);
    QFETCH(QString, closePrice);
    QFETCH(QString, result);
    QFETCH(int, pixels);
    Open(type, 5000);
    const VariantNames& names = NamesFor(type);

    Calculate([&](TCalculate& dialog) {
      // The Shenzhen variant shows no price until a total capital is there, so the result panel
      // would stay empty.
      if (names.totalCapital) Retype(Box(dialog, names.totalCapital), QStringLiteral("10000"));
      // Each shorter run of nines on the way is a valid price too, so the typing raises no
      // message. With no other figures entered, the result equals the close price.
      Retype(Box(dialog, names.closePrice), closePrice);
      const auto* panel = Child<ValueLabel>(&dialog, names.result);
      QCOMPARE(panel->text(), result);
      QVERIFY(panel->font().bold());
      // The label's own font stays at 12 pixels even when the text is drawn at 11; the reduction
      // shows up in ShownFont alone.
      QCOMPARE(test::PixelSize(panel->font()), 12);
      QCOMPARE(panel->ShownText(), result);
      QCOMPARE(test::PixelSize(panel->ShownFont()), pixels);
      QCOMPARE(panel->toolTip(), QString());
      // Compares the drawn ink with the panel's inner area, which catches clipped glyphs that a
      // comparison of the texts would miss.
      QVERIFY(test::Holds(panel->contentsRect(), test::ShownInk(panel)));

      const auto* name = Child<ValueLabel>(&dialog, names.name);
      QCOMPARE(name->ShownText(), name->text());
      QCOMPARE(test::PixelSize(name->ShownFont()), 12);
      QVERIFY(test::Holds(name->contentsRect(), test::ShownInk(name)));
      Child<QPushButton>(&dialog, "BitBtn2")->click();
    });
  }

  void holdingPricedAtZeroWarnsOnceOnOpening() {
    // The price shown on opening is then 0.00, which the close-price check refuses straight away,
    // before the driver does anything.
    Open(kShanghaiA, 5000, -1, [](qentro::TStock& h) { h.CurrentPrice = 0; });

    Calculate([&](TCalculate& dialog) {
      // The refill puts back the text the box already shows, which is no change.
      QCOMPARE(user_->Texts(), QStringList{kCloseTooLow});
      QCOMPARE(Box(dialog, kShanghai.closePrice)->text(), QStringLiteral("0.00"));
      // A single valid digit is enough to compute a price, and the list of messages still holds
      // just the one from the opening.
      Retype(Box(dialog, kShanghai.closePrice), QStringLiteral("5"));
      QCOMPARE(Text(&dialog, kShanghai.result), QStringLiteral("5.00元"));
      QCOMPARE(user_->Texts(), QStringList{kCloseTooLow});
      Child<QPushButton>(&dialog, "BitBtn2")->click();
    });
  }

  void workedExample_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bookedBuyPrice");

    // (fee-inclusive cost + 1500 rights - 100 dividend) / 1800 shares.
    QTest::newRow("Shanghai") << kShanghaiA << QByteArray("5.2577777");  // 9464 / 1800
    // The cost is 8063 here, one less than for Shanghai because there is no transfer fee: (8063 +
    // 1500 - 100) / 1800 = 5.257222.
    QTest::newRow("Shenzhen, total capital 10000") << kShenzhenA << QByteArray("5.257222");
  }

  void workedExample() {
    QFETCH(int, type);
    QFETCH(QByteArray, bookedBuyPrice);
    // 2000 covers the rights cost of 1500 and leaves 2000 - 1500 + 100 = 600 with the dividend.
    const qentro::TStock& holding = Open(type, 2000);
    const VariantNames& names = NamesFor(type);

    Calculate([&](TCalculate& dialog) {
      EnterExample(dialog, names);
      QVERIFY(Box(dialog, names.rights)->isEnabled());
      QCOMPARE(Text(&dialog, names.result), QStringLiteral("6.33元"));
      // For 1000 shares: 100 dividend, 300 rights shares at 5.00 for 1500, and 1000 + 300 + 200 +
      // 300 = 1800 shares. The price is unrounded, while the panel shows 6.33.
      QCOMPARE(Exact(dialog.Values()), QByteArray("100 1500 1800 6.3333335"));
      Child<QPushButton>(&dialog, "BitBtn1")->click();
      QVERIFY(!dialog.isVisible());
    });

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(Exact(holding.BuyPrice), bookedBuyPrice);
    QCOMPARE(holding.Quantity, 1800);
    // Booked as 6.3333335, then taken back from the main window's two-decimal price text.
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("6.33"));
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("600"));
    // Paying for rights and receiving a dividend move the cash but leave the capital put in as it
    // was.
    QCOMPARE(Exact(form_->Portfolio()->Invested), QByteArray("2000"));
    QCOMPARE(MainPanel("Panel12"), QStringLiteral("1800股"));
    QCOMPARE(MainPanel("Panel11"), QStringLiteral("5.26元"));
    QCOMPARE(MainPanel("Panel6"), QStringLiteral("600.00元"));
    QCOMPARE(Child<QLineEdit>(form_.get(), "KelNumEdit8")->text(), QStringLiteral("6.33"));
    QVERIFY(form_->SaveEnabled());
  }

  void bookingNeedsTheCashForTheRights_data() {
    QTest::addColumn<float>("available");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QByteArray>("buyPrice");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QByteArray>("availableAfter");

    QTest::newRow("cash beyond the rights cost")
        << 2000.0f << QStringList() << QByteArray("5.2577777") << 1800 << QByteArray("600");
    // The limit itself is enough. The cash then holds 1500 - 1500 + 100, just the dividend.
    QTest::newRow("cash exactly the rights cost: booked, the dividend is left")
        << 1500.0f << QStringList() << QByteArray("5.2577777") << 1800 << QByteArray("100");
    // With the dividend of 100 there would be 1599, more than the rights cost, but the dividend
    // does not count towards paying for the rights.
    QTest::newRow("cash short of the rights cost: nothing booked")
        << 1499.0f << QStringList{kNoCash} << QByteArray("8") << 1000 << QByteArray("1499");
  }

  void bookingNeedsTheCashForTheRights() {
    QFETCH(float, available);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, buyPrice);
    QFETCH(int, quantity);
    QFETCH(QByteArray, availableAfter);
    const qentro::TStock& holding = Open(kShanghaiA, available);

    Calculate([&](TCalculate& dialog) {
      EnterExample(dialog, kShanghai);
      Child<QPushButton>(&dialog, "BitBtn1")->click();
      // The dialog closes whether the booking went through or was refused, unlike the buy dialog,
      // which stays open after a refusal.
      QVERIFY(!dialog.isVisible());
    });

    QCOMPARE(user_->Texts(), messages);
    QCOMPARE(Exact(holding.BuyPrice), buyPrice);
    QCOMPARE(holding.Quantity, quantity);
    QCOMPARE(Exact(form_->Portfolio()->Available), availableAfter);
    // Save is enabled exactly in the rows that expect no message, since a refused booking leaves
    // nothing new to save.
    QCOMPARE(form_->SaveEnabled(), messages.isEmpty());
    if (!messages.isEmpty()) {
      QCOMPARE(Exact(holding.CurrentPrice), QByteArray("10"));
      QCOMPARE(user_->messages.first().title, QStringLiteral("警告"));
      QCOMPARE(user_->messages.first().kind, QStringLiteral("warning"));
    }
  }

  void everyCheckHasItsMessage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("box");  // role of the box acted on
    QTest::addColumn<bool>("typed");   // typed over its text, or put in by the program
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QString>("resultAfter");
    QTest::addColumn<bool>("rightsBoxEnabled");
    // True asks for the computed values to be the same before and after the input. False means
    // that they are not compared, not that they have to differ.
    QTest::addColumn<bool>("valuesKept");

    // Both variants run through the same checks, so the rows are written once and the prefix keeps
    // their names apart.
    for (const int type : {kShanghaiA, kShenzhenA}) {
      const QByteArray v = type == kShanghaiA ? "Shanghai: " : "Shenzhen: ";
      // The backspace empties the selected text. An empty close price counts as too low, and the
      // box goes back to the holding's 10.00.
      QTest::newRow(v + "close price emptied, refilled with the current price")
          << type << "close" << true << QStringLiteral("\b") << QStringList{kCloseTooLow}
          << QStringLiteral("10.00") << QStringLiteral("10.00元") << true << false;
      // The check runs on each keystroke, so the 0 is already refused before a decimal point can
      // follow it.
      QTest::newRow(v + "first keystroke of a price below 1: 0")
          << type << "close" << true << QStringLiteral("0") << QStringList{kCloseTooLow}
          << QStringLiteral("10.00") << QStringLiteral("10.00元") << true << false;
      QTest::newRow(v + "first keystroke of a price below 1: a lone point")
          << type << "close" << true << QStringLiteral(".") << QStringList{kCloseTooLow}
          << QStringLiteral("10.00") << QStringLiteral("10.00元") << true << false;
      // Set by the program in one go, because typing it would already be stopped at the leading 0.
      QTest::newRow(v + "close price just below 0.01")
          << type << "close" << false << QStringLiteral("0.0099") << QStringList{kCloseTooLow}
          << QStringLiteral("10.00") << QStringLiteral("10.00元") << true << false;
      QTest::newRow(v + "close price 0.01 is the least accepted")
          << type << "close" << false << QStringLiteral("0.01") << QStringList()
          << QStringLiteral("0.01") << QStringLiteral("0.01元") << true << false;
      // The whole text arrives at once, so no valid dividend was ever read and the price stays at
      // 10.00. The next row types the same text and ends differently.
      QTest::newRow(v + "two points: no number, nothing changes")
          << type << "dividend" << false << QStringLiteral("1.2.")
          << QStringList{QStringLiteral("[1.2.]无效，请输入数字！")} << QStringLiteral("1.2.")
          << QStringLiteral("10.00元") << true << true;
      // The keys before the second point already gave a dividend of 1.2 per 10 shares, so the
      // price had become 10 - 0.12 = 9.88. The refused text leaves that last valid result
      // standing.
      QTest::newRow(v + "a second point typed: no number once it is there")
          << type << "dividend" << true << QStringLiteral("1.2.")
          << QStringList{QStringLiteral("[1.2.]无效，请输入数字！")} << QStringLiteral("1.2.")
          << QStringLiteral("9.88元") << true << false;
      // Here the box is emptied, unlike for the other negative figures below, which stay in their
      // boxes. An empty rights price in turn disables the rights box.
      QTest::newRow(v + "negative rights price: emptied, rights box disabled")
          << type << "rightsPrice" << false << QStringLiteral("-1") << QStringList{kNegative}
          << QString() << QStringLiteral("10.00元") << false << false;
      QTest::newRow(v + "negative bonus: nothing changes")
          << type << "bonus" << false << QStringLiteral("-1") << QStringList{kNegative}
          << QStringLiteral("-1") << QStringLiteral("10.00元") << true << true;
      QTest::newRow(v + "negative rights: nothing changes")
          << type << "rights" << false << QStringLiteral("-2") << QStringList{kNegative}
          << QStringLiteral("-2") << QStringLiteral("10.00元") << true << true;
      // A lone point is accepted as 0 for the dividend, whereas in the close-price box it is
      // refused, because 0 is below the least price there.
      QTest::newRow(v + "a lone point is 0: no message")
          << type << "dividend" << true << QStringLiteral(".") << QStringList()
          << QStringLiteral(".") << QStringLiteral("10.00元") << true << false;
    }
    // Outside the loop because the Shanghai variant has no such box.
    QTest::newRow("Shenzhen: negative total capital: nothing changes")
        << kShenzhenA << "capital" << false << QStringLiteral("-10000") << QStringList{kNegative}
        << QStringLiteral("-10000") << QStringLiteral("10.00元") << true << true;
  }

  void everyCheckHasItsMessage() {
    QFETCH(int, type);
    QFETCH(QString, box);
    QFETCH(bool, typed);
    QFETCH(QString, input);
    QFETCH(QStringList, messages);
    QFETCH(QString, boxAfter);
    QFETCH(QString, resultAfter);
    QFETCH(bool, rightsBoxEnabled);
    QFETCH(bool, valuesKept);
    Open(type, 5000);
    const VariantNames& names = NamesFor(type);
    // Translates the role named in a row into the box of the variant under test. "capital" maps to
    // null for Shanghai, which is why only a Shenzhen row may name it.
    const std::map<QString, const char*> roles{
        {"close", names.closePrice},     {"rightsPrice", names.rightsPrice},
        {"capital", names.totalCapital}, {"bonus", names.bonus},
        {"rights", names.rights},        {"dividend", names.dividend}};

    Calculate([&](TCalculate& dialog) {
      // A price is shown and the rights box is open before the input under test.
      if (names.totalCapital) Retype(Box(dialog, names.totalCapital), QStringLiteral("10000"));
      // A rights price of 0 is enough to open the rights box: what counts is that the box is not
      // empty. It leaves the result at the close price.
      Retype(Box(dialog, names.rightsPrice), QStringLiteral("0"));
      QCOMPARE(Text(&dialog, names.result), QStringLiteral("10.00元"));
      // The preparation has to be silent, so that the messages compared below come from the input
      // under test alone.
      QVERIFY(user_->messages.isEmpty());
      TKelNumEdit* target = Box(dialog, roles.at(box));
      // Taken after the preparation and right before the input, so that a difference can only come
      // from the input.
      const QByteArray valuesBefore = Exact(dialog.Values());
      if (typed)
        Retype(target, input);
      else
        target->setText(input);  // text no key can type, as a paste or the program would put it
      if (valuesKept) QCOMPARE(Exact(dialog.Values()), valuesBefore);
      QCOMPARE(user_->Texts(), messages);
      for (const test::Message& m : std::as_const(user_->messages)) {
        QCOMPARE(m.kind, QStringLiteral("warning"));
        QCOMPARE(m.title, QStringLiteral("警告"));
      }
      QCOMPARE(target->text(), boxAfter);
      QCOMPARE(Text(&dialog, names.result), resultAfter);
      QCOMPARE(Box(dialog, names.rights)->isEnabled(), rightsBoxEnabled);
      Child<QPushButton>(&dialog, "BitBtn2")->click();
    });
  }

  void rightsPriceEmptiedStillCountsTheRights_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("Shanghai") << kShanghaiA;
    QTest::newRow("Shenzhen") << kShenzhenA;
  }

  void rightsPriceEmptiedStillCountsTheRights() {
    QFETCH(int, type);
    const qentro::TStock& holding = Open(type, 5000);
    const VariantNames& names = NamesFor(type);

    Calculate([&](TCalculate& dialog) {
      if (names.totalCapital) Retype(Box(dialog, names.totalCapital), QStringLiteral("10000"));
      Retype(Box(dialog, names.rightsPrice), QStringLiteral("5"));
      Retype(Box(dialog, names.rights), QStringLiteral("3"));
      // Ten shares at 10.00 and three at 5.00 give thirteen at 8.85.
      QCOMPARE(Text(&dialog, names.result), QStringLiteral("8.85元"));  // 11.5 / 1.3
      Retype(Box(dialog, names.rightsPrice), QStringLiteral("\b"));
      QVERIFY(!Box(dialog, names.rights)->isEnabled());
      // Disabling the box does not clear it: the 3 stays and still counts in the new quantity.
      QCOMPARE(Box(dialog, names.rights)->text(), QStringLiteral("3"));
      // Three rights shares per ten at a price of nothing: 10 / 1.3, no rights cost.
      QCOMPARE(Text(&dialog, names.result), QStringLiteral("7.69元"));
      QCOMPARE(Exact(dialog.Values().RightsCost), QByteArray("0"));
      QCOMPARE(Exact(dialog.Values().NewQuantity), QByteArray("1300"));
      Child<QPushButton>(&dialog, "BitBtn1")->click();
    });

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(holding.Quantity, 1300);
    // The 300 new shares cost nothing and no dividend was entered, so the cash is untouched.
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("5000"));
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("7.69"));
  }

  void shenzhenWithoutTotalCapitalShowsAndBooksNoPrice_data() {
    QTest::addColumn<QStringList>("capitalInputs");
    QTest::newRow("never entered") << QStringList();
    QTest::newRow("zero") << QStringList{QStringLiteral("0")};
    // The first input brings up a price, and emptying the box then has to take it away again
    // instead of leaving the old figure on show.
    QTest::newRow("emptied after a price was shown")
        << QStringList{QStringLiteral("10000"), QStringLiteral("\b")};
  }

  void shenzhenWithoutTotalCapitalShowsAndBooksNoPrice() {
    QFETCH(QStringList, capitalInputs);
    const qentro::TStock& holding = Open(kShenzhenA, 5000);

    Calculate([&](TCalculate& dialog) {
      Retype(Box(dialog, kShenzhen.closePrice), QStringLiteral("12.00"));
      Retype(Box(dialog, kShenzhen.bonus), QStringLiteral("3"));
      for (const QString& input : capitalInputs) {
        Retype(Box(dialog, kShenzhen.totalCapital), input);
        if (input == QLatin1String("10000"))
          QCOMPARE(Text(&dialog, kShenzhen.result), QStringLiteral("9.23元"));  // 12 / 1.3
      }
      // In all three rows the result panel ends up empty, although a close price and a bonus have
      // been entered.
      QCOMPARE(Text(&dialog, kShenzhen.result), QString());
      Child<QPushButton>(&dialog, "BitBtn1")->click();
    });

    QVERIFY(user_->messages.isEmpty());
    // The new share count is booked even though there is no price: 1000 x 1.3 = 1300. The current
    // price stays at the holding's 10, not at the 12.00 typed into the dialog.
    QCOMPARE(holding.Quantity, 1300);
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("10"));
  }

  void enterMovesToTheNextBox_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("focusPath");  // after each Enter from the close-price box

    // The rights box is disabled while there is no rights price, and is passed over.
    QTest::newRow("Shanghai") << kShanghaiA
                              << QStringList{"KelNumEdit2", "KelNumEdit4", "KelNumEdit5",
                                             "KelNumEdit16", "BitBtn1"};
    QTest::newRow("Shenzhen") << kShenzhenA
                              << QStringList{"KelNumEdit11", "KelNumEdit13", "KelNumEdit3",
                                             "KelNumEdit7",  "KelNumEdit9",  "BitBtn1"};
  }

  void enterMovesToTheNextBox() {
    QFETCH(int, type);
    QFETCH(QStringList, focusPath);
    const qentro::TStock& holding = Open(type, 5000);

    Calculate([&](TCalculate& dialog) {
      TKelNumEdit* close = Box(dialog, NamesFor(type).closePrice);
      // The path is counted from the close-price box, which is therefore given the focus
      // explicitly.
      close->setFocus();
      QStringList path;
      for (int i = 0; i < focusPath.size(); ++i) {
        // Each key goes to the widget that has the focus at that moment. The loop ends on arriving
        // at OK and sends no plain Enter there, which would press the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        path << QApplication::focusWidget()->objectName();
      }
      QCOMPARE(path, focusPath);
      // Shift+Enter on OK goes back instead of pressing it. The box before OK is the second to
      // last entry of the path.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget()->objectName(), focusPath.at(focusPath.size() - 2));
      QCOMPARE(close->text(), QStringLiteral("10.00"));
      Child<QPushButton>(&dialog, "BitBtn2")->click();
    });

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(holding.Quantity, 1000);
    QVERIFY(!form_->SaveEnabled());
  }

  void okWithNothingComputedBooksNothing_data() {
    // Both variants are tried because each has its own close-price box, and both have to refuse
    // the 0.00.
    QTest::addColumn<int>("type");
    QTest::newRow("Shanghai") << kShanghaiA;
    QTest::newRow("Shenzhen") << kShenzhenA;
  }

  void okWithNothingComputedBooksNothing() {
    QFETCH(int, type);
    // A price of 0 shows as 0.00, which the close-price check refuses: no figure is computed.
    const qentro::TStock& holding =
        Open(type, 5000, -1, [](qentro::TStock& h) { h.CurrentPrice = 0; });

    Calculate([&](TCalculate& dialog) {
      // All figures are still 0, including the new quantity. OK must not book them, or the holding
      // would be left with 0 shares.
      QCOMPARE(Exact(dialog.Values()), QByteArray("0 0 0 0"));
      Child<QPushButton>(&dialog, "BitBtn1")->click();
      QVERIFY(!dialog.isVisible());
    });

    // The one message is from the opening; OK adds none and just closes the dialog.
    QCOMPARE(user_->Texts(), QStringList{kCloseTooLow});
    QCOMPARE(holding.Quantity, 1000);
    QCOMPARE(Exact(holding.BuyPrice), QByteArray("8"));
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("0"));
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("5000"));
    QVERIFY(!form_->SaveEnabled());
  }

  void shareCountBeyondRangeBooksNothing() {
    // A million shares with 99999 bonus shares per 10 make about 1e10 shares.
    const qentro::TStock& holding =
        Open(kShanghaiA, 5000, -1, [](qentro::TStock& h) { h.Quantity = 1000000; });

    Calculate([&](TCalculate& dialog) {
      // 1000000 x (1 + 9999.9) = 10000900000 shares, far above the 2147483647 that a 32-bit count
      // can hold.
      Retype(Box(dialog, kShanghai.bonus), QStringLiteral("99999"));
      // The typing itself raises no objection. The range is checked when OK is pressed, and the
      // dialog closes after the message.
      QVERIFY(user_->messages.isEmpty());
      Child<QPushButton>(&dialog, "BitBtn1")->click();
      QVERIFY(!dialog.isVisible());
    });

    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("送配后的股数超出范围，不能登记！")});
    QCOMPARE(user_->messages.first().kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages.first().title, QStringLiteral("警告"));
    // Nothing may be booked in part: quantity, both prices and the cash all keep their old values.
    QCOMPARE(holding.Quantity, 1000000);
    QCOMPARE(Exact(holding.BuyPrice), QByteArray("8"));
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("10"));
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("5000"));
    QVERIFY(!form_->SaveEnabled());
  }

  void bookingRefreshesTheSummary_data() {
    QTest::addColumn<float>("available");
    // An empty entry leaves its box untouched. The order has to match the list of boxes in the
    // test.
    QTest::addColumn<QStringList>("inputs");  // rights price, 送, 配, 派
    QTest::addColumn<QString>("price");
    // The profit is market value plus cash minus the capital put in, and the ratio is that profit
    // over the capital. In the first row 19146.25 + 10200 - 20000 = 9346.25, which is 46.73% of
    // 20000; in the second 29269.75 + 5000 - 20000 = 14269.75.
    QTest::addColumn<QStringList>("panels");  // market value, profit, ratio, cash

    // The second holding, 1000 at 9.50, brings 9424.75 net of the sale fees; 20000 are invested.
    // 10送10 and 派2.00: 2000 shares at 4.90 bring 9721.50, the cash gains 200.
    QTest::newRow("new price") << 10000.0f << QStringList{QString(), "10", QString(), "2.00"}
                               << QStringLiteral("4.90元")
                               << QStringList{QStringLiteral("19146.25元"),
                                              QStringLiteral("+9346.25元"), "+46.73%",
                                              QStringLiteral("10200.00元")};
    // 10配10 at the close price: 2000 shares still at 10.00 bring 19845, the cash pays 10000.
    // The main window's price text stays as it was, so only the booking can refresh the summary.
    QTest::newRow("price unchanged")
        << 15000.0f << QStringList{"10", QString(), "10", QString()} << QStringLiteral("10.00元")
        << QStringList{QStringLiteral("29269.75元"), QStringLiteral("+14269.75元"), "+71.35%",
                       QStringLiteral("5000.00元")};
  }

  void bookingRefreshesTheSummary() {
    QFETCH(float, available);
    QFETCH(QStringList, inputs);
    QFETCH(QString, price);
    QFETCH(QStringList, panels);
    // The capital is given apart from the cash, so that the profit and its ratio rest on 20000 in
    // both rows.
    const qentro::TStock& holding = Open(kShanghaiA, available, 20000);
    // Whatever the panels showed, the booking must put the new figures there.
    for (const char* panel : {"Panel4", "Panel13", "Panel7"})
      Child<QLabel>(form_.get(), panel)->clear();

    Calculate([&](TCalculate& dialog) {
      // The rights price stands before the rights because the rights box takes no input without
      // one.
      const char* boxes[] = {kShanghai.rightsPrice, kShanghai.bonus, kShanghai.rights,
                             kShanghai.dividend};
      for (int i = 0; i < inputs.size(); ++i)
        if (!inputs[i].isEmpty()) Retype(Box(dialog, boxes[i]), inputs[i]);
      QCOMPARE(Text(&dialog, kShanghai.result), price);
      Child<QPushButton>(&dialog, "BitBtn1")->click();
    });

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(holding.Quantity, 2000);
    // The extra parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    QCOMPARE((QStringList{MainPanel("Panel4"), MainPanel("Panel13"), MainPanel("Panel7"),
                          MainPanel("Panel6")}),
             panels);
  }

  // A QDialog closes on Escape by default, so this test guards the dialog's own handling of the
  // key.
  void escapeStaysAndTheCloseBoxBooksNothing() {
    const qentro::TStock& holding = Open(kShanghaiA, 2000);

    Calculate([&](TCalculate& dialog) {
      // The input would be a valid booking with this cash, as the worked example shows, so leaving
      // by the close box is what keeps it from being booked.
      EnterExample(dialog, kShanghai);
      // Tried from a box and from both buttons, since the widget with the focus gets the key first
      // and could treat it differently.
      for (const char* focus : {kShanghai.dividend, "BitBtn1", "BitBtn2"}) {
        Child<QWidget>(&dialog, focus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(dialog.isVisible(), focus);
      }
      // Sent straight to the dialog this time, without passing through a child widget.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      QVERIFY(dialog.isVisible());
      QVERIFY(dialog.close());
      QVERIFY(!dialog.isVisible());
    });

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(Exact(holding.BuyPrice), QByteArray("8"));
    QCOMPARE(holding.Quantity, 1000);
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("10"));
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("2000"));
    QVERIFY(!form_->SaveEnabled());
  }

  void rightsBoxLooksDisabledWithoutARightsPrice_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("Shanghai") << kShanghaiA;
    QTest::newRow("Shenzhen") << kShenzhenA;
  }

  void rightsBoxLooksDisabledWithoutARightsPrice() {
    QFETCH(int, type);
    Open(type, 5000);
    const VariantNames& names = NamesFor(type);

    Calculate([&](TCalculate& dialog) {
      const QPalette standard = dialog.style()->standardPalette();
      const QColor buttonFace = standard.color(QPalette::Button);
      const QColor window = standard.color(QPalette::Base);
      // If both colours were equal in the style in use, the comparisons below would pass whatever
      // the box did.
      QVERIFY2(buttonFace != window, "the style shows no difference to test");
      TKelNumEdit* rights = Box(dialog, names.rights);
      // A function rather than a stored colour, because the palette has to be read anew after each
      // change of the box.
      const auto colour = [&] { return rights->palette().color(QPalette::Base); };

      QVERIFY(!rights->isEnabled());
      QCOMPARE(colour(), buttonFace);
      Retype(Box(dialog, names.rightsPrice), QStringLiteral("5"));
      QVERIFY(rights->isEnabled());
      QCOMPARE(colour(), window);
      // Emptying the price has to bring back the disabled colour as well as the disabled state, so
      // the change is tested in both directions.
      Retype(Box(dialog, names.rightsPrice), QStringLiteral("\b"));
      QVERIFY(!rights->isEnabled());
      QCOMPARE(colour(), buttonFace);
      Child<QPushButton>(&dialog, "BitBtn2")->click();
    });
  }

  // Uses the same input and cash as the worked example, where OK books 1800 shares, so that an
  // accidental booking would show in every value compared here.
  void cancelBooksNothing() {
    const qentro::TStock& holding = Open(kShanghaiA, 2000);

    Calculate([&](TCalculate& dialog) {
      EnterExample(dialog, kShanghai);
      Child<QPushButton>(&dialog, "BitBtn2")->click();
      QVERIFY(!dialog.isVisible());
    });

    QCOMPARE(Exact(holding.BuyPrice), QByteArray("8"));
    QCOMPARE(holding.Quantity, 1000);
    QCOMPARE(Exact(holding.CurrentPrice), QByteArray("10"));
    QCOMPARE(Exact(form_->Portfolio()->Available), QByteArray("2000"));
    QVERIFY(!form_->SaveEnabled());
  }

  void commandNeedsASelectedHolding() {
    // Built by hand instead of with Open, because Open clicks a row and the point here is that no
    // holding is selected.
    auto list = std::make_unique<qentro::TStockList>();
    list->Stocks.push_back(
        test::Holding(QStringLiteral("浦发银行"), "600000", 8.0f, 1000, 0, 10.0f));
    test::InstallPortfolio(*form_, std::move(list));
    // Nothing selected: no window (the scripted user would report one as a surprise).
    form_->CommandAction("ExRights")->trigger();
  }
};

// Provides the QApplication that the widgets need. The moc output is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ExRightsCalculator)
#include "calcu.moc"
