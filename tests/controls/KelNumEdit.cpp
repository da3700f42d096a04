// The filtering edit boxes: what typing, pasting and input methods can put in, and the typing
// limit in code page 936 bytes.

#include "controls/KelNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "tests/support/gui.h"

using qentro::test::Type;

namespace {

enum class Box { Num, NoPoint, Text };

std::unique_ptr<KelFilteredEdit> Make(Box box) {
  switch (box) {
    case Box::Num:
      return std::make_unique<TKelNumEdit>();
    case Box::NoPoint:
      return std::make_unique<TKelNumEditNoPoint>();
    case Box::Text:
      return std::make_unique<TKelEdit>();
  }
  return nullptr;
}

enum class PasteBy { CtrlV, ShiftInsert, ContextMenu };

}  // namespace

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(PasteBy)

class KelNumEditTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void typedCharactersAreFiltered_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("number: digits and a point") << Box::Num << ""
                                                << "12.50"
                                                << "12.50";
    QTest::newRow("number: a second point is accepted") << Box::Num << ""
                                                        << "1.2."
                                                        << "1.2.";
    QTest::newRow("number: a lone point") << Box::Num << ""
                                          << "."
                                          << ".";
    QTest::newRow("number: minus discarded") << Box::Num << ""
                                             << "-5"
                                             << "5";
    QTest::newRow("number: sign, blank, separator, exponent discarded") << Box::Num << ""
                                                                        << "+1 000,5e3"
                                                                        << "100053";
    QTest::newRow("number: letters discarded") << Box::Num << "7"
                                               << "abcXYZ"
                                               << "7";
    QTest::newRow("number: Chinese discarded") << Box::Num << ""
                                               << "五元8"
                                               << "8";
    QTest::newRow("number: full-width digits discarded") << Box::Num << ""
                                                         << "１２3"
                                                         << "3";
    QTest::newRow("number: backspace") << Box::Num << "12.5"
                                       << "\b\b9"
                                       << "129";
    QTest::newRow("number: Enter discarded") << Box::Num << "1"
                                             << "\r2"
                                             << "12";
    QTest::newRow("whole number: point discarded") << Box::NoPoint << ""
                                                   << "1.5"
                                                   << "15";
    QTest::newRow("whole number: minus discarded") << Box::NoPoint << ""
                                                   << "-30"
                                                   << "30";
    QTest::newRow("whole number: backspace") << Box::NoPoint << "123"
                                             << "\b"
                                             << "12";
    QTest::newRow("whole number: Chinese discarded") << Box::NoPoint << ""
                                                     << "八8"
                                                     << "8";
    QTest::newRow("text: everything typeable") << Box::Text << ""
                                               << "ST 中国-1.5 (A)"
                                               << "ST 中国-1.5 (A)";
    QTest::newRow("text: Enter never lands") << Box::Text << "ab"
                                             << "\rc\r"
                                             << "abc";
    QTest::newRow("text: backspace over a Chinese character") << Box::Text << "股票"
                                                              << "\b"
                                                              << "股";
    QTest::newRow("text: characters code page 936 lacks are discarded") << Box::Text << ""
                                                                        << "a한😀µb"
                                                                        << "ab";
  }
  void typedCharactersAreFiltered() {
    QFETCH(Box, box);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    auto edit = Make(box);
    edit->setText(before);
    Type(edit.get(), typed);
    QCOMPARE(edit->text(), after);
  }

  void discardedKeystrokeLeavesNoTrace() {
    TKelNumEdit edit;
    edit.setText(QStringLiteral("123"));
    edit.setSelection(1, 1);
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    Type(&edit, QStringLiteral("-a中"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    QCOMPARE(edit.selectedText(), QStringLiteral("2"));
    QVERIFY(!edit.isUndoAvailable());
  }

  // Modifiers open no way around the rule or the typing limit: the character a key would put in
  // is judged as any typed one.
  void keysWithModifiersAreFilteredToo_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    const Qt::KeyboardModifiers meta = Qt::MetaModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Meta+letter into a number box")
        << Box::Num << 0 << "1" << int(Qt::Key_A) << meta << "a";
    QTest::newRow("Meta+point into a whole-number box")
        << Box::NoPoint << 0 << "1" << int(Qt::Key_Period) << meta << ".";
    QTest::newRow("Meta+digit beyond the limit")
        << Box::Num << 7 << "1234567" << int(Qt::Key_8) << meta << "8";
    QTest::newRow("Meta+letter beyond the limit of a text box")
        << Box::Text << 4 << "中文" << int(Qt::Key_A) << meta << "a";
    QTest::newRow("Ctrl+Shift+format character into a number box")
        << Box::Num << 0 << "1" << int(Qt::Key_unknown) << ctrlShift << QString(QChar(0x200C));
    QTest::newRow("Ctrl+Shift+format character code page 936 lacks, into a text box")
        << Box::Text << 0 << "a" << int(Qt::Key_unknown) << ctrlShift << QString(QChar(0x200C));
    QTest::newRow("Meta+character code page 936 lacks, into a text box")
        << Box::Text << 0 << "a" << int(Qt::Key_unknown) << meta << QStringLiteral("한");
  }
  void keysWithModifiersAreFilteredToo() {
    QFETCH(Box, box);
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    auto edit = Make(box);
    edit->setMaxLength(limit);
    edit->setText(before);
    QSignalSpy edits(edit.get(), &QLineEdit::textEdited);
    for (int i = 0; i < 2; ++i)
      QTest::sendKeyEvent(QTest::Click, edit.get(), Qt::Key(key), text, modifiers);
    QCOMPARE(edit->text(), before);
    QCOMPARE(edits.count(), 0);
  }

  void typingLimitCountsCodePage936Bytes_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Chinese characters count two") << Box::Text << 4 << "" << false << "中文字"
                                                  << "中文";
    QTest::newRow("no half character in the last byte") << Box::Text << 5 << "" << false << "ab中文"
                                                        << "ab中";
    QTest::newRow("last byte taken by a letter") << Box::Text << 5 << "" << false << "中文字a"
                                                 << "中文a";
    QTest::newRow("user name of sixteen")
        << Box::Text << 16 << "" << false << "张三李四王五赵六钱七"
        << "张三李四王五赵六";
    QTest::newRow("number box") << Box::Num << 7 << "" << false << "12345678"
                                << "1234567";
    QTest::newRow("password box") << Box::NoPoint << 8 << "" << false << "0123456789"
                                  << "01234567";
    QTest::newRow("room made by backspace") << Box::Num << 5 << "12345" << false << "\b9"
                                            << "12349";
    QTest::newRow("selection replaced within the limit") << Box::Num << 5 << "12345" << true << "98"
                                                         << "98";
    QTest::newRow("program text beyond the limit takes no more")
        << Box::Num << 5 << "12345.67" << false << "8"
        << "12345.67";
    QTest::newRow("no limit") << Box::Text << 0 << "" << false << "一二三四五六七八九十"
                              << "一二三四五六七八九十";
  }
  void typingLimitCountsCodePage936Bytes() {
    QFETCH(Box, box);
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    auto edit = Make(box);
    edit->setMaxLength(limit);
    edit->setText(before);
    if (selectAll) edit->selectAll();
    Type(edit.get(), typed);
    QCOMPARE(edit->text(), after);
  }

  void programTextIsNeitherFilteredNorCut_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("number longer than the limit") << Box::Num << "12345.67";
    QTest::newRow("negative number") << Box::Num << "-1.00";
    QTest::newRow("whole number with a point") << Box::NoPoint << "1.5e3";
    QTest::newRow("text longer than the limit") << Box::Text << "中华人民共和国";
  }
  void programTextIsNeitherFilteredNorCut() {
    QFETCH(Box, box);
    QFETCH(QString, text);
    auto edit = Make(box);
    // As a form sets it: by property name.
    QVERIFY(edit->setProperty("maxLength", 5));
    QCOMPARE(edit->maxLength(), 5);
    QCOMPARE(static_cast<QLineEdit*>(edit.get())->maxLength(), 32767);
    edit->setText(text);
    QCOMPARE(edit->text(), text);
    edit->clear();
    edit->insert(text);
    QCOMPARE(edit->text(), text);
  }

  // Setting a box to what it shows is no change: change handlers do not run.
  void settingTheSameTextRaisesNoChange() {
    TKelNumEdit edit;
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.setText(QStringLiteral("10.50"));
    edit.setText(QStringLiteral("10.50"));
    QCOMPARE(changes.count(), 1);
    edit.setText(QStringLiteral("10.5"));
    QCOMPARE(changes.count(), 2);
  }

  void pasteIsFilteredLikeTyping_data() {
    QTest::addColumn<PasteBy>("by");
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    const struct {
      const char* name;
      Box box;
      int limit;
      const char* before;
      const char* clipboard;
      const char* after;
    } cases[] = {
        {"negative number loses its sign", Box::Num, 0, "", "-1", "1"},
        {"number out of a sentence", Box::Num, 0, "", "价格：12.50元", "12.50"},
        {"whole number loses separator and point", Box::NoPoint, 0, "", "1,234.5", "12345"},
        {"password of letters pastes nothing", Box::NoPoint, 8, "12", "abc", "12"},
        {"line breaks dropped", Box::Text, 0, "", "第一行\r\n第二行\t!", "第一行第二行!"},
        {"characters code page 936 lacks dropped", Box::Text, 0, "", "a😀한b", "ab"},
        {"cut at the limit in bytes", Box::Text, 6, "", "中文字符", "中文字"},
        {"inserted at the cursor within the room left", Box::Num, 5, "1", "23456", "12345"},
    };
    for (const PasteBy by : {PasteBy::CtrlV, PasteBy::ShiftInsert, PasteBy::ContextMenu}) {
      const char* how = by == PasteBy::CtrlV         ? "Ctrl+V"
                        : by == PasteBy::ShiftInsert ? "Shift+Insert"
                                                     : "menu";
      for (const auto& c : cases) {
        QTest::addRow("%s: %s", how, c.name)
            << by << c.box << c.limit << QString::fromUtf8(c.before)
            << QString::fromUtf8(c.clipboard) << QString::fromUtf8(c.after);
      }
    }
  }
  void pasteIsFilteredLikeTyping() {
    QFETCH(PasteBy, by);
    QFETCH(Box, box);
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    auto edit = Make(box);
    edit->setMaxLength(limit);
    edit->setText(before);
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy edits(edit.get(), &QLineEdit::textEdited);
    switch (by) {
      case PasteBy::CtrlV:
        QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
        break;
      case PasteBy::ShiftInsert:
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case PasteBy::ContextMenu: {
        std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
          if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
        QVERIFY(paste != nullptr);
        QVERIFY(paste->isEnabled());
        paste->trigger();
        break;
      }
    }
    QCOMPARE(edit->text(), after);
    QCOMPARE(edits.count(), after == before ? 0 : 1);
  }

  void inputMethodTextIsFiltered_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Chinese into a number box") << Box::Num << 0 << "五点5"
                                               << "5";
    QTest::newRow("Chinese into a text box") << Box::Text << 0 << "股票"
                                             << "股票";
    QTest::newRow("text box limit in bytes") << Box::Text << 3 << "股票"
                                             << "股";
  }
  void inputMethodTextIsFiltered() {
    QFETCH(Box, box);
    QFETCH(int, limit);
    QFETCH(QString, committed);
    QFETCH(QString, after);
    auto edit = Make(box);
    edit->setMaxLength(limit);
    QInputMethodEvent event;
    event.setCommitString(committed);
    QApplication::sendEvent(edit.get(), &event);
    QCOMPARE(edit->text(), after);
  }

  void readOnlyBoxTakesNothing() {
    TKelEdit edit;
    edit.setText(QStringLiteral("甲"));
    edit.setReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("乙"));
    Type(&edit, QStringLiteral("丙"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("甲"));
  }

  // Shortcuts act by their keys, whatever text the key carries (a letter, as here, or a control
  // character).
  void editingKeysStillWork_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("number box") << Box::Num << "12.5";
    QTest::newRow("text box") << Box::Text << "浦发a";
  }
  void editingKeysStillWork() {
    QFETCH(Box, box);
    QFETCH(QString, typed);
    auto made = Make(box);
    KelFilteredEdit& edit = *made;
    Type(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), typed);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    QCOMPARE(edit.text(), typed);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), typed);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), typed + typed);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), (typed + typed).mid(1));
  }
};

QTEST_MAIN(KelNumEditTest)
#include "KelNumEdit.moc"
