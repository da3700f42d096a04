// Every window speaks in the stand-in for 宋体, with 宋体's widths (a digit half a Chinese
// character), and every label of every window shows its whole text inside its own rectangle and
// inside its window: nothing cut at the right, nothing cut at the top or bottom.

#include <QFontMetricsF>
#include <QLabel>
#include <QListView>
#include <QTest>

#include "list_view_support.h"
#include "main_window_support.h"
#include "storage/fee_settings_file.h"
#include "tests/support/gui.h"
#include "text_fit_support.h"
#include "ui/Buy.h"
#include "ui/ChangeForm.h"
#include "ui/History.h"
#include "ui/Password.h"
#include "ui/ReportForm.h"
#include "ui/about.h"
#include "ui/calcu.h"
#include "ui/cost.h"
#include "ui/forecastForm.h"
#include "ui/sell.h"
#include "ui/user.h"

using test::Child;

namespace {

// One Han character is enough: "ST东方" counts as Chinese, while "12.34" does not.
bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    if (c.script() == QChar::Script_Han) return true;
  }
  return false;
}

// What is wrong with how the label shows its text; empty when nothing is.
QString Fault(const QLabel* label) {
  const QString where = label->objectName() + QStringLiteral(" \"") + label->text() + u'"';
  const QWidget* parent = label->parentWidget();
  // geometry() is in the parent's coordinates, so it compares directly with the parent's rect().
  // The parent is never null here, since Faults() passes only descendants of a window.
  if (!parent->rect().contains(label->geometry()))
    return where + QStringLiteral(" reaches out of its parent");
  // A ValueLabel can show something other than its text(), so the text it really shows is
  // compared, then its glyphs. It returns here and skips the measurements for plain labels below.
  if (const auto* fitted = qobject_cast<const ValueLabel*>(label)) {
    if (fitted->ShownText() != label->text()) return where + QStringLiteral(" is shortened");
    if (!test::Holds(label->contentsRect(), test::ShownInk(fitted)))
      return where + QStringLiteral(" has glyphs outside it");
    return QString();
  }
  const QFontMetricsF metrics(label->font());
  // With 国 12 pixels wide a digit must be exactly 6; a digit of 7 gives 14 against 12 and is
  // reported as the wrong font. Labels without Chinese characters are not held to this.
  if (HasChinese(label->text()) &&
      2 * metrics.horizontalAdvance(u'0') != metrics.horizontalAdvance(u'国'))
    return where + QStringLiteral(" is in %1, whose digit is %2 pixels and Chinese character %3")
                       .arg(QFontInfo(label->font()).family())
                       .arg(metrics.horizontalAdvance(u'0'))
                       .arg(metrics.horizontalAdvance(u'国'));
  const QRect room = test::Room(label);
  // A text exactly as wide as the room still fits: 72 pixels pass in 72 and fail in 71.
  if (metrics.horizontalAdvance(label->text()) > room.width())
    return where + QStringLiteral(" needs %1 pixels, has %2")
                       .arg(metrics.horizontalAdvance(label->text()))
                       .arg(room.width());
  const QRectF ink = test::PlainLabelInk(label, label->text());
  // QRect::bottom() is the last row of pixels, while QRectF::bottom() is the edge below it, hence
  // the 1. In a rectangle from 0 with height 12, bottom() is 11 and ink may reach 12.
  if (ink.top() < label->contentsRect().top() || ink.bottom() > label->contentsRect().bottom() + 1)
    return where + QStringLiteral(" shows its glyphs from %1 to %2 in a height of %3")
                       .arg(ink.top())
                       .arg(ink.bottom())
                       .arg(label->contentsRect().height());
  return QString();
}

QStringList Faults(QWidget& window) {
  QStringList faults;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // isVisibleTo() asks whether the label would show if the window did, so labels hidden on
    // purpose are skipped without the result depending on the window being on screen.
    if (label->text().isEmpty() || !label->isVisibleTo(&window)) continue;
    // Every label is examined before the test fails, so one run lists all the faults of a window.
    const QString fault = Fault(label);
    if (!fault.isEmpty()) faults << fault;
  }
  return faults;
}

}  // namespace

