/*
 * Holds the print hook in one static slot; this code only stores it and never calls it.
 */
#include "platform/print.h"

namespace qentro::platform {

namespace {

PrintHook& Hook() {
  static PrintHook hook;
  return hook;
}

}  // namespace

PrintHook ReplacePrintHook(PrintHook hook) {
  PrintHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

// Refers to the slot itself, so a later replacement shows through it.
const PrintHook& CurrentPrintHook() { return Hook(); }

}  // namespace qentro::platform
