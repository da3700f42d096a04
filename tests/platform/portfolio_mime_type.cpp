// The MIME type the package gives portfolio files, read as a desktop reads the shared MIME
// database (Qt reads it by the same rules): user files are known by their name, and a file of the
// current layout also by its first bytes, while the fee settings file, which begins like one, is
// not taken for a portfolio.

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/files.h"

using qentro::test::FileBytes;

namespace {

const QString kPortfolio = QStringLiteral("application/x-qentro-portfolio");

QString Fixture(const QString& name) { return QStringLiteral(QENTRO_FIXTURES "/") + name; }

// A fee settings file: a list of 31 extended floats (here all 0).
QByteArray CostFileBytes() {
  QByteArray bytes("\x01", 1);
  for (int k = 0; k < 31; ++k) bytes += QByteArray("\x05", 1) + QByteArray(10, '\0');
  return bytes + QByteArray(1, '\0');
}

}  // namespace

class PortfolioMimeTypeTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir data_;   // the MIME database: mime/packages/ with the package's definition
  QTemporaryDir files_;  // the files looked at

 private slots:
  void initTestCase() {
    QVERIFY(data_.isValid() && files_.isValid());
    QVERIFY(QDir().mkpath(data_.filePath(QStringLiteral("mime/packages"))));
    QVERIFY(QFile::copy(Fixture(QStringLiteral("../../packaging/org.qentro.Qentro.mime.xml")),
                        data_.filePath(QStringLiteral("mime/packages/org.qentro.Qentro.xml"))));
    // Before the database is first used: it reads the folders once.
    qputenv("XDG_DATA_DIRS", (data_.path() + QStringLiteral(":/usr/share")).toLocal8Bit());
  }

  void typeOfAFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("portfolio");
    const QByteArray current = FileBytes(Fixture(QStringLiteral("current.usr")));
    const QByteArray marker1 = FileBytes(Fixture(QStringLiteral("marker1.usr")));
    const QByteArray oldest = FileBytes(Fixture(QStringLiteral("oldest.usr")));
    QVERIFY(!current.isEmpty() && !marker1.isEmpty() && !oldest.isEmpty());
    QTest::newRow("current layout") << "zhang.usr" << current << true;
    QTest::newRow("marker-1 layout, by its name") << "lisi.usr" << marker1 << true;
    QTest::newRow("oldest layout, by its name") << "wangwu.usr" << oldest << true;
    QTest::newRow("upper-case extension") << "ZHANG.USR" << current << true;
    QTest::newRow("current layout without a name") << "zhang" << current << true;
    QTest::newRow("older layout without a name") << "lisi" << marker1 << false;
    QTest::newRow("the fee settings file") << "Cost.cst" << CostFileBytes() << false;
    QTest::newRow("a current layout cut before the verifier") << "cut" << current.left(15) << false;
  }
  void typeOfAFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, portfolio);
    const QString path = files_.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (portfolio)
      QCOMPARE(type, kPortfolio);
    else
      QVERIFY2(type != kPortfolio, qPrintable(type));
  }

  void describedInChinese() {
    const QMimeType type = QMimeDatabase().mimeTypeForName(kPortfolio);
    QVERIFY(type.isValid());
    QCOMPARE(type.suffixes(), QStringList{QStringLiteral("usr")});
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCOMPARE(type.comment(), QStringLiteral("Qentro 用户文件"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(type.comment(), QStringLiteral("Qentro portfolio"));
  }
};

QTEST_MAIN(PortfolioMimeTypeTest)
#include "portfolio_mime_type.moc"
