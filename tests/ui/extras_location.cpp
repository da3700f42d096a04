// Where the program finds its module of charts and printing: beside itself, then where its
// package installs it (../lib/qentro/modules from the program's folder, wherever the package was
// unpacked), and nowhere else.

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
};

QTEST_MAIN(ExtrasLocationTest)
#include "extras_location.moc"
