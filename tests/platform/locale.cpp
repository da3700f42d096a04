// The program's language: Chinese (China) whatever the system's, with Qt's own texts (the file
// choosers, the edit boxes' menus) in Chinese, and the long date unchanged by any locale.

#include "platform/locale.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/date.h"
#include "platform/file_dialog.h"
#include "platform/modal.h"
#include "tests/support/gui.h"

using namespace qentro::platform;

Q_DECLARE_METATYPE(FileDialogKind)

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);

}  // namespace

// The slots run in this order: the first one sees no translation installed yet.
class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  // Without Qt's translation the program still starts, in the Chinese locale, and Qt's own
  // texts stay as Qt has them.
  void aMissingTranslationIsNoError() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QCOMPARE(UseChineseLanguage(empty.path()), false);
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    QCOMPARE(QLineEdit::tr("&Paste"), QStringLiteral("&Paste"));
  }

  void chineseWhateverTheSystemSays_data() {
    QTest::addColumn<QLocale>("system");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Traditional Chinese") << QLocale(QLocale::Chinese, QLocale::Taiwan);
    QTest::newRow("C") << QLocale::c();
  }
  void chineseWhateverTheSystemSays() {
    QFETCH(QLocale, system);
    QLocale::setDefault(system);
    QVERIFY(UseChineseLanguage());
    QCOMPARE(QLocale(), kChinese);
    QWidget widget;
    QCOMPARE(widget.locale(), kChinese);
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().monthName(12), QStringLiteral("十二月"));
    QCOMPARE(QLineEdit::tr("&Paste"), QStringLiteral("粘贴(&P)"));
    // Again: one translation, still in force.
    QVERIFY(UseChineseLanguage());
    QCOMPARE(QLineEdit::tr("&Paste"), QStringLiteral("粘贴(&P)"));
  }

  // The date pickers show the regional setting's long date whatever locale the system has, with
  // ASCII digits (an Arabic locale would otherwise write its own).
  void datePickersKeepTheLongDate_data() {
    QTest::addColumn<QLocale>("system");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("Simplified Chinese") << kChinese;
  }
  void datePickersKeepTheLongDate() {
    QFETCH(QLocale, system);
    QLocale::setDefault(system);
    UseChineseLanguage();
    QDateEdit picker(QDate(2026, 12, 15));
    picker.setCalendarPopup(true);
    picker.setDisplayFormat(LongDateFormat());
    QCOMPARE(picker.text(), QStringLiteral("2026年12月15日"));
    QCOMPARE(picker.text(), LongDate(QDate(2026, 12, 15)));
  }

  // The program's choosers are Qt's own, in Chinese.
  void choosersSpeakChinese_data() {
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << FileDialogKind::Open << QStringLiteral("打开")
                          << QStringLiteral("打开(&O)");
    QTest::newRow("save") << FileDialogKind::Save << QStringLiteral("另存为")
                          << QStringLiteral("保存(&S)");
  }
  void choosersSpeakChinese() {
    QFETCH(FileDialogKind, kind);
    QFETCH(QString, title);
    QFETCH(QString, accept);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(UseChineseLanguage());
    QWidget owner;
    bool shown = false;
    ScopedModalHook look([&](QDialog& dialog) {
      shown = true;
      auto* chooser = qobject_cast<QFileDialog*>(&dialog);
      QVERIFY(chooser != nullptr);
      QVERIFY(chooser->testOption(QFileDialog::DontUseNativeDialog));
      QCOMPARE(chooser->windowTitle(), title);
      const auto label = [chooser](const char* name) {
        auto* found = chooser->findChild<QLabel*>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("(none)");
      };
      QCOMPARE(label("lookInLabel"), QStringLiteral("查找范围："));
      QCOMPARE(label("fileNameLabel"), QStringLiteral("文件名称(&N)："));
      QCOMPARE(label("fileTypeLabel"), QStringLiteral("文件类型："));
      auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QVERIFY(buttons != nullptr);
      QStringList captions;
      for (QAbstractButton* button : buttons->buttons()) captions << button->text();
      captions.sort();
      QStringList expected{accept, QStringLiteral("取消")};
      expected.sort();
      QCOMPARE(captions, expected);
      chooser->reject();
    });
    const std::optional<QString> chosen =
        kind == FileDialogKind::Open ? ChooseOpenFile(&owner) : ChooseSaveFile(&owner);
    QVERIFY(shown);
    QVERIFY(!chosen);
  }
};

QTEST_MAIN(LocaleTest)
#include "locale.moc"
