#include "ui/extras/print.h"

#include <QDialog>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace qentro::ui::extras {

namespace {

// The report window's rows are 12 pixels high on a screen of 96 dots per inch: 9 points. A row
// wider than the page makes the whole report smaller, down to a size still read on paper, so that
// no row is cut and the columns stay one above the other.
constexpr qreal kPointSize = 9;
constexpr qreal kSmallestPointSize = 5;

QFont SizedFont(const QFont& base, qreal points, QPaintDevice* device) {
  QFont font(base, device);
  font.setPointSizeF(points);
  return font;
}

QFont FittingFont(const PrintedReport& report, QPaintDevice* device, qreal width) {
  QFont font = SizedFont(report.font, kPointSize, device);
  qreal widest = 0;
  const QFontMetricsF metrics(font, device);
  QStringList lines = report.rows;
  lines << report.header;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  if (widest > width)
    font =
        SizedFont(report.font, std::max(kSmallestPointSize, kPointSize * width / widest), device);
  return font;
}

}  // namespace

PrintOutcome PrintReport(QWidget* owner, const PrintedReport& report, const PrintTarget& target,
                         QString& error) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  printer.setDocName(report.title);
  if (!target.pdfFile.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target.pdfFile);
  } else {
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("打印报表"));
    const int result = target.showModal ? target.showModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return PrintOutcome::Cancelled;
  }

  QPainter painter;
  if (!painter.begin(&printer)) {
    error =
        printer.outputFileName().isEmpty()
            ? QStringLiteral("无法打印：打印机不能使用")
            : QStringLiteral("无法打印到文件") + QDir::toNativeSeparators(printer.outputFileName());
    return PrintOutcome::Failed;
  }
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRectF area(0, 0, page.width(), page.height());
  const QFont rowFont = FittingFont(report, &printer, area.width());
  QFont titleFont = SizedFont(report.font, QFontInfo(rowFont).pointSizeF() + 3, &printer);
  titleFont.setBold(true);
  const QFontMetricsF rowMetrics(rowFont, &printer);
  const QFontMetricsF titleMetrics(titleFont, &printer);
  const qreal line = rowMetrics.lineSpacing();

  // Each page: the title, a blank line, the header and a rule, the rows, and the page number at
  // the foot.
  const qreal rowsTop = titleMetrics.lineSpacing() + line * 2 + line / 2;
  const qreal rowsBottom = area.height() - line * 2;
  const int perPage = std::max(1, static_cast<int>((rowsBottom - rowsTop) / line));
  const int rows = static_cast<int>(report.rows.size());
  const int pages = std::max(1, (rows + perPage - 1) / perPage);
  for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
    if (pageIndex > 0) printer.newPage();
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    painter.drawText(QPointF(0, titleMetrics.ascent()), report.title);
    painter.setFont(rowFont);
    const qreal headerTop = titleMetrics.lineSpacing() + line;
    painter.drawText(QPointF(0, headerTop + rowMetrics.ascent()), report.header);
    const qreal rule = headerTop + line + line / 4;
    painter.drawLine(QPointF(0, rule), QPointF(area.width(), rule));

    const int first = pageIndex * perPage;
    const int last = std::min(rows, first + perPage);
    for (int i = first; i < last; ++i)
      painter.drawText(QPointF(0, rowsTop + (i - first) * line + rowMetrics.ascent()),
                       report.rows[i]);

    const QString number = QStringLiteral("第%1页，共%2页").arg(pageIndex + 1).arg(pages);
    painter.drawText(QRectF(0, area.height() - line, area.width(), line), Qt::AlignHCenter, number);
  }
  if (!painter.end()) {
    error = QStringLiteral("无法完成打印");
    return PrintOutcome::Failed;
  }
  return PrintOutcome::Printed;
}

}  // namespace qentro::ui::extras
