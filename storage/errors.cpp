/*
 * Composes the text of a FileError from operation, path and reason, as in "cannot open a.dat: not
 * a regular file", and keeps the parts for separate use.
 */
#include "storage/errors.h"

#include <cstring>
#include <utility>

namespace qentro {

namespace {

const char* OpWord(FileError::Op op) {
  switch (op) {
    case FileError::Op::Open:
      return "open";
    case FileError::Op::Read:
      return "read";
    case FileError::Op::Create:
      return "create";
    case FileError::Op::Write:
      return "write";
    case FileError::Op::Replace:
      return "replace";
    case FileError::Op::Delete:
      return "delete";
  }
  return "use";
}

std::string ReasonText(int code) {
  // kNotRegularFile is no errno value, so strerror has no text for it.
  return code == FileError::kNotRegularFile ? "not a regular file" : std::strerror(code);
}

}  // namespace

// The base is initialised first, so the message copies path before path_ takes it by move.
FileError::FileError(Op op, std::string path, int code)
    : std::runtime_error("cannot " + std::string(OpWord(op)) + " " + path + ": " +
                         ReasonText(code)),
      op_(op),
      path_(std::move(path)),
      code_(code),
      reason_(ReasonText(code)) {}

}  // namespace qentro
