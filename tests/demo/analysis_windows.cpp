// Shows one of the analysis windows over a main window with a sample portfolio, for looking at
// the layout on a real display: analysis_windows report|forecast|forecast-st|forecast-chinext|
// calculator|calculator-sz|about|charts|main|password. With "-huge" after main, report, calculator
// or about the portfolio holds amounts at the edge of what the panels and fields show (and the
// machine 16 TB of memory); "charts-absurd" is the chart over cash of 1e30 and a holding whose
// value overflows. The forecasts take the price-limit rule as a second argument, "classic"
// (the default) or "byBoard", chosen in the main window's menu; the demo keeps its settings in a
// folder of its own, never in the user's. "print FILE.pdf" prints the report into that PDF file
// instead of showing a window. "password" is the password prompt while it checks a typed password,
// for a minute. With "-today" after main, report or buy, the books are kept under today's fee
// rule with the typical terms of 2026: a portfolio of over a million yuan with cents, funds and a
// bond with three-decimal prices; "buy-today" is the buy dialog with 250 STAR Market shares typed.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "core/money.h"
#include "core/pricing.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "platform/print.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "tests/support/holding.h"
#include "ui/Main.h"
#include "ui/Password.h"
#include "ui/fee_schedule.h"
#include "ui/pictures.h"

