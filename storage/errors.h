#pragma once
// Errors of the files: a malformed value stream, and a file the system could not open, create,
// write, rename or delete. Paths are in the system's own encoding.

#include <stdexcept>
#include <string>
#include <utility>

#include "core/model_error.h"

namespace qentro {

// A value stream that does not hold what the reader expects. Never shown to the user as is.
class ReadError final : public ModelError {
 public:
  explicit ReadError(const std::string& what) : ModelError(what) {}
};

// A portfolio holding a value that its file could not give back (a figure that is not a number, a
// security type outside the nine): saving it would write a file that no longer opens.
class UnsavableDataError final : public ModelError {
 public:
  explicit UnsavableDataError(const std::string& what) : ModelError(what) {}
};

// A failure of the file system, with the path and the system's reason: the errno value, and the
// system's own text for it, which the windows may put into the user's language. Not model text:
// what() holds the path as the file system names it and the reason in the locale's encoding.
class FileError : public std::runtime_error {
 public:
  enum class Op { Open, Read, Create, Write, Replace, Delete };
  // The reason of a path that names something other than a regular file (a pipe, a device), which
  // has no errno value of its own.
  static constexpr int kNotRegularFile = -1;
  FileError(Op op, std::string path, int code);
  Op Operation() const { return op_; }
  const std::string& Path() const { return path_; }
  int Code() const { return code_; }
  const std::string& Reason() const { return reason_; }

 private:
  Op op_;
  std::string path_;
  int code_;
  std::string reason_;
};

// The file could not be opened (for reading, or for appending to it); nothing in it changed. A
// failure while reading a file that did open is a FileError of Op::Read.
class FileOpenError final : public FileError {
 public:
  FileOpenError(std::string path, int code) : FileError(Op::Open, std::move(path), code) {}
};

// A save of several files that failed after its commit point (see ReplaceTogether): the files
// before the one named are in place, the rest wait beside their names and are put in place by the
// next open or save of the files. The save counts as made.
class UnfinishedReplacementError final : public FileError {
 public:
  UnfinishedReplacementError(Op op, std::string path, int code)
      : FileError(op, std::move(path), code) {}
};

}  // namespace qentro
