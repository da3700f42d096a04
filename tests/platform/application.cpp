// The application object: an error no handler caught is reported in an error box with its text
// decoded by the error's kind, and the program goes on.

#include "platform/application.h"

#include <QEvent>
#include <QTest>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using namespace qentro::platform;
using qentro::test::MessageRecorder;

namespace {

// An object whose handling of a user event runs action.
class Handler final : public QObject {
 public:
  explicit Handler(std::function<void()> action) : action_(std::move(action)) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

// The locale's encoding of text, as the system and the standard library write their messages.
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace

using Throw = std::function<void()>;
Q_DECLARE_METATYPE(Throw)

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void uncaughtErrorIsReportedInItsEncoding_data() {
    QTest::addColumn<Throw>("raise");
    QTest::addColumn<QString>("text");
    // Model errors are code page 936: a conversion error quotes the text as the user typed it.
    QTest::newRow("conversion error quoting Chinese")
        << Throw([] { throw qentro::ConversionError(FromQString(QStringLiteral("１２．５元"))); })
        << QStringLiteral("not a number: [１２．５元]");
    QTest::newRow("model error") << Throw([] {
      throw qentro::ModelError(FromQString(QStringLiteral("文件已损坏")));
    }) << QStringLiteral("文件已损坏");
    // Every other error is in the locale's encoding.
    QTest::newRow("standard library error")
        << Throw([] { throw std::runtime_error(Local(QStringLiteral("磁盘已满：/home/张三"))); })
        << QStringLiteral("磁盘已满：/home/张三");
    QTest::newRow("out of memory")
        << Throw([] { throw std::bad_alloc(); }) << QStringLiteral("std::bad_alloc");
  }
  void uncaughtErrorIsReportedInItsEncoding() {
    QFETCH(Throw, raise);
    QFETCH(QString, text);
    MessageRecorder recorder;
    Handler failing(raise);
    QEvent event(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&failing, &event));
    QCOMPARE(recorder.Texts(), QStringList{text});
    QCOMPARE(recorder.Messages().front().kind, MessageKind::Error);
    QCOMPARE(recorder.Messages().front().title, QStringLiteral("错误"));

    // The program goes on: the next event is handled as usual.
    bool handled = false;
    Handler working([&] { handled = true; });
    QEvent next(QEvent::User);
    QVERIFY(QCoreApplication::sendEvent(&working, &next));
    QVERIFY(handled);
    QCOMPARE(recorder.Messages().size(), std::size_t{1});
  }
};

int main(int argc, char** argv) {
  qentro::platform::Application app(argc, argv);
  ApplicationTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "application.moc"
