// Started from the desktop: a portfolio named when the program starts opens as Select user opens
// a file chosen in the open chooser, and the fee settings file can live in the user's data folder
// instead of the folder the desktop started the program in.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cost_file_support.h"
#include "main_window_support.h"
#include "platform/command_line.h"
#include "storage/fee_settings_file.h"
#include "storage/value_stream.h"
#include "tests/support/files.h"
#include "ui/cost.h"

using test::Answer;
using test::Child;
using test::CostBytes;

using qentro::test::FileBytes;
using qentro::test::WriteBytes;

namespace {

QString Fixture(const QString& name) { return QStringLiteral(QENTRO_FIXTURES "/") + name; }

// Setting k of a well-formed fee settings file; NaN for anything else.
long double CostValue(const QByteArray& bytes, int k) {
  if (bytes.size() != 343) return std::numeric_limits<long double>::quiet_NaN();
  qentro::ValueReader reader(std::string_view(bytes.constData(), bytes.size()));
  reader.ExpectListBegin();
  long double value = 0;
  for (int i = 1; i <= k; ++i) value = reader.GetFloat();
  return value;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class DesktopStart : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  QString Path(const QString& name) const { return scratch_->Path(name); }
  QString Copy(const QString& fixture) {
    const QString path = Path(fixture);
    QFile::copy(Fixture(fixture), path);
    return path;
  }
  // The user's data folder, apart from the working directory.
  QString DataFolder() const { return Path(QStringLiteral("data/org.qentro.Qentro")); }
  std::string DataCostFile() const {
    return test::SystemPath(DataFolder() + QStringLiteral("/Cost.cst"));
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  // --- a portfolio named when the program starts ---

  void givenFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("passwords");  // typed into the prompt; none: no prompt
    QTest::addColumn<QStringList>("messages");   // %1: the file's path
    QTest::addColumn<QString>("title");          // empty: no user is open afterwards
    QTest::newRow("a portfolio and its password")
        << "current.usr" << QStringList{"1234"} << QStringList()
        << QStringLiteral("Qentro 1.5-张三");
    QTest::newRow("an older layout") << "marker1.usr" << QStringList{"123456"} << QStringList()
                                     << QStringLiteral("Qentro 1.5-李四");
    QTest::newRow("the password refused three times")
        << "current.usr" << QStringList{"1", "2", "3"}
        << QStringList(3, QStringLiteral("密码不正确！")) << "";
    QTest::newRow("no such file") << "nosuch.usr" << QStringList()
                                  << QStringList{QStringLiteral("文件%1不存在！")} << "";
    QTest::newRow("an invalid file") << "oldest_password1.usr" << QStringList()
                                     << QStringList{QStringLiteral("文件%1无效！")} << "";
    QTest::newRow("a folder") << "folder.usr" << QStringList()
                              << QStringList{QStringLiteral("无法打开文件%1：是一个文件夹")} << "";
  }
  void givenFile() {
    QFETCH(QString, name);
    QFETCH(QStringList, passwords);
    QFETCH(QStringList, messages);
    QFETCH(QString, title);
    QDir(Path({})).mkdir(QStringLiteral("folder.usr"));
    const QString path = QFile::exists(Fixture(name)) ? Copy(name) : Path(name);
    if (!passwords.isEmpty()) {
      user_->Drive([passwords](QDialog& prompt) {
        for (const QString& password : passwords)
          if (prompt.isVisible()) test::PasswordAttempt(password)(prompt);
        if (prompt.isVisible()) prompt.reject();
      });
    }

    form_->Session().OpenGiven(test::SystemPath(path));

    for (QString& message : messages) message.replace(QStringLiteral("%1"), path);
    QCOMPARE(user_->Texts(), messages);
    QCOMPARE(form_->UserOpen(), !title.isEmpty());
    QCOMPARE(form_->windowTitle(), title.isEmpty() ? QStringLiteral("Qentro 1.5") : title);
    QCOMPARE(test::PathText(form_->CurrentFile()), title.isEmpty() ? QString() : path);
    QVERIFY(!form_->SaveEnabled());
  }

  // The name as the file system holds it, bytes and all, from the command line to the open file:
  // a name that is no valid text in the system's encoding opens like any other.
  void givenFileNamedInBytesThatAreNoText_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("asUrl");
    QTest::newRow("bytes that are no UTF-8") << QByteArray("bad\xff\xfename.usr") << false;
    QTest::newRow("code page 936 bytes") << QByteArray("\xd5\xc5\xc8\xfd.usr") << false;
    QTest::newRow("as a file: URL, escaped") << QByteArray("bad\xff\xfename.usr") << true;
  }
  void givenFileNamedInBytesThatAreNoText() {
    QFETCH(QByteArray, name);
    QFETCH(bool, asUrl);
    const QByteArray folder = QFile::encodeName(Path({}));
    const QByteArray file = folder + '/' + name;
    {
      // By its bytes: no QString names it.
      const QByteArray bytes = FileBytes(Fixture(QStringLiteral("current.usr")));
      std::ofstream out(file.toStdString(), std::ios::binary);
      out.write(bytes.constData(), bytes.size());
      QVERIFY(out.good());
    }
    const QByteArray argument = asUrl ? "file://" + file.toPercentEncoding("/") : file;
    const qentro::platform::CommandLine line =
        qentro::platform::ReadCommandLine({"qentro", argument});
    QCOMPARE(QByteArray::fromStdString(line.file), file);
    user_->Drive(test::PasswordAttempt(QStringLiteral("1234")));

    form_->Session().OpenGiven(line.file);

    QCOMPARE(user_->Texts(), QStringList());
    QVERIFY(form_->UserOpen());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
    QCOMPARE(QByteArray::fromStdString(form_->CurrentFile()), file);
  }

