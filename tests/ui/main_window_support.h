#pragma once
// What the main window's tests share: a scripted user who answers the message boxes, the file
// choosers and the modal windows through the platform's hooks, a scratch working directory per
// test, and helpers that open a portfolio in the window the way Select user does.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/portfolio.h"
#include "platform/file_dialog.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "tests/support/gui.h"
#include "tests/support/holding.h"
#include "ui/Main.h"
#include "ui/Password.h"
#include "ui/cost.h"
#include "ui/fee_schedule.h"

namespace test {

namespace platform = qentro::platform;
using platform::Answer;

// One message box as the user saw it.
struct Message {
  QString kind;  // "warning", "question", "information", "error"
  QString title;
  QString text;
  QString buttons;  // "ok", "yes-no", "yes-no-cancel"
  QPointer<QWidget> owner;
};

// Plays the user's part: each message box, file chooser and modal window takes the next answer
// queued for it; anything unplanned is recorded and refused, so a test never blocks.
class ScriptedUser final {
 public:
  ScriptedUser();
  ~ScriptedUser();
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  void Reply(Answer answer) { answers_.push_back(answer); }
  void Choose(const QString& path) { files_.push_back(path); }  // empty: cancel the chooser
  void Drive(std::function<void(QDialog&)> driver) { modals_.push_back(std::move(driver)); }

  QList<Message> messages;                   // every box shown, in order
  QStringList surprises;                     // boxes, choosers and windows nobody planned for
  QStringList helpFiles;                     // files the help was asked to open
  QList<platform::FileDialogKind> choosers;  // the file choosers shown, in order

  QStringList Texts() const {
    QStringList texts;
    for (const Message& m : messages) texts << m.text;
    return texts;
  }
  bool AllUsed() const { return answers_.empty() && files_.empty() && modals_.empty(); }

 private:
  Answer OnMessage(const platform::Message& message);
  std::optional<QString> OnFileDialog(const platform::FileDialogRequest& request);
  void OnModal(QDialog& dialog);

