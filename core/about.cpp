#include "core/about.h"

#include <cstddef>
#include <string>

namespace qentro {

namespace {

std::string Grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

}  // namespace

std::string MemoryLineText(std::uint64_t totalPhysicalBytes) {
  // Whole-number arithmetic gives exactly what dividing as a floating value and rounding the
  // half up gives, without the floating type's range to worry about.
  const std::uint64_t kilobytes = totalPhysicalBytes / 1024 + (totalPhysicalBytes % 1024 >= 512);
  return "Windows 的可用物理内存：" + Grouped(kilobytes) + " KB";
}

}  // namespace qentro
