#pragma once
// Errors of the files: a malformed value stream, and a file the system could not open, create,
// write, rename or delete. Paths are in the system's own encoding.

#include <stdexcept>
#include <string>

namespace qentro {

// A value stream that does not hold what the reader expects. Never shown to the user as is.
class ReadError final : public std::runtime_error {
 public:
  explicit ReadError(const std::string& what) : std::runtime_error(what) {}
};

// A portfolio holding a value that its file could not give back (a figure that is not a number, a
// security type outside the nine): saving it would write a file that no longer opens.
class UnsavableDataError final : public std::invalid_argument {
 public:
  explicit UnsavableDataError(const std::string& what) : std::invalid_argument(what) {}
};

// A failure of the file system, with the path and the system's reason: the errno value, and the
// system's own text for it, which the windows may put into the user's language.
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

}  // namespace qentro
