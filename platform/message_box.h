#pragma once
// Modal message boxes, owned by the window that shows them, in the program's forms:
//   "警告" with the warning icon and OK, for every rejected input;
//   "确认" with the question icon and Yes/No or Yes/No/Cancel, for questions;
//   "信息" with the information icon and OK, for notices;
//   "错误" with the critical icon and OK, for files that could not be read or written.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/hook.h"

namespace qentro::platform {

enum class MessageKind { Warning, Question, Information, Error };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
  QPointer<QWidget> owner;
  MessageKind kind = MessageKind::Information;
  QString title;
  QString text;
  MessageButtons buttons = MessageButtons::Ok;
};

// Shows the box and returns the button pressed. A Yes/No box cannot be escaped or closed without
// an answer; Escape and the close box answer Cancel in a Yes/No/Cancel box and OK in an OK box.
Answer ShowMessage(const Message& message);

void Warning(QWidget* owner, const QString& text);
// buttons is YesNo or YesNoCancel.
Answer Question(QWidget* owner, const QString& text,
                MessageButtons buttons = MessageButtons::YesNo);
void Information(QWidget* owner, const QString& text);
void Error(QWidget* owner, const QString& text);

// Receives every message instead of a real box and returns the answer.
using MessageBoxHook = std::function<Answer(const Message&)>;
// Installs hook (an empty one restores the real boxes) and returns the previous one.
MessageBoxHook ReplaceMessageBoxHook(MessageBoxHook hook);
using ScopedMessageBoxHook = ScopedHook<MessageBoxHook, &ReplaceMessageBoxHook>;

}  // namespace qentro::platform
