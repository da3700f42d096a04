/*
 * Formats an amount through Fixed2, with an optional plus sign in front and the unit behind.
 */
#include "ui/money_text.h"

#include "core/numtext.h"

namespace qentro::ui {

QString MoneyText(long double value, bool signedForm) {
  const QString number = QString::fromLatin1(Fixed2(value));
  return (signedForm && value >= 0 ? QStringLiteral("+") : QString()) + number +
         QStringLiteral("元");
}

}  // namespace qentro::ui
