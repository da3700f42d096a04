#pragma once
// The fee schedule in force for the whole run: the 31 setting texts, read and written through the
// fee settings file. The fee rules read it through IFeeSchedule; the fee settings window is a view
// of it that edits it; the main window revalues when it changes.
//
// A setting takes a text as its box in the fee settings window takes one: every change of the text
// runs the change validation, which refuses an empty, non-numeric or negative text with "0.00"
// (and says why), and marks the schedule Modified until the next load.

#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/fees.h"
#include "core/money.h"
#include "storage/fee_settings_file.h"

class QWidget;

namespace qentro::ui {

class FeeSchedule final : public QObject, public IFeeSchedule {
  Q_OBJECT

 public:
  // The defaults, until Start() or a load; costFile is "Cost.cst" in the working directory or a
  // path the program was given (system encoding).
  explicit FeeSchedule(std::string costFile = kCostFileName, QObject* parent = nullptr);
  ~FeeSchedule() override;

  // Setting k (1..31): its text in code page 936.
  const std::string& SettingText(int k) const override;
  // Puts text (code page 936) into setting k as the program puts a text into its box: a different
  // text is a change (EditSetting), the same text none.
  void SetSettingText(int k, const std::string& text);
  // Setting k's text changed to text, as a box reports a change: Modified, then the change
  // validation, which reports a refused text and puts "0.00" in its place.
  void EditSetting(int k, const std::string& text);

  // A setting changed since the fee settings file was last read.
  bool Modified() const { return modified_; }
  // The fee settings file this schedule reads and writes (system encoding).
  const std::string& CostFile() const { return costFile_; }

  // The accounting rule in force: the one kept from an earlier run (ui/fee_rule.h) until another
  // is put in force. It decides how the fee settings file is read, so the first load reads it.
  FeeRule Rule();
  // Puts rule in force: RuleChanged, then Changed. The settings keep their texts; the next load
  // of the fee settings file reads the values as rule shows them.
  void SetRule(FeeRule rule);

  // At start-up: reads the fee settings file, or writes it with the defaults when it is missing.
  void Start();
  // Reads the file into the settings and rewrites it; reports a file that cannot be read or
  // written and then leaves the file and the settings as they are. Clears Modified() only when it
  // succeeded.
  void LoadCostFile();
  // Writes the settings to the file; false (after telling the user) when it could not be written.
  bool SaveCostFile();

  // The window that owns the schedule's messages, asked for each message; none until one is set.
  void SetMessageOwner(std::function<QWidget*()> owner);

 signals:
  // Setting k's text is not what it was: its box shows the new one.
  void SettingChanged(int k);
  // The rates in force changed: a load of the fee settings file put other texts in force than
  // the ones before (after a confirmed save, the saved values as the file gives them back).
  void Changed();
  // Another accounting rule is in force.
  void RuleChanged();

 private:
  QWidget* MessageOwner() const;
  // The text a box would hold once text is put into it.
  static std::string AsBoxHolds(const std::string& text);

  std::string costFile_;
  FeeScheduleTable table_;
  // The texts the last load put in force, to tell a load that changed them.
  std::array<std::string, kFeeSettingCount> inForce_;
  bool modified_ = false;
  std::optional<FeeRule> rule_;  // unknown until first needed
  std::function<QWidget*()> owner_;
};

}  // namespace qentro::ui
