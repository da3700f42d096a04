#pragma once
// A limit on the size of the files a test writes: a disk that fills up part-way through a file.

#include <sys/resource.h>

#include <csignal>

namespace qentro::test {

// Limits the size of files this process writes, so that a write fails part-way with EFBIG (this
// also stops root, for whom permissions stop nothing). Restores the limit when it goes.
class FileSizeLimit final {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit old_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace qentro::test
