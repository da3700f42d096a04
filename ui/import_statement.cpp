/*
 * Prepares the rows of a statement, shows them in a grid and tries the ticked ones against the
 * portfolio. The model holds no rows itself: it reads the form's list by reference and passes a
 * click to SetTicked, which ends in TryRows. TryRows runs a new trial, repaints the grid and
 * rewrites the summary, so that rows, trial and texts agree. The portfolio is only read here;
 * accepting leaves the latest trial for the caller to take.
 */
#include "ui/import_statement.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDir>
#include <QHeaderView>

#include "core/fen.h"
#include "platform/text.h"
#include "ui/window_look.h"
#include "ui_import_statement.h"

namespace platform = qentro::platform;
using qentro::ImportRow;
using qentro::StatementEntry;

namespace {

// The header texts, the width table and the column ranges tested in data() follow this order, so a
// new column has to be added to them too. kColumnCount stays last.
enum Column {
  kTick,
  kDate,
  kKind,
  kCode,
  kName,
  kQuantity,
  kPrice,
  kStatementFees,
  kQentroFees,
  kDifference,
  kNote,
  kColumnCount
};

QString Q(const std::string& gbk) { return platform::ToQString(gbk); }
QString Yuan(long long fen) { return Q(qentro::FenText(fen)); }

// 20240305 splits into 2024, 3 and 5 and shows as 2024-03-05; 0 stands for no date and shows
// nothing.
QString DateText(int yyyymmdd) {
  if (yyyymmdd == 0) return {};
  return QStringLiteral("%1-%2-%3")
      .arg(yyyymmdd / 10000)
      .arg(yyyymmdd / 100 % 100, 2, 10, QLatin1Char('0'))
      .arg(yyyymmdd % 100, 2, 10, QLatin1Char('0'));
}

QString PriceText(std::int64_t units) {
  if (units == 0) return {};
  QString text =
      QString::number(units / qentro::kPriceUnitsPerYuan) + QLatin1Char('.') +
      QStringLiteral("%1").arg(units % qentro::kPriceUnitsPerYuan, 4, 10, QLatin1Char('0'));
  // Drops trailing zeros but keeps two decimals: 12.3450 becomes 12.345, and 12.0000 stops at
  // 12.00.
  while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
    text.chop(1);
  return text;
}

const QColor kDifferenceBackground(255, 224, 160);
const QColor kDifferenceText(192, 0, 0);
const QColor kGreyText(128, 128, 128);

}  // namespace

// The rows of the preview; the tick column is checkable where a row can be booked.
class ImportRowsModel final : public QAbstractTableModel {
 public:
  // The list stays the form's and must outlive the reads. Its length must not change either, as
  // the model announces changed cells only, not added or removed rows.
  ImportRowsModel(TImportForm* form, const std::vector<ImportRow>& rows)
      : QAbstractTableModel(form), form_(form), rows_(rows) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumnCount;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QString kHeaders[kColumnCount] = {
        QStringLiteral("导入"), QStringLiteral("日期"),       QStringLiteral("业务"),
        QStringLiteral("代码"), QStringLiteral("名称"),       QStringLiteral("数量"),
        QStringLiteral("价格"), QStringLiteral("交割单费用"), QStringLiteral("Qentro费用"),
        QStringLiteral("差额"), QStringLiteral("说明")};
    return kHeaders[section];
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // data() gives a check state for each row, so a row that cannot be booked still has a box;
    // without this flag a click does not change it.
    if (index.column() == kTick && Row(index).row.CanBeBooked()) flags |= Qt::ItemIsUserCheckable;
    return flags;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const ImportRow& item = Row(index);
    const qentro::StatementRow& row = item.row;
    const int column = index.column();
    if (role == Qt::CheckStateRole && column == kTick)
      return item.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && column >= kQuantity && column <= kDifference)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    // Marks the two fee columns and their difference together, and only in rows whose fees differ.
    const bool differs = item.FeesDiffer() && column >= kStatementFees && column <= kDifference;
    if (role == Qt::BackgroundRole && differs) return kDifferenceBackground;
    if (role == Qt::ForegroundRole) {
      // Tested before the grey of unticked rows, so a fee difference stays visible in a row that
      // is not imported.
      if (differs) return kDifferenceText;
      if (!item.ticked) return kGreyText;
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
      case kTick:
        return item.alreadyImported ? QStringLiteral("已导入") : QString();
      case kDate:
        return DateText(row.date);
      case kKind:
        // A kind the import does not support keeps the statement's own wording, so the user can
        // recognise it.
        return row.entry == StatementEntry::Unsupported
                   ? Q(row.kindText)
                   : Q(std::string(qentro::StatementEntryCaption(row.entry)));
      case kCode:
        return Q(row.code);
      case kName:
        return Q(row.name);
      case kQuantity:
        return row.quantity ? QString::number(row.quantity) : QString();
      case kPrice:
        return PriceText(row.price);
      case kStatementFees:
        // A missing fee leaves the cell blank, while a fee of zero is shown as an amount.
        return item.statementFees ? Yuan(*item.statementFees) : QString();
      case kQentroFees:
        return item.qentroFees ? Yuan(*item.qentroFees) : QString();
      case kDifference:
        // Statement minus Qentro: 512 fen against 500 gives 12 fen, positive where the broker
        // charged more. Both values are read unchecked, so FeesDiffer must be true only when both
        // exist.
        return item.FeesDiffer() ? Yuan(*item.statementFees - *item.qentroFees) : QString();
      case kNote:
        return Q(item.reason);
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || index.column() != kTick) return false;
    // No dataChanged is sent from here: a changed tick leads to TryRows, which refreshes the whole
    // grid, since one tick can alter the outcome of other rows.
    form_->SetTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
  }

  // Every row may have changed after a trial.
  void Refresh() {
    // Without rows there is no last row to name, so nothing is sent.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount({}) - 1, kColumnCount - 1));
  }

 private:
  const ImportRow& Row(const QModelIndex& index) const {
    return rows_[static_cast<std::size_t>(index.row())];
  }

  TImportForm* form_;
  const std::vector<ImportRow>& rows_;
};

