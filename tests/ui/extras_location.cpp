// Where the program finds its module of charts and printing: beside itself, then where its
// package installs it (../lib/qentro/modules from the program's folder, wherever the package was
// unpacked), and nowhere else; and a module file that is not whole is refused, never loaded.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ui/extras.h"

namespace extras = qentro::ui::extras;

namespace {

// The module the build made, beside the tests as beside the program.
QString BuiltModule() {
  const QString beside = extras::ModuleCandidates(QCoreApplication::applicationDirPath()).first();
  return QFileInfo(beside).isFile() ? beside : QString();
}

QByteArray BuiltModuleBytes() {
  QFile file(BuiltModule());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An unpacked package: the program's folder and the module's.
struct Unpacked {
  QTemporaryDir scratch;
  QString bin;
  QString lib;
  QString name = QFileInfo(BuiltModule()).fileName();
  Unpacked() {
    const QDir root(scratch.path());
    bin = root.filePath(QStringLiteral("opt/qentro/usr/bin"));
    lib = root.filePath(QStringLiteral("opt/qentro/usr/lib/qentro/modules"));
    QDir().mkpath(bin);
    QDir().mkpath(lib);
  }
  QString In(const QString& folder) const { return QDir(folder).filePath(name); }
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class ExtrasLocationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(!BuiltModule().isEmpty(), "the build made no module"); }

  void loadedFromAnUnpackedPackage_data() {
    QTest::addColumn<QStringList>("copies");  // "bin", "lib": where copies of the module lie
    QTest::addColumn<QString>("loaded");      // which is loaded
    QTest::newRow("as the package installs it") << QStringList{"lib"} << "lib";
    QTest::newRow("beside the program first") << QStringList{"bin", "lib"} << "bin";
  }
  void loadedFromAnUnpackedPackage() {
    QFETCH(QStringList, copies);
    QFETCH(QString, loaded);
    const Unpacked package;
    QVERIFY(package.scratch.isValid());
    for (const QString& copy : copies)
      QVERIFY(QFile::copy(BuiltModule(),
                          package.In(copy == QLatin1String("bin") ? package.bin : package.lib)));

    QString error;
    QString from;
    extras::Module* module = extras::LoadFor(package.bin, error, &from);
    QVERIFY2(module, qPrintable(error));
    QCOMPARE(from, package.In(loaded == QLatin1String("bin") ? package.bin : package.lib));
  }

  // Only the two places relative to the program: an installed program with its module gone never
  // reaches into the folder it was built in, and says where the module belongs.
  void aMissingModuleIsLookedForNowhereElse() {
    const Unpacked package;
    QVERIFY(package.scratch.isValid());
    QCOMPARE(extras::ModuleCandidates(package.bin),
             (QStringList{package.In(package.bin), package.In(package.lib)}));

    QString error;
    QString from;
    QVERIFY(!extras::LoadFor(package.bin, error, &from));
    QCOMPARE(from, QString());
    QCOMPARE(error,
             QDir::toNativeSeparators(package.In(package.lib)) + QStringLiteral("：文件不存在"));
  }

  // A module cut short (a full disk while installing, a broken copy) or not a library at all: the
  // loader would map segments past the file's end and the program would die on touching them,
  // with the user's unsaved changes. It is refused with the file's path instead.
  void aDamagedModuleIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = BuiltModuleBytes();
    QVERIFY(whole.size() > 4096);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("its header only") << whole.left(64);
    QTest::newRow("cut after a tenth") << whole.left(whole.size() / 10);
    QTest::newRow("cut in half") << whole.left(whole.size() / 2);
    QTest::newRow("one byte short") << whole.left(whole.size() - 1);
    QTest::newRow("not a library") << QByteArray("#!/bin/sh\nexit 0\n");
    QByteArray otherClass = whole;
    otherClass[4] = 1;  // ELFCLASS32
    QTest::newRow("a library of another machine") << otherClass;
  }
  void aDamagedModuleIsRefused() {
    QFETCH(QByteArray, bytes);
    const Unpacked package;
    QVERIFY(package.scratch.isValid());
    const QString damaged = package.In(package.lib);
    QVERIFY(WriteFile(damaged, bytes));

    QString error;
    QString from;
    QVERIFY(!extras::LoadFor(package.bin, error, &from));
    QCOMPARE(from, damaged);
    QCOMPARE(error, QDir::toNativeSeparators(damaged) +
                        QStringLiteral("：文件已损坏，Qentro的安装不完整，请重新安装"));
  }

  // The first one found is the one the installation holds: a damaged module beside the program is
  // reported, not passed over for another.
  void aDamagedModuleBesideTheProgramIsReported() {
    const Unpacked package;
    QVERIFY(package.scratch.isValid());
    QVERIFY(WriteFile(package.In(package.bin), BuiltModuleBytes().left(1000)));
    QVERIFY(QFile::copy(BuiltModule(), package.In(package.lib)));
    QString error;
    QVERIFY(!extras::LoadFor(package.bin, error));
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(package.In(package.bin))),
             qPrintable(error));
  }

  // A module that cannot be read is reported as every file the program cannot open.
  void anUnreadableModuleIsReported() {
    if (::geteuid() == 0) QSKIP("root reads every file");
    const Unpacked package;
    QVERIFY(package.scratch.isValid());
    const QString module = package.In(package.lib);
    QVERIFY(QFile::copy(BuiltModule(), module));
    QVERIFY(QFile::setPermissions(module, QFileDevice::WriteOwner));
    QString error;
    QVERIFY(!extras::LoadFor(package.bin, error));
    QCOMPARE(error, QStringLiteral("无法打开文件") + module + QStringLiteral("：权限不够"));
  }
};

QTEST_MAIN(ExtrasLocationTest)
#include "extras_location.moc"