  std::deque<Answer> answers_;
  std::deque<QString> files_;
  std::deque<std::function<void(QDialog&)>> modals_;
  platform::ScopedMessageBoxHook messageHook_{
      [this](const platform::Message& m) { return OnMessage(m); }};
  platform::ScopedFileDialogHook fileHook_{
      [this](const platform::FileDialogRequest& r) { return OnFileDialog(r); }};
  platform::ScopedModalHook modalHook_{[this](QDialog& d) { OnModal(d); }};
  platform::ScopedHelpHook helpHook_{[this](QWidget*, const QString& path) { helpFiles << path; }};
};

inline ScriptedUser::ScriptedUser() = default;
inline ScriptedUser::~ScriptedUser() = default;

// A window the user has to answer never comes up under the busy cursor, which belongs to work the
// program does on its own.
inline bool BusyCursorShown() { return QGuiApplication::overrideCursor() != nullptr; }

inline Answer ScriptedUser::OnMessage(const platform::Message& message) {
  if (BusyCursorShown())
    surprises << QStringLiteral("message under the busy cursor: ") + message.text;
  static const char* const kinds[] = {"warning", "question", "information", "error"};
  static const char* const buttons[] = {"ok", "yes-no", "yes-no-cancel"};
  messages << Message{QLatin1String(kinds[static_cast<int>(message.kind)]), message.title,
                      message.text, QLatin1String(buttons[static_cast<int>(message.buttons)]),
                      message.owner};
  if (message.buttons == platform::MessageButtons::Ok) return Answer::Ok;
  if (answers_.empty()) {
    surprises << QStringLiteral("unplanned question: ") + message.text;
    return message.buttons == platform::MessageButtons::YesNoCancel ? Answer::Cancel : Answer::No;
  }
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

inline std::optional<QString> ScriptedUser::OnFileDialog(
    const platform::FileDialogRequest& request) {
  if (BusyCursorShown()) surprises << QStringLiteral("file chooser under the busy cursor");
  choosers << request.kind;
  if (files_.empty()) {
    surprises << QStringLiteral("unplanned file chooser");
    return std::nullopt;
  }
  const QString path = files_.front();
  files_.pop_front();
  if (path.isEmpty()) return std::nullopt;
  return path;
}

inline void ScriptedUser::OnModal(QDialog& dialog) {
  if (BusyCursorShown())
    surprises << QStringLiteral("window under the busy cursor: ") + dialog.windowTitle();
  if (modals_.empty()) {
    surprises << QStringLiteral("unplanned window: ") + dialog.windowTitle();
    return;
  }
  const auto driver = std::move(modals_.front());
  modals_.pop_front();
  driver(dialog);
}

// A scratch working directory for one test, so Cost.cst, user files and the program's settings
// land nowhere else: no test reads or writes the user's own settings.
class ScratchDir final {
 public:
  ScratchDir() : previous_(QDir::currentPath()) {
    valid_ = dir_.isValid() && QDir::setCurrent(dir_.path());
  }
  ~ScratchDir() { QDir::setCurrent(previous_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString SettingsPath() const { return Path(QStringLiteral("Qentro.conf")); }
  // The folder was made and is the working directory.
  bool Valid() const { return valid_; }

 private:
  QTemporaryDir dir_;
  QString previous_;
  bool valid_ = false;
  platform::ScopedSettingsFile settings_{SettingsPath()};
};

inline QString FromGbk(const std::string& text) { return platform::ToQString(text); }
inline std::string ToGbk(const QString& text) { return platform::FromQString(text); }
inline QString PathText(const std::string& path) { return platform::PathToQString(path); }
inline std::string SystemPath(const QString& path) { return platform::PathFromQString(path); }

template <typename T = QWidget>
T* Child(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

// The fee schedule and its window as the program makes them at start-up: the window's creation
// reads the fee settings file (Cost.cst in the working directory unless costFile names another),
// or writes it with the defaults.
struct FeeSettings {
  explicit FeeSettings(QWidget* parent = nullptr, std::string costFile = qentro::kCostFileName)
      : schedule(std::move(costFile)), window(parent, schedule) {}
  qentro::ui::FeeSchedule schedule;
  TFormCost window;
};

// Fills the new-user dialog and presses OK.
inline std::function<void(QDialog&)> NewUserDialog(const QString& name, const QString& password) {
  return [name, password](QDialog& dialog) {
    Child<QLineEdit>(&dialog, "KelEdit1")->setText(name);
    Child<QLineEdit>(&dialog, "KelNumEditNoPoint1")->setText(password);
    Child<QLineEdit>(&dialog, "KelNumEditNoPoint2")->setText(password);
    Child<QPushButton>(&dialog, "BitBtn1")->click();
    if (dialog.isVisible()) dialog.reject();
  };
}

// Types a password into the password prompt, presses OK and waits for the check's answer, which
// comes from another thread.
inline std::function<void(QDialog&)> PasswordAttempt(const QString& password) {
  return [password](QDialog& dialog) {
    Child<QLineEdit>(&dialog, "KelNumEditNoPoint1")->setText(password);
    Child<QPushButton>(&dialog, "BitBtn1")->click();
    auto* prompt = qobject_cast<TPassWordForm*>(&dialog);
    QVERIFY2(prompt, "not the password prompt");
    QVERIFY(QTest::qWaitFor([prompt] { return !prompt->Checking(); }, 30000));
  };
}

// Closes a dialog the way its title bar's close box does.
inline void CloseBox(QDialog& dialog) { dialog.close(); }

// Opens a portfolio in the window as Select user does once the password is accepted: nothing
// unsaved, saved to file (system encoding; empty: never saved).
inline void InstallPortfolio(TForm1& form, std::unique_ptr<qentro::TStockList> list,
                             const std::string& file = {}) {
  form.OpenPortfolio(std::move(list), file);
}

inline std::unique_ptr<qentro::TStock> Holding(const QString& name, const char* code,
                                               float buyPrice, int quantity, int type,
                                               float currentPrice) {
  return std::make_unique<qentro::TStock>(
      qentro::test::MakeHolding(ToGbk(name), code, buyPrice, quantity, type, currentPrice,
                                ToGbk(QStringLiteral("2026年12月15日"))));
}

using qentro::test::OpenWindows;

// The setting of every window test, made before each test function and taken down after it: a
// scratch working directory (so that Cost.cst and user files land nowhere else), the scripted
// user, and the main window, shown. A test class derives from it and calls SetUp() from init()
// and TearDown() from cleanup(); the tests of a window that needs no main window of the fixture
// call SetUp(MainWindow::None).
class WindowSession {
 protected:
  enum class MainWindow { Shown, None };

  WindowSession() = default;
  ~WindowSession() = default;
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  void SetUp(MainWindow main = MainWindow::Shown) {
    scratch_ = std::make_unique<ScratchDir>();
    QVERIFY(scratch_->Valid());
    user_ = std::make_unique<ScriptedUser>();
    if (main == MainWindow::None) return;
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Every planned answer used, nothing unplanned, no window left open. Everything is torn down
  // before anything is judged, so that a failure cannot leave hooks or windows behind for the
  // next test.
  void TearDown() {
    if (form_ && form_->isVisible()) {
      // Closing the window answers No to the question about unsaved changes.
      if (form_->SaveEnabled()) user_->Reply(Answer::No);
      form_->close();
    }
    form_.reset();
    QStringList problems;
    if (BusyCursorShown()) {
      problems << QStringLiteral("the busy cursor stayed on");
      while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    if (user_) {
      problems << user_->surprises;
      if (!user_->AllUsed())
        problems << QStringLiteral("a planned answer or window was never asked for");
    }
    user_.reset();
    scratch_.reset();
    for (const QString& window : OpenWindows())
      problems << (QStringLiteral("left open: ") + window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
  }

  std::unique_ptr<ScratchDir> scratch_;
  std::unique_ptr<ScriptedUser> user_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace test
