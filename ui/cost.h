#pragma once
// The fee settings window: its 31 boxes are the fee schedule in force for the whole run.

#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "core/fees.h"
#include "storage/errors.h"
#include "storage/fee_settings_file.h"

namespace Ui {
class FormCost;
}
class QLineEdit;

class TFormCost final : public QDialog,
                        public qentro::IFeeSettingBoxes,
                        private qentro::IMessageSink {
  Q_OBJECT

 public:
  // Loads Cost.cst from the working directory, or writes it with the defaults when it is missing.
  explicit TFormCost(QWidget* parent = nullptr);
  ~TFormCost() override;

  // Setting k (1..31): the box's text in code page 936, kept up to date on every change so that
  // valuation can read it without touching the widget.
  const std::string& SettingText(int k) const override;
  // Puts text (code page 936) into setting k's box; a different text runs the change validation.
  void SetSettingText(int k, const std::string& text) override;

  // The box of setting k (1..31).
  QLineEdit* SettingBox(int k) const;

  // Reads Cost.cst into the boxes and rewrites it; reports a file that cannot be read or written
  // and then leaves the file and the boxes as they are. Clears Modified only when it succeeded.
  void LoadCostFile();
  // Writes the boxes to Cost.cst; false (after telling the user) when the file could not be
  // written.
  bool SaveCostFile();

  bool Modified = false;

  void KelNumEdit1Change(int k);
  void BitBtn1Click();

 public slots:
  void done(int result) override;

 private:
  void FormCreate();
  void FormClose();
  void PutText(int k, const QString& text);
  void ReportFileError(const qentro::FileError& error);
  void Warning(const qentro::WarningText& text) override;

  std::unique_ptr<Ui::FormCost> ui;
  std::array<QLineEdit*, qentro::kFeeSettingCount> boxes_{};
  std::array<std::string, qentro::kFeeSettingCount> texts_;
};
