#pragma once
// The machine's total physical memory.

#include <cstdint>
#include <functional>

#include "platform/hook.h"

namespace qentro::platform {

// Total physical memory in bytes (not the free part); 0 when the system does not say.
std::uint64_t TotalPhysicalMemory();

// Replaces the system's answer, for tests that need a machine of a given size.
using MemoryHook = std::function<std::uint64_t()>;
MemoryHook ReplaceMemoryHook(MemoryHook hook);
using ScopedMemoryHook = ScopedHook<MemoryHook, &ReplaceMemoryHook>;

}  // namespace qentro::platform
