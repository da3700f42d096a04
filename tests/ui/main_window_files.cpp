// The main window's files beyond Select user and Save: Save As with the sale log that goes with
// the portfolio, the list of portfolios last opened or saved, and the keys for Save and Help.

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include "core/portfolio.h"
#include "main_window_support.h"
#include "storage/errors.h"
#include "storage/password.h"
#include "storage/save_as.h"
#include "storage/system_calls.h"
#include "storage/user_file.h"
#include "tests/support/files.h"
#include "tests/support/ordinary_user.h"

using test::Answer;
using test::Child;

using qentro::test::FileBytes;
using qentro::test::WriteBytes;

namespace {

const QString kQuestion = QStringLiteral("是否保存对用户数据的修改？");
const QString kRecent = QStringLiteral("最近打开[&R]");
const QString kClear = QStringLiteral("清除列表[&C]");
const char kPassword[] = "73915";

// The verifier of kPassword, made once: making one takes a while on purpose.
const std::string& Verifier() {
  static const std::string verifier = qentro::MakeVerifier(kPassword);
  return verifier;
}

std::unique_ptr<qentro::TStockList> Portfolio(float cash, const QStringList& pending = {}) {
  auto list = qentro::MakeEmptyPortfolio(test::ToGbk(QStringLiteral("张三")), Verifier());
  list->Invested = list->Available = cash;
  for (const QString& record : pending) {
    list->PendingHistory.push_back(std::make_unique<qentro::THistory>());
    list->PendingHistory.back()->Line = test::ToGbk(record);
  }
  return list;
}

// While it lives, a rename onto a name that ends in ending fails with EIO: a disk that fails
// after part of a save is in place.
class FailingRename final {
 public:
  explicit FailingRename(QString ending) : calls_(Calls()) { Ending() = std::move(ending); }
  FailingRename(const FailingRename&) = delete;
  FailingRename& operator=(const FailingRename&) = delete;
  ~FailingRename() { Ending().clear(); }

