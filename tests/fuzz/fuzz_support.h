#pragma once
// What the fuzz targets share: a check that stops the run, and inputs handed to the loaders as
// files held in memory.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "storage/file_io.h"
#include "storage/value_stream.h"

// A property that does not hold: libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)

namespace qentro::fuzz {

// Bytes as a regular file in memory, open for reading from its start, for the loaders' entry that
// takes an open file. Nothing touches the disk, and no name is left behind.
inline std::unique_ptr<InputFile> MemoryFile(std::string_view bytes) {
  static const int memory = ::memfd_create("fuzz-input", MFD_CLOEXEC);
  FUZZ_CHECK(memory >= 0);
  FUZZ_CHECK(::ftruncate(memory, 0) == 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(memory, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  // Its own descriptor with its own position: a dup would share the position with the others.
  const std::string self = "/proc/self/fd/" + std::to_string(memory);
  const int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  return std::make_unique<InputFile>(fd, "fuzz input");
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Whether text is one of the "%.2f" texts of a finite number: an optional minus, digits without
// a leading zero (or a lone 0), a point and two decimals; never "-0.00".
inline bool IsFixed2Text(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && body.front() == '-') body.remove_prefix(1);
  if (body.size() < 4 || body[body.size() - 3] != '.') return false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (i != body.size() - 3 && (body[i] < '0' || body[i] > '9')) return false;
  }
  if (body[0] == '0' && body.size() > 4) return false;
  return !(text.front() == '-' && body == "0.00");
}

}  // namespace qentro::fuzz
