// Shows the preview of 导入交割单 or of 更新现价, for looking at them on a real display:
// import_windows statement|prices. "statement" previews the GBK tabbed statement of the fixtures
// under today's rule, its deposit imported before (so that row comes unticked as 已导入); the
// broker's 3 fen on one sale show as a difference. "prices" puts a list copied from a trading
// program on the clipboard and opens 更新现价 over a portfolio that holds some of its codes.

#include <QApplication>
#include <QClipboard>
#include <memory>

#include "core/pricing.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "storage/statement_file.h"
#include "storage/statement_import.h"
#include "ui/import_statement.h"
#include "ui/pictures.h"
#include "ui/prices_form.h"

namespace {

class Terms final : public qentro::IFeeSchedule {
 public:
  const std::string& SettingText(int k) const override {
    return qentro::TypicalTodaySettingText(k);
  }
};

void Hold(qentro::TStockList& list, const QString& name, const char* code, long double price) {
  auto stock = std::make_unique<qentro::TStock>();
  stock->Name = qentro::platform::FromQString(name);
  stock->Code = code;
  stock->Quantity = 1000;
  stock->BuyPrice = price;
  stock->CurrentPrice = price;
  list.Stocks.push_back(std::move(stock));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qentro::platform::UseChineseLanguage();
  qentro::ui::UseProgramPictures();
  const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("statement");
  const Terms terms;
  auto list = qentro::MakeEmptyPortfolio("demo", "");

  if (which == QLatin1String("prices")) {
    Hold(*list, QStringLiteral("招商银行"), "600036", 39.85L);
    Hold(*list, QStringLiteral("平安银行"), "000001", 11.32L);
    Hold(*list, QStringLiteral("宁德时代"), "300750", 185.5L);
    QGuiApplication::clipboard()->setText(
        QStringLiteral("代码\t名称\t涨幅%\t现价\t涨跌\n600036\t招商银行\t+1.25\t40.50\t+0.50\n"
                       "000001\t平安银行\t-0.42\t11.86\t-0.05\n300750\t宁德时代\t0.00\t--\t--\n"
                       "601318\t中国平安\t+2.10\t45.50\t+0.94\n"));
    TPriceForm form(nullptr, *list, qentro::FeeRule::Today);
    form.show();
    return QApplication::exec();
  }

  const QString path = QStringLiteral(QENTRO_DEMO_FIXTURES "/statements/gbk_tabbed.txt");
  const qentro::Statement statement =
      qentro::ReadStatementFile(qentro::platform::PathFromQString(path));
  // The deposit came in with an earlier import: its journal line, and its cash.
  std::vector<qentro::ImportRow> rows =
      qentro::PrepareImport(statement, {}, terms, qentro::FeeRule::Today);
  for (std::size_t i = 1; i < rows.size(); ++i) rows[i].ticked = false;
  const qentro::ImportTrial earlier = qentro::TryImport(*list, rows, terms, qentro::FeeRule::Today,
                                                        qentro::platform::FromQString(path));
  TImportForm form(nullptr, *earlier.portfolio, terms, qentro::FeeRule::Today, statement, path,
                   earlier.lines);
  form.show();
  return QApplication::exec();
}
