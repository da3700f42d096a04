/*
 * Lays out a read-only table with one row per year, a text on the annual return beneath it and a
 * close button. The constructor fills everything from the two results it is given and keeps
 * neither, so a new window is needed to show newer figures. AnnualReturnText, a free function,
 * words the return or the reason there is none; the constructor then appends notes on the
 * journal's start and on unread log lines.
 */
#include "ui/yearly_statistics_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/EnterAsTab.h"
#include "core/fen.h"
#include "core/numtext.h"
#include "platform/text.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

namespace qentro::ui {

namespace {

QString Yuan(long long fen) { return QString::fromLatin1(FenText(fen)); }

}  // namespace

QString AnnualReturnText(const MoneyWeightedReturn& annualReturn) {
  const QString caption = QStringLiteral("资金加权年收益率（XIRR）：");
  // An empty rate has two wordings: with days above 0 the return could not be calculated,
  // otherwise the journal spans less than a day.
  if (!annualReturn.rate) {
    return caption + (annualReturn.days > 0 ? QStringLiteral("无法计算")
                                            : QStringLiteral("交易流水不足一天，无法计算"));
  }
  const long double percent = *annualReturn.rate * 100;
  // A minus sign comes from the number itself, a plus has to be added. A rate of 0.1234 gives
  // +12.34%, -0.05 gives -5.00% and 0 gives 0.00%.
  return caption + platform::ToQString(Format(percent > 0 ? "+%.2f%%" : "%.2f%%", {percent})) +
         QStringLiteral("（共%1天）").arg(annualReturn.days);
}

TYearlyStatisticsForm::TYearlyStatisticsForm(QWidget* owner, const YearlyStatistics& statistics,
                                             const MoneyWeightedReturn& annualReturn)
    : QDialog(owner),
      table_(new QTableWidget(this)),
      return_(new QLabel(this)),
      close_(new QPushButton(QStringLiteral("关闭"), this)) {
  setObjectName(QStringLiteral("TYearlyStatisticsForm"));
  setWindowTitle(QStringLiteral("年度统计"));
  setFont(SystemFont(12));
  table_->setObjectName(QStringLiteral("StringGrid1"));
  return_->setObjectName(QStringLiteral("Label1"));
  close_->setObjectName(QStringLiteral("BitBtn1"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // this one.
  close_->setAutoDefault(false);
  close_->setIcon(Picture(QStringLiteral("cancel")));

  const QStringList columns = {
      QStringLiteral("年份"),     QStringLiteral("已实现盈亏"), QStringLiteral("卖出笔数"),
      QStringLiteral("佣金"),     QStringLiteral("印花税"),     QStringLiteral("过户费"),
      QStringLiteral("其他费用"), QStringLiteral("红利"),       QStringLiteral("红利税"),
      QStringLiteral("存入"),     QStringLiteral("取出"),       QStringLiteral("说明")};
  table_->setColumnCount(static_cast<int>(columns.size()));
  table_->setHorizontalHeaderLabels(columns);
  table_->setRowCount(static_cast<int>(statistics.years.size()));
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  int row = 0;
  for (const YearFigures& y : statistics.years) {
    // Both branches must bring the row to 12 cells in the order of the headings: these 3, then 8
    // amounts or dashes, then the note.
    QStringList cells = {QString::number(y.year), Yuan(y.realisedProfit), QString::number(y.sales)};
    if (y.fromJournal) {
      cells << Yuan(y.commission) << Yuan(y.stampDuty) << Yuan(y.transferFee) << Yuan(y.otherFee)
            << Yuan(y.dividends) << Yuan(y.dividendTax) << Yuan(y.deposits) << Yuan(y.withdrawals)
            << QString();
    } else {
      // Only the sale log reaches back before the journal.
      for (int i = 0; i < 8; ++i) cells << QStringLiteral("-");
      cells << QStringLiteral("交易流水开始之前，仅有历史交易记录");
    }
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // The year and the closing note keep the default alignment; columns 1 to 10 are set to the
      // right so that the figures line up.
      if (c > 0 && c + 1 < cells.size()) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item.
      table_->setItem(row, c, item);
    }
    ++row;
  }
  // The widths come from the contents, so this has to follow the filling of the rows.
  table_->resizeColumnsToContents();

  QString text = AnnualReturnText(annualReturn);
  if (statistics.journalBegan)
    text += QStringLiteral("\n交易流水始于") +
            platform::ToQString(LongDateText(*statistics.journalBegan));
  if (statistics.unreadSaleLines > 0)
    text +=
        QStringLiteral("\n历史交易记录中有%1行无法读取，未计入。").arg(statistics.unreadSaleLines);
  return_->setText(text);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(return_);
  layout->addLayout(buttons);
  resize(860, 320);

  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  DialogKeys::Install(this, DialogKeyRules{nullptr, close_, false});
}

// The table, label and button are children of the dialog, and Qt deletes them with it.
TYearlyStatisticsForm::~TYearlyStatisticsForm() = default;

}  // namespace qentro::ui
