// The About box's memory line: kilobytes of the whole physical memory, rounded and grouped.

#include "core/about.h"

#include <QtTest>
#include <cstdint>

using namespace qentro;

// Checks the text that turns a byte count into grouped kilobytes, from zero to the largest 64-bit
// value. Each row gives a count and its figure, and the test method puts the fixed Chinese label
// in front before comparing.
Q_DECLARE_METATYPE(std::uint64_t)

class AboutTest final : public QObject {
  Q_OBJECT

 private slots:
  void memoryLine_data();
  void memoryLine();
};

void AboutTest::memoryLine_data() {
  QTest::addColumn<std::uint64_t>("bytes");
  QTest::addColumn<QByteArray>("figure");
  QTest::newRow("128 MB") << std::uint64_t{128} * 1024 * 1024 << QByteArray("131,072 KB");
  QTest::newRow("nothing") << std::uint64_t{0} << QByteArray("0 KB");
  QTest::newRow("below half a kilobyte") << std::uint64_t{511} << QByteArray("0 KB");
  QTest::newRow("half a kilobyte raised") << std::uint64_t{512} << QByteArray("1 KB");
  QTest::newRow("just below a kilobyte") << std::uint64_t{1023} << QByteArray("1 KB");
  QTest::newRow("three digits, no separator") << std::uint64_t{999} * 1024 << QByteArray("999 KB");
  QTest::newRow("four digits") << std::uint64_t{1000} * 1024 << QByteArray("1,000 KB");
  // The 600 spare bytes are more than half a kilobyte, so 1,234,567 is raised to 1,234,568.
  QTest::newRow("seven digits") << std::uint64_t{1234567} * 1024 + 600
                                << QByteArray("1,234,568 KB");
  // Beyond 4 GB the whole count is shown, not what is left of it in 32 bits.
  QTest::newRow("64 GB") << std::uint64_t{64} * 1024 * 1024 * 1024 << QByteArray("67,108,864 KB");
  // The count is one byte short of 2^54 KB and rounds up to it. Adding 512 before dividing would
  // wrap around in 64 bits and give 0.
  QTest::newRow("largest count") << UINT64_MAX << QByteArray("18,014,398,509,481,984 KB");
}

void AboutTest::memoryLine() {
  QFETCH(std::uint64_t, bytes);
  QFETCH(QByteArray, figure);
  QCOMPARE(QByteArray::fromStdString(MemoryLineText(bytes)),
           QByteArray("Windows 的可用物理内存：") + figure);
}

QTEST_APPLESS_MAIN(AboutTest)
#include "about.moc"
