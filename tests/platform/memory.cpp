// Total physical memory, as the About box shows it.

#include "platform/memory.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace qentro::platform;

class MemoryTest : public QObject {
  Q_OBJECT

 private slots:
  // The whole memory of the machine, not the free part, and beyond the 4 GB of a 32-bit count.
  void isTheMachinesTotal() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly)) QSKIP("no /proc/meminfo here");
    const auto m = QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB"))
                       .match(QString::fromLatin1(info.readAll()));
    QVERIFY(m.hasMatch());
    const std::uint64_t expected = m.captured(1).toULongLong() * 1024;
    QCOMPARE(TotalPhysicalMemory(), expected);
  }
};

QTEST_MAIN(MemoryTest)
#include "memory.moc"
