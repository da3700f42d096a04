// The settings kept between runs: written values come back in the next run, a test's file stands
// in for the user's store, and a damaged store gives no values.

#include "platform/settings.h"

#include <sys/stat.h>

#include <QDir>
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

  // The store is the file QSettings itself would keep the program's settings in.
  void theStoreIsWhereQtKeepsIt() {
    QCOMPARE(SettingsFilePath(), QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("qentro"), QStringLiteral("Qentro"))
                                     .fileName());
  }

  // In the user's configuration folder, by the rules QSettings follows.
  void theStoreFollowsTheConfigurationFolder_data() {
    QTest::addColumn<QByteArray>("configHome");  // $XDG_CONFIG_HOME; empty: not set
    QTest::addColumn<QString>("folder");         // "~" for the home folder
    QTest::newRow("the default folder") << QByteArray() << "~/.config";
    QTest::newRow("an absolute folder") << QByteArray("/srv/config") << "/srv/config";
    QTest::newRow("a relative folder, from home") << QByteArray("my config") << "~/my config";
  }
  void theStoreFollowsTheConfigurationFolder() {
    QFETCH(QByteArray, configHome);
    QFETCH(QString, folder);
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", configHome);
    const QString path = SettingsFilePath();
    if (previous.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", previous);
    QCOMPARE(path, folder.replace(QLatin1Char('~'), QDir::homePath()) +
                       QStringLiteral("/qentro/Qentro.conf"));
  }

  // Only a regular file of sane size is read: a pipe would stop the program for ever (no writer
  // ever comes), a file of a gigabyte would take seconds and gigabytes. Such a store gives no
  // store at all, so that it is neither read nor written over. A missing store is no refusal.
  void aStoreThatIsNoFileOfSaneSizeIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("refusal");  // -1: none
    QTest::newRow("missing") << "missing" << -1;
    QTest::newRow("at the size limit") << "limit" << -1;
    QTest::newRow("a link to a store") << "link" << -1;
    QTest::newRow("a pipe") << "pipe" << int(SettingsRefusal::NotRegularFile);
    QTest::newRow("a link to a pipe") << "link to pipe" << int(SettingsRefusal::NotRegularFile);
    QTest::newRow("a folder") << "folder" << int(SettingsRefusal::Folder);
    QTest::newRow("one byte over the limit") << "large" << int(SettingsRefusal::TooLarge);
  }
  void aStoreThatIsNoFileOfSaneSizeIsRefused() {
    QFETCH(QString, kind);
    QFETCH(int, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Qentro.conf"));
    const QString other = dir.filePath(QStringLiteral("other"));
    // k=1, padded with a comment to the size asked.
    const auto store = [](const QString& file, qint64 size) {
      QByteArray bytes = "k=1\n;";
      bytes += QByteArray(size - bytes.size() - 1, '#') + '\n';
      QFile out(file);
      return out.open(QIODevice::WriteOnly) && out.write(bytes) == size;
    };
    if (kind == QLatin1String("limit")) QVERIFY(store(path, kLargestSettingsFile));
    if (kind == QLatin1String("large")) QVERIFY(store(path, kLargestSettingsFile + 1));
    if (kind == QLatin1String("link")) {
      QVERIFY(store(other, 100));
      QVERIFY(QFile::link(other, path));
    }
    if (kind == QLatin1String("pipe"))
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == QLatin1String("link to pipe")) {
      QCOMPARE(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
      QVERIFY(QFile::link(other, path));
    }
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(path));
    const ScopedSettingsFile file(path);

    const std::optional<SettingsRefusal> refused = RefusedSettings();
    QCOMPARE(refused ? int(*refused) : -1, refusal);
    const auto settings = OpenSettings();
    QCOMPARE(settings == nullptr, refusal >= 0);
    if (settings && kind != QLatin1String("missing"))
      QCOMPARE(settings->value(QStringLiteral("k")).toInt(), 1);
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
