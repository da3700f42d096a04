#pragma once
// One choice of the user kept between runs as a text in the program's settings store
// (platform/settings.h): the price-limit rule, the fee rule.

#include <QString>

namespace qentro::ui {

// The text the store holds under key; empty for no store, a store that cannot be read and a value
// that is no text (a list, say). A line of the store that cannot be read leaves the others
// readable: QSettings shares one reading of a file among all its objects, so whether a damaged
// store reports its error depends on which object read it first, and the value is what counts.
QString KeptText(const QString& key);

// Keeps text under key for the runs to come; the store's other settings stay as they were. Throws
// a FileError (writing, with the store's path) when a new run would not read it back.
void KeepText(const QString& key, const QString& text);

}  // namespace qentro::ui
