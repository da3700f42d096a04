#pragma once
// Where a print job goes: the printer, or the PDF file, that the user picks in the print dialog.
// The dialog itself is shown by whoever prints; tests put a hook in its place that names a PDF
// file to print into, or cancels, so that no test ever waits on the dialog.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/hook.h"

namespace qentro::platform {

// Answers instead of the print dialog: a PDF file to print into, or nothing for Cancel.
using PrintHook = std::function<std::optional<QString>(QWidget* owner)>;
PrintHook ReplacePrintHook(PrintHook hook);
using ScopedPrintHook = ScopedHook<PrintHook, &ReplacePrintHook>;

// What stands in for the print dialog: the hook, or none when the real dialog asks.
const PrintHook& CurrentPrintHook();

}  // namespace qentro::platform
