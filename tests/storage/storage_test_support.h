#pragma once
// Helpers of the storage tests: bytes as hex, whole files, large sparse files, a limit on the size
// of files written.

#include <QByteArray>
#include <QFile>
#include <QTest>
#include <string>
#include <vector>

#include "storage/errors.h"
#include "tests/support/file_size_limit.h"

namespace qentro::test {

// "02 01" -> the bytes 0x02 0x01; blanks are ignored.
inline std::string FromHex(const char* hex) {
  return QByteArray::fromHex(QByteArray(hex)).toStdString();
}

// Bytes as upper-case hex pairs separated by blanks, so a failed comparison shows the bytes.
inline QByteArray Hex(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toHex(' ').toUpper();
}

inline std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll().toStdString();
}

inline void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
           static_cast<qint64>(bytes.size()));
}

inline std::string Local(const QString& path) { return path.toLocal8Bit().toStdString(); }

// A file of size bytes that begins with head; the rest is a hole that takes no room on disk and
// reads as zero bytes.
inline void WriteSparseFile(const QString& path, const std::string& head, qint64 size) {
  WriteFile(path, head);
  QFile file(path);
  QVERIFY(file.resize(size));
}

}  // namespace qentro::test
