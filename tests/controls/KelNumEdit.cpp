// The filtering edit boxes: what typing and input methods can put in, pastes as one input that
// goes in whole or is refused with a warning, and the typing limit in code page 936 bytes.

#include "controls/KelNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "platform/message_box.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using qentro::platform::MessageKind;
using qentro::test::MessageRecorder;
using qentro::test::Type;

namespace {

// Picks the edit class a data row is run against. Rows carry this value instead of a widget,
// because a row is built before its test runs and each run needs a fresh box.
enum class Box { Num, NoPoint, Text };

// Hands the box out as the common base class, so one test body can drive all three kinds. The
// switch has no default label, and the final null return is reached just for a value outside the
// enum; a new Box value needs its own case here, or the tests would call through null.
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

// The user's three routes to a paste. pasteIsOneInput_data repeats its whole case table for each
// of them, so a route that went round the paste rule would fail under its own row name.
enum class PasteBy { CtrlV, ShiftInsert, ContextMenu };

}  // namespace

// addColumn and QFETCH keep values as QVariant, which needs both enums known as metatypes. The
// macro specialises a Qt template, so it has to stand at global scope, after the unnamed namespace
// is closed.
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(PasteBy)

class KelNumEditTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and each data row. A window left open, such as a
  // warning nobody closed, therefore fails the row that caused it and not a later one.
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  // Each row gives the text set by the program, the keys typed after it and the text expected.
  // Refused characters drop out one at a time while their neighbours still go in, which is where
  // typing differs from a paste.
  void typedCharactersAreFiltered_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("number: digits and a point") << Box::Num << ""
                                                << "12.50"
                                                << "12.50";
    // The rule looks at single characters, not at the number they form. Code reading the box must
    // therefore expect text such as "1.2." or a lone "." that is no valid number.
    QTest::newRow("number: a second point is accepted") << Box::Num << ""
                                                        << "1.2."
                                                        << "1.2.";
    QTest::newRow("number: a lone point") << Box::Num << ""
                                          << "."
                                          << ".";
    QTest::newRow("number: minus discarded") << Box::Num << ""
                                             << "-5"
                                             << "5";
    // Just the digits survive: 1, 000, 5 and 3 join up to 100053. A paste of such text is refused
    // as a whole for exactly this reason, since the result is a different figure.
    QTest::newRow("number: sign, blank, separator, exponent discarded") << Box::Num << ""
                                                                        << "+1 000,5e3"
                                                                        << "100053";
    QTest::newRow("number: letters discarded") << Box::Num << "7"
                                               << "abcXYZ"
                                               << "7";
    QTest::newRow("number: Chinese discarded") << Box::Num << "" << QStringLiteral("五元8") << "8";
    // The full-width forms are turned into ASCII before they are stored, so code that reads the
    // box finds "12.5" and needs no conversion of its own.
    QTest::newRow("number: full-width digits and point are the ASCII ones")
        << Box::Num << "" << QStringLiteral("１２．5") << "12.5";
    QTest::newRow("number: full-width minus and letters still discarded")
        << Box::Num << "" << QStringLiteral("－１ｅ5") << "15";
    // Backspace is a control character but must pass the filter: 12.5 becomes 12. and then 12, and
    // the 9 makes it 129.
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
    QTest::newRow("whole number: Chinese discarded")
        << Box::NoPoint << "" << QStringLiteral("八8") << "8";
    // Conversion does not widen the rule. The full-width point stands for an ASCII one, which this
    // box refuses, so １．２3 leaves 123.
    QTest::newRow("whole number: full-width digits in, full-width point discarded")
        << Box::NoPoint << "" << QStringLiteral("１．２3") << "123";
    QTest::newRow("text: full-width digits kept as typed")
        << Box::Text << "" << QStringLiteral("第１期") << QStringLiteral("第１期");
    QTest::newRow("text: everything typeable")
        << Box::Text << "" << QStringLiteral("ST 中国-1.5 (A)")
        << QStringLiteral("ST 中国-1.5 (A)");
    QTest::newRow("text: Enter never lands") << Box::Text << "ab"
                                             << "\rc\r"
                                             << "abc";
    // One backspace removes one whole character, although a Chinese character counts as two
    // against the typing limit.
    QTest::newRow("text: backspace over a Chinese character")
        << Box::Text << QStringLiteral("股票") << "\b" << QStringLiteral("股");
    // The emoji is two UTF-16 units in a QString. Both must go, as half a pair left in the box
    // would be broken text.
    QTest::newRow("text: characters code page 936 lacks are discarded")
        << Box::Text << "" << QStringLiteral("a한😀µb") << "ab";
  }
  void typedCharactersAreFiltered() {
    QFETCH(Box, box);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    auto edit = Make(box);
    // The starting text comes in by setText, which the filter does not touch, and the cursor ends
    // up behind it, so the typed keys are appended.
    edit->setText(before);
    Type(edit.get(), typed);
    QCOMPARE(edit->text(), after);
  }

  // A refused key must be dropped before the edit acts on it. With "2" selected, an edit that
  // first removed the selection and then filtered the character would lose the 2, emit textChanged
  // and leave an undo step. setText clears the undo history, so any step found at the end came
  // from the refused keys.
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
    // No row has an expected text, because the box must keep what it had. A limit of 0 means no
    // limit, so those rows test the character rule alone, while the two "beyond the limit" rows
    // use characters the box would otherwise take.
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
    // The two Chinese characters already fill the four bytes, so even a one-byte letter is too
    // much.
    QTest::newRow("Meta+letter beyond the limit of a text box")
        << Box::Text << 4 << QStringLiteral("中文") << int(Qt::Key_A) << meta << "a";
    // U+200C is an invisible format character. QLineEdit accepts such characters even with
    // Ctrl+Shift held, so a filter that let all Ctrl combinations pass as shortcuts would let it
    // in unseen.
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
    // sendKeyEvent takes the text separately from the key, which lets a row pair Key_unknown with
    // any character; keyClick would derive the text from the key. The second press must be refused
    // just like the first.
    for (int i = 0; i < 2; ++i)
      QTest::sendKeyEvent(QTest::Click, edit.get(), Qt::Key(key), text, modifiers);
    QCOMPARE(edit->text(), before);
    // textEdited reports user edits and not setText, so a count of 0 shows that no key changed the
    // text even for a moment.
    QCOMPARE(edits.count(), 0);
  }

  // An ASCII character counts one and a Chinese character two. The limit is checked for each typed
  // character, so a wide one may be refused and a narrow one after it still go in.
  void typingLimitCountsCodePage936Bytes_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Chinese characters count two")
        << Box::Text << 4 << "" << false << QStringLiteral("中文字") << QStringLiteral("中文");
    // a, b and 中 take 1 + 1 + 2 = 4 of the 5 bytes. 文 would make 6, so it is left out whole and
    // the last byte stays free.
    QTest::newRow("no half character in the last byte")
        << Box::Text << 5 << "" << false << QStringLiteral("ab中文") << QStringLiteral("ab中");
    // 中文 takes 4 bytes and 字 would make 6, so it is dropped; the letter then fills the fifth byte.
    // Typing does not stop at the first character that fails to fit.
    QTest::newRow("last byte taken by a letter")
        << Box::Text << 5 << "" << false << QStringLiteral("中文字a") << QStringLiteral("中文a");
    QTest::newRow("user name of sixteen")
        << Box::Text << 16 << "" << false << QStringLiteral("张三李四王五赵六钱七")
        << QStringLiteral("张三李四王五赵六");
    QTest::newRow("number box") << Box::Num << 7 << "" << false << "12345678"
                                << "1234567";
    // Conversion comes before counting. After "12" the ３ becomes a one-byte 3 and fills the limit
    // of 3, and the ４ is refused. Counted in its full-width form, the ３ would already have made 4.
    QTest::newRow("a full-width digit counts one, as the digit it becomes")
        << Box::Num << 3 << "12" << false << QStringLiteral("３４") << "123";
    QTest::newRow("password box") << Box::NoPoint << 8 << "" << false << "0123456789"
                                  << "01234567";
    QTest::newRow("room made by backspace") << Box::Num << 5 << "12345" << false << "\b9"
                                            << "12349";
    // Selected text is about to be replaced, so it does not count. Otherwise a full box could not
    // be overtyped.
    QTest::newRow("selection replaced within the limit") << Box::Num << 5 << "12345" << true << "98"
                                                         << "98";
    // The 8 bytes set by the program exceed the limit of 5. They are not cut back when the user
    // types; the box just refuses to grow.
    QTest::newRow("program text beyond the limit takes no more")
        << Box::Num << 5 << "12345.67" << false << "8"
        << "12345.67";
    // Ten Chinese characters are 20 bytes, and a limit of 0 lets them all in.
    QTest::newRow("no limit") << Box::Text << 0 << "" << false
                              << QStringLiteral("一二三四五六七八九十")
                              << QStringLiteral("一二三四五六七八九十");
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
    // This has to follow setText, which drops any selection.
    if (selectAll) edit->selectAll();
    Type(edit.get(), typed);
    QCOMPARE(edit->text(), after);
  }

  // The filter and the limit bind the user, not the program. Stored values can therefore be shown
  // in full, even a sign or an exponent that the same box would refuse from the keyboard.
  void programTextIsNeitherFilteredNorCut_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("number longer than the limit") << Box::Num << "12345.67";
    QTest::newRow("negative number") << Box::Num << "-1.00";
    QTest::newRow("whole number with a point") << Box::NoPoint << "1.5e3";
    QTest::newRow("text longer than the limit") << Box::Text << QStringLiteral("中华人民共和国");
  }
  void programTextIsNeitherFilteredNorCut() {
    QFETCH(Box, box);
    QFETCH(QString, text);
    auto edit = Make(box);
    // As a form sets it: by property name.
    QVERIFY(edit->setProperty("maxLength", 5));
    // The box keeps its limit apart from QLineEdit's own. The cast on the next line reaches the
    // base class getter, which must still give Qt's default of 32767: were 5 passed down,
    // QLineEdit would cut program text to five characters, so "12345.67" would lose its end.
    QCOMPARE(edit->maxLength(), 5);
    QCOMPARE(static_cast<QLineEdit*>(edit.get())->maxLength(), 32767);
    edit->setText(text);
    QCOMPARE(edit->text(), text);
    edit->clear();
    // insert() is the program's second way in, and it must leave the text as whole as setText
    // does.
    edit->insert(text);
    QCOMPARE(edit->text(), text);
  }

  // Setting a box to what it shows is no change: change handlers do not run.
  void settingTheSameTextRaisesNoChange() {
    // The comparison is by text, not by value: 10.50 set twice counts once, but 10.5 is a change
    // although it is the same number.
    TKelNumEdit edit;
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.setText(QStringLiteral("10.50"));
    edit.setText(QStringLiteral("10.50"));
    QCOMPARE(changes.count(), 1);
    edit.setText(QStringLiteral("10.5"));
    QCOMPARE(changes.count(), 2);
  }

  // A paste goes in whole or not at all: one character the box's rule does not admit, or a text
  // beyond the typing limit, and the box stays exactly as it was (text, cursor, selection, undo
  // history) while a warning owned by the box's window names the rule. The number boxes drop the
  // blanks around a paste first and read full-width figures as ASCII ones.
  void pasteIsOneInput_data() {
    QTest::addColumn<PasteBy>("by");
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>(
        "typed");  // typed before the paste, so that it is in the undo history
    // With a selection length of 0 this is the cursor position instead, and 0 then means the end
    // of the typed text, not its start. That is why "12.5" pasted after a typed "7" gives 712.5.
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("warning");  // empty: none
    // The message depends on the box and on the rule broken. The test compares these strings in
    // full, so a change of wording in the control has to be made here too.
    const QString numbers = QStringLiteral("只能输入数字和小数点！");
    const QString digits = QStringLiteral("只能输入数字！");
    const QString unsavable = QStringLiteral("含有无法保存的字符！");
    // The limit applies to the text as it would be after the paste. With 12345 typed and "34"
    // selected, 125 remains; ６７ adds two bytes and just fits the limit of 5, giving 12675, while
    // 678 would make 6 and is refused. In the text box ST浦发银行 is 2 + 8 = 10 of 12 bytes, but the
    // seven characters of 中华人民共和国 make 14. Blanks alone shrink to nothing in a number box, which
    // changes nothing and brings no warning.
    const struct {
      const char* name;
      Box box;
      int limit;
      QString typed;
      int selectionStart;
      int selectionLength;
      QString clipboard;
      QString after;
      QString warning;
    } cases[] = {
        {"an exponent is refused, not read as 15", Box::Num, 11, "", 0, 0, "1e5", "", numbers},
        {"a negative amount is refused, not read as 500", Box::Num, 11, "", 0, 0, "-500", "",
         numbers},
        {"a Chinese unit is refused, not dropped", Box::Num, 11, "", 0, 0, QStringLiteral("1.2万"),
         "", numbers},
        {"a figure out of a sentence is refused", Box::Num, 0, "", 0, 0,
         QStringLiteral("价格：12.50元"), "", numbers},
        {"blanks and a line end around a figure are dropped", Box::Num, 11, "7", 0, 0, " 12.5 \n",
         "712.5", ""},
        {"ideographic spaces and tabs around a figure are dropped", Box::Num, 11, "", 0, 0,
         "\u3000\t8.8\u3000", "8.8", ""},
        {"blanks inside a figure are refused", Box::Num, 11, "", 0, 0, "1 000", "", numbers},
        {"full-width figures are the ASCII ones", Box::Num, 11, "", 0, 0,
         QStringLiteral("１２．５"), "12.5", ""},
        {"a paste of blanks only puts nothing in", Box::Num, 11, "7", 0, 0, " \r\n ", "7", ""},
        {"inserted at the cursor", Box::Num, 11, "15", 1, 0, "0.", "10.5", ""},
        {"letters in a password are refused, not dropped", Box::NoPoint, 8, "", 0, 0, "12a4", "",
         digits},
        {"a point in a whole number is refused", Box::NoPoint, 0, "", 0, 0, "1,234.5", "", digits},
        {"full-width digits in a password", Box::NoPoint, 8, "", 0, 0, QStringLiteral("１２３４"),
         "1234", ""},
        {"a full-width point in a whole number is refused", Box::NoPoint, 8, "", 0, 0,
         QStringLiteral("１．５"), "", digits},
        {"letters after typed digits leave them alone", Box::NoPoint, 8, "12", 0, 0, "abc", "12",
         digits},
        {"longer than the limit", Box::Num, 7, "", 0, 0, "12345678", "",
         QStringLiteral("最多只能输入7个字符！")},
        {"longer than the room the limit leaves", Box::Num, 5, "1", 0, 0, "23456", "1",
         QStringLiteral("最多只能输入5个字符！")},
        {"the limit counts the paste without the blanks around it", Box::Num, 5, "", 0, 0,
         " 12345 ", "12345", ""},
        {"replacing a selection: the limit counts the text beside it", Box::Num, 5, "12345", 2, 2,
         QStringLiteral("６７"), "12675", ""},
        {"replacing a selection by more than its room", Box::Num, 5, "12345", 2, 2, "678", "12345",
         QStringLiteral("最多只能输入5个字符！")},
        {"Chinese that fits the limit in bytes", Box::Text, 12, "ST", 0, 0,
         QStringLiteral("浦发银行"), QStringLiteral("ST浦发银行"), ""},
        {"Chinese beyond the limit in bytes", Box::Text, 12, "", 0, 0,
         QStringLiteral("中华人民共和国"), "",
         QStringLiteral("最多只能输入12个字符（一个汉字算两个）！")},
        {"Chinese that would end in half a character", Box::Text, 6, "", 0, 0,
         QStringLiteral("中文字符"), "", QStringLiteral("最多只能输入6个字符（一个汉字算两个）！")},
        {"an emoji code page 936 cannot hold", Box::Text, 16, "", 0, 0, QStringLiteral("股票😀"), "",
         unsavable},
        {"Hangul code page 936 cannot hold", Box::Text, 0, "", 0, 0, QStringLiteral("a한b"), "",
         unsavable},
        {"the euro sign, which code page 936 holds", Box::Text, 16, "", 0, 0,
         QStringLiteral("€100"), QStringLiteral("€100"), ""},
        {"a line break", Box::Text, 0, "", 0, 0, QStringLiteral("第一行\r\n第二行"), "", unsavable},
        {"a name is never trimmed", Box::Text, 16, "", 0, 0, QStringLiteral("  张三 "),
         QStringLiteral("  张三 "), ""},
        {"a name of spaces", Box::Text, 16, "", 0, 0, "   ", "   ", ""},
        {"full-width digits in a name are kept", Box::Text, 16, "", 0, 0, QStringLiteral("第１期"),
         QStringLiteral("第１期"), ""},
    };
    for (const PasteBy by : {PasteBy::CtrlV, PasteBy::ShiftInsert, PasteBy::ContextMenu}) {
      const char* how = by == PasteBy::CtrlV         ? "Ctrl+V"
                        : by == PasteBy::ShiftInsert ? "Shift+Insert"
                                                     : "menu";
      for (const auto& c : cases) {
        // The route goes into the row name, so the repeated cases keep distinct names, such as
        // "menu: a line break".
        QTest::addRow("%s: %s", how, c.name)
            << by << c.box << c.limit << c.typed << c.selectionStart << c.selectionLength
            << c.clipboard << c.after << c.warning;
      }
    }
  }
  void pasteIsOneInput() {
    QFETCH(PasteBy, by);
    QFETCH(Box, box);
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QFETCH(QString, warning);
    // Declared before the edit on purpose. Locals are destroyed in reverse order, so the edit goes
    // first and leaves its parent; the other way round the window would delete its child and the
    // unique_ptr would delete it again.
    QWidget window;
    auto edit = Make(box);
    edit->setParent(&window);
    edit->setMaxLength(limit);
    // Typed and not set, because setText would clear the undo history that the checks at the end
    // rely on.
    Type(edit.get(), typed);
    QCOMPARE(edit->text(), typed);
    if (selectionLength > 0)
      edit->setSelection(selectionStart, selectionLength);
    else
      edit->setCursorPosition(selectionStart > 0 ? selectionStart : int(typed.size()));
    // Selection and cursor are noted, and the spies below started, after all preparation, so that
    // what they show comes from the paste alone.
    const QString selected = edit->selectedText();
    const int cursor = edit->cursorPosition();
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy edits(edit.get(), &QLineEdit::textEdited);
    QSignalSpy moves(edit.get(), &QLineEdit::cursorPositionChanged);
    MessageRecorder recorder;
    switch (by) {
      case PasteBy::CtrlV:
        QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
        break;
      case PasteBy::ShiftInsert:
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case PasteBy::ContextMenu: {
        // The test owns the menu it asked for, and the unique_ptr deletes it at the end of this
        // case block.
        std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
        QAction* paste = nullptr;
        // Qt may append the shortcut to the action's text, so just the start is compared, and with
        // Qt's own translation so that the search works in any language.
        for (QAction* a : menu->actions())
          if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
        QVERIFY(paste != nullptr);
        // Triggering a disabled action does nothing, which would look just like a paste that put
        // nothing in.
        QVERIFY(paste->isEnabled());
        paste->trigger();
        break;
      }
    }
    QCOMPARE(edit->text(), after);
    // Comparing the whole list also proves there was exactly one warning, so front() below is
    // valid.
    QCOMPARE(recorder.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!warning.isEmpty()) {
      QCOMPARE(recorder.Messages().front().kind, MessageKind::Warning);
      QCOMPARE(recorder.Messages().front().title, QStringLiteral("警告"));
      QCOMPARE(recorder.Messages().front().owner.data(), &window);
    }
    // Covers refused pastes and those of blanks only. The table must hold no case that replaces a
    // selection with the same text, since an accepted paste would then be judged here as one that
    // did nothing.
    if (after == typed) {
      // Nothing went in: the box is as it was, down to its cursor, selection and undo history.
      QCOMPARE(edits.count(), 0);
      QCOMPARE(moves.count(), 0);
      QCOMPARE(edit->selectedText(), selected);
      QCOMPARE(edit->cursorPosition(), cursor);
      QCOMPARE(edit->isUndoAvailable(), !typed.isEmpty());
      if (!typed.isEmpty()) {
        // The typing is one undo step, so a single undo must empty the box. A step left behind by
        // the refused paste would be undone first and the text would remain.
        edit->undo();
        QCOMPARE(edit->text(), QString());
      }
    } else {
      // One signal even where a selection is replaced: removing the old text and inserting the new
      // must reach handlers as a single edit.
      QCOMPARE(edits.count(), 1);
      QVERIFY(!edit->hasSelectedText());
      // The paste is an undo step of its own, apart from the typing before it.
      edit->undo();
      // The single undo also brings back a replaced selection: 12675 returns to 12345.
      QCOMPARE(edit->text(), typed);
    }
  }

  // Typing after a paste starts a new undo step too, as after QLineEdit's own paste.
  void pasteIsOneUndoStep() {
    // Three steps are built up: "12", the pasted "34" and "5". Were the 5 merged into the paste,
    // the first undo would give "12" at once and not "1234".
    TKelNumEdit edit;
    Type(&edit, QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("34"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    Type(&edit, QStringLiteral("5"));
    QCOMPARE(edit.text(), QStringLiteral("12345"));
    edit.undo();
    QCOMPARE(edit.text(), QStringLiteral("1234"));
    edit.undo();
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // Redo brings the paste back as one piece and stops there, without the 5.
    edit.redo();
    QCOMPARE(edit.text(), QStringLiteral("1234"));
  }

  // The middle button pastes the X11 selection at the click; a refused one moves nothing. Only
  // where the platform has a selection (X11), not under the offscreen platform.
  void middleButtonPastesTheSelection_data() {
    // The box holds 1234 with "23" selected. An accepted 9 goes in at the click and replaces
    // nothing, hence 91234 and not 194.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("warning");
    QTest::newRow("a figure") << "9"
                              << "91234"
                              << "";
    QTest::newRow("a figure with a line end") << "9\n"
                                              << "91234"
                                              << "";
    QTest::newRow("a sign") << "-9"
                            << "1234" << QStringLiteral("只能输入数字和小数点！");
  }
  void middleButtonPastesTheSelection() {
    if (!QGuiApplication::clipboard()->supportsSelection())
      QSKIP("the platform has no selection to paste");
    QFETCH(QString, selection);
    QFETCH(QString, after);
    QFETCH(QString, warning);
    TKelNumEdit edit;
    edit.resize(200, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setText(QStringLiteral("1234"));
    edit.setSelection(1, 2);
    QGuiApplication::clipboard()->setText(selection, QClipboard::Selection);
    // The X11 selection passes through the display server, so the test waits until it can be read
    // back before it clicks.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), selection);
    MessageRecorder recorder;
    // At the left end: the paste goes in before the text, and the selection is let go.
    QTest::mouseClick(&edit, Qt::MiddleButton, {}, QPoint(1, edit.height() / 2));
    QCOMPARE(edit.text(), after);
    QCOMPARE(recorder.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // A click normally drops the selection, so finding "23" still selected shows that the refused
    // click did not reach the cursor handling.
    if (!warning.isEmpty()) QCOMPARE(edit.selectedText(), QStringLiteral("23"));
    edit.close();
  }

  // Text committed by an input method is treated like typing and not like a paste: the characters
  // that do not belong are left out, the rest goes in and no message is expected.
  void inputMethodTextIsFiltered_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Chinese into a number box") << Box::Num << 0 << QStringLiteral("五点5") << "5";
    QTest::newRow("Chinese into a text box")
        << Box::Text << 0 << QStringLiteral("股票") << QStringLiteral("股票");
    // 股 takes two of the three bytes and 票 would need four in all, so the commit is shortened at a
    // whole character.
    QTest::newRow("text box limit in bytes")
        << Box::Text << 3 << QStringLiteral("股票") << QStringLiteral("股");
    QTest::newRow("full-width figures into a number box")
        << Box::Num << 0 << QStringLiteral("１２．５元") << "12.5";
    QTest::newRow("full-width figures into a whole-number box")
        << Box::NoPoint << 0 << QStringLiteral("１２．５") << "125";
    QTest::newRow("full-width digits into a text box")
        << Box::Text << 0 << QStringLiteral("１２") << QStringLiteral("１２");
  }
  void inputMethodTextIsFiltered() {
    QFETCH(Box, box);
    QFETCH(int, limit);
    QFETCH(QString, committed);
    QFETCH(QString, after);
    auto edit = Make(box);
    edit->setMaxLength(limit);
    // An input method delivers its text in an event of its own, not as key presses, so a filter on
    // keys alone would miss it. sendEvent delivers at once and does not take ownership, which is
    // why the event can live on the stack.
    QInputMethodEvent event;
    event.setCommitString(committed);
    QApplication::sendEvent(edit.get(), &event);
    QCOMPARE(edit->text(), after);
  }

  void readOnlyBoxTakesNothing() {
    TKelEdit edit;
    edit.setText(QStringLiteral("甲"));
    edit.setReadOnly(true);
    MessageRecorder recorder;
    // The second text ends in a line break, which an editable text box refuses with a warning. A
    // read-only box must give up before it judges the clipboard, or the user would be warned about
    // a paste that could not happen anyway.
    for (const QString& clipboard : {QStringLiteral("乙"), QStringLiteral("乙\r\n")}) {
      QGuiApplication::clipboard()->setText(clipboard);
      Type(&edit, QStringLiteral("丙"));
      QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(edit.text(), QStringLiteral("甲"));
    }
    QCOMPARE(recorder.Texts(), QStringList());
  }

  // Shortcuts act by their keys, whatever text the key carries (a letter, as here, or a control
  // character).
  void editingKeysStillWork_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("number box") << Box::Num << "12.5";
    QTest::newRow("text box") << Box::Text << QStringLiteral("浦发a");
  }
  // The steps build on each other: select all, copy, cut, undo, then paste at the end and delete
  // at the start. Their order matters, as each one uses the selection, clipboard or text left by
  // the one before.
  void editingKeysStillWork() {
    QFETCH(Box, box);
    QFETCH(QString, typed);
    auto made = Make(box);
    KelFilteredEdit& edit = *made;
    Type(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), typed);
    // Emptied first, so that text left over from an earlier test cannot pass for a successful
    // copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    QCOMPARE(edit.text(), typed);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), typed);
    // Moves behind the restored text and drops any selection, so that the paste appends instead of
    // replacing.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // In the number box this is 12.512.5. The second point is no obstacle, as the paste rule also
    // judges characters and not the number.
    QCOMPARE(edit.text(), typed + typed);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    // Delete at the start takes one character, leaving 2.512.5 in the number box.
    QCOMPARE(edit.text(), (typed + typed).mid(1));
  }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below has to stay,
// because the Q_OBJECT class is defined in a .cpp file and its generated code needs the class
// definition.
QTEST_MAIN(KelNumEditTest)
#include "KelNumEdit.moc"