// Each row installs a portfolio with Open(), builds one window over it with Make() and passes that
// window to Faults(). The main window is the exception: it is examined directly, without Make().
class WindowTexts : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // A member of the test object, so that it lives longer than any window built with it.
  const qentro::FeeScheduleTable fees_;
  // The fee settings window's schedule, which outlives the window.
  qentro::ui::FeeSchedule costSchedule_;

  // A portfolio whose first holding, of the given type, is selected.
  void Open(int type, const QString& name) {
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 100000;
    list->Available = 20000;
    // 2,000 shares bought at 12.34 and now at 13.5 come to 24,680 and 27,000 before fees, so
    // amounts of five digits have to fit as well.
    list->Stocks.push_back(test::Holding(name, "600028", 12.34f, 2000, type, 13.5f));
    test::InstallPortfolio(*form_, std::move(list));
    // The holding is selected by a real click on its row, after the portfolio is installed; before
    // that the row would not be there to click.
    auto* holdings = Child<QListView>(form_.get(), "ListBox1");
    QTest::mouseClick(holdings->viewport(), Qt::LeftButton, {},
                      test::RowRect(holdings, 0).center());
  }

  // The window over the open portfolio and its selected holding, given what its command gives it.
  std::unique_ptr<QWidget> Make(const QString& which) {
    // Open() must have run first: the portfolio and the selected holding are dereferenced for
    // every window, even for those that use neither.
    TForm1* main = form_.get();
    const qentro::TStockList& portfolio = *main->Portfolio();
    const qentro::TStock& holding = *main->SelectedHolding();
    if (which == QLatin1String("buy")) return std::make_unique<TBuyForm>(main, portfolio, fees_);
    if (which == QLatin1String("sell"))
      return std::make_unique<TSellForm>(main, portfolio, main->SelectedIndex(), fees_);
    if (which == QLatin1String("change")) return std::make_unique<TChange>(main, holding);
    if (which == QLatin1String("calculator"))
      return std::make_unique<TCalculate>(main, holding, portfolio.Available, fees_);
    if (which == QLatin1String("report")) return std::make_unique<TReport>(main, portfolio, fees_);
    if (which == QLatin1String("forecast")) return std::make_unique<TForeCast>(main, holding);
    if (which == QLatin1String("history")) return std::make_unique<THistoryForm>(main, "");
    if (which == QLatin1String("about")) return std::make_unique<TAboutBox>(main);
    if (which == QLatin1String("fee settings"))
      return std::make_unique<TFormCost>(nullptr, costSchedule_);
    if (which == QLatin1String("new user")) return std::make_unique<TForm2>(main);
    if (which == QLatin1String("password"))
      return std::make_unique<TPassWordForm>(main, portfolio.PasswordVerifier);
    // An unknown name gives null, which the caller's QVERIFY turns into a failure of that row.
    return nullptr;
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void labelsShowTheirTextWhole_data() {
    // "main" is handled by the test function itself; every other name in this column must match a
    // branch of Make().
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // Six Chinese characters take the width of twelve digits, which makes a demanding text for
    // labels that show the holding's name.
    const QString name = QStringLiteral("中国石油化工");
    QTest::newRow("main window") << "main" << 0 << name;
    QTest::newRow("buy") << "buy" << 0 << name;
    QTest::newRow("sell") << "sell" << 0 << name;
    QTest::newRow("change") << "change" << 0 << name;
    QTest::newRow("calculator, Shanghai") << "calculator" << 0 << name;
    // The calculator is tried with both holding types, 0 for Shanghai and 1 for Shenzhen.
    QTest::newRow("calculator, Shenzhen") << "calculator" << 1 << name;
    QTest::newRow("report") << "report" << 0 << name;
    QTest::newRow("forecast") << "forecast" << 0 << name;
    // A name that mixes Latin letters with Chinese characters, for a second pass over the forecast
    // window.
    QTest::newRow("forecast, ST") << "forecast" << 0 << QStringLiteral("ST东方");
    QTest::newRow("history") << "history" << 0 << name;
    QTest::newRow("about") << "about" << 0 << name;
    QTest::newRow("fee settings") << "fee settings" << 0 << name;
    QTest::newRow("new user") << "new user" << 0 << name;
    QTest::newRow("password") << "password" << 0 << name;
  }

  void labelsShowTheirTextWhole() {
    QFETCH(QString, window);
    QFETCH(int, type);
    QFETCH(QString, name);
    Open(type, name);
    if (window == QLatin1String("main")) {
      const QStringList faults = Faults(*form_);
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("\n"))));
      return;
    }
    // The pointer owns the window and destroys it when the function returns, before cleanup() runs
    // TearDown().
    const std::unique_ptr<QWidget> shown = Make(window);
    QVERIFY(shown);
    // Shown, so that style sheets and the window's own sizing have taken effect.
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // The faults are gathered as strings while the window is still shown. It is closed before the
    // check, because a failing QVERIFY2 returns at once and would skip the close.
    const QStringList faults = Faults(*shown);
    shown->close();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("\n"))));
  }
};

// The test class is declared in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(WindowTexts)
#include "window_texts.moc"