  // Like Select user, it first asks about the open user's unsaved changes; Cancel keeps them.
  void givenFileAfterUnsavedChanges_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("Cancel keeps the new user") << Answer::Cancel << false;
    QTest::newRow("No drops it") << Answer::No << true;
  }
  void givenFileAfterUnsavedChanges() {
    QFETCH(Answer, answer);
    QFETCH(bool, opened);
    user_->Drive(test::NewUserDialog(QStringLiteral("李四"), QStringLiteral("5678")));
    form_->CommandAction("NewUser")->trigger();
    QVERIFY(form_->SaveEnabled());
    user_->Reply(answer);
    if (opened) user_->Drive(test::PasswordAttempt(QStringLiteral("1234")));

    form_->Session().OpenGiven(test::SystemPath(Copy(QStringLiteral("current.usr"))));

    QCOMPARE(user_->Texts(), (QStringList{QStringLiteral("请在购买股票之前先存入资金！"),
                                          QStringLiteral("是否保存对用户数据的修改？")}));
    QCOMPARE(user_->messages.last().buttons, QStringLiteral("yes-no-cancel"));
    QCOMPARE(form_->windowTitle(),
             opened ? QStringLiteral("Qentro 1.5-张三") : QStringLiteral("Qentro 1.5-李四"));
    QCOMPARE(form_->SaveEnabled(), !opened);
  }

  // --version prints the program as its window's title names it.
  void versionIsTheTitle() { QCOMPARE(form_->windowTitle(), qentro::platform::kVersionText); }

  // --- the fee settings file in the user's data folder ---

  // Neither read nor written in the working directory: a Cost.cst there is left alone, and the
  // data folder's file is the one in force.
  void feeSettingsLiveInTheDataFolder_data() {
    QTest::addColumn<bool>("inFolder");  // the data folder already holds a file (of 7.50s)
    QTest::newRow("first start: the defaults written there") << false;
    QTest::newRow("later start: read from there") << true;
  }
  void feeSettingsLiveInTheDataFolder() {
    QFETCH(bool, inFolder);
    QVERIFY(QDir().mkpath(DataFolder()));
    const QByteArray working = CostBytes(std::vector<long double>(31, 1.25L));
    WriteBytes(Path(QStringLiteral("Cost.cst")), working);
    if (inFolder)
      WriteBytes(DataFolder() + QStringLiteral("/Cost.cst"),
                 CostBytes(std::vector<long double>(31, 7.5L)));

    test::FeeSettings fees(nullptr, DataCostFile());
    TFormCost& cost = fees.window;

    QCOMPARE(user_->Texts(), QStringList());
    QCOMPARE(fees.schedule.SettingText(9), std::string(inFolder ? "7.50" : "10"));
    const QByteArray written = FileBytes(DataFolder() + QStringLiteral("/Cost.cst"));
    QCOMPARE(written.size(), 343);
    QCOMPARE(CostValue(written, 9), inFolder ? 7.5L : 10.0L);
    QCOMPARE(FileBytes(Path(QStringLiteral("Cost.cst"))), working);
    QCOMPARE(Entries(DataFolder()), QStringList{QStringLiteral("Cost.cst")});

    // A confirmed save goes there too.
    user_->Drive([&cost](QDialog&) {
      QLineEdit* box = cost.SettingBox(9);
      box->setText(QStringLiteral("12"));
      Child<QPushButton>(&cost, "BitBtn1")->click();
    });
    user_->Reply(Answer::Yes);
    qentro::platform::ShowModal(cost);
    QCOMPARE(CostValue(FileBytes(DataFolder() + QStringLiteral("/Cost.cst")), 9), 12.0L);
    QCOMPARE(FileBytes(Path(QStringLiteral("Cost.cst"))), working);
  }

  // Away from the working directory the file is named by its whole path, so that the user can
  // find the file the warning speaks of.
  void anInvalidFileIsNamedByItsPath() {
    QVERIFY(QDir().mkpath(DataFolder()));
    WriteBytes(DataFolder() + QStringLiteral("/Cost.cst"),
               CostBytes(std::vector<long double>(10, 7.5L), false));

    test::FeeSettings fees(nullptr, DataCostFile());

    QCOMPARE(user_->Texts(),
             QStringList{QStringLiteral("文件[%1/Cost.cst]无效！").arg(DataFolder())});
    QCOMPARE(user_->messages.front().kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages.front().title, QStringLiteral("警告"));
    const QByteArray rebuilt = FileBytes(DataFolder() + QStringLiteral("/Cost.cst"));
    QCOMPARE(CostValue(rebuilt, 10), 7.5L);
    QCOMPARE(CostValue(rebuilt, 12), 10.0L);  // setting 12's default, 10 (元)
    QVERIFY(!QFile::exists(Path(QStringLiteral("Cost.cst"))));
  }

  // A data folder that could not be made: the failed write names the whole path and the reason.
  void aMissingFolderIsReportedWithThePath() {
    test::FeeSettings fees(nullptr, DataCostFile());
    QCOMPARE(
        user_->Texts(),
        QStringList{
            QStringLiteral("无法创建文件%1/Cost.cst：没有那个文件或文件夹").arg(DataFolder())});
    QCOMPARE(user_->messages.front().kind, QStringLiteral("error"));
    QCOMPARE(fees.schedule.SettingText(9), std::string("10"));
    QVERIFY(!QFile::exists(Path(QStringLiteral("Cost.cst"))));
  }

  // An export never writes over the fee settings file in force, wherever it lives.
  void anExportNeverWritesOverTheDataFolderFile() {
    QVERIFY(QDir().mkpath(DataFolder()));
    test::FeeSettings fees(nullptr, DataCostFile());
    form_->SetFeeSettings(&fees.window);
    const QByteArray before = FileBytes(DataFolder() + QStringLiteral("/Cost.cst"));
    QCOMPARE(before.size(), 343);
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = test::ToGbk(QStringLiteral("张三"));
    list->Stocks.push_back(
        test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 1000, 0, 10.5f));
    test::InstallPortfolio(*form_, std::move(list));

    // Refused before the chooser asks about replacing the file.
    user_->Choose(DataFolder() + QStringLiteral("/Cost.cst"));
    form_->CommandAction("ExportReport")->trigger();
    form_->SetFeeSettings(nullptr);

    QCOMPARE(user_->messages.last().kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages.last().text,
             QStringLiteral("不能把表格导出到数据文件%1/Cost.cst！").arg(DataFolder()));
    QCOMPARE(FileBytes(DataFolder() + QStringLiteral("/Cost.cst")), before);
  }
};

QTEST_MAIN(DesktopStart)
#include "desktop_start.moc"
