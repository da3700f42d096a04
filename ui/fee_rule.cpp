#include "ui/fee_rule.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "core/pricing.h"
#include "platform/message_box.h"
#include "storage/errors.h"
#include "ui/fee_schedule.h"
#include "ui/file_error.h"
#include "ui/kept_setting.h"

namespace qentro::ui {

namespace {

const QString kKey = QStringLiteral("fees/feeRule");

}  // namespace

FeeRule LoadFeeRule() {
  const QByteArray key = KeptText(kKey).toLatin1();
  return FeeRuleFromKey(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
}

void SaveFeeRule(FeeRule rule) { KeepText(kKey, QString::fromLatin1(FeeRuleKey(rule))); }

QString FeeRuleName(FeeRule rule) {
  return rule == FeeRule::Today ? QStringLiteral("现行规则（2023年8月起）")
                                : QStringLiteral("传统规则");
}

FeeRuleMenu::FeeRuleMenu(QMenu* options, QWidget* owner, std::function<FeeSchedule&()> schedule)
    : QObject(options), owner_(owner), schedule_(std::move(schedule)) {
  // After the form's items, in a group of its own; the price-limit rule's submenu comes last.
  options->addSeparator();
  QMenu* rules = options->addMenu(QStringLiteral("费用规则[&E]"));
  rules->setObjectName(QStringLiteral("FeeRules"));
  auto* group = new QActionGroup(rules);
  classic_ = group->addAction(QStringLiteral("传统规则[&C]"));
  classic_->setObjectName(QStringLiteral("ClassicFeeRule"));
  today_ = group->addAction(QStringLiteral("现行规则（2023年8月起）[&T]"));
  today_->setObjectName(QStringLiteral("TodaysFeeRule"));
  for (QAction* rule : group->actions()) {
    rule->setCheckable(true);
    rules->addAction(rule);
  }
  connect(classic_, &QAction::triggered, this, [this] { Choose(FeeRule::Classic); });
  connect(today_, &QAction::triggered, this, [this] { Choose(FeeRule::Today); });
  // The check marks show only in the submenu: the rule in force is read when it first opens.
  connect(rules, &QMenu::aboutToShow, this, [this] { ShowCheck(schedule_().Rule()); });
}

void FeeRuleMenu::ShowCheck(FeeRule rule) {
  (rule == FeeRule::Today ? today_ : classic_)->setChecked(true);
}

void FeeRuleMenu::Choose(FeeRule rule) {
  FeeSchedule& schedule = schedule_();
  const FeeRule now = schedule.Rule();
  // A refused choice leaves the check on the rule in force.
  ShowCheck(now);
  if (rule == now) return;
  if (rule == FeeRule::Classic && AnySettingHasMoreThanTwoDecimals(schedule) &&
      platform::Question(owner_,
                         QStringLiteral("有费率超过两位小数。传统规则读取费用设置时只保留两位小数，"
                                        "这些费率将因此永久改变。是否改用传统规则？")) !=
          platform::Answer::Yes)
    return;
  ShowCheck(rule);
  schedule.SetRule(rule);
  // A choice that cannot be kept still holds for this run.
  try {
    SaveFeeRule(rule);
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
  }
}

}  // namespace qentro::ui
