// The settings kept between runs: written values come back in the next run, a test's file stands
// in for the user's store, and a damaged store gives no values.

#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qentro::platform;

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void valuesComeBackInTheNextRun() {
    QTemporaryDir dir;
    const ScopedSettingsFile file(dir.filePath(QStringLiteral("Qentro.conf")));
    OpenSettings()->setValue(QStringLiteral("k"), QStringLiteral("值"));
    // A new store object is a new run: only what reached the file comes back.
    QCOMPARE(OpenSettings()->value(QStringLiteral("k")).toString(), QStringLiteral("值"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Qentro.conf"))));
  }

  void theUsersStoreIsTheProgramsOwn() {
    const auto settings = OpenSettings();
    QCOMPARE(settings->scope(), QSettings::UserScope);
    QVERIFY2(settings->fileName().endsWith(QStringLiteral("/qentro/Qentro.conf")),
             qPrintable(settings->fileName()));
  }

  void aDamagedStoreGivesNoValues() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Qentro.conf"));
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xff\xfe[\x01\x02 =\n=\n[[[");
    damaged.close();
    const ScopedSettingsFile file(path);
    QVERIFY(!OpenSettings()->value(QStringLiteral("k")).isValid());
  }

  void theHookNestsAndRestores() {
    QTemporaryDir dir;
    const QString outer = dir.filePath(QStringLiteral("outer.conf"));
    const QString inner = dir.filePath(QStringLiteral("inner.conf"));
    const ScopedSettingsFile a(outer);
    {
      const ScopedSettingsFile b(inner);
      QCOMPARE(OpenSettings()->fileName(), inner);
    }
    QCOMPARE(OpenSettings()->fileName(), outer);
  }
};

QTEST_APPLESS_MAIN(SettingsTest)
#include "settings.moc"
