#pragma once
// Whole files read and written by the tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace qentro::test {

// What FileBytes gives for a file that cannot be read: no file's bytes are these.
inline const QByteArray kNoFile = "<none>";

inline QByteArray FileBytes(const QString& path, const QByteArray& ifUnreadable = kNoFile) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : ifUnreadable;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace qentro::test
