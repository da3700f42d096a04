#pragma once
// The fee settings window: a view of the fee schedule in force (FeeSchedule) that edits it. Its
// 31 boxes show the settings, and a box the user changes changes its setting at once.
//
// The window is made at start-up but only shown on the user's command, so its controls are built
// when they are first needed: when the window is shown, when a box is asked for, or when the
// window has to own a message. Building them at start-up delays the main window's first frame by
// about a sixth (some 9 ms of 57 on an X display). Until then the schedule alone holds the texts.

#include <QDialog>
#include <array>
#include <memory>

#include "core/fees.h"

namespace Ui {
class FormCost;
}
namespace qentro::ui {
class FeeSchedule;
}
class QLineEdit;

class TFormCost final : public QDialog {
  Q_OBJECT

 public:
  // Edits schedule, which must outlive the window. Its creation starts the schedule: the fee
  // settings file is read, or written with the defaults when it is missing, and the window owns
  // whatever the schedule has to tell the user.
  TFormCost(QWidget* parent, qentro::ui::FeeSchedule& schedule);
  ~TFormCost() override;

  qentro::ui::FeeSchedule& Schedule() const { return schedule_; }

  // The box of setting k (1..31), building the window's controls first if need be.
  QLineEdit* SettingBox(int k);

 public slots:
  void done(int result) override;
  // Builds the controls before the window first shows.
  void setVisible(bool visible) override;

 private:
  void Build();
  // The window as the owner of a message: built, so the message looks as it always does.
  QWidget* MessageOwner();
  void FormCreate();
  void FormClose();
  void KelNumEdit1Change(int k);  // a box's text changed
  void BitBtn1Click();            // OK
  void BitBtn3Click();            // 现行费率: the typical terms of today's rule
  // The rule in force: its name, whether 现行费率 applies, how many characters a box takes.
  void ShowRule();
  // Setting k changed in the schedule: its box shows it.
  void ShowSetting(int k);

  qentro::ui::FeeSchedule& schedule_;
  std::unique_ptr<Ui::FormCost> ui;  // null until the controls are built
  std::array<QLineEdit*, qentro::kFeeSettingCount> boxes_{};
  bool showing_ = false;  // a box is being given its setting's text
};
