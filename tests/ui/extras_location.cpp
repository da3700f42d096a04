// Where the program finds its module of charts and printing: beside itself, then where its
// package installs it (../lib/qentro/modules from the program's folder, wherever the package was
// unpacked), then in the build tree.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ui/extras.h"

namespace extras = qentro::ui::extras;

namespace {

// The module the build made, as the tests find it.
QString BuiltModule() {
  for (const QString& path : extras::ModuleCandidates(QCoreApplication::applicationDirPath()))
    if (QFileInfo(path).isFile()) return path;
  return {};
}

}  // namespace

class ExtrasLocationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(!BuiltModule().isEmpty(), "the build made no module"); }

  void loadedFromAnUnpackedPackage_data() {
    QTest::addColumn<QStringList>("copies");  // "bin", "lib": where copies of the module lie
    QTest::addColumn<QString>("loaded");      // which is loaded; "build": the build tree's
    QTest::newRow("as the package installs it") << QStringList{"lib"} << "lib";
    QTest::newRow("beside the program first") << QStringList{"bin", "lib"} << "bin";
    QTest::newRow("neither: the build tree's") << QStringList() << "build";
  }
  void loadedFromAnUnpackedPackage() {
    QFETCH(QStringList, copies);
    QFETCH(QString, loaded);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    const QString name = QFileInfo(BuiltModule()).fileName();
    const QString bin = root.filePath(QStringLiteral("opt/qentro/usr/bin"));
    const QString lib = root.filePath(QStringLiteral("opt/qentro/usr/lib/qentro/modules"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(lib));
    for (const QString& copy : copies)
      QVERIFY(QFile::copy(BuiltModule(),
                          QDir(copy == QLatin1String("bin") ? bin : lib).filePath(name)));

    QString error;
    QString from;
    extras::Module* module = extras::LoadFor(bin, error, &from);
    QVERIFY2(module, qPrintable(error));
    const QString expected = loaded == QLatin1String("build") ? BuiltModule()
                             : loaded == QLatin1String("bin") ? QDir(bin).filePath(name)
                                                              : QDir(lib).filePath(name);
    QCOMPARE(from, expected);
  }
};

QTEST_MAIN(ExtrasLocationTest)
#include "extras_location.moc"
