#pragma once
// The few settings kept between runs besides the fee settings file: the user's choices of the
// program (the price-limit rule, the recent portfolios). They live in the user's configuration
// folder through QSettings (~/.config/qentro/Qentro.conf); a password never goes there. A store
// that is missing or cannot be read gives no values, and each reader falls back to its default.

#include <QSettings>
#include <QString>
#include <memory>

#include "platform/hook.h"

namespace qentro::platform {

// The program's store, or the file a test put in its place.
std::unique_ptr<QSettings> OpenSettings();

// For tests: the settings go to this INI file instead (an empty path restores the user's store).
// Returns the previous file.
QString ReplaceSettingsFile(QString path);
using ScopedSettingsFile = ScopedHook<QString, &ReplaceSettingsFile>;

}  // namespace qentro::platform
