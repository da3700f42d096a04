/*
 * Turns a Message into a modal box and the box's result into an Answer. The shorthand functions
 * fill in kind and title and go through ShowMessage, which gives the message to the hook if one is
 * installed; otherwise a Box is built on the stack, run by ShowModal, and its clicked button is
 * mapped back. The hook lives in one static slot that has no lock.
 */
#include "platform/message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/modal.h"

namespace qentro::platform {

namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// A question with only Yes and No has no way out but an answer: Escape and the close box would
// otherwise answer No, and the question before closing the window would then drop the changes.
class Box final : public QMessageBox {
 public:
  // owner is a QPointer: if that window is already destroyed, the box simply gets no parent.
  explicit Box(const Message& m)
      : QMessageBox(m.owner), answerRequired_(m.buttons == MessageButtons::YesNo) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (answerRequired_ && event->matches(QKeySequence::Cancel)) {
      // Accepting the key without passing it on keeps QMessageBox from treating Escape as a button
      // press.
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (answerRequired_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  const bool answerRequired_;
};

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Question:
      return QMessageBox::Question;
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Error:
      return QMessageBox::Critical;
  }
  // Reached only by a value outside the enumeration.
  return QMessageBox::NoIcon;
}

Answer ShowRealBox(const Message& m) {
  Box box(m);
  box.setIcon(IconOf(m.kind));
  box.setWindowTitle(m.title);
  box.setText(m.text);
  // Left to itself, Qt guesses the format from the text; plain text shows angle brackets in a name
  // or path literally.
  box.setTextFormat(Qt::PlainText);
  QPushButton* first = nullptr;
  // The caption replaces Qt's own, so the wording does not depend on a loaded translation. The
  // first button added is remembered as the default.
  auto add = [&](QMessageBox::StandardButton which, const QString& caption) {
    QPushButton* button = box.addButton(which);
    button->setText(caption);
    if (first == nullptr) first = button;
  };
  // Y and N, with or without Alt, answer a question from the keyboard.
  switch (m.buttons) {
    case MessageButtons::Ok:
      add(QMessageBox::Ok, QStringLiteral("确定"));
      break;
    case MessageButtons::YesNo:
      add(QMessageBox::Yes, QStringLiteral("是(&Y)"));
      add(QMessageBox::No, QStringLiteral("否(&N)"));
      break;
    case MessageButtons::YesNoCancel:
      add(QMessageBox::Yes, QStringLiteral("是(&Y)"));
      add(QMessageBox::No, QStringLiteral("否(&N)"));
      add(QMessageBox::Cancel, QStringLiteral("取消"));
      break;
  }
  // Enter therefore answers Yes in both question forms and OK in a notice.
  box.setDefaultButton(first);
  ShowModal(box);
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      // Reached by the OK button, and also when no button was clicked, as after a plain reject():
      // a box with Cancel then reports Cancel, the others Ok.
      return m.buttons == MessageButtons::YesNoCancel ? Answer::Cancel : Answer::Ok;
  }
}

}  // namespace

Answer ShowMessage(const Message& message) {
  if (Hook()) return Hook()(message);
  return ShowRealBox(message);
}

void Warning(QWidget* owner, const QString& text) {
  ShowMessage({owner, MessageKind::Warning, QStringLiteral("警告"), text, MessageButtons::Ok});
}

Answer Question(QWidget* owner, const QString& text, MessageButtons buttons) {
  Q_ASSERT(buttons != MessageButtons::Ok);
  return ShowMessage({owner, MessageKind::Question, QStringLiteral("确认"), text, buttons});
}

void Information(QWidget* owner, const QString& text) {
  ShowMessage({owner, MessageKind::Information, QStringLiteral("信息"), text, MessageButtons::Ok});
}

void Error(QWidget* owner, const QString& text) {
  ShowMessage({owner, MessageKind::Error, QStringLiteral("错误"), text, MessageButtons::Ok});
}

MessageBoxHook ReplaceMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = std::move(Hook());
  // A moved-from std::function has unspecified content, so this assignment is what gives the slot
  // a definite state.
  Hook() = std::move(hook);
  return previous;
}

}  // namespace qentro::platform
