#pragma once
// The holdings chart and the printed report are drawn by a module of their own, built on Qt Charts
// and Qt PrintSupport and loaded the first time either is used, so that neither library is loaded
// or set up before the main window shows. This is all the program and the module share: plain
// figures and texts in, one interface out. The module holds no state of the program's and calls
// none of its services: what it needs (the fonts, the colours, how a window is shown modally)
// comes with each call.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace qentro::ui::extras {

// Changes whenever anything below changes: a module built from another version is not used.
inline constexpr int kInterfaceVersion = 2;

// One holding as the charts show it.
struct ChartHolding {
  QString name;           // the holding's name, as the holdings list shows it
  double saleValue = 0;   // yuan: what selling it now would bring net of fees; negative when the
                          // fees are above the value
  double profit = 0;      // yuan: the sale value minus the buy cost with fees
  QString saleValueText;  // the sale value as the program shows money: "9921.00元"
  QString profitText;     // the profit with its sign: "+834.50元", "-123.60元"
};

struct ChartFigures {
  QList<ChartHolding> holdings;
  double cash = 0;  // yuan available
  QString cashText;
};

struct ChartLook {
  QFont font;     // the program's font for titles, labels and legends
  QColor profit;  // a bar at a profit (or even)
  QColor loss;    // a bar at a loss
};

// The report as it is printed: a title line, then the column header above the rows on every page.
struct PrintedReport {
  QString title;
  QString header;
  QStringList rows;
  // The report window's fixed-column font: its families are used, at a size that fits the page.
  QFont font;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintTarget {
  // Not empty: print into this PDF file, without asking. Empty: the print dialog asks.
  QString pdfFile;
  // Shows the print dialog modally and returns its result.
  std::function<int(QDialog&)> showModal;
  // Writes a print into a file (pdfFile, or the file chosen in the print dialog): file as chosen,
  // pdf the whole document, made in memory. The module writes no file itself: refusing a name,
  // replacing the old file safely and telling the user what went wrong are the program's, as for
  // every file it writes. False when the file was not written.
  std::function<bool(const QString& file, const QByteArray& pdf)> writePdf;
};

class Module {
 public:
  virtual ~Module() = default;
  // Fills host with the two charts of figures, replacing whatever it showed: a pie of the sale
  // values and the cash, and a bar of each holding's profit or loss.
  virtual void DrawCharts(QWidget& host, const ChartFigures& figures, const ChartLook& look) = 0;
  // Prints report, one page after another, where target says; on Failed, error says why, or is
  // empty when target.writePdf did not write the file (and has said why).
  virtual PrintOutcome Print(QWidget* owner, const PrintedReport& report, const PrintTarget& target,
                             QString& error) = 0;
};

// What the module exports under kEntryPointName: its interface, or null for another version.
using EntryPoint = Module* (*)(int version);
inline constexpr char kEntryPointName[] = "qentro_extras_module";

// In the program: the module, loaded on the first call from where ModuleCandidates says; null
// when it cannot be loaded, and error says why.
Module* Load(QString& error);

// Where the module of a program in programDir is looked for, in this order: beside the program
// (where the build puts it), then in ../lib/qentro/modules, where a package installs it (wherever
// the package was unpacked). Only there: a program never looks in the folder it was built in.
QStringList ModuleCandidates(const QString& programDir);
// Loads the first of the candidates that exists, each time it is called; loadedFrom, when given,
// receives that file's path. A file that is not a whole library of this machine (cut short,
// say) is not loaded: the error calls the installation damaged and names the file. When none
// exists, the error names the place the package installs it.
Module* LoadFor(const QString& programDir, QString& error, QString* loadedFrom = nullptr);

}  // namespace qentro::ui::extras
