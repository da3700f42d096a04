#pragma once
// Texts of the About box.

#include <cstdint>
#include <string>

namespace qentro {

// "Windows 的可用物理内存：" followed by the total physical memory in kilobytes: bytes / 1024,
// rounded half up to a whole number, thousands grouped with "," and " KB" after it ("131,072 KB"
// for 128 MB). The whole 64-bit count is used. Code page 936.
std::string MemoryLineText(std::uint64_t totalPhysicalBytes);

}  // namespace qentro
