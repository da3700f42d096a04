/*
 * Keeps one process-wide table of function pointers, the C library's until ReplaceSystemCalls
 * overwrites it in place, so that a reference taken from Sys earlier sees the new calls too.
 */
#include "storage/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace qentro {

namespace {

// open and openat take their mode through "...", which no plain function pointer can hold.
int Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int OpenAt(int folderFd, const char* path, int flags, mode_t mode) {
  return ::openat(folderFd, path, flags, mode);
}

const SystemCalls kReal = {
    .open = Open,
    .openat = OpenAt,
    .read = ::read,
    .write = ::write,
    .fsync = ::fsync,
    .close = ::close,
    .rename = ::rename,
    .unlink = ::unlink,
    .unlinkat = ::unlinkat,
    .flock = ::flock,
    .fstat = ::fstat,
    .fchmod = ::fchmod,
};

SystemCalls& Current() {
  static SystemCalls calls = kReal;
  return calls;
}

}  // namespace

const SystemCalls& RealSystemCalls() { return kReal; }

const SystemCalls& Sys() { return Current(); }

SystemCalls ReplaceSystemCalls(const SystemCalls& calls) {
  // A copy, made before the overwrite, because Current gives a reference and the caller needs the
  // old table to put back.
  const SystemCalls previous = Current();
  Current() = calls;
  return previous;
}

}  // namespace qentro
