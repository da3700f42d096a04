#include "storage/errors.h"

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

}  // namespace

FileError::FileError(Op op, std::string path, std::string reason)
    : std::runtime_error("cannot " + std::string(OpWord(op)) + " " + path + ": " + reason),
      op_(op),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

}  // namespace qentro
