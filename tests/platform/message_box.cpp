// Message boxes in the program's forms, through the hook and as real boxes.

#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/modal.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using namespace qentro::platform;
using qentro::test::MessageRecorder;

// Message boxes are checked in two ways: as messages caught by a MessageRecorder, and as
// QMessageBox windows that are looked at, clicked and typed into. Small factories wrap the
// program's calls in one Show signature, so that a table row can carry the call to make beside
// what it should give. A box is driven either from inside a ScopedModalHook or, for the letter
// keys, by timers firing in its own modal loop. In both cases the driver must be set up before the
// call, which returns only once the box is answered. The metatype declarations let the enums
// travel as table columns.
Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(MessageButtons)
Q_DECLARE_METATYPE(Answer)

namespace {

using Show = std::function<Answer(QWidget*, const QString&)>;

// Answer::Ok comes from this wrapper and not from Warning, whose own result is not used. It only
// fits the call to the Show signature, so an expected Ok in a table says that the call came back,
// not which button was reported.
Show ShowWarning() {
  return [](QWidget* w, const QString& t) {
    Warning(w, t);
    return Answer::Ok;
  };
}
Show ShowInformation() {
  return [](QWidget* w, const QString& t) {
    Information(w, t);
    return Answer::Ok;
  };
}
Show ShowError() {
  return [](QWidget* w, const QString& t) {
    Error(w, t);
    return Answer::Ok;
  };
}
// Leaves out the buttons argument on purpose: the rows using this form also check that a plain
// Question offers Yes and No.
Show AskYesNo() {
  return [](QWidget* w, const QString& t) { return Question(w, t); };
}
Show AskYesNoCancel() {
  return [](QWidget* w, const QString& t) { return Question(w, t, MessageButtons::YesNoCancel); };
}

}  // namespace

