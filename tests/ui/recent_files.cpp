// The list of portfolios last opened or saved: newest first, five at most, each once, kept in the
// settings between runs with every file name as it was.

#include "ui/recent_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/settings.h"

using namespace qentro::ui;
using qentro::platform::OpenSettings;
using qentro::platform::ScopedSettingsFile;

namespace {

QStringList Listed() {
  QStringList files;
  for (const std::string& file : RecentFiles()) files << QString::fromStdString(file);
  return files;
}

}  // namespace

class RecentFilesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScopedSettingsFile> settings_;

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    settings_ = std::make_unique<ScopedSettingsFile>(dir_->filePath(QStringLiteral("Qentro.conf")));
  }
  void cleanup() {
    settings_.reset();
    dir_.reset();
  }

  void listFollowsTheFilesUsed_data() {
    QTest::addColumn<QStringList>("added");  // "-name" removes, "clear" clears
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("nothing yet") << QStringList() << QStringList();
    QTest::newRow("newest first") << QStringList{"/a.usr", "/b.usr", "/c.usr"}
                                  << QStringList{"/c.usr", "/b.usr", "/a.usr"};
    QTest::newRow("used again: moves to the top, once")
        << QStringList{"/a.usr", "/b.usr", "/c.usr", "/a.usr"}
        << QStringList{"/a.usr", "/c.usr", "/b.usr"};
    QTest::newRow("five at most: the oldest falls off")
        << QStringList{"/1.usr", "/2.usr", "/3.usr", "/4.usr", "/5.usr", "/6.usr"}
        << QStringList{"/6.usr", "/5.usr", "/4.usr", "/3.usr", "/2.usr"};
    QTest::newRow("the same file spelt twice")
        << QStringList{"/x/a.usr", "/x/./b/../a.usr", "/x//a.usr"} << QStringList{"/x/a.usr"};
    QTest::newRow("removed") << QStringList{"/a.usr", "/b.usr", "-/a.usr"} << QStringList{"/b.usr"};
    QTest::newRow("removing what is not there")
        << QStringList{"/a.usr", "-/b.usr"} << QStringList{"/a.usr"};
    QTest::newRow("cleared, then one more")
        << QStringList{"/a.usr", "/b.usr", "clear", "/c.usr"} << QStringList{"/c.usr"};
  }
  void listFollowsTheFilesUsed() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, listed);
    for (const QString& step : added) {
      if (step == QLatin1String("clear"))
        ClearRecentFiles();
      else if (step.startsWith(QLatin1Char('-')))
        RemoveRecentFile(step.mid(1).toStdString());
      else
        AddRecentFile(step.toStdString());
    }
    QCOMPARE(Listed(), listed);
  }

  void aRelativeNameIsKeptWithItsFolder() {
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    AddRecentFile("zhang.usr");
    QDir::setCurrent(previous);
    QCOMPARE(Listed(), QStringList{dir_->filePath(QStringLiteral("zhang.usr"))});
  }

  // Names are bytes of the file system: whatever they hold comes back as it was, also what the
  // settings file's own syntax uses and what is no valid text.
  void everyFileNameComesBack_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("Chinese") << QByteArray(
        "/home/\xE5\xBC\xA0\xE4\xB8\x89/\xE7\xBB\x84\xE5\x90\x88.usr");
    QTest::newRow("blanks and signs") << QByteArray("/my files/a=b;c,d \"e\" #f [g] 100%.usr");
    QTest::newRow("backslash and ampersand") << QByteArray("/x\\y/A&B.usr");
    QTest::newRow("a line break") << QByteArray("/x/two\nlines.usr");
    QTest::newRow("no valid UTF-8") << QByteArray("/x/\xFF\xFE\xD5\xC5.usr");
    QTest::newRow("looks like a stored value") << QByteArray("/@ByteArray(x)/@Variant(y).usr");
  }
  void everyFileNameComesBack() {
    QFETCH(QByteArray, path);
    AddRecentFile("/first.usr");
    AddRecentFile(path.toStdString());
    // A later run reads the file afresh: a copy under another name, which this process has never
    // held in memory.
    const QString copy = dir_->filePath(QStringLiteral("next run.conf"));
    QVERIFY(QFile::copy(dir_->filePath(QStringLiteral("Qentro.conf")), copy));
    const ScopedSettingsFile nextRun(copy);
    const std::vector<std::string> files = RecentFiles();
    QCOMPARE(files.size(), std::size_t(2));
    QCOMPARE(QByteArray::fromStdString(files[0]), path);
    QCOMPARE(QByteArray::fromStdString(files[1]), QByteArray("/first.usr"));
  }

  // A store written by hand or by another version: empty, repeated and surplus entries are left
  // out, and nothing else in the store goes.
  void aDamagedListGivesWhatItCan() {
    {
      QFile file(dir_->filePath(QStringLiteral("Qentro.conf")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(
          "[Other]\nkept=1\n\n[RecentFiles]\n1\\Path=/a.usr\n2\\Path=\n3\\Path=/a.usr\n"
          "4\\Path=/b.usr\n5\\Path=/c.usr\n6\\Path=/d.usr\n7\\Path=/e.usr\n8\\Path=/f.usr\n"
          "size=8\n");
    }
    QCOMPARE(Listed(), (QStringList{"/a.usr", "/b.usr", "/c.usr", "/d.usr", "/e.usr"}));
    AddRecentFile("/g.usr");
    QCOMPARE(Listed(), (QStringList{"/g.usr", "/a.usr", "/b.usr", "/c.usr", "/d.usr"}));
    QCOMPARE(OpenSettings()->value(QStringLiteral("Other/kept")).toInt(), 1);
  }
};

QTEST_APPLESS_MAIN(RecentFilesTest)
#include "recent_files.moc"