 private:
  static QString& Ending() {
    static QString ending;
    return ending;
  }
  static int Rename(const char* from, const char* to) {
    if (QFile::decodeName(to).endsWith(Ending())) {
      errno = EIO;
      return -1;
    }
    return qentro::RealSystemCalls().rename(from, to);
  }
  static qentro::SystemCalls Calls() {
    qentro::SystemCalls calls = qentro::RealSystemCalls();
    calls.rename = Rename;
    return calls;
  }
  qentro::ScopedSystemCalls calls_;
};

// The accelerator of a menu item's text ("保存[&S]" gives S), or nothing.
QChar Accelerator(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

QAction* Item(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

QMenu* RecentMenu(QWidget* window) {
  QAction* item = Item(Child<QMenu>(window, "F1"), kRecent);
  return item ? item->menu() : nullptr;
}

// The recent list's items as the menu shows them, with their hints.
QStringList RecentItems(QWidget* window) {
  QStringList items;
  for (QAction* action : RecentMenu(window)->actions())
    if (!action->isSeparator()) items << action->text();
  return items;
}

QStringList RecentTips(QWidget* window) {
  QStringList tips;
  for (QAction* action : RecentMenu(window)->actions())
    if (!action->isSeparator() && action->text() != kClear) tips << action->toolTip();
  return tips;
}

}  // namespace

class MainWindowFiles : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  QString Path(const QString& name) const { return scratch_->Path(name); }

  // A saved portfolio with kPassword, and its sale log when history is not kNoFile.
  QString SavedPortfolio(const QString& name, float cash = 100,
                         const QByteArray& history = qentro::test::kNoFile) {
    const QString path = Path(name);
    qentro::SaveToFile(*Portfolio(cash), test::SystemPath(path));
    if (history != qentro::test::kNoFile)
      WriteBytes(path.chopped(4) + QStringLiteral(".hst"), history);
    return path;
  }

  // Opened as Select user opens it, with records of sales not yet saved.
  void Opened(const QString& path, float cash, const QStringList& pending = {}) {
    form_->OpenPortfolio(Portfolio(cash, pending), test::SystemPath(path));
  }

  void Deposit(const QString& amount) {
    Child<QRadioButton>(form_.get(), "RadioButton1")->click();
    Child<QLineEdit>(form_.get(), "KelNumEdit1")->setText(amount);
    Child<QPushButton>(form_.get(), "BitBtn5")->click();
  }

  void Activate() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Chooses an item of the File menu, down through its submenus by the items' texts: "command"
  // triggers the item's action, "keyboard" opens the menu with Alt+F and presses the items'
  // accelerators, "mouse" clicks the menu bar and the items.
  void FromFileMenu(const QString& how, const QStringList& texts) {
    QMenu* menu = Child<QMenu>(form_.get(), "F1");
    if (how == QLatin1String("command")) {
      QAction* action = nullptr;
      for (const QString& text : texts) {
        action = Item(menu, text);
        QVERIFY2(action, qPrintable(text));
        menu = action->menu();
      }
      action->trigger();
      return;
    }
    Activate();
    if (how == QLatin1String("keyboard")) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : form_.get(), Qt::Key_F, Qt::AltModifier);
    } else {
      QMenuBar* bar = form_->menuBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    }
    for (const QString& text : texts) {
      QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(menu));
      QAction* action = Item(menu, text);
      QVERIFY2(action && action->isEnabled(), qPrintable(text));
      QMenu* next = action->menu();
      if (how == QLatin1String("keyboard")) {
        const QChar key = Accelerator(text);
        QVERIFY2(!key.isNull(), qPrintable(text));
        QTest::keyClick(menu, key.toLatin1());
      } else {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      }
      menu = next;
    }
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }

  void SaveAs(const QString& how = QStringLiteral("command")) {
    FromFileMenu(how, {QStringLiteral("另存为[&A]...")});
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  // Save As follows Save and the recent list follows Select user, and no two items of the File
  // menu answer to the same letter.
  void fileMenuPlacesAndAccelerators() {
    QMenu* file = Child<QMenu>(form_.get(), "F1");
    QStringList shown;
    for (QAction* action : file->actions())
      if (action->isVisible() && !action->isSeparator()) shown << action->text();
    const auto after = [&shown](const QString& first, const QString& second) {
      const qsizetype at = shown.indexOf(first);
      return at >= 0 && shown.value(at + 1) == second;
    };
    QVERIFY2(after(QStringLiteral("选择用户[&U]..."), kRecent), qPrintable(shown.join(' ')));
    QVERIFY2(after(QStringLiteral("保存[&S]"), QStringLiteral("另存为[&A]...")),
             qPrintable(shown.join(' ')));
    QSet<QChar> letters;
    for (const QString& text : shown) {
      const QChar letter = Accelerator(text);
      QVERIFY2(!letter.isNull(), qPrintable(text));
      QVERIFY2(!letters.contains(letter), qPrintable(text));
      letters << letter;
    }
  }

  // Save As is there while a user is open, with unsaved changes or without.
  void saveAsIsAvailableWhileAUserIsOpen_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no user") << "none" << false;
    QTest::newRow("a new user, never saved") << "new" << true;
    QTest::newRow("opened, nothing unsaved") << "opened" << true;
    QTest::newRow("opened, changed") << "changed" << true;
    QTest::newRow("closed again") << "closed" << false;
  }
  void saveAsIsAvailableWhileAUserIsOpen() {
    QFETCH(QString, state);
    QFETCH(bool, enabled);
    if (state == QLatin1String("new")) form_->NewPortfolio(Portfolio(0));
    if (state != QLatin1String("none") && state != QLatin1String("new"))
      Opened(SavedPortfolio(QStringLiteral("zhang.usr")), 100);
    if (state == QLatin1String("changed")) Deposit(QStringLiteral("1"));
    if (state == QLatin1String("closed")) form_->CloseUser();
    QCOMPARE(form_->CommandAction("SaveAs")->isEnabled(), enabled);
    QCOMPARE(form_->CommandAction("SaveAs")->isVisible(), true);
  }

  // The portfolio goes to the new name with its log: the current log, then the records not yet
  // saved; the old files stay as they were, and the new name is the current file from then on.
  void saveAsToANewName_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("command") << "command";
    QTest::newRow("keyboard: Alt+F, A") << "keyboard";
    QTest::newRow("mouse") << "mouse";
  }
  void saveAsToANewName() {
    QFETCH(QString, how);
    const QString old = SavedPortfolio(QStringLiteral("old.usr"), 100, "sale 1\r\n");
    const QByteArray oldBytes = FileBytes(old);
    Opened(old, 100, {QStringLiteral("sale 2")});
    Deposit(QStringLiteral("50"));
    const std::string expected = qentro::UserFileBytes(*form_->Portfolio());
    user_->messages.clear();

    const QString chosen = Path(QStringLiteral("new.usr"));
    user_->Choose(Path(QStringLiteral("new")));  // typed without its extension
    SaveAs(how);

    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(FileBytes(chosen), QByteArray::fromStdString(expected));
    QCOMPARE(FileBytes(Path(QStringLiteral("new.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QCOMPARE(FileBytes(old), oldBytes);
    QCOMPARE(FileBytes(Path(QStringLiteral("old.hst"))), QByteArray("sale 1\r\n"));
    QCOMPARE(test::PathText(form_->CurrentFile()), chosen);
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    QVERIFY(!form_->SaveEnabled());
    QVERIFY(form_->CommandAction("SaveAs")->isEnabled());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));

    // The next Save writes there without asking, and adds only what is new to the new log.
    Deposit(QStringLiteral("1"));
    QVERIFY(form_->Session().Save());
    QVERIFY(user_->AllUsed());
    QCOMPARE(qentro::UserFileBytes(*form_->Portfolio()), FileBytes(chosen).toStdString());
    QCOMPARE(FileBytes(Path(QStringLiteral("new.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QCOMPARE(FileBytes(old), oldBytes);
  }

  // Over an existing file the chooser asks first, naming the log when there is one; No changes
  // nothing and shows the chooser again (cancelled here).
  void saveAsOverAnExistingFile_data() {
    QTest::addColumn<QByteArray>("log");  // of the file saved over; kNoFile: none
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    const QString withLog = QStringLiteral("%1已存在。\n要替换它及其交易记录吗？");
    const QString plain = QStringLiteral("%1已存在。\n要替换它吗？");
    QTest::newRow("with its log, Yes")
        << QByteArray("other's sale\r\n") << int(Answer::Yes) << withLog;
    QTest::newRow("with its log, No")
        << QByteArray("other's sale\r\n") << int(Answer::No) << withLog;
    QTest::newRow("without a log, Yes") << qentro::test::kNoFile << int(Answer::Yes) << plain;
    QTest::newRow("without a log, No") << qentro::test::kNoFile << int(Answer::No) << plain;
  }
  void saveAsOverAnExistingFile() {
    QFETCH(QByteArray, log);
    QFETCH(int, answer);
    QFETCH(QString, question);
    const QString old = SavedPortfolio(QStringLiteral("old.usr"), 100, "sale 1\r\n");
    const QString other = SavedPortfolio(QStringLiteral("other.usr"), 999, log);
    const QByteArray otherBytes = FileBytes(other);
    Opened(old, 100, {QStringLiteral("sale 2")});
    Deposit(QStringLiteral("50"));
    user_->messages.clear();

    const bool yes = Answer(answer) == Answer::Yes;
    user_->Choose(other);
    user_->Reply(Answer(answer));
    if (!yes) user_->Choose(QString());
    QCOMPARE(form_->Session().SaveAs(), yes);

    QCOMPARE(user_->Texts(), QStringList{question.arg(other)});
    QCOMPARE(user_->messages[0].buttons, QStringLiteral("yes-no"));
    QCOMPARE(user_->messages[0].owner.data(), static_cast<QWidget*>(form_.get()));
    const QString otherLog = Path(QStringLiteral("other.hst"));
    if (yes) {
      QCOMPARE(FileBytes(other),
               QByteArray::fromStdString(qentro::UserFileBytes(*form_->Portfolio())));
      QCOMPARE(FileBytes(otherLog), QByteArray("sale 1\r\nsale 2\r\n"));
      QCOMPARE(test::PathText(form_->CurrentFile()), other);
      QVERIFY(!form_->SaveEnabled());
    } else {
      QCOMPARE(FileBytes(other), otherBytes);
      QCOMPARE(FileBytes(otherLog), log);
      QCOMPARE(test::PathText(form_->CurrentFile()), old);
      QVERIFY(form_->SaveEnabled());
      QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    }
    QCOMPARE(FileBytes(Path(QStringLiteral("old.hst"))), QByteArray("sale 1\r\n"));
  }

  // Choosing the current file itself is a plain Save: the records are added to its own log, and
  // the question does not speak of replacing that log.
  void saveAsTheCurrentFileIsAPlainSave() {
    const QString file = SavedPortfolio(QStringLiteral("zhang.usr"), 100, "sale 1\r\n");
    Opened(file, 100, {QStringLiteral("sale 2")});
    Deposit(QStringLiteral("50"));
    user_->messages.clear();

    user_->Choose(Path(QStringLiteral("./zhang.usr")));
    user_->Reply(Answer::Yes);
    QVERIFY(form_->Session().SaveAs());

    QCOMPARE(user_->Texts(), QStringList{Path(QStringLiteral("./zhang.usr")) +
                                         QStringLiteral("已存在。\n要替换它吗？")});
    QCOMPARE(FileBytes(Path(QStringLiteral("zhang.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QCOMPARE(FileBytes(file),
             QByteArray::fromStdString(qentro::UserFileBytes(*form_->Portfolio())));
    QCOMPARE(test::PathText(form_->CurrentFile()), file);
    QVERIFY(!form_->SaveEnabled());
  }

  // After a first save into a folder that does not exist, Save keeps going there; Save As to
  // another bad folder fails the same way and changes nothing, and Save As to a good one saves.
  void saveAsIsTheWayOutAfterAFailedFirstSave() {
    form_->NewPortfolio(Portfolio(100, {QStringLiteral("sale 1")}));
    const QString bad = Path(QStringLiteral("missing/zhang.usr"));
    user_->Choose(bad);
    QVERIFY(!form_->Session().Save());
    QVERIFY(!form_->Session().Save());  // the same name again, without asking
    QVERIFY(user_->AllUsed());
    QCOMPARE(user_->messages.size(), 2);
    user_->messages.clear();

    user_->Choose(Path(QStringLiteral("gone/zhang.usr")));
    QVERIFY(!form_->Session().SaveAs());
    // The file the user chose is named, not the log that goes with it.
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("无法创建文件%1：没有那个文件或文件夹")
                                             .arg(Path(QStringLiteral("gone/zhang.usr")))});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("error"));
    QCOMPARE(test::PathText(form_->CurrentFile()), bad);
    QVERIFY(form_->SaveEnabled());
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("gone"))));
    user_->messages.clear();

    const QString good = Path(QStringLiteral("zhang.usr"));
    user_->Choose(good);
    QVERIFY(form_->Session().SaveAs());
    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(test::PathText(form_->CurrentFile()), good);
    QCOMPARE(FileBytes(Path(QStringLiteral("zhang.hst"))), QByteArray("sale 1\r\n"));
    QCOMPARE(FileBytes(good),
             QByteArray::fromStdString(qentro::UserFileBytes(*form_->Portfolio())));
    QVERIFY(!form_->SaveEnabled());
  }

  // A user file that cannot be written under the new name leaves that name's log as it was: no
  // pair is made of the new user file's log and another portfolio's file.
  void saveAsMakesNoHalfPair() {
    const QString old = SavedPortfolio(QStringLiteral("old.usr"), 100, "sale 1\r\n");
    QVERIFY(QDir(Path({})).mkdir(QStringLiteral("taken.usr")));
    WriteBytes(Path(QStringLiteral("taken.hst")), "other's sale\r\n");
    Opened(old, 100, {QStringLiteral("sale 2")});
    user_->messages.clear();

    user_->Choose(Path(QStringLiteral("taken.usr")));
    user_->Reply(Answer::Yes);
    QVERIFY(!form_->Session().SaveAs());

    QCOMPARE(user_->Texts(), (QStringList{Path(QStringLiteral("taken.hst")) +
                                              QStringLiteral("已存在。\n要替换它吗？"),
                                          QStringLiteral("无法替换文件%1：是一个文件夹")
                                              .arg(Path(QStringLiteral("taken.usr")))}));
    QCOMPARE(FileBytes(Path(QStringLiteral("taken.hst"))), QByteArray("other's sale\r\n"));
    QCOMPARE(test::PathText(form_->CurrentFile()), old);
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QCOMPARE(QDir(Path({})).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp-")),
             QStringList());
  }

  // A user file whose name ends in ".hst" would also be its own sale log, and a save would write
  // the portfolio over the records: no save writes such a name, whichever way it was reached.
  // It is refused before the chooser asks about replacing a file of that name.
  void aUserFileNamedLikeItsLogIsNotSaved_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("exists");  // a file of that name is there
    QTest::newRow("first save of a new portfolio") << "save new" << false;
    QTest::newRow("first save over a file of that name") << "save new" << true;
    QTest::newRow("save as") << "save as" << false;
    QTest::newRow("save as over a file of that name") << "save as" << true;
    QTest::newRow("save of a portfolio opened from such a file") << "save opened" << true;
  }
  void aUserFileNamedLikeItsLogIsNotSaved() {
    QFETCH(QString, how);
    QFETCH(bool, exists);
    const QString named = Path(QStringLiteral("zhang.hst"));
    if (exists && how != QLatin1String("save opened")) WriteBytes(named, "a sale log\r\n");
    QString current;  // none for a new portfolio
    if (how == QLatin1String("save new")) {
      form_->NewPortfolio(Portfolio(100, {QStringLiteral("sale 1")}));
    } else {
      current = SavedPortfolio(how == QLatin1String("save as") ? QStringLiteral("old.usr")
                                                               : QStringLiteral("zhang.hst"));
      Opened(current, 100, {QStringLiteral("sale 1")});
      Deposit(QStringLiteral("50"));
    }
    const QByteArray before = FileBytes(named);
    user_->messages.clear();

    if (how == QLatin1String("save as")) {
      user_->Choose(named);
      QVERIFY(!form_->Session().SaveAs());
    } else {
      if (current.isEmpty()) user_->Choose(named);
      QVERIFY(!form_->Session().Save());
    }

    QCOMPARE(
        user_->Texts(),
        QStringList{QStringLiteral("文件%1与它的交易记录同名，不能保存用户数据！请换用.usr扩展名。")
                        .arg(named)});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(FileBytes(named), before);  // not made, or as it was
    QCOMPARE(test::PathText(form_->CurrentFile()), current);
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QVERIFY(form_->SaveEnabled());
  }

  // The open portfolio's sale log and the fee settings file are never written over by Save As,
  // whichever name or link leads there, neither by the user file nor by the log that goes with
  // it: the name is refused with a warning before anything is asked, and nothing changes.
  void saveAsNeverWritesOverTheOpenPortfoliosFiles_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("named");  // the file the warning names
    QTest::newRow("a link to the open portfolio's sale log") << "tolog.usr"
                                                             << "tolog.usr";
    QTest::newRow("the fee settings file") << "Cost.cst"
                                           << "Cost.cst";
    QTest::newRow("a link to the fee settings file") << "tocost.usr"
                                                     << "tocost.usr";
    QTest::newRow("a name whose sale log leads to the open user file") << "y.usr"
                                                                       << "y.hst";
    QTest::newRow("a name whose sale log is the open portfolio's") << "zhang.dat"
                                                                   << "zhang.hst";
  }
  void saveAsNeverWritesOverTheOpenPortfoliosFiles() {
    QFETCH(QString, chosen);
    QFETCH(QString, named);
    const QString file = SavedPortfolio(QStringLiteral("zhang.usr"), 100, "sale 1\r\n");
    WriteBytes(Path(QStringLiteral("Cost.cst")), "the fee settings");
    QVERIFY(QFile::link(QStringLiteral("zhang.hst"), Path(QStringLiteral("tolog.usr"))));
    QVERIFY(QFile::link(QStringLiteral("Cost.cst"), Path(QStringLiteral("tocost.usr"))));
    QVERIFY(QFile::link(QStringLiteral("zhang.usr"), Path(QStringLiteral("y.hst"))));
    const QByteArray userBefore = FileBytes(file);
    Opened(file, 100, {QStringLiteral("sale 2")});
    Deposit(QStringLiteral("50"));
    user_->messages.clear();
    const QStringList before = QDir(Path({})).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    user_->Choose(Path(chosen));
    QVERIFY(!form_->Session().SaveAs());

    QCOMPARE(user_->Texts(),
             QStringList{QStringLiteral("不能把用户数据保存到数据文件%1！").arg(Path(named))});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(FileBytes(file), userBefore);
    QCOMPARE(FileBytes(Path(QStringLiteral("zhang.hst"))), QByteArray("sale 1\r\n"));
    QCOMPARE(FileBytes(Path(QStringLiteral("Cost.cst"))), QByteArray("the fee settings"));
    QCOMPARE(QDir(Path({})).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(test::PathText(form_->CurrentFile()), file);
    QVERIFY(form_->SaveEnabled());
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
  }

  // Over a link to another portfolio the user file is written where the link leads and the log
  // beside it, replacing that portfolio's log: the pair stays a pair. The question names the pair;
  // later saves go the same way.
  void saveAsOntoALinkToAnotherPortfolio() {
    const QString old = SavedPortfolio(QStringLiteral("old.usr"), 100, "sale 1\r\n");
    QVERIFY(QDir().mkpath(Path(QStringLiteral("sub"))));
    SavedPortfolio(QStringLiteral("sub/real.usr"), 999, "other's sale\r\n");
    const QString link = Path(QStringLiteral("link.usr"));
    QVERIFY(QFile::link(QStringLiteral("sub/real.usr"), link));
    Opened(old, 100, {QStringLiteral("sale 2")});
    Deposit(QStringLiteral("50"));
    user_->messages.clear();

    user_->Choose(link);
    user_->Reply(Answer::Yes);
    QVERIFY(form_->Session().SaveAs());

    QCOMPARE(user_->Texts(),
             QStringList{link + QStringLiteral("已存在。\n要替换它及其交易记录吗？")});
    QCOMPARE(FileBytes(Path(QStringLiteral("sub/real.usr"))),
             QByteArray::fromStdString(qentro::UserFileBytes(*form_->Portfolio())));
    QCOMPARE(FileBytes(Path(QStringLiteral("sub/real.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("link.hst"))));
    QCOMPARE(test::PathText(form_->CurrentFile()), link);

    Deposit(QStringLiteral("1"));
    QVERIFY(form_->Session().Save());
    QCOMPARE(FileBytes(Path(QStringLiteral("sub/real.usr"))),
             QByteArray::fromStdString(qentro::UserFileBytes(*form_->Portfolio())));
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("link.hst"))));
    QVERIFY(QFileInfo(link).isSymLink());
  }

  // A folder that takes no new file: the error names the file the user chose, with the reason,
  // not the log the save makes beside it.
  void saveAsIntoAReadOnlyFolder() {
    const QString old = SavedPortfolio(QStringLiteral("old.usr"), 100, "sale 1\r\n");
    const QString folder = Path(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    QVERIFY(QFile::setPermissions(
        Path({}), QFile::permissions(Path({})) | QFile::ExeOther | QFile::ReadOther));
    Opened(old, 100, {QStringLiteral("sale 2")});
    user_->messages.clear();
    const QString chosen = folder + QStringLiteral("/new.usr");
    user_->Choose(chosen);
    {
      const qentro::test::AsOrdinaryUser ordinary;
      if (!ordinary.Works()) QSKIP("this process cannot take an ordinary user's file permissions");
      QVERIFY(!form_->Session().SaveAs());
    }
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("无法创建文件%1：权限不够").arg(chosen)});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("error"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(test::PathText(form_->CurrentFile()), old);
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
  }

  // A Save As whose user file could not be put in place after its log was: the error is
  // reported, the new name is the current file (its log holds the records now), and the next
  // Save completes the pair there.
  void saveAsThatStopsAfterItsCommit() {
    const QString old = SavedPortfolio(QStringLiteral("old.usr"), 100, "sale 1\r\n");
    Opened(old, 100, {QStringLiteral("sale 2")});
    Deposit(QStringLiteral("50"));
    user_->messages.clear();
    const QString chosen = Path(QStringLiteral("new.usr"));
    user_->Choose(chosen);
    {
      const FailingRename failing(QStringLiteral("new.usr"));
      QVERIFY(!form_->Session().SaveAs());
    }
    QCOMPARE(user_->Texts(),
             QStringList{QStringLiteral("无法替换文件%1：输入/输出错误").arg(chosen)});
    QCOMPARE(test::PathText(form_->CurrentFile()), chosen);
    QVERIFY(form_->Portfolio()->PendingHistory.empty());
    QVERIFY(form_->SaveEnabled());
    QCOMPARE(FileBytes(Path(QStringLiteral("new.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QVERIFY(!QFileInfo::exists(chosen));

    QVERIFY(form_->Session().Save());
    QCOMPARE(FileBytes(chosen),
             QByteArray::fromStdString(qentro::UserFileBytes(*form_->Portfolio())));
    QCOMPARE(FileBytes(Path(QStringLiteral("new.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QCOMPARE(FileBytes(Path(QStringLiteral("old.hst"))), QByteArray("sale 1\r\n"));
    QCOMPARE(QDir(Path({})).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp-")),
             QStringList());
  }

  // A save that stopped after its commit (the program was killed, the disk failed) is completed
  // when the portfolio is next opened: the portfolio opens as it was saved, beside its log.
  void openingCompletesASaveThatStopped() {
    const QString file = SavedPortfolio(QStringLiteral("zhang.usr"), 100, "sale 1\r\n");
    auto saved = Portfolio(150, {QStringLiteral("sale 2")});
    try {
      const FailingRename failing(QStringLiteral("zhang.usr"));
      qentro::SavePortfolio(*saved, test::SystemPath(file));
      QFAIL("no error");
    } catch (const qentro::UnfinishedReplacementError&) {
    }

    user_->Choose(file);
    user_->Drive(test::PasswordAttempt(QLatin1String(kPassword)));
    form_->CommandAction("SelectUser")->trigger();

    QVERIFY(user_->messages.isEmpty());
    QVERIFY(form_->UserOpen());
    QCOMPARE(form_->Portfolio()->Available, 150.f);
    QCOMPARE(FileBytes(Path(QStringLiteral("zhang.hst"))), QByteArray("sale 1\r\nsale 2\r\n"));
    QCOMPARE(QDir(Path({})).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp-")),
             QStringList());
  }

  void saveAsCancelledChangesNothing() {
    const QString old = SavedPortfolio(QStringLiteral("old.usr"));
    Opened(old, 100);
    user_->Choose(QString());
    QVERIFY(!form_->Session().SaveAs());
    QVERIFY(user_->messages.isEmpty());
    QCOMPARE(test::PathText(form_->CurrentFile()), old);
    QVERIFY(!form_->SaveEnabled());
  }

  // Ctrl+S saves when there is something to save; F1 opens the help.
  void keysForSaveAndHelp_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("changed");
    QTest::newRow("Ctrl+S with changes") << "Ctrl+S" << true;
    QTest::newRow("Ctrl+S without changes") << "Ctrl+S" << false;
    QTest::newRow("F1") << "F1" << false;
  }
  void keysForSaveAndHelp() {
    QFETCH(QString, key);
    QFETCH(bool, changed);
    WriteBytes(Path(QStringLiteral("Qentro.hlp")), "# Qentro\n");
    const QString file = SavedPortfolio(QStringLiteral("zhang.usr"));
    Opened(file, 100);
    if (changed) Deposit(QStringLiteral("50"));
    Activate();

    const QKeySequence sequence(key);
    QTest::keySequence(form_.get(), sequence);

    QVERIFY(user_->messages.isEmpty());
    QVERIFY(!form_->SaveEnabled());
    QCOMPARE(user_->helpFiles.size(), key == QLatin1String("F1") ? 1 : 0);
    auto reread = std::make_unique<qentro::TStockList>();
    QVERIFY(qentro::LoadFromFile(*reread, test::SystemPath(file)));
    QCOMPARE(reread->Available, changed ? 150.f : 100.f);
  }

  // The five portfolios last opened or saved, newest first, each once, named by file with the
  // whole path as the hint; the same list in the next window.
  void recentListShowsTheLastFive() {
    QVERIFY(!RecentMenu(form_.get())->menuAction()->isEnabled());
    QVERIFY(RecentItems(form_.get()).isEmpty());

    QStringList files;
    const QStringList names = {QStringLiteral("a.usr"),    QStringLiteral("b.usr"),
                               QStringLiteral("c.usr"),    QStringLiteral("d&e.usr"),
                               QStringLiteral("张三.usr"), QStringLiteral("f.usr")};
    for (const QString& name : names) files << SavedPortfolio(name);
    for (const QString& file : files.mid(0, 4)) Opened(file, 100);  // opened
    form_->NewPortfolio(Portfolio(5));
    user_->Choose(files[4]);
    user_->Reply(Answer::Yes);
    QVERIFY(form_->Session().Save());  // saved
    Opened(files[5], 100);
    user_->Choose(files[1]);
    user_->Reply(Answer::Yes);
    QVERIFY(form_->Session().SaveAs());  // saved under another name: b again

    const QStringList items = {"&1 b.usr",    "&2 f.usr", QStringLiteral("&3 张三.usr"),
                               "&4 d&&e.usr", "&5 c.usr", kClear};
    const QStringList tips = {files[1], files[5], files[4], files[3], files[2]};
    QCOMPARE(RecentItems(form_.get()), items);
    QCOMPARE(RecentTips(form_.get()), tips);
    QVERIFY(RecentMenu(form_.get())->menuAction()->isEnabled());

    TForm1 next;
    QCOMPARE(RecentItems(&next), items);
    QCOMPARE(RecentTips(&next), tips);
    // Paths only: nothing of the password goes there.
    QVERIFY(!FileBytes(scratch_->SettingsPath()).contains(kPassword));
    QVERIFY(!FileBytes(scratch_->SettingsPath()).contains(QByteArray::fromStdString(Verifier())));
  }

  // A portfolio chosen from the list opens as through the open chooser: the password first.
  void choosingARecentPortfolioOpensIt_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("command") << "command";
    QTest::newRow("keyboard: Alt+F, R, 2") << "keyboard";
    QTest::newRow("mouse") << "mouse";
  }
  void choosingARecentPortfolioOpensIt() {
    QFETCH(QString, how);
    const QString first = SavedPortfolio(QStringLiteral("first.usr"), 300);
    const QString second = SavedPortfolio(QStringLiteral("second.usr"), 200);
    Opened(first, 300);
    Opened(second, 200);
    form_->CloseUser();

    user_->Drive(test::PasswordAttempt(QLatin1String(kPassword)));
    FromFileMenu(how, {kRecent, QStringLiteral("&2 first.usr")});

    QVERIFY(user_->AllUsed());
    QVERIFY(user_->messages.isEmpty());
    QVERIFY(form_->UserOpen());
    QCOMPARE(test::PathText(form_->CurrentFile()), first);
    QCOMPARE(form_->Portfolio()->Available, 300.f);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Qentro 1.5-张三"));
    QCOMPARE(RecentItems(form_.get()), (QStringList{"&1 first.usr", "&2 second.usr", kClear}));
  }

  // Opening one from the list asks about unsaved changes first, as Select user does; a refused
  // password opens nothing and leaves the list as it was.
  void recentPortfolioAfterTheQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel") << int(Answer::Cancel) << "" << false << false;
    QTest::newRow("No") << int(Answer::No) << kPassword << true << false;
    QTest::newRow("Yes") << int(Answer::Yes) << kPassword << true << true;
    QTest::newRow("No, the password prompt closed") << int(Answer::No) << "close" << false << false;
  }
  void recentPortfolioAfterTheQuestion() {
    QFETCH(int, answer);
    QFETCH(QString, password);
    QFETCH(bool, opened);
    QFETCH(bool, saved);
    const QString other = SavedPortfolio(QStringLiteral("other.usr"), 300);
    const QString mine = SavedPortfolio(QStringLiteral("mine.usr"), 100);
    Opened(other, 300);
    Opened(mine, 100);
    Deposit(QStringLiteral("50"));
    user_->messages.clear();

    user_->Reply(Answer(answer));
    if (password == QLatin1String("close"))
      user_->Drive(test::CloseBox);
    else if (!password.isEmpty())
      user_->Drive(test::PasswordAttempt(password));
    FromFileMenu(QStringLiteral("command"), {kRecent, QStringLiteral("&2 other.usr")});

    QCOMPARE(user_->Texts(), QStringList{kQuestion});
    QCOMPARE(user_->messages[0].buttons, QStringLiteral("yes-no-cancel"));
    auto reread = std::make_unique<qentro::TStockList>();
    QVERIFY(qentro::LoadFromFile(*reread, test::SystemPath(mine)));
    QCOMPARE(reread->Available, saved ? 150.f : 100.f);
    if (Answer(answer) == Answer::Cancel) {
      QCOMPARE(test::PathText(form_->CurrentFile()), mine);
      QVERIFY(form_->SaveEnabled());
    } else {
      QCOMPARE(form_->UserOpen(), opened);
      QCOMPARE(test::PathText(form_->CurrentFile()), opened ? other : QString());
    }
    QCOMPARE(RecentItems(form_.get()).first(),
             opened ? QStringLiteral("&1 other.usr") : QStringLiteral("&1 mine.usr"));
  }

  // A file gone since is dropped from the list with the message of the open chooser; the user
  // that was open is closed, as Select user closes it.
  void aMissingRecentFileIsDropped() {
    const QString gone = SavedPortfolio(QStringLiteral("gone.usr"));
    const QString kept = SavedPortfolio(QStringLiteral("kept.usr"));
    Opened(gone, 100);
    Opened(kept, 100);
    QVERIFY(QFile::remove(gone));

    FromFileMenu(QStringLiteral("command"), {kRecent, QStringLiteral("&2 gone.usr")});

    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("文件%1不存在！").arg(gone)});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QVERIFY(!form_->UserOpen());
    QCOMPARE(RecentItems(form_.get()), (QStringList{"&1 kept.usr", kClear}));
    TForm1 next;
    QCOMPARE(RecentItems(&next), (QStringList{"&1 kept.usr", kClear}));
  }

  // "清除列表" empties the list for good; the submenu is then disabled and empty.
  void clearingTheList_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("command") << "command";
    QTest::newRow("keyboard: Alt+F, R, C") << "keyboard";
  }
  void clearingTheList() {
    QFETCH(QString, how);
    Opened(SavedPortfolio(QStringLiteral("zhang.usr")), 100);
    FromFileMenu(how, {kRecent, kClear});
    QVERIFY(RecentItems(form_.get()).isEmpty());
    QVERIFY(!RecentMenu(form_.get())->menuAction()->isEnabled());
    QVERIFY(form_->UserOpen());
    TForm1 next;
    QVERIFY(RecentItems(&next).isEmpty());
  }
};

QTEST_MAIN(MainWindowFiles)
#include "main_window_files.moc"
