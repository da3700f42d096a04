#include "ui/extras/print.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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

// Draws the report on device, page after page, at resolution dots per inch.
void DrawReport(QPainter& painter, QPagedPaintDevice& device, int resolution,
                const PrintedReport& report) {
  const QRectF page = device.pageLayout().paintRectPixels(resolution);
  const QRectF area(0, 0, page.width(), page.height());
  const QFont rowFont = FittingFont(report, &device, area.width());
  QFont titleFont = SizedFont(report.font, QFontInfo(rowFont).pointSizeF() + 3, &device);
  titleFont.setBold(true);
  const QFontMetricsF rowMetrics(rowFont, &device);
  const QFontMetricsF titleMetrics(titleFont, &device);
  const qreal line = rowMetrics.lineSpacing();

  // Each page: the title, a blank line, the header and a rule, the rows, and the page number at
  // the foot.
  const qreal rowsTop = titleMetrics.lineSpacing() + line * 2 + line / 2;
  const qreal rowsBottom = area.height() - line * 2;
  const int perPage = std::max(1, static_cast<int>((rowsBottom - rowsTop) / line));
  const int rows = static_cast<int>(report.rows.size());
  const int pages = std::max(1, (rows + perPage - 1) / perPage);
  for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
    if (pageIndex > 0) device.newPage();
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
}

}  // namespace

PrintOutcome PrintReport(QWidget* owner, const PrintedReport& report, const PrintTarget& target,
                         QString& error) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  printer.setDocName(report.title);
  QString file = target.pdfFile;
  if (file.isEmpty()) {
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("打印报表"));
    const int result = target.showModal ? target.showModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return PrintOutcome::Cancelled;
    file = printer.outputFileName();
  }

  if (file.isEmpty()) {
    QPainter painter;
    if (!painter.begin(&printer)) {
      error = QStringLiteral("无法打印：打印机不能使用");
      return PrintOutcome::Failed;
    }
    DrawReport(painter, printer, printer.resolution(), report);
    if (!painter.end()) {
      error = QStringLiteral("无法完成打印");
      return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
  }

  // Into a file: the document is made in memory, where nothing can fail part-way unseen, and the
  // program writes it, so that a full disk is reported and the older file of that name kept.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setTitle(report.title);
    QPainter painter;
    if (!painter.begin(&pdf)) {
      error = QStringLiteral("无法打印到文件") + QDir::toNativeSeparators(file);
      return PrintOutcome::Failed;
    }
    DrawReport(painter, pdf, pdf.resolution(), report);
    painter.end();
  }
  buffer.close();
  if (!target.writePdf) {
    error = QStringLiteral("无法打印到文件") + QDir::toNativeSeparators(file);
    return PrintOutcome::Failed;
  }
  return target.writePdf(file, buffer.data()) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

}  // namespace qentro::ui::extras
