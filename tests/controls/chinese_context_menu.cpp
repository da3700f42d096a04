// The filtering boxes' context menu with Qt's Chinese texts loaded, as the program runs: its Paste
// ("粘贴") still goes through the box's rule, whole or not at all.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <memory>

#include "controls/KelNumEdit.h"
#include "platform/locale.h"
#include "platform/message_box.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

// Pastes through the context menu of the three kinds of filtering box and checks the text left in
// the box and the warning raised. Each data row gives a box kind, a clipboard text and the two
// expected outcomes; the test method builds a fresh box for the row, opens its menu with a
// synthetic event and triggers Paste. The Chinese texts must be loaded before a menu is built,
// because Paste is found by its translated label.
class ChineseContextMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(qentro::platform::UseChineseLanguage()); }
  // Runs after every row, so a menu or message box that one row leaves open fails that row instead
  // of disturbing the next.
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void pasteFromTheMenuIsFiltered_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("warning");  // empty: the paste goes in
    // The blanks around the number are dropped rather than refused: " 12.50 " arrives as "12.50"
    // and no warning is raised.
    QTest::newRow("number box takes a number") << "number"
                                               << " 12.50 "
                                               << "12.50"
                                               << "";
    QTest::newRow("number box refuses a sign and a unit")
        << "number" << QStringLiteral("价格：-12.50元") << ""
        << QStringLiteral("只能输入数字和小数点！");
    QTest::newRow("whole-number box takes full-width digits")
        << "whole" << QStringLiteral("１２３４") << "1234"
        << "";
    QTest::newRow("whole-number box refuses a separator") << "whole"
                                                          << "1,234.5"
                                                          << "" << QStringLiteral("只能输入数字！");
    QTest::newRow("text box takes a name")
        << "text" << QStringLiteral("第一行") << QStringLiteral("第一行") << "";
    QTest::newRow("text box refuses a line break") << "text" << QStringLiteral("第一行\r\n第二行")
                                                   << "" << QStringLiteral("含有无法保存的字符！");
  }
  void pasteFromTheMenuIsFiltered() {
    QFETCH(QString, box);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QFETCH(QString, warning);
    // Set up before the box, so it is already recording when the paste raises a warning, and it is
    // destroyed after the box.
    qentro::test::MessageRecorder messages;
    std::unique_ptr<KelFilteredEdit> edit;
    if (box == QLatin1String("number"))
      edit = std::make_unique<TKelNumEdit>();
    else if (box == QLatin1String("whole"))
      edit = std::make_unique<TKelNumEditNoPoint>();
    else
      edit = std::make_unique<TKelEdit>();
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
    QGuiApplication::clipboard()->setText(clipboard);

    const QPoint at(4, 4);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    // sendEvent delivers synchronously, so the popup can be looked up straight afterwards without
    // running the event loop.
    QApplication::sendEvent(edit.get(), &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAction* paste = nullptr;
    // Qt may append the shortcut to the label after a tab, so only the part before the tab is
    // compared.
    for (QAction* action : menu->actions())
      if (action->text().section(QLatin1Char('\t'), 0, 0) == QStringLiteral("粘贴(&P)"))
        paste = action;
    QVERIFY2(paste != nullptr, "the menu has no Chinese Paste");
    paste->trigger();
    menu->close();

    QCOMPARE(edit->text(), after);
    // The whole list is compared, so a second message fails the row just as a missing one does.
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
  }
};

QTEST_MAIN(ChineseContextMenuTest)
#include "chinese_context_menu.moc"
