#pragma once
// The system calls of the storage layer's file code, in one table. The real calls unless a test
// puts others in their place, so that a test can make any of them fail as a full or failing disk
// would, or deliver a file a few bytes at a time.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace qentro {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int folderFd, const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t n);
  ssize_t (*write)(int fd, const void* buffer, std::size_t n);
  int (*fsync)(int fd);
  // Releases fd also when it fails, as Linux does.
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*unlinkat)(int folderFd, const char* path, int flags);
  int (*flock)(int fd, int operation);
  int (*fstat)(int fd, struct stat* info);
  int (*fchmod)(int fd, mode_t mode);
};

// The calls of the C library.
const SystemCalls& RealSystemCalls();

// The calls storage makes now.
const SystemCalls& Sys();

// Puts calls in place of the ones in force and returns those. Not for use while another thread
// reads or writes a file through storage.
SystemCalls ReplaceSystemCalls(const SystemCalls& calls);

// Puts calls in place while it lives.
class ScopedSystemCalls final {
 public:
  explicit ScopedSystemCalls(const SystemCalls& calls) : previous_(ReplaceSystemCalls(calls)) {}
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;
  ~ScopedSystemCalls() { ReplaceSystemCalls(previous_); }

 private:
  SystemCalls previous_;
};

}  // namespace qentro
