#pragma once
// Fee settings files made for the tests, in the value stream's own writing.

#include <QByteArray>
#include <vector>

#include "storage/value_stream.h"

namespace test {

// A value list of the given numbers (the first ones of the 31, or all of them), with or without
// the list's end.
inline QByteArray CostBytes(const std::vector<long double>& values, bool endTag = true) {
  qentro::ValueWriter writer;
  writer.BeginList();
  for (long double v : values) writer.PutFloat(v);
  if (endTag) writer.EndList();
  return QByteArray::fromStdString(writer.Bytes());
}

}  // namespace test
