#pragma once
// The accounting rule that prices trades and keeps money (core/money.h), kept between runs in the
// program's settings under "fees/feeRule" as "classic" or "today", and the menu that chooses it:
// 选项 › 费用规则 › "传统规则" and "现行规则（2023年8月起）".

#include <QObject>
#include <QString>
#include <functional>

#include "core/money.h"

class QAction;
class QMenu;
class QWidget;

namespace qentro::ui {

class FeeSchedule;

// The rule an earlier run kept. Only a readable "today" is today's rule; no store, a store that
// cannot be read or is damaged, and any other value give the classic rule, which the program kept
// its books by before there was a choice.
FeeRule LoadFeeRule();
// Keeps rule for the runs to come. Throws a FileError (writing, with the store's path) when a new
// run would not read it back.
void SaveFeeRule(FeeRule rule);

// The rule's name as the fee settings window shows it: "传统规则" or "现行规则（2023年8月起）".
QString FeeRuleName(FeeRule rule);

// The submenu 费用规则 after the Options menu's own items. The rule in force is the fee schedule's
// (FeeSchedule::Rule), which reads the kept one when it is first needed; the check marks follow
// it. A choice puts the rule in force at once and keeps it for the next run.
class FeeRuleMenu final : public QObject {
  Q_OBJECT

 public:
  // schedule gives the fee schedule in force when asked; messages are owned by owner.
  FeeRuleMenu(QMenu* options, QWidget* owner, std::function<FeeSchedule&()> schedule);

  // Puts rule in force for this run and the next. Leaving today's rule while a fee setting has
  // more than two decimals first asks, since the classic load of the fee settings keeps two and
  // so changes those rates for good; No keeps today's rule. Choosing the rule in force writes
  // nothing.
  void Choose(FeeRule rule);

 private:
  void ShowCheck(FeeRule rule);

  QWidget* owner_;
  std::function<FeeSchedule&()> schedule_;
  QAction* classic_ = nullptr;
  QAction* today_ = nullptr;
};

}  // namespace qentro::ui
