// The list of portfolios last opened or saved: newest first, five at most, each once, kept in the
// settings between runs with every file name as it was.

#include "ui/recent_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

  // A store written by hand or by another version: empty and repeated entries are left out, only
  // the first five entries are read, and nothing else in the store goes.
  void aDamagedListGivesWhatItCan() {
    WriteStore(
        "[Other]\nkept=1\n\n[RecentFiles]\n1\\Path=/a.usr\n2\\Path=\n3\\Path=/a.usr\n"
        "4\\Path=/b.usr\n5\\Path=/c.usr\n6\\Path=/d.usr\n7\\Path=/e.usr\n8\\Path=/f.usr\n"
        "size=8\n");
    QCOMPARE(Listed(), (QStringList{"/a.usr", "/b.usr", "/c.usr"}));
    AddRecentFile("/g.usr");
    QCOMPARE(Listed(), (QStringList{"/g.usr", "/a.usr", "/b.usr", "/c.usr"}));
    QCOMPARE(OpenSettings()->value(QStringLiteral("Other/kept")).toInt(), 1);
  }

  // The size the store claims is not what the list reads: two thousand million empty entries
  // would keep the program from showing its window for minutes.
  void aHugeSizeReadsOnlyTheFirstEntries() {
    WriteStore("[RecentFiles]\n1\\Path=/a.usr\n2\\Path=\n9\\Path=/i.usr\nsize=2147483647\n");
    QCOMPARE(Listed(), QStringList{"/a.usr"});
  }

  // A store that is no regular file of sane size is neither read nor written: a pipe would stop
  // the start for ever, a file of a gigabyte would cost seconds and gigabytes, and neither is
  // the program's to replace. The list is empty and forgets what it is given.
  void aRefusedStoreIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("larger than a mebibyte") << "large";
  }
  void aRefusedStoreIsLeftAlone() {
    QFETCH(QString, kind);
    const QString path = dir_->filePath(QStringLiteral("Qentro.conf"));
    const QByteArray list = "[RecentFiles]\n1\\Path=/a.usr\nsize=1\n";
    if (kind == QLatin1String("pipe")) {
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
      QVERIFY(QDir().mkpath(path));
    } else {
      WriteStore(list + QByteArray(qentro::platform::kLargestSettingsFile, '#'));
    }
    const QFileInfo before(path);

    QCOMPARE(Listed(), QStringList());
    AddRecentFile("/b.usr");
    QCOMPARE(Listed(), QStringList());
    RemoveRecentFile("/a.usr");
    ClearRecentFiles();

    const QFileInfo after(path);
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
  }

  // The list names the file the program really opened, whatever links the path went through: a
  // ".." after a link to a folder goes on from where the link leads, as an open does.
  void theFileReallyOpenedIsKept_data() {
    QTest::addColumn<QString>("given");     // relative to the scratch folder
    QTest::addColumn<QString>("recorded");  // relative to the scratch folder, links resolved
    QTest::newRow("back out of a link to a folder") << "ls/../p.usr"
                                                    << "a/p.usr";
    QTest::newRow("a link to a folder") << "ls/q.usr"
                                        << "a/b/q.usr";
    QTest::newRow("a link to the file") << "link.usr"
                                        << "a/p.usr";
    QTest::newRow("a file not there, below a link") << "ls/../new.usr"
                                                    << "a/new.usr";
    QTest::newRow("no link on the way") << "a/./b/../p.usr"
                                        << "a/p.usr";
  }
  void theFileReallyOpenedIsKept() {
    QFETCH(QString, given);
    QFETCH(QString, recorded);
    // ls leads to a/b; link.usr to a/p.usr.
    const QDir scratch(dir_->path());
    QVERIFY(scratch.mkpath(QStringLiteral("a/b")));
    for (const char* file : {"a/p.usr", "a/b/q.usr", "p.usr"}) {
      QFile made(scratch.filePath(QLatin1String(file)));
      QVERIFY(made.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(QStringLiteral("a/b"), scratch.filePath(QStringLiteral("ls"))));
    QVERIFY(QFile::link(QStringLiteral("a/p.usr"), scratch.filePath(QStringLiteral("link.usr"))));

    AddRecentFile(QFile::encodeName(scratch.filePath(given)).toStdString());
    const QString real = QFileInfo(dir_->path()).canonicalFilePath();
    QCOMPARE(Listed(), QStringList{QDir(real).filePath(recorded)});
  }

 private:
  void WriteStore(const QByteArray& bytes) {
    QFile file(dir_->filePath(QStringLiteral("Qentro.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }
};

QTEST_APPLESS_MAIN(RecentFilesTest)
#include "recent_files.moc"
