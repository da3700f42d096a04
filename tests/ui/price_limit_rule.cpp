// The price-limit rule of the forecast, chosen in 选项 › 涨跌停规则 by keyboard or mouse: the menu
// and its accelerators, the rule kept between runs (and what a missing, damaged or unknown setting
// gives), and a choice that cannot be kept.

#include "ui/price_limit_rule.h"

#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include "list_view_support.h"
#include "main_window_support.h"
#include "tests/support/gui.h"

using test::Child;

namespace {

const QString kKey = QStringLiteral("forecast/priceLimitRule");
const QString kClassicItem = QStringLiteral("传统规则[&C]");
const QString kByBoardItem = QStringLiteral("现行规则（按板块）[&B]");

// The letter after "&" in a menu text, as a capital; empty when it has none.
QString Accelerator(const QString& text) {
  const qsizetype at = text.indexOf(u'&');
  return at < 0 || at + 1 >= text.size() ? QString() : text.mid(at + 1, 1).toUpper();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// How the store at path holds the rule: its text, "(none)" when it holds none.
QString Stored(const QString& path) {
  const QSettings store(path, QSettings::IniFormat);
  const QVariant value = store.value(kKey);
  return value.isValid() ? value.toString() : QStringLiteral("(none)");
}

}  // namespace

class PriceLimitRuleOption : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // The program started again: a new main window over the same settings, with a ChiNext holding
  // selected.
  void NewRun() {
    form_->close();
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    auto list = std::make_unique<qentro::TStockList>();
    list->Stocks.push_back(
        test::Holding(QStringLiteral("宁德时代"), "300750", 150.0f, 100, 1, 10.0f));
    test::InstallPortfolio(*form_, std::move(list));
    test::SetCurrentRow(Child<QListView>(form_.get(), "ListBox1"), 0);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Alt+O, then L: the submenu of the rules, open.
  QMenu* OpenRulesByKeyboard() {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form_.get(), Qt::Key_O, Qt::AltModifier);
    auto* options = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!options || options->objectName() != QLatin1String("O1")) return nullptr;
    QTest::keyClick(options, Qt::Key_L);
    auto* rules = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!rules || rules->objectName() != QLatin1String("PriceLimitRules")) return nullptr;
    return rules;
  }

  // Clicks on the menu bar's 选项, on 涨跌停规则, and on the item.
  void ChooseByMouse(const QString& item) {
    QMenuBar* bar = form_->menuBar();
    auto* options = Child<QMenu>(form_.get(), "O1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(options->menuAction()).center());
    QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(options));
    auto* rules = Child<QMenu>(form_.get(), "PriceLimitRules");
    QTest::mouseClick(options, Qt::LeftButton, {},
                      options->actionGeometry(rules->menuAction()).center());
    // A submenu opens a moment after the click, as after the pointer rests on it.
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(rules));
    QAction* chosen = nullptr;
    for (QAction* action : rules->actions())
      if (action->text() == item) chosen = action;
    QVERIFY(chosen);
    QTest::mouseClick(rules, Qt::LeftButton, {}, rules->actionGeometry(chosen).center());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }

  // The items of the rules submenu that carry a check, as the user sees them on opening it.
  QStringList CheckedItems() {
    QMenu* rules = OpenRulesByKeyboard();
    if (!rules) return {QStringLiteral("(the submenu did not open)")};
    QStringList checked;
    for (const QAction* action : rules->actions())
      if (action->isChecked()) checked << action->text();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    return checked;
  }

  // The caption of the forecast of the selected holding.
  QString ForecastCaption() {
    QString caption;
    user_->Drive([&](QDialog& dialog) {
      caption = dialog.windowTitle();
      dialog.accept();
    });
    Child<QPushButton>(form_.get(), "BitBtn3")->click();
    return caption;
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    TearDown();
  }

  // The submenu stands last in 选项, after a separator, and holds the two rules, one checked at a
  // time.
  void optionsMenuEndsWithTheRules() {
    auto* options = Child<QMenu>(form_.get(), "O1");
    const QList<QAction*> items = options->actions();
    QVERIFY(items.size() >= 2);
    QVERIFY(items.at(items.size() - 2)->isSeparator());
    QMenu* rules = items.last()->menu();
    QVERIFY(rules);
    QCOMPARE(items.last()->text(), QStringLiteral("涨跌停规则[&L]"));
    QStringList texts;
    for (const QAction* action : rules->actions()) {
      QVERIFY(action->isCheckable());
      QVERIFY(action->isEnabled());
      texts << action->text();
    }
    QCOMPARE(texts, QStringList({kClassicItem, kByBoardItem}));
    Child<QAction>(form_.get(), "ByBoardRule")->trigger();
    Child<QAction>(form_.get(), "ClassicRule")->trigger();
    QVERIFY(Child<QAction>(form_.get(), "ClassicRule")->isChecked());
    QVERIFY(!Child<QAction>(form_.get(), "ByBoardRule")->isChecked());
  }

  // Within each menu, the items hidden until their command is built included, no two items share
  // an accelerator; nor do the menus on the bar.
  void everyMenuItemHasItsOwnAccelerator() {
    QList<QMenu*> menus;
    QStringList barLetters;
    for (QAction* top : form_->menuBar()->actions()) {
      barLetters << Accelerator(top->text());
      if (top->menu()) menus << top->menu();
    }
    menus << Child<QMenu>(form_.get(), "PriceLimitRules");
    QStringList clashes;
    auto check = [&clashes](const QString& where, const QStringList& letters) {
      for (const QString& letter : letters)
        if (letter.isEmpty() || letters.count(letter) > 1)
          clashes << where + QStringLiteral(": \"") + letter + u'"';
    };
    check(QStringLiteral("menu bar"), barLetters);
    for (const QMenu* menu : menus) {
      QStringList letters;
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) letters << Accelerator(action->text());
      check(menu->title(), letters);
    }
    clashes.removeDuplicates();
    QCOMPARE(clashes, QStringList());
  }

  // What an earlier run left in the store decides the check and the forecast; only "byBoard"
  // means today's rule.
  void keptSettingDecidesTheRule_data() {
    QTest::addColumn<QByteArray>("store");  // the store's bytes; "(none)": no store at all
    QTest::addColumn<bool>("byBoard");
    QTest::newRow("no store") << QByteArray("(none)") << false;
    QTest::newRow("no setting") << QByteArray("[recent]\nfiles=a.usr\n") << false;
    QTest::newRow("classic") << QByteArray("[forecast]\npriceLimitRule=classic\n") << false;
    QTest::newRow("byBoard") << QByteArray("[forecast]\npriceLimitRule=byBoard\n") << true;
    QTest::newRow("byBoard among other settings")
        << QByteArray("[recent]\nfiles=a.usr\n\n[forecast]\npriceLimitRule=byBoard\nx=1\n") << true;
    QTest::newRow("another case") << QByteArray("[forecast]\npriceLimitRule=ByBoard\n") << false;
    QTest::newRow("unknown value") << QByteArray("[forecast]\npriceLimitRule=board\n") << false;
    QTest::newRow("empty value") << QByteArray("[forecast]\npriceLimitRule=\n") << false;
    QTest::newRow("a number") << QByteArray("[forecast]\npriceLimitRule=1\n") << false;
    QTest::newRow("a list") << QByteArray("[forecast]\npriceLimitRule=byBoard, classic\n") << false;
    // The damaged lines are lost; the setting's own line still reads.
    QTest::newRow("store damaged elsewhere")
        << QByteArray("\xff\xfe[\x01\x02 =\n=\n[[[\n[forecast]\npriceLimitRule=byBoard\n") << true;
    QTest::newRow("damaged setting")
        << QByteArray("[forecast]\npriceLimitRule=\xff\xfe\x01byBoard\n") << false;
    QTest::newRow("store is a folder") << QByteArray("(folder)") << false;
    // Not read at all: the pipe would stop the start for ever, the large file cost seconds.
    QTest::newRow("store is a pipe") << QByteArray("(pipe)") << false;
    QTest::newRow("store over the size limit")
        << "[forecast]\npriceLimitRule=byBoard\n" +
               QByteArray(qentro::platform::kLargestSettingsFile, '\n')
        << false;
  }

  void keptSettingDecidesTheRule() {
    QFETCH(QByteArray, store);
    QFETCH(bool, byBoard);
    const QString path = scratch_->SettingsPath();
    if (store == "(folder)")
      QVERIFY(QDir().mkpath(path));
    else if (store == "(pipe)")
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (store != "(none)")
      WriteFile(path, store);
    NewRun();

    // The forecast first: it reads the setting without the menu ever opened.
    QCOMPARE(ForecastCaption(),
             byBoard ? QStringLiteral("预测（现行规则 ±20%）") : QStringLiteral("预测"));
    QCOMPARE(CheckedItems(), QStringList({byBoard ? kByBoardItem : kClassicItem}));
    QCOMPARE(form_->ForecastRule(),
             byBoard ? qentro::PriceLimitRule::ByBoard : qentro::PriceLimitRule::Classic);
    QVERIFY(user_->messages.isEmpty());
  }

  // A choice made by keyboard or mouse holds at once and in the next run; the store keeps its other
  // settings, and a damaged store is written whole again.
  void choiceIsKeptForTheNextRun_data() {
    QTest::addColumn<QByteArray>("store");  // before; "(none)": no store
    QTest::addColumn<QString>("how");       // "keyboard" or "mouse"
    QTest::addColumn<bool>("byBoard");      // the rule chosen
    const QByteArray classic = "[recent]\nfiles=a.usr\n\n[forecast]\npriceLimitRule=classic\n";
    const QByteArray board = "[recent]\nfiles=a.usr\n\n[forecast]\npriceLimitRule=byBoard\n";
    QTest::newRow("today's rule by keyboard") << classic << "keyboard" << true;
    QTest::newRow("today's rule by mouse") << classic << "mouse" << true;
    QTest::newRow("back to classic by keyboard") << board << "keyboard" << false;
    QTest::newRow("back to classic by mouse") << board << "mouse" << false;
    QTest::newRow("today's rule, no store before") << QByteArray("(none)") << "keyboard" << true;
    QTest::newRow("today's rule over a damaged store")
        << QByteArray("\xff\xfe[\x01\x02 =\n=\n[[[\n") << "mouse" << true;
  }

  void choiceIsKeptForTheNextRun() {
    QFETCH(QByteArray, store);
    QFETCH(QString, how);
    QFETCH(bool, byBoard);
    const QString path = scratch_->SettingsPath();
    if (store != "(none)") WriteFile(path, store);
    const bool otherSetting = store.contains("recent");
    NewRun();

    const QString item = byBoard ? kByBoardItem : kClassicItem;
    if (how == QLatin1String("keyboard")) {
      QMenu* rules = OpenRulesByKeyboard();
      QVERIFY(rules);
      QTest::keyClick(rules, byBoard ? Qt::Key_B : Qt::Key_C);
      QCOMPARE(QApplication::activePopupWidget(), nullptr);
    } else {
      ChooseByMouse(item);
    }
    const QString caption =
        byBoard ? QStringLiteral("预测（现行规则 ±20%）") : QStringLiteral("预测");
    QCOMPARE(ForecastCaption(), caption);
    QCOMPARE(Stored(path), byBoard ? QStringLiteral("byBoard") : QStringLiteral("classic"));
    if (otherSetting)
      QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("recent/files")),
               QVariant(QStringLiteral("a.usr")));

    NewRun();
    // The menu first this time: it reads the setting before any forecast.
    QCOMPARE(CheckedItems(), QStringList({item}));
    QCOMPARE(ForecastCaption(), caption);
    QVERIFY(user_->messages.isEmpty());
  }

  // Choosing the rule in force is no change: the store is not written.
  void choosingTheRuleInForceWritesNothing_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("item");
    QTest::newRow("classic, no store") << QByteArray("(none)") << "ClassicRule";
    QTest::newRow("classic over an unknown value")
        << QByteArray("[forecast]\npriceLimitRule=board\n") << "ClassicRule";
    QTest::newRow("today's rule, kept")
        << QByteArray("[forecast]\npriceLimitRule=byBoard\n") << "ByBoardRule";
  }

  void choosingTheRuleInForceWritesNothing() {
    QFETCH(QByteArray, store);
    QFETCH(QString, item);
    const QString path = scratch_->SettingsPath();
    if (store != "(none)") WriteFile(path, store);
    NewRun();
    Child<QAction>(form_.get(), qPrintable(item))->trigger();
    if (store == "(none)") {
      QVERIFY(!QFile::exists(path));
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), store);
    }
  }

  // A choice the store cannot take is reported with the store's path and the reason; it still
  // holds for this run, and the next run draws the classic ladder.
  void choiceThatCannotBeKeptIsReported_data() {
    QTest::addColumn<QString>("store");  // relative to the scratch folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("the store is a folder") << "folder.conf" << QStringLiteral("是一个文件夹");
    QTest::newRow("the store's folder is a file")
        << "file/Qentro.conf" << QStringLiteral("路径中有一项不是文件夹");
    // Refused stores, which are not written over: the pipe would stop the program, and the large
    // file may hold what its owner wants kept.
    QTest::newRow("the store is a pipe") << "pipe.conf" << QStringLiteral("不是普通文件");
    QTest::newRow("the store is over the size limit") << "large.conf" << QStringLiteral("文件过大");
  }

  void choiceThatCannotBeKeptIsReported() {
    QFETCH(QString, store);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(scratch_->Path(QStringLiteral("folder.conf"))));
    WriteFile(scratch_->Path(QStringLiteral("file")), "not a folder");
    QCOMPARE(
        ::mkfifo(QFile::encodeName(scratch_->Path(QStringLiteral("pipe.conf"))).constData(), 0600),
        0);
    const QByteArray large = QByteArray(qentro::platform::kLargestSettingsFile + 1, ';');
    WriteFile(scratch_->Path(QStringLiteral("large.conf")), large);
    const QString path = scratch_->Path(store);
    const qentro::platform::ScopedSettingsFile settings(path);
    NewRun();

    Child<QAction>(form_.get(), "ByBoardRule")->trigger();
    QCOMPARE(user_->messages.size(), 1);
    const test::Message& message = user_->messages.first();
    QCOMPARE(message.kind, QStringLiteral("error"));
    QCOMPARE(message.text, QStringLiteral("无法写入文件") + path + QStringLiteral("：") + reason);
    QCOMPARE(message.owner.data(), static_cast<QWidget*>(form_.get()));
    QCOMPARE(CheckedItems(), QStringList({kByBoardItem}));
    QCOMPARE(ForecastCaption(), QStringLiteral("预测（现行规则 ±20%）"));

    NewRun();
    QCOMPARE(ForecastCaption(), QStringLiteral("预测"));
    QCOMPARE(user_->messages.size(), 1);
    const QFileInfo pipe(scratch_->Path(QStringLiteral("pipe.conf")));
    QVERIFY(pipe.exists() && !pipe.isFile() && !pipe.isDir());
    QFile kept(scratch_->Path(QStringLiteral("large.conf")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll() == large);
  }
};

QTEST_MAIN(PriceLimitRuleOption)
#include "price_limit_rule.moc"
