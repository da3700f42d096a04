/*
 * A dialog that turns a table of quotes into a preview of new prices for a portfolio. The
 * constructor tries the clipboard and the file button a chosen file; both go through ShowTable,
 * which matches the table against the holdings and fills the grid and labels. The match stays in
 * update_ for the opener to read through Update() once the dialog is accepted. The portfolio is
 * held as const, so nothing here changes a price in it.
 */
#include "ui/prices_form.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStringList>

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "ui/file_error.h"
#include "ui/window_look.h"
#include "ui_prices_form.h"

namespace platform = qentro::platform;

namespace {

QString Q(const std::string& gbk) { return platform::ToQString(gbk); }

QTableWidgetItem* Cell(const QString& text, bool right) {
  auto* item = new QTableWidgetItem(text);
  // Setting the flags without ItemIsEditable keeps the user from typing over a cell of the
  // preview.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

// The portfolio is kept by reference and must outlive the dialog: ShowTable looks holdings up in
// it each time a table is read.
TPriceForm::TPriceForm(QWidget* owner, const qentro::TStockList& portfolio, qentro::FeeRule rule)
    : QDialog(owner), ui(std::make_unique<Ui::TPriceForm>()), portfolio_(portfolio), rule_(rule) {
  setFont(qentro::ui::SystemFont(12));
  ui->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ui->Grid->setColumnCount(4);
  ui->Grid->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"),
                                       QStringLiteral("原价"), QStringLiteral("新价")});
  ui->Grid->verticalHeader()->hide();
  ui->Grid->horizontalHeader()->setStretchLastSection(true);
  ui->Grid->setColumnWidth(1, 160);
  ui->Label1->setText(QStringLiteral("剪贴板中没有行情表，请用“从文件”读入。"));
  connect(ui->BitBtn3, &QPushButton::clicked, this, &TPriceForm::BitBtn3Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TPriceForm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  // A list copied from a trading program comes in at once; anything else on the clipboard is
  // passed over without a word.
  const QString clipboard = QGuiApplication::clipboard()->text();
  if (!clipboard.trimmed().isEmpty()) {
    const qentro::PriceTable table = qentro::ReadPriceText(platform::FromQString(clipboard));
    // ShowTable would put up a message for the other outcomes, so they are filtered out here. A
    // table with columns but no quotes is passed over too, though one read from a file is shown.
    if (table.outcome == qentro::PriceTableOutcome::Read && !table.quotes.empty())
      ShowTable(table, QStringLiteral("剪贴板"));
  }
}

// Defined here because the header only declares Ui::TPriceForm, and unique_ptr needs the whole
// type to delete it.
TPriceForm::~TPriceForm() = default;

bool TPriceForm::ShowTable(const qentro::PriceTable& table, const QString& source) {
  // Both refusals return before update_ is assigned, so the preview and matches of an earlier
  // table stay as they were.
  if (table.outcome == qentro::PriceTableOutcome::Spreadsheet) {
    platform::Warning(this, QStringLiteral("这是电子表格文件，请在行情软件中导出文本（.txt）或 "
                                           "CSV 格式的行情表后再读入。"));
    return false;
  }
  if (table.outcome == qentro::PriceTableOutcome::NoColumns) {
    platform::Warning(this, QStringLiteral("没有找到代码列和现价列。"));
    return false;
  }
  // The result replaces the earlier one whole: reading a second file does not add to the first.
  update_ = qentro::MatchPrices(portfolio_, table, rule_);
  ui->Grid->setRowCount(static_cast<int>(update_.changes.size()));
  int row = 0;
  for (const qentro::PriceChange& change : update_.changes) {
    // change.index is a position in the portfolio, not in the grid: changes for holdings 0 and 3
    // fill grid rows 0 and 1.
    const qentro::TStock& stock = *portfolio_.Stocks[static_cast<std::size_t>(change.index)];
    ui->Grid->setItem(row, 0, Cell(Q(stock.Code), false));
    ui->Grid->setItem(row, 1, Cell(Q(stock.Name), false));
    ui->Grid->setItem(row, 2,
                      Cell(Q(qentro::PriceText(rule_, stock.TypeIndex, change.oldPrice)), true));
    ui->Grid->setItem(row, 3,
                      Cell(Q(qentro::PriceText(rule_, stock.TypeIndex, change.newPrice)), true));
    ++row;
  }
  ui->Label1->setText(
      QStringLiteral("来源：%1　　%2个持仓有新价。").arg(source).arg(update_.changes.size()));
  QStringList codes;
  for (const std::string& code : update_.unmatched) codes << Q(code);
  // An empty text clears what an earlier table left in the label.
  ui->Label2->setText(codes.isEmpty()
                          ? QString()
                          : QStringLiteral("没有持仓的代码：") + codes.join(QStringLiteral("、")));
  QStringList problems;
  for (const qentro::PriceProblem& problem : update_.problems)
    problems << QStringLiteral("第%1行：%2").arg(problem.line).arg(Q(problem.reason));
  ui->Label3->setText(problems.isEmpty()
                          ? QString()
                          : QStringLiteral("无法读取的行：") + problems.join(QStringLiteral("；")));
  return true;
}

void TPriceForm::BitBtn3Click() {
  const std::optional<QString> chosen = platform::ChooseTableFile(this);
  if (!chosen) return;
  try {
    ShowTable(qentro::ReadPriceFile(platform::PathFromQString(*chosen)),
              QDir::toNativeSeparators(*chosen));
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(this, error);
  }
}

void TPriceForm::BitBtn1Click() { accept(); }
