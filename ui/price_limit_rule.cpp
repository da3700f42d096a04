#include "ui/price_limit_rule.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "storage/errors.h"
#include "ui/file_error.h"
#include "ui/kept_setting.h"

namespace qentro::ui {

namespace {

const QString kKey = QStringLiteral("forecast/priceLimitRule");
const QString kClassic = QStringLiteral("classic");
const QString kByBoard = QStringLiteral("byBoard");

// The rule an earlier run kept. Only a readable "byBoard" is today's rule; no store, a store that
// cannot be read or is damaged, and any other value give the classic rule, which the program drew
// before there was a choice.
PriceLimitRule LoadPriceLimitRule() {
  return KeptText(kKey) == kByBoard ? PriceLimitRule::ByBoard : PriceLimitRule::Classic;
}

void SavePriceLimitRule(PriceLimitRule rule) {
  KeepText(kKey, rule == PriceLimitRule::ByBoard ? kByBoard : kClassic);
}

}  // namespace

PriceLimitRuleMenu::PriceLimitRuleMenu(QMenu* options, QWidget* owner)
    : QObject(options), owner_(owner) {
  // At the end of the Options menu, after whatever the form puts there.
  options->addSeparator();
  QMenu* rules = options->addMenu(QStringLiteral("涨跌停规则[&L]"));
  rules->setObjectName(QStringLiteral("PriceLimitRules"));
  auto* group = new QActionGroup(rules);
  classic_ = group->addAction(QStringLiteral("传统规则[&C]"));
  classic_->setObjectName(QStringLiteral("ClassicRule"));
  byBoard_ = group->addAction(QStringLiteral("现行规则（按板块）[&B]"));
  byBoard_->setObjectName(QStringLiteral("ByBoardRule"));
  for (QAction* rule : group->actions()) {
    rule->setCheckable(true);
    rules->addAction(rule);
  }
  connect(classic_, &QAction::triggered, this, [this] { Choose(PriceLimitRule::Classic); });
  connect(byBoard_, &QAction::triggered, this, [this] { Choose(PriceLimitRule::ByBoard); });
  // The check marks show only in the submenu: the kept rule is read when it first opens.
  connect(rules, &QMenu::aboutToShow, this, [this] { Rule(); });
}

PriceLimitRule PriceLimitRuleMenu::Rule() {
  if (!rule_) {
    rule_ = LoadPriceLimitRule();
    (*rule_ == PriceLimitRule::ByBoard ? byBoard_ : classic_)->setChecked(true);
  }
  return *rule_;
}

void PriceLimitRuleMenu::Choose(PriceLimitRule rule) {
  // Read first, so that choosing the rule already kept writes nothing.
  const bool changed = Rule() != rule;
  rule_ = rule;
  (rule == PriceLimitRule::ByBoard ? byBoard_ : classic_)->setChecked(true);
  if (!changed) return;
  // A choice that cannot be kept still holds for this run.
  try {
    SavePriceLimitRule(rule);
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
  }
}

}  // namespace qentro::ui
