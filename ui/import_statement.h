#pragma once
// 导入交割单: the preview of a broker's statement before anything is booked. Each row with its
// date, kind, code, name, quantity, price, the statement's fees beside Qentro's under the rule in
// force (a difference highlighted) and a tick; rows of an earlier import unticked and marked
// 已导入. The ticked rows are tried in date order against the portfolio at once and after every
// tick: a row the portfolio refuses shows why and loses its tick. Below: whether the cash then
// equals the statement's last 资金余额, and the commission terms that reproduce the broker's fees.
// 导入[&I] hands back the books with the ticked rows in; the command applies them.

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "core/fees.h"
#include "core/journal.h"
#include "core/portfolio.h"
#include "storage/statement_file.h"
#include "storage/statement_import.h"

namespace Ui {
class TImportForm;
}

class ImportRowsModel;

class TImportForm final : public QDialog {
  Q_OBJECT

 public:
  // journal: the lines of earlier imports; path: the statement file.
  TImportForm(QWidget* owner, const qentro::TStockList& portfolio,
              const qentro::IFeeSchedule& schedule, qentro::FeeRule rule,
              const qentro::Statement& statement, const QString& path,
              const std::vector<qentro::JournalEntry>& journal);
  ~TImportForm() override;

  void BitBtn1Click();  // 导入: takes the trial of the ticked rows and closes

  // The rows as the grid shows them, in date order.
  const std::vector<qentro::ImportRow>& Rows() const { return rows_; }
  // A tick set or cleared, as a click on it does; the ticked rows are tried again.
  void SetTicked(int row, bool ticked);
  const qentro::ImportTrial& Trial() const { return trial_; }
  const qentro::FeeCalibration& Calibration() const { return calibration_; }
  // Once accepted: the books with the ticked rows booked, and their journal lines.
  qentro::ImportTrial TakeResult() { return std::move(trial_); }

 private:
  void TryRows();  // the trial of the ticked rows, and the texts below the grid

  std::unique_ptr<Ui::TImportForm> ui;
  const qentro::TStockList& portfolio_;
  const qentro::IFeeSchedule& schedule_;
  const qentro::FeeRule rule_;
  const std::string sourceFile_;  // code page 936, for the journal lines
  std::vector<qentro::ImportRow> rows_;
  qentro::ImportTrial trial_;
  qentro::FeeCalibration calibration_;
  ImportRowsModel* model_;
};
