#pragma once
// The fee settings window: its 31 boxes are the fee schedule in force for the whole run.
//
// The window is made at start-up but only shown on the user's command, so its controls are built
// when they are first needed: when the window is shown, when a box is asked for, or when the
// window has to own a message. Building them at start-up delays the main window's first frame by
// about a sixth (some 9 ms of 57 on an X display). Until then the 31 texts the boxes will show are
// kept here, and putting a text runs the same change validation as a box does.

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

class TFormCost final : public QDialog, public qentro::IFeeSchedule {
  Q_OBJECT

 public:
  // Loads the fee settings file costFile, or writes it with the defaults when it is missing:
  // "Cost.cst" in the working directory, or a path the program was given (system encoding).
  explicit TFormCost(QWidget* parent = nullptr, std::string costFile = qentro::kCostFileName);
  ~TFormCost() override;

  // Setting k (1..31): the box's text in code page 936, kept up to date on every change so that
  // valuation can read it without touching the widget.
  const std::string& SettingText(int k) const override;
  // Puts text (code page 936) into setting k's box; a different text runs the change validation.
  void SetSettingText(int k, const std::string& text);

  // The box of setting k (1..31), building the window's controls first if need be.
  QLineEdit* SettingBox(int k) const;

  // Reads Cost.cst into the boxes and rewrites it; reports a file that cannot be read or written
  // and then leaves the file and the boxes as they are. Clears Modified() only when it succeeded.
  void LoadCostFile();
  // Writes the boxes to Cost.cst; false (after telling the user) when the file could not be
  // written.
  bool SaveCostFile();

  // A box changed since Cost.cst was last read.
  bool Modified() const { return modified_; }
  // The fee settings file this window reads and writes (system encoding).
  const std::string& CostFile() const { return costFile_; }

  void KelNumEdit1Change(int k);
  void BitBtn1Click();

 public slots:
  void done(int result) override;
  // Builds the controls before the window first shows.
  void setVisible(bool visible) override;

 private:
  void Build();
  // The window as the owner of a message: built, so the message looks as it always does.
  QWidget* MessageOwner();
  QString BoxText(int k) const;
  void FormCreate();
  void FormClose();
  void PutText(int k, const QString& text);

  std::string costFile_;
  std::unique_ptr<Ui::FormCost> ui;  // null until the controls are built
  std::array<QLineEdit*, qentro::kFeeSettingCount> boxes_{};
  // What each box shows, while there are no boxes yet.
  std::array<QString, qentro::kFeeSettingCount> boxTexts_;
  std::array<std::string, qentro::kFeeSettingCount> texts_;
  bool modified_ = false;
};
