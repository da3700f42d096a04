#pragma once
// The long date format of the Simplified Chinese regional setting, "yyyy年M月d日": the form in
// which picked dates are shown and stored (2026年12月15日).

#include <QDate>
#include <QString>
#include <string>

namespace qentro::platform {

QString LongDate(const QDate& date);
// The same text as code page 936 bytes, as the model stores it.
std::string LongDateText(const QDate& date);
// The display format for date pickers (QDateEdit::setDisplayFormat).
QString LongDateFormat();

}  // namespace qentro::platform
