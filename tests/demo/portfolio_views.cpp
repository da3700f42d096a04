// Shows one of the views of a portfolio over the main window, for looking at them on a real
// display: portfolio_views holdings|yearly|history. The portfolio is read from a file written
// beside a journal that began in 2025 and a sale log reaching back to 2024, as Select user reads
// it, and a sale is made that is not yet saved.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/journal.h"
#include "core/sale_record.h"
#include "core/trade.h"
#include "platform/locale.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "storage/journal_file.h"
#include "storage/user_file.h"
#include "storage/user_file_digest.h"
#include "tests/support/holding.h"
#include "ui/Main.h"
#include "ui/Password.h"
#include "ui/fee_schedule.h"
#include "ui/pictures.h"

namespace {

// Turns Qt text into the std::string form that the core types hold, so the Chinese literals below
// pass through it before they reach a holding, a journal entry or a sale line.
std::string G(const QString& text) { return qentro::platform::FromQString(text); }

// The purchase date is the same for every holding made here; only the arguments differ.
std::unique_ptr<qentro::TStock> Holding(const QString& name, const char* code, float buyPrice,
                                        int quantity, int type, float currentPrice) {
  return std::make_unique<qentro::TStock>(qentro::test::MakeHolding(
      G(name), code, buyPrice, quantity, type, currentPrice, G(QStringLiteral("2025年3月3日"))));
}

// Amounts are whole fen, so 9000000 is 90000.00 yuan. The balance is taken as given, not worked
// out from the movement, so the caller has to keep the running sum right.
qentro::JournalEntry Entry(qentro::CivilDate date, qentro::JournalKind kind, long long moved,
                           long long after) {
  qentro::JournalEntry e;
  e.date = date;
  e.kind = kind;
  e.cashMoved = moved;
  e.cashAfter = after;
  return e;
}

// Gives one line without its line end, which the caller appends. The purchase date is fixed, so
// only the sale date decides the year a sale falls in.
std::string SaleLine(const QString& name, float buy, float sell, int quantity, float cost,
                     float proceeds, const QString& saleDate) {
  return qentro::SaleRecordLine({G(name), buy, sell, quantity, cost, proceeds,
                                 G(QStringLiteral("2024年1月8日")), G(saleDate)});
}

// Opened without text translation, so the bytes land unchanged. The file is closed on return,
// complete before anything reads it.
void Write(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qentro::platform::UseChineseLanguage();
  qentro::ui::UseProgramPictures();
  // Without an argument the holdings are shown.
  const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("holdings");
  // Deleted with its contents when main returns, so it has to outlive the form and the settings
  // declared after it.
  const QTemporaryDir folder;
  const qentro::platform::ScopedSettingsFile settings(
      folder.filePath(QStringLiteral("Qentro.conf")));

  // Serves only to produce the file's bytes; the form gets its portfolio by reading that file
  // back.
  auto list = std::make_unique<qentro::TStockList>();
  list->UserName = G(QStringLiteral("张三"));
  list->PasswordVerifier = "demo";
  list->Invested = 100000;
  list->Available = 40355.5f;
  // The prices cover a gain (10.0 to 11.35), a loss (9.2 to 7.48) and no change (6.1 to 6.1).
  list->Stocks.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 2000, 0, 11.35f));
  list->Stocks.push_back(Holding(QStringLiteral("万科A"), "000002", 9.2f, 3000, 1, 7.48f));
  list->Stocks.push_back(Holding(QStringLiteral("招商银行"), "600036", 31.5f, 600, 0, 36.2f));
  list->Stocks.push_back(Holding(QStringLiteral("中国石化"), "600028", 6.1f, 1000, 0, 6.1f));
  const QString user = folder.filePath(QStringLiteral("zhang.usr"));
  // Kept in a variable because the journal's digest below must be taken over exactly the bytes
  // written.
  const std::string userBytes = qentro::UserFileBytes(*list);
  Write(user, userBytes);
  Write(folder.filePath(QStringLiteral("zhang.hst")),
        SaleLine(QStringLiteral("深发展A"), 12.0f, 14.5f, 1000, 12049.0f, 14433.0f,
                 QStringLiteral("2024年6月3日")) +
            "\r\n" +
            SaleLine(QStringLiteral("四川长虹"), 5.0f, 4.2f, 2000, 10039.0f, 8346.0f,
                     QStringLiteral("2025年9月12日")) +
            "\r\n");
  // The journal from 2025 on, its last balance the user file's cash.
  qentro::Journal journal;
  using K = qentro::JournalKind;
  // Running balance in yuan: 90000 + 10000 + 600 - 20000 - 40244.50 = 40355.50, which is the
  // Available set above. Changing one amount means changing each later balance too.
  journal.entries = {Entry({2025, 1, 6}, K::Opening, 9000000, 9000000),
                     Entry({2025, 4, 1}, K::Deposit, 1000000, 10000000),
                     Entry({2025, 7, 15}, K::CashDividend, 60000, 10060000),
                     Entry({2026, 2, 2}, K::Withdrawal, -2000000, 8060000),
                     Entry({2026, 6, 20}, K::Correction, -4024450, 4035550)};
  // Entry 2 is the cash dividend, the one entry here that belongs to a stock.
  journal.entries[2].code = "600000";
  journal.entries[2].name = G(QStringLiteral("浦发银行"));
  journal.entries[2].type = 0;
  journal.marks.userFile = qentro::UserFileDigest(userBytes);
  Write(folder.filePath(QStringLiteral("zhang.jnl")), qentro::JournalFileBytes(journal));

  TForm1 form;
  form.show();
  {
    // The password prompt answered at once, as by the user who typed it.
    const ScopedPasswordCheck check([](const std::string&, const std::string&) { return true; });
    // The typed digits don't matter, since the check above accepts any password.
    const qentro::platform::ScopedModalHook modal([](QDialog& prompt) {
      prompt.findChild<QLineEdit*>(QStringLiteral("KelNumEditNoPoint1"))
          ->setText(QStringLiteral("1234"));
      prompt.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
      auto* password = qobject_cast<TPassWordForm*>(&prompt);
      // The check can still be running after the click, so events are processed until it ends. For
      // a dialog of another class the cast gives null and the loop is skipped.
      while (password && password->Checking())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    // Has to run inside this block: both hooks end with it, and later dialogs are left to the
    // person at the display.
    form.Session().OpenGiven(qentro::platform::PathFromQString(user));
  }
  // A sale of today, not yet saved.
  const qentro::ui::FeeSchedule fees;
  // Needs the portfolio opened above. The fixed date lies after the journal's last entry,
  // 2026-06-20.
  form.HoldingSold(qentro::PlanSale(*form.Portfolio(), 3, fees,
                                    {6.45L, 500, G(QStringLiteral("2026年12月18日"))}));

  if (which == QLatin1String("holdings")) {
    form.findChild<QAction*>(QStringLiteral("HoldingsTable"))->trigger();
    return QApplication::exec();
  }
  // quit() has no effect before exec() runs, so the view is opened from a zero timer that fires
  // once the event loop has started.
  QTimer::singleShot(0, &form, [&form, which] {
    // Any word other than "holdings" and "yearly" opens the history.
    form.findChild<QAction*>(which == QLatin1String("yearly") ? QStringLiteral("YearlyStatistics")
                                                              : QStringLiteral("History"))
        ->trigger();
    // Reached when trigger() returns; it ends the program although the main window is still open.
    QApplication::quit();
  });
  return QApplication::exec();
}
