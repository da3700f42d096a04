#pragma once
// The few settings kept between runs besides the fee settings file: the user's choices of the
// program (the price-limit rule, the recent portfolios). They live in the user's configuration
// folder, in the INI file ~/.config/qentro/Qentro.conf (under $XDG_CONFIG_HOME when that is set),
// through QSettings; a password never goes there. A store that is missing or cannot be read gives
// no values, and each reader falls back to its default.

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

#include "platform/hook.h"

namespace qentro::platform {

// The largest store that is read. The program writes a few short lines; QSettings reads a store
// whole into memory, and several times over while it parses it.
inline constexpr qint64 kLargestSettingsFile = 1 << 20;

// Why the store is not used at all.
enum class SettingsRefusal {
  Folder,
  NotRegularFile,  // a pipe (whose reading would wait for a writer for ever), a device, a socket
  TooLarge,        // more than kLargestSettingsFile bytes
};

// The store's file: the user's, or the one a test put in its place.
QString SettingsFilePath();

// Whether the store's file is refused, looked at without opening it. A missing file is no
// refusal: it gives no values, and the first write makes it.
std::optional<SettingsRefusal> RefusedSettings();

// The store, or null when RefusedSettings() says it is refused: then it is neither read nor
// written over, so that a file the program cannot read as its own is left as it is.
std::unique_ptr<QSettings> OpenSettings();

// For tests: the settings go to this INI file instead (an empty path restores the user's store).
// Returns the previous file.
QString ReplaceSettingsFile(QString path);
using ScopedSettingsFile = ScopedHook<QString, &ReplaceSettingsFile>;

}  // namespace qentro::platform
