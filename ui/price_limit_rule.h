#pragma once
// The price-limit rule that the forecast draws its ladder by, kept between runs in the program's
// settings under "forecast/priceLimitRule" as "classic" or "byBoard", and the menu that chooses it:
// 选项 › 涨跌停规则 › "传统规则" and "现行规则（按板块）".

#include <QObject>
#include <optional>

#include "core/forecast.h"

class QAction;
class QMenu;
class QWidget;

namespace qentro::ui {

// The submenu 涨跌停规则 at the end of the Options menu, and the rule for this run and the next.
// The rule kept from an earlier run is read when it is first needed (the submenu opened, a
// forecast shown) rather than on the way to the program's first frame. Only a readable "byBoard"
// is today's rule; no store, a store that cannot be read or is damaged, and any other value give
// the classic rule, which the program drew before there was a choice.
class PriceLimitRuleMenu final : public QObject {
  Q_OBJECT

 public:
  // A rule that cannot be kept is reported in a message owned by owner.
  PriceLimitRuleMenu(QMenu* options, QWidget* owner);

  // The rule the forecast draws by: the kept one until one is chosen, then the one last chosen.
  PriceLimitRule Rule();
  // The rule for this run and the next; choosing the rule already kept writes nothing.
  void Choose(PriceLimitRule rule);

 private:
  QWidget* owner_;
  QAction* classic_ = nullptr;
  QAction* byBoard_ = nullptr;
  // Unknown until first needed; the menu's check follows it from then on.
  std::optional<PriceLimitRule> rule_;
};

}  // namespace qentro::ui
