#include "platform/date.h"

#include "platform/text.h"

namespace qentro::platform {

QString LongDateFormat() { return QStringLiteral("yyyy年M月d日"); }

QString LongDate(const QDate& date) {
  // Built from the numbers, not with QDate::toString, so that no locale can change the digits.
  return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

std::string LongDateText(const QDate& date) { return FromQString(LongDate(date)); }

}  // namespace qentro::platform
