// The main window with a large portfolio, as the user goes through it: open the file (from the
// password prompt's OK to the holdings list painted), select a holding, open the report (from the
// command to its list painted) and close it, save, close the user. 1,000 holdings is a large
// private portfolio, 10,000 a stress size, 100,000 shows how the cost grows.
//
// Times are medians of the repetitions; each counter is one figure:
//   open_ms, check_ms, open_per_check   opening, the password check alone (the mean of one run
//                                       just before and one just after), and their ratio
//   select_ms, report_ms, save_ms, close_ms
//   heap_mb, report_heap_mb, report_heap_ratio, closed_report_heap_mb
//       heap in use (malloc's, after malloc_trim) with the portfolio open, with the report open
//       over it, their ratio, and once the report has closed again
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/portfolio.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "storage/fee_settings_file.h"
#include "storage/password.h"
#include "storage/user_file.h"
#include "ui/Main.h"
#include "ui/fee_schedule.h"

namespace {

namespace platform = qentro::platform;

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

double HeapMb() {
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

template <typename T = QWidget>
T* Child(QObject* parent, const char* name) {
  return parent->findChild<T*>(QLatin1String(name));
}

// Runs an event loop, as the program's own would run, until done() says so or ten seconds have
// passed; false then. Waiting this way takes no processor time from a worker thread.
bool Await(const std::function<bool()>& done, QObject* signaller, const char* signal) {
  if (done()) return true;
  QEventLoop loop;
  QObject::connect(signaller, signal, &loop, SLOT(quit()));
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

// Whether a widget painted since the last Reset().
class PaintWatch final : public QObject {
  Q_OBJECT

 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  void Reset() { painted_ = false; }
  // Handles events until the widget painted; false if it never did.
  bool Wait() {
    return Await([this] { return painted_; }, this, SIGNAL(Painted()));
  }

 signals:
  void Painted();

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      // Once the paint itself is over, as the user sees it.
      QMetaObject::invokeMethod(this, &PaintWatch::Painted, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool painted_ = false;
};

// A user file of n holdings with the password 123, made once per size.
const QString& UserFile(int n) {
  static QTemporaryDir dir;
  static std::map<int, QString> files;
  auto found = files.find(n);
  if (found != files.end()) return found->second;
  qentro::TStockList list;
  list.UserName = platform::FromQString(QStringLiteral("张三"));
  list.PasswordVerifier = qentro::MakeVerifier("123");
  list.Invested = 1e9f;
  list.Available = 12345.67f;
  const std::string date = platform::FromQString(QStringLiteral("2026年12月15日"));
  for (int i = 0; i < n; ++i) {
    auto stock = std::make_unique<qentro::TStock>();
    stock->Name =
        platform::FromQString(QStringLiteral("股票%1").arg(i % 10000, 4, 10, QChar(u'0')));
    stock->Code = std::to_string(600000 + i % 100000);
    stock->Quantity = 100 * (1 + i % 50);
    stock->TypeIndex = i % qentro::kSecurityTypeCount;
    stock->BuyPrice = 1.0f + static_cast<float>(i % 997) * 0.07f;
    stock->CurrentPrice = stock->BuyPrice * (i % 3 == 0 ? 1.1f : 0.95f);
    stock->BuyDate = date;
    list.Stocks.push_back(std::move(stock));
  }
  const QString path = dir.filePath(QStringLiteral("scale-%1.usr").arg(n));
  qentro::SaveToFile(list, platform::PathFromQString(path));
  return files.emplace(n, path).first->second;
}

void BM_OpenReportSaveClose(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QString file = UserFile(n);
  const std::string verifier = qentro::MakeVerifier("123");
  qentro::ui::FeeSchedule schedule;
  platform::ScopedMessageBoxHook noMessages(
      [](const platform::Message&) { return platform::Answer::No; });
  platform::ScopedFileDialogHook chooser(
      [&](const platform::FileDialogRequest&) -> std::optional<QString> { return file; });

  for (auto _ : state) {
    TForm1 form;
    form.SetFeeSchedule(&schedule);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("main window not shown");
    auto* list = Child<QAbstractItemView>(&form, "ListBox1");
    PaintWatch listPainted(list->viewport());

    // The check alone, right before and right after the opening it is compared with.
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(qentro::VerifyPassword(verifier, "123"));
    double check = Ms(timer);

    QElapsedTimer open;
    {
      platform::ScopedModalHook prompt([&](QDialog& dialog) {
        Child<QLineEdit>(&dialog, "KelNumEditNoPoint1")->setText(QStringLiteral("123"));
        open.start();
        Child<QPushButton>(&dialog, "BitBtn1")->click();
        Await([&] { return !dialog.isVisible(); }, &dialog, SIGNAL(finished(int)));
      });
      listPainted.Reset();
      form.CommandAction("SelectUser")->trigger();
      if (!listPainted.Wait() || !form.Portfolio()) state.SkipWithError("portfolio not shown");
    }
    const double opened = Ms(open);
    timer.restart();
    benchmark::DoNotOptimize(qentro::VerifyPassword(verifier, "123"));
    check = (check + Ms(timer)) / 2;

    listPainted.Reset();
    timer.restart();
    list->setCurrentIndex(list->model()->index(n / 2, 0));
    listPainted.Wait();
    const double select = Ms(timer);

    const double heap = HeapMb();
    double report = 0;
    double reportHeap = 0;
    {
      platform::ScopedModalHook shown([&](QDialog& dialog) {
        auto* rows = Child<QAbstractItemView>(&dialog, "ListBox1");
        PaintWatch rowsPainted(rows->viewport());
        rowsPainted.Wait();
        report = Ms(timer);
        reportHeap = HeapMb();
        dialog.close();
      });
      timer.restart();
      form.CommandAction("Report")->trigger();
    }
    QCoreApplication::processEvents();
    const double closedReportHeap = HeapMb();

    timer.restart();
    if (!form.Session().Save()) state.SkipWithError("save failed");
    const double save = Ms(timer);

    listPainted.Reset();
    timer.restart();
    form.CommandAction("CloseUser")->trigger();
    QCoreApplication::processEvents();
    const double close = Ms(timer);

    state.SetIterationTime((opened + select + report + save + close) / 1e3);
    state.counters["check_ms"] = check;
    state.counters["open_ms"] = opened;
    state.counters["open_per_check"] = opened / check;
    state.counters["select_ms"] = select;
    state.counters["report_ms"] = report;
    state.counters["save_ms"] = save;
    state.counters["close_ms"] = close;
    state.counters["heap_mb"] = heap;
    state.counters["report_heap_mb"] = reportHeap;
    state.counters["report_heap_ratio"] = reportHeap / heap;
    state.counters["closed_report_heap_mb"] = closedReportHeap;
    form.close();
  }
}
BENCHMARK(BM_OpenReportSaveClose)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 持仓表 over a portfolio of n holdings, from the command to its table painted; to take less than
// 100 ms at 10,000 holdings.
void BM_HoldingsTable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  qentro::ui::FeeSchedule schedule;
  TForm1 form;
  form.SetFeeSchedule(&schedule);
  auto list = std::make_unique<qentro::TStockList>();
  {
    qentro::TStockList read;
    qentro::LoadFromFile(read, platform::PathFromQString(UserFile(n)));
    *list = std::move(read);
  }
  form.OpenPortfolio(std::move(list), {});
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("main window not shown");
  QAction* command = form.findChild<QAction*>(QStringLiteral("HoldingsTable"));
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    command->trigger();
    auto* window = form.findChild<QDialog*>(QStringLiteral("THoldingsTableForm"));
    auto* table = window ? Child<QAbstractItemView>(window, "StringGrid1") : nullptr;
    if (!table) {
      state.SkipWithError("no holdings table");
      break;
    }
    PaintWatch painted(table->viewport());
    if (!painted.Wait()) state.SkipWithError("table not painted");
    state.SetIterationTime(Ms(timer) / 1e3);
    // Gone for good, so that the next command makes the window anew.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  form.CloseUser();
}
BENCHMARK(BM_HoldingsTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform says so at every modal window; nothing to read between the figures.
  static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
  qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("does not support raise()")))
          standard(type, context, text);
      });
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include "bench_scale.moc"
