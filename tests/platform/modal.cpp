// Modal showing under a test hook: the hook drives the window instead of a nested event loop.

#include "platform/modal.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/message_box.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using namespace qentro::platform;
using qentro::test::MessageRecorder;

namespace {

// A dialog that remembers how it was closed.
class Prompt final : public QDialog {
 public:
  // An empty box makes the button warn and leave the dialog open; only with some text does it
  // accept. The tests use both paths.
  Prompt() : box(new QLineEdit(this)), ok(new QPushButton(QStringLiteral("确定"), this)) {
    connect(ok, &QPushButton::clicked, this, [this] {
      if (box->text().isEmpty()) {
        Warning(this, QStringLiteral("请输入"));
        return;
      }
      accept();
    });
  }
  QLineEdit* box;
  QPushButton* ok;
  // Tells the two endings apart: 0 after accept(), 1 after being closed as by the close box.
  int closeEvents = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    QDialog::closeEvent(event);
  }
};

}  // namespace

class ModalTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  // The hook types 100 and presses the button with Space, so the dialog accepts itself and
  // ShowModal has nothing left to close.
  void hookDrivesTheShownWindowAndItsResultIsReturned() {
    Prompt prompt;
    bool wasModal = false;
    ScopedModalHook drive([&](QDialog& dialog) {
      QCOMPARE(&dialog, &prompt);
      wasModal = dialog.isVisible() && dialog.isModal();
      // Active, so that focus and keys work as for the user.
      QCOMPARE(QApplication::activeWindow(), &dialog);
      prompt.box->setFocus();
      QCOMPARE(QApplication::focusWidget(), prompt.box);
      QTest::keyClicks(prompt.box, QStringLiteral("100"));
      QTest::keyClick(prompt.ok, Qt::Key_Space);
    });
    QCOMPARE(ShowModal(prompt), int(QDialog::Accepted));
    QVERIFY(wasModal);
    QVERIFY(!prompt.isVisible());
    QCOMPARE(prompt.closeEvents, 0);
  }

  // Clicking with no text only warns, so the hook returns with the dialog still open. ShowModal
  // must then close it, giving one close event and Rejected.
  void windowLeftOpenIsClosedAsByItsCloseBox() {
    Prompt prompt;
    MessageRecorder messages;
    ScopedModalHook drive([&](QDialog&) { prompt.ok->click(); });
    QCOMPARE(ShowModal(prompt), int(QDialog::Rejected));
    QCOMPARE(messages.Texts(), QStringList(QStringLiteral("请输入")));
    QCOMPARE(prompt.closeEvents, 1);
    QVERIFY(!prompt.isVisible());
  }

  void windowThatRefusesToCloseIsStillEnded() {
    class Stubborn final : public QDialog {
     protected:
      // Ignoring the event makes close() fail, so ShowModal has to end the dialog in another way.
      void closeEvent(QCloseEvent* event) override { event->ignore(); }
    } stubborn;
    ScopedModalHook drive([](QDialog&) {});
    QCOMPARE(ShowModal(stubborn), int(QDialog::Rejected));
    QVERIFY(!stubborn.isVisible());
  }

  // The same dialog is shown twice. The first hook ends it with 7; the second does nothing, and
  // the result must be Rejected, not the 7 left from before.
  void eachShowingStartsWithAFreshResult() {
    Prompt prompt;
    {
      ScopedModalHook accept([&](QDialog& d) { d.done(7); });
      QCOMPARE(ShowModal(prompt), 7);
    }
    ScopedModalHook nothing([&](QDialog&) {});
    QCOMPARE(ShowModal(prompt), int(QDialog::Rejected));
  }
};

QTEST_MAIN(ModalTest)
#include "modal.moc"
