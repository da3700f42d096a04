/*
 * Takes the memory size from the installed hook, or else multiplies the system's page count by its
 * page size.
 */
#include "platform/memory.h"

#include <unistd.h>

namespace qentro::platform {

namespace {

MemoryHook& Hook() {
  static MemoryHook hook;
  return hook;
}

}  // namespace

std::uint64_t TotalPhysicalMemory() {
  if (Hook()) return Hook()();
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 when it cannot tell, which becomes 0 here.
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, so a 32-bit long cannot overflow.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

MemoryHook ReplaceMemoryHook(MemoryHook hook) {
  MemoryHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace qentro::platform
