#pragma once
// A stand-in for the user in front of the message boxes, for tests that show boxes but no other
// modal window: it records every message shown while it lives and answers from a queue. With the
// queue empty it answers the first button (OK or Yes).

#include <QStringList>
#include <deque>
#include <vector>

#include "platform/message_box.h"

namespace qentro::test {

class MessageRecorder final {
 public:
  MessageRecorder() = default;
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void QueueAnswer(platform::Answer answer) { answers_.push_back(answer); }
  const std::vector<platform::Message>& Messages() const { return messages_; }
  // The texts shown, in order.
  QStringList Texts() const {
    QStringList texts;
    for (const platform::Message& message : messages_) texts << message.text;
    return texts;
  }
  void Clear() { messages_.clear(); }

 private:
  platform::Answer Reply(const platform::Message& message) {
    messages_.push_back(message);
    if (!answers_.empty()) {
      const platform::Answer answer = answers_.front();
      answers_.pop_front();
      return answer;
    }
    return message.buttons == platform::MessageButtons::Ok ? platform::Answer::Ok
                                                           : platform::Answer::Yes;
  }

  std::vector<platform::Message> messages_;
  std::deque<platform::Answer> answers_;
  platform::ScopedMessageBoxHook hook_{
      [this](const platform::Message& message) { return Reply(message); }};
};

}  // namespace qentro::test