// Has to stand outside the unnamed namespace, since the macro specialises a template of Qt's at
// global scope, and before the first addColumn<Show> that relies on it.
Q_DECLARE_METATYPE(Show)

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each data row too, so a box left open fails the row that left it
  // instead of disturbing the next one.
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void eachFormHasItsTitleAndButtons_data() {
    QTest::addColumn<Show>("show");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::newRow("warning") << ShowWarning() << MessageKind::Warning << QStringLiteral("警告")
                             << MessageButtons::Ok;
    QTest::newRow("question yes/no")
        << AskYesNo() << MessageKind::Question << QStringLiteral("确认") << MessageButtons::YesNo;
    QTest::newRow("question yes/no/cancel")
        << AskYesNoCancel() << MessageKind::Question << QStringLiteral("确认")
        << MessageButtons::YesNoCancel;
    QTest::newRow("information") << ShowInformation() << MessageKind::Information
                                 << QStringLiteral("信息") << MessageButtons::Ok;
    QTest::newRow("file error") << ShowError() << MessageKind::Error << QStringLiteral("错误")
                                << MessageButtons::Ok;
  }
  // Only what reaches the recorder is checked, so the result of show is dropped. The size is
  // compared first because a failed QCOMPARE returns from the function, which keeps front() from
  // being called on an empty list.
  void eachFormHasItsTitleAndButtons() {
    QFETCH(Show, show);
    QFETCH(MessageKind, kind);
    QFETCH(QString, title);
    QFETCH(MessageButtons, buttons);
    QWidget owner;
    MessageRecorder recorder;
    show(&owner, QStringLiteral("资金不够！"));
    QCOMPARE(recorder.Messages().size(), 1u);
    const Message& m = recorder.Messages().front();
    QCOMPARE(m.owner.data(), &owner);
    QCOMPARE(m.kind, kind);
    QCOMPARE(m.title, title);
    QCOMPARE(m.text, QStringLiteral("资金不够！"));
    QCOMPARE(m.buttons, buttons);
  }

  // Two answers are queued for three questions. They are handed out in the order queued, No and
  // then Cancel, and the list of texts at the end shows that the third question was recorded as
  // well.
  void questionsReturnTheQueuedAnswers() {
    MessageRecorder recorder;
    recorder.QueueAnswer(Answer::No);
    recorder.QueueAnswer(Answer::Cancel);
    QCOMPARE(Question(nullptr, QStringLiteral("是否保存修改？")), Answer::No);
    QCOMPARE(Question(nullptr, QStringLiteral("是否保存对用户数据的修改？"),
                      MessageButtons::YesNoCancel),
             Answer::Cancel);
    // Queue used up: the first button.
    QCOMPARE(Question(nullptr, QStringLiteral("是否保存修改？")), Answer::Yes);
    QCOMPARE(recorder.Texts(), QStringList({QStringLiteral("是否保存修改？"),
                                            QStringLiteral("是否保存对用户数据的修改？"),
                                            QStringLiteral("是否保存修改？")}));
  }

  // The inner recorder ends with its block. The outer one must then hold the second text alone:
  // the first was not passed on to it, and recording went back to it afterwards.
  void recordersNestAndRestoreTheOuterOne() {
    MessageRecorder outer;
    {
      MessageRecorder inner;
      Warning(nullptr, QStringLiteral("内"));
      QCOMPARE(inner.Texts(), QStringList(QStringLiteral("内")));
    }
    Warning(nullptr, QStringLiteral("外"));
    QCOMPARE(outer.Texts(), QStringList(QStringLiteral("外")));
  }

  void realBoxShowsChineseButtonsAndAnswers_data() {
    QTest::addColumn<Show>("show");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("title");
    // Captions in QString's sort order, because the test sorts the box's own before comparing.
    // That order goes by code unit: 取 (U+53D6), 否 (U+5426), 是 (U+662F), so Cancel comes first and
    // Yes last.
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("press");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("warning OK") << ShowWarning() << QMessageBox::Warning << QStringLiteral("警告")
                                << QStringList{QStringLiteral("确定")} << QStringLiteral("确定")
                                << QStringLiteral("确定") << Answer::Ok;
    QTest::newRow("yes/no answered no")
        << AskYesNo() << QMessageBox::Question << QStringLiteral("确认")
        << QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}
        << QStringLiteral("是(&Y)") << QStringLiteral("否(&N)") << Answer::No;
    QTest::newRow("yes/no/cancel answered yes")
        << AskYesNoCancel() << QMessageBox::Question << QStringLiteral("确认")
        << QStringList{QStringLiteral("取消"), QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}
        << QStringLiteral("是(&Y)") << QStringLiteral("是(&Y)") << Answer::Yes;
    QTest::newRow("yes/no/cancel answered cancel")
        << AskYesNoCancel() << QMessageBox::Question << QStringLiteral("确认")
        << QStringList{QStringLiteral("取消"), QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}
        << QStringLiteral("是(&Y)") << QStringLiteral("取消") << Answer::Cancel;
    QTest::newRow("information OK")
        << ShowInformation() << QMessageBox::Information << QStringLiteral("信息")
        << QStringList{QStringLiteral("确定")} << QStringLiteral("确定") << QStringLiteral("确定")
        << Answer::Ok;
  }
  void realBoxShowsChineseButtonsAndAnswers() {
    QFETCH(Show, show);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    QFETCH(QString, press);
    QFETCH(Answer, answer);
    QWidget owner;
    bool seen = false;
    // A failed check in here leaves only the lambda, not the test function. The flag seen is
    // therefore checked after the call, which also catches a hook that never ran or was given
    // something other than a message box.
    ScopedModalHook drive([&](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      QVERIFY(box != nullptr);
      seen = true;
      QCOMPARE(box->parentWidget(), &owner);
      QCOMPARE(box->icon(), icon);
      QCOMPARE(box->windowTitle(), title);
      QCOMPARE(box->text(), QStringLiteral("请输入存入数量："));
      QStringList texts;
      // Stays null when no caption equals the one to press. The check before the click then ends
      // the hook instead of using a null pointer.
      QAbstractButton* toPress = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        texts << b->text();
        if (b->text() == press) toPress = b;
      }
      texts.sort();
      QCOMPARE(texts, buttons);
      QVERIFY(box->defaultButton() != nullptr);
      QCOMPARE(box->defaultButton()->text(), defaultButton);
      QVERIFY(toPress != nullptr);
      toPress->click();
    });
    QCOMPARE(show(&owner, QStringLiteral("请输入存入数量：")), answer);
    QVERIFY(seen);
  }

  void escapeAnswersOnlyWhenTheBoxHasAWayOut_data() {
    QTest::addColumn<Show>("show");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("OK box closes with OK") << ShowWarning() << true << Answer::Ok;
    QTest::newRow("yes/no/cancel closes with cancel") << AskYesNoCancel() << true << Answer::Cancel;
    // The question before closing the window must not lose the changes to a stray Escape.
    QTest::newRow("yes/no stays open") << AskYesNo() << false << Answer::Yes;
  }
  void escapeAnswersOnlyWhenTheBoxHasAWayOut() {
    QFETCH(Show, show);
    QFETCH(bool, closes);
    QFETCH(Answer, answer);
    ScopedModalHook drive([&](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      QVERIFY(box != nullptr);
      QTest::keyClick(box, Qt::Key_Escape);
      QCOMPARE(box->isVisible(), !closes);
      // The other way out, as by the title bar, tried after Escape. In the rows where Escape has
      // already closed the box this changes nothing; in the yes/no row the box must withstand
      // both.
      box->close();
      QCOMPARE(box->isVisible(), !closes);
      // With the checks above passed, only the yes/no box is still visible here. This click ends
      // it, so the Yes expected in that row is the test's own answer and not an effect of Escape.
      if (box->isVisible()) box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(show(nullptr, QStringLiteral("是否保存对用户数据的修改？")), answer);
  }
  // The real box, run by its own modal loop: Y and N answer a question, with or without Alt, and
  // Escape still leaves a Yes/No box open.
  void lettersAnswerQuestions_data() {
    QTest::addColumn<Show>("show");
    QTest::addColumn<QKeySequence>("keys");  // pressed one after the other in the shown box
    QTest::addColumn<Answer>("answer");
    QTest::newRow("yes/no: Y") << AskYesNo() << QKeySequence(Qt::Key_Y) << Answer::Yes;
    QTest::newRow("yes/no: N") << AskYesNo() << QKeySequence(Qt::Key_N) << Answer::No;
    QTest::newRow("yes/no: Alt+N") << AskYesNo() << QKeySequence(Qt::ALT | Qt::Key_N) << Answer::No;
    // The key sequence serves as a plain list of key presses, not as a shortcut: this one has a
    // count of 2, Escape first and then Y.
    QTest::newRow("yes/no: Escape does nothing, then Y")
        << AskYesNo() << QKeySequence(Qt::Key_Escape, Qt::Key_Y) << Answer::Yes;
    QTest::newRow("yes/no: a letter of no button does nothing, then N")
        << AskYesNo() << QKeySequence(Qt::Key_C, Qt::Key_N) << Answer::No;
    QTest::newRow("yes/no/cancel: Y") << AskYesNoCancel() << QKeySequence(Qt::Key_Y) << Answer::Yes;
    QTest::newRow("yes/no/cancel: N") << AskYesNoCancel() << QKeySequence(Qt::Key_N) << Answer::No;
    QTest::newRow("yes/no/cancel: Alt+Y")
        << AskYesNoCancel() << QKeySequence(Qt::ALT | Qt::Key_Y) << Answer::Yes;
  }
  // No hook is installed here, so show blocks in the box's own event loop. Whatever presses the
  // keys must be a timer started beforehand, which that loop then fires.
  void lettersAnswerQuestions() {
    QFETCH(Show, show);
    QFETCH(QKeySequence, keys);
    QFETCH(Answer, answer);
    QWidget owner;
    QStringList stillOpen;  // after each key but the last, whether the box stayed open
    bool pressed = false;
    QTimer presser;
    presser.setInterval(10);
    connect(&presser, &QTimer::timeout, [&] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
      // No box is up yet: return and look again at the next timeout, 10 ms later.
      if (box == nullptr || pressed) return;
      // Set before the first key goes out, so that a timeout delivered while keys are being sent
      // cannot begin a second round.
      pressed = true;
      presser.stop();
      for (int i = 0; i < keys.count(); ++i) {
        // Looked up again for each key, since the one before may have moved the focus. The box
        // itself takes the key when none of its widgets has the focus.
        QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
        QTest::keyClick(focus, keys[i].key(), keys[i].keyboardModifiers());
        if (i + 1 < keys.count()) stillOpen << (box->isVisible() ? "open" : "closed");
      }
    });
    // Should a key fail to answer, the box must not hold the test up for ever.
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) b->done(-1);
    });
    presser.start();
    // Generous: only a box no key answers waits this long, and a busy machine (the sanitizer run)
    // may take seconds to deliver the keys.
    rescue.start(60000);
    const Answer got = show(&owner, QStringLiteral("是否保存对用户数据的修改？"));
    QVERIFY(pressed);
    // A single-shot timer is inactive once it has fired, so one still active means that the keys
    // ended the box and not the rescue.
    QVERIFY2(rescue.isActive(), "no key answered the box");
    // One entry for each key but the last: Escape then Y must give a single "open", and Y alone an
    // empty list.
    QCOMPARE(stillOpen, QStringList(keys.count() - 1, QStringLiteral("open")));
    QCOMPARE(got, answer);
  }
};

// The tests create widgets, so they need the application object this main sets up.
QTEST_MAIN(MessageBoxTest)
#include "message_box.moc"