// The portfolio and the schedule are kept as references and used again at every trial, so both
// must outlive the dialog.
TImportForm::TImportForm(QWidget* owner, const qentro::TStockList& portfolio,
                         const qentro::IFeeSchedule& schedule, qentro::FeeRule rule,
                         const qentro::Statement& statement, const QString& path,
                         const std::vector<qentro::JournalEntry>& journal)
    : QDialog(owner),
      ui(std::make_unique<Ui::TImportForm>()),
      portfolio_(portfolio),
      schedule_(schedule),
      rule_(rule),
      sourceFile_(platform::FromQString(QDir::toNativeSeparators(path))),
      rows_(qentro::PrepareImport(statement, journal, schedule, rule)) {
  setFont(qentro::ui::SystemFont(12));
  ui->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Must exist before the first TryRows, which refreshes it.
  model_ = new ImportRowsModel(this, rows_);
  ui->Grid->setModel(model_);
  ui->Grid->verticalHeader()->hide();
  ui->Grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  ui->Grid->horizontalHeader()->setStretchLastSection(true);
  const int widths[kColumnCount] = {64, 84, 84, 64, 84, 64, 64, 76, 76, 56, 120};
  for (int column = 0; column < kColumnCount; ++column)
    ui->Grid->setColumnWidth(column, widths[column]);
  ui->Label1->setText(QStringLiteral("交割单：") + QDir::toNativeSeparators(path) +
                      (rule == qentro::FeeRule::Today
                           ? QStringLiteral("　（现行规则：按交割单的费用和发生金额记账）")
                           : QStringLiteral("　（传统规则：按Qentro的费用记账）")));

  // Worked out once from the prepared rows; later ticks do not repeat it.
  calibration_ = qentro::CalibrateFees(rows_, schedule_);
  if (!calibration_.found) {
    ui->Label3->setText(QStringLiteral("费率校准：交割单中没有带佣金的成交。"));
  } else {
    auto share = [](int matches, int checked) {
      // No checked trades means the statement lacks that column, which is said in words instead of
      // as 0/0.
      return checked == 0 ? QStringLiteral("无此列")
                          : QStringLiteral("%1/%2笔与现行规则一致").arg(matches).arg(checked);
    };
    // Each arg call fills the lowest places left: the first pair %1 and %2, the counts %3 and %4,
    // the last pair %5 and %6. Their order must therefore match the text.
    ui->Label3->setText(
        QStringLiteral("费率校准：佣金%1%，最低%2元，%3笔成交中%4笔分文不差；印花税%5，过户费%6。")
            .arg(Q(calibration_.ratePercent), Yuan(calibration_.minimum))
            .arg(calibration_.trades)
            .arg(calibration_.reproduced)
            .arg(share(calibration_.stampMatches, calibration_.stampChecked),
                 share(calibration_.transferMatches, calibration_.transferChecked)));
  }

  connect(ui->BitBtn1, &QPushButton::clicked, this, &TImportForm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  TryRows();
}

// Defined here, where Ui::TImportForm is a complete type, as the unique_ptr needs to delete it.
TImportForm::~TImportForm() = default;

void TImportForm::SetTicked(int row, bool ticked) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  ImportRow& item = rows_[static_cast<std::size_t>(row)];
  // An unchanged tick returns early and saves a needless trial.
  if (!item.row.CanBeBooked() || item.ticked == ticked) return;
  qentro::SetImportTick(item, ticked);
  TryRows();
}

void TImportForm::TryRows() {
  trial_ = qentro::TryImport(portfolio_, rows_, schedule_, rule_, sourceFile_);
  model_->Refresh();
  int notImported = 0;
  // Counted after the trial, because the trial can clear ticks.
  for (const ImportRow& item : rows_) notImported += !item.ticked;
  QString balance;
  // The missing balance is handled first, so the last branch can read lastBalance.
  if (!trial_.lastBalance) {
    balance = QStringLiteral("导入后可用金额%1元；交割单没有资金余额，无法对账。")
                  .arg(Yuan(trial_.availableAfter));
  } else if (trial_.BalanceMatches()) {
    balance = QStringLiteral("导入后可用金额%1元，与交割单最后的资金余额一致。")
                  .arg(Yuan(trial_.availableAfter));
  } else {
    // The difference is cash minus statement: 100.00 against 100.50 shows -0.50.
    balance = QStringLiteral("导入后可用金额%1元，交割单最后的资金余额%2元，相差%3元。")
                  .arg(Yuan(trial_.availableAfter), Yuan(*trial_.lastBalance),
                       Yuan(trial_.availableAfter - *trial_.lastBalance));
  }
  ui->Label2->setText(QStringLiteral("共%1行，导入%2行，不导入%3行（原因见“说明”）。")
                          .arg(rows_.size())
                          .arg(trial_.booked)
                          .arg(notImported) +
                      balance);
}

void TImportForm::BitBtn1Click() { accept(); }