namespace {

std::unique_ptr<qentro::TStock> Holding(const QString& name, const char* code, float buyPrice,
                                        int quantity, int type, float currentPrice) {
  return std::make_unique<qentro::TStock>(qentro::test::MakeHolding(
      qentro::platform::FromQString(name), code, buyPrice, quantity, type, currentPrice,
      qentro::platform::FromQString(QStringLiteral("2026年12月15日"))));
}

// The prompt with a password typed and OK pressed, its check taking a minute to answer.
void ShowPasswordPromptChecking(QWidget& owner) {
  const ScopedPasswordCheck slow([](const std::string&, const std::string&) {
    QThread::sleep(60);
    return false;
  });
  TPassWordForm prompt(&owner, "verifier");
  QTimer::singleShot(200, &prompt, [&prompt] {
    prompt.findChild<QLineEdit*>(QStringLiteral("KelNumEditNoPoint1"))->setText("1234");
    prompt.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
  });
  prompt.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qentro::platform::UseChineseLanguage();
  qentro::ui::UseProgramPictures();
  QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("report");
  const bool huge = which.endsWith(QLatin1String("-huge"));
  if (huge) which.chop(5);
  const bool today = which.endsWith(QLatin1String("-today"));
  if (today) which.chop(6);
  const bool absurd = which.endsWith(QLatin1String("-absurd"));
  if (absurd) which.chop(7);
  const std::uint64_t memoryBytes =
      huge ? std::uint64_t(16) << 40 : qentro::platform::TotalPhysicalMemory();
  const qentro::platform::ScopedMemoryHook memory([memoryBytes] { return memoryBytes; });
  const QTemporaryDir settingsFolder;
  const qentro::platform::ScopedSettingsFile settings(
      settingsFolder.filePath(QStringLiteral("Qentro.conf")));

  TForm1 form;
  qentro::ui::FeeSchedule fees;
  if (today) {
    for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
      fees.SetSettingText(k, qentro::TypicalTodaySettingText(k));
    form.SetFeeSchedule(&fees);
    form.findChild<QAction*>(QStringLiteral("TodaysFeeRule"))->trigger();
  }
  auto list = std::make_unique<qentro::TStockList>();
  list->Invested = 100000;
  list->Available = 20000;
  if (huge) {
    // An 11-digit deposit, a holding worth a 10-digit amount, a buy price no panel can hold
    // and a quantity at the edge of its range.
    list->Invested = 99999999999.0f;
    list->Available = 0;
    list->Stocks.push_back(
        Holding(QStringLiteral("中国石油化工"), "600028", 3.0e38f, 1000, 0, 9999999.0f));
    list->Stocks.push_back(
        Holding(QStringLiteral("深发展A"), "000001", 9999999.0f, 2147483647, 1, 0.0f));
  }
  if (absurd) {
    list->Available = 1e30f;
    list->Stocks.push_back(Holding(QStringLiteral("甲"), "600000", 10.0f, 1000, 0, 3.0e38f));
  }
  if (today) {
    const auto price = [](const char* text) {
      return qentro::TextToPrice(qentro::FeeRule::Today, text);
    };
    const auto add = [&](const QString& name, const char* code, const char* buy, int quantity,
                         int type, const char* current) {
      auto holding = Holding(name, code, 0, quantity, type, 0);
      holding->BuyPrice = price(buy);
      holding->CurrentPrice = price(current);
      list->Stocks.push_back(std::move(holding));
    };
    list->Invested = qentro::FromFen(150000000);
    list->Available = qentro::FromFen(123456789);
    add(QStringLiteral("中芯国际"), "688981", "50.12", 250, 0, "52.30");
    add(QStringLiteral("贵州茅台"), "600519", "1450.00", 100, 0, "1523.45");
    add(QStringLiteral("沪深300ETF"), "510300", "3.952", 1000, 2, "4.018");
    add(QStringLiteral("南银转债"), "113050", "100.000", 10, 6, "112.345");
  } else {
    list->Stocks.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 10.5f));
    list->Stocks.push_back(Holding(QStringLiteral("万科"), "000002", 10.0f, 100, 1, 9.0f));
    list->Stocks.push_back(Holding(QStringLiteral("ST东方"), "600811", 8.0f, 2500, 0, 8.0f));
    list->Stocks.push_back(Holding(QStringLiteral("深发展A"), "000001", 12.34f, 300, 1, 15.67f));
    list->Stocks.push_back(Holding(QStringLiteral("中国石油化工"), "600028", 6.5f, 12000, 0, 5.2f));
    list->Stocks.push_back(Holding(QStringLiteral("ABC"), "500001", 1.02f, 50000, 2, 1.1f));
  }
  // A ChiNext share, whose limit is ±20 % under today's rule.
  if (which == QLatin1String("forecast-chinext"))
    list->Stocks.push_back(Holding(QStringLiteral("宁德时代"), "300750", 180.0f, 200, 1, 253.86f));
  list->UserName = qentro::platform::FromQString(QStringLiteral("张三"));
  // Opened as Select user opens it: the commands of a user with holdings, the valuation shown.
  form.OpenPortfolio(std::move(list), {});
  form.show();

  auto* holdings = form.findChild<QListView*>(QStringLiteral("ListBox1"));
  const int row = which.startsWith(QLatin1String("forecast-st")) ? 2
                  : which.startsWith(QLatin1String("forecast-chinext"))
                      ? holdings->model()->rowCount() - 1
                  : which.startsWith(QLatin1String("calculator-sz")) ? 1
                                                                     : 0;
  holdings->setCurrentIndex(holdings->model()->index(row, 0));
  if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("byBoard"))
    form.findChild<QAction*>(QStringLiteral("ByBoardRule"))->trigger();

  // "main": the main window alone, with the first holding selected.
  if (which == QLatin1String("main")) return QApplication::exec();

  const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("report.pdf");
  const qentro::platform::ScopedPrintHook print(
      [&](QWidget*) -> std::optional<QString> { return pdf; });
  QTimer::singleShot(0, &form, [&] {
    if (which == QLatin1String("report"))
      form.CommandAction("Report")->trigger();
    else if (which.startsWith(QLatin1String("forecast")))
      form.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    else if (which.startsWith(QLatin1String("calculator")))
      form.CommandAction("ExRights")->trigger();
    else if (which == QLatin1String("buy")) {
      // Typed into the dialog once it shows.
      QTimer::singleShot(0, &form, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        const auto type = [dialog](const char* box, const QString& text) {
          dialog->findChild<QLineEdit*>(QLatin1String(box))->setText(text);
        };
        type("KelEdit1", QStringLiteral("中芯国际"));
        type("KelNumEditNoPoint1", QStringLiteral("688981"));
        type("KelNumEdit2", QStringLiteral("50.12"));
        type("KelNumEditNoPoint2", QStringLiteral("250"));
        dialog->findChild<QLineEdit*>(QStringLiteral("KelNumEditNoPoint2"))->setFocus();
      });
      form.CommandAction("Buy")->trigger();
    } else if (which == QLatin1String("about"))
      form.CommandAction("About")->trigger();
    else if (which == QLatin1String("charts"))
      form.CommandAction("Charts")->trigger();
    else if (which == QLatin1String("print"))
      form.CommandAction("PrintReport")->trigger();
    else if (which == QLatin1String("password"))
      ShowPasswordPromptChecking(form);
    else
      std::fprintf(stderr, "unknown window %s\n", qPrintable(which));
    QApplication::quit();
  });
  return QApplication::exec();
}
