// The fee settings window: its boxes as the schedule in force, the change validation, the save
// question, the reload on closing, and Cost.cst at start-up, including files it cannot read or
// write.

#include "ui/cost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "cost_file_support.h"
#include "main_window_support.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/fee_settings_file.h"
#include "storage/value_stream.h"
#include "tests/support/gui.h"
#include "tests/support/message_recorder.h"

using qentro::platform::Answer;
using qentro::platform::MessageKind;
using qentro::test::MessageRecorder;
using test::CostBytes;

namespace {

// Expected wordings are spelled out here and compared whole, so any change to the program's text,
// even its punctuation, fails the rows that use them.
const QString kNegative = QStringLiteral("数字必须大于或等于0！");
const QString kInvalidFile = QStringLiteral("文件[Cost.cst]无效！");

// Converts the default texts in order of setting number, so setting k lands at index k - 1. Rows
// that alter one value rely on this: values[0] is setting 1 and values[2] is setting 3.
std::vector<long double> DefaultValues() {
  std::vector<long double> values;
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
    values.push_back(qentro::TextToFloat(qentro::FeeSetting(k).defaultText));
  return values;
}

// The path is relative, so the file lands in the current directory, where the program looks for it
// too. A failed check here marks the test as failed but returns only from this helper; the caller
// runs on.
void WriteCostFile(const QByteArray& bytes) {
  QFile file(QStringLiteral("Cost.cst"));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Gives an empty array both for a file that cannot be opened and for an empty one. A caller that
// must tell the two apart has to look at the directory itself.
QByteArray ReadCostFile() {
  QFile file(QStringLiteral("Cost.cst"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The 31 numbers of Cost.cst; empty when the file is not a well-formed 343-byte list.
std::vector<long double> CostFileValues() {
  // The reader below works on a view of these bytes, so they must stay alive and unchanged until
  // the last value is read.
  const QByteArray bytes = ReadCostFile();
  std::vector<long double> values;
  if (bytes.size() != 343) return values;
  try {
    qentro::ValueReader reader(std::string_view(bytes.constData(), bytes.size()));
    reader.ExpectListBegin();
    for (int k = 1; k <= qentro::kFeeSettingCount; ++k) values.push_back(reader.GetFloat());
    reader.ExpectListEnd();
  } catch (const qentro::ReadError&) {
    // Drops the numbers read before the error. The callers check for 31 values first, so a
    // half-read list fails there instead of being compared as if it were whole.
    values.clear();
  }
  return values;
}

// Texts of some settings, by setting number.
using SettingTexts = QMap<int, QString>;

// Reads the widget, whereas SettingText() asks the schedule. Tests compare both, since the two
// must agree on the text in force.
QString BoxText(TFormCost& cost, int k) { return cost.SettingBox(k)->text(); }

// Selects the whole text of the box and types text over it, as the user would.
void TypeOver(QLineEdit* box, const QString& text) {
  box->setFocus();
  // Selecting replaces the old text with the first key. Emptying the box first would not do: an
  // emptied box turns into 0.00 at once, and the new text would be typed into that.
  box->selectAll();
  qentro::test::Type(box, text);
}

// Whether the owner of each message had its controls when the message was shown: a message box
// takes its font and place from the window that owns it, so a window that builds its controls
// late must build them before it shows a message. Passes every message on to the hook installed
// before it.
class MessageOwnerLook final {
 public:
  // The hook is installed while previous_ is still being initialised, and it captures this. built
  // is declared before previous_, so it exists by the time the hook does; keep that order.
  MessageOwnerLook()
      : previous_(qentro::platform::ReplaceMessageBoxHook(
            [this](const qentro::platform::Message& message) {
              // A message without an owner counts as false, the same as an owner whose notebook
              // has not been built yet.
              built.push_back(message.owner && message.owner->findChild<QTabWidget*>(QStringLiteral(
                                                   "KelTabbedNotebook1")) != nullptr);
              // The answer comes from the earlier hook, so answers queued in a MessageRecorder
              // still reach the window.
              return previous_(message);
            })) {}
  // Puts the earlier hook back. Objects of this class must therefore go away before the recorder
  // they wrap, which holds when they are declared after it in the same scope.
  ~MessageOwnerLook() { qentro::platform::ReplaceMessageBoxHook(std::move(previous_)); }
  // A copy would leave the installed hook pointing at the first object, and both destructors would
  // then restore a hook.
  MessageOwnerLook(const MessageOwnerLook&) = delete;
  MessageOwnerLook& operator=(const MessageOwnerLook&) = delete;

  // One entry for each message, in the order shown, so its size must equal the number of messages
  // expected.
  std::vector<bool> built;

 private:
  qentro::platform::MessageBoxHook previous_;
};

}  // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// "_data", with init() and cleanup() around every run. The usual course is to install a recorder,
// build FeeSettings, which loads Cost.cst at once, then drive the open window from a modal hook
// while ShowModal() runs. A check that fails inside a hook leaves only the hook's lambda, so the
// statements after ShowModal() still run.
class CostWindowTest : public QObject, protected test::WindowSession {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void boxesSitUnderTheirPageColumnAndLabel_data();
  void boxesSitUnderTheirPageColumnAndLabel();
  void tabOrderOfEachPage_data();
  void tabOrderOfEachPage();

  void startUp_data();
  void startUp();
  void unreadableFileAtStartUpIsReportedAndLeftAlone();
  void unreadableFileOnReloadIsReportedAndEditsStay();
  void failedWriteIsReportedWithPathAndReason();

  void changeValidation_data();
  void changeValidation();
  void textPutInBeforeTheWindowIsShown_data();
  void textPutInBeforeTheWindowIsShown();

  void closing_data();
  void closing();
  void okWithoutChangeWritesNothing();
  void failedSaveKeepsTheWindowOpen();
};

void CostWindowTest::init() { SetUp(MainWindow::None); }

// Called after a failed run as well, so a test that returns early needs no tidying of its own.
void CostWindowTest::cleanup() { TearDown(); }

// --- layout -------------------------------------------------------------------------------------

void CostWindowTest::boxesSitUnderTheirPageColumnAndLabel_data() {
  // One row for each setting, so a misplaced box is reported under its own number and the others
  // are still checked.
  QTest::addColumn<int>("k");
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k) QTest::addRow("setting %d", k) << k;
}

// A box in the wrong place would let the user edit one setting while believing it is another.
void CostWindowTest::boxesSitUnderTheirPageColumnAndLabel() {
  QFETCH(int, k);
  MessageRecorder messages;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  const qentro::FeeSettingInfo& info = qentro::FeeSetting(k);
  QLineEdit* box = cost.SettingBox(k);

  auto* notebook = cost.findChild<QTabWidget*>(QStringLiteral("KelTabbedNotebook1"));
  QVERIFY(notebook);
  // Finds the page only if the box is a direct child of it. With another widget in between,
  // indexOf() gives -1, which the next check catches before the tab text is read.
  const int page = notebook->indexOf(box->parentWidget());
  QVERIFY(page >= 0);
  QCOMPARE(notebook->tabText(page), qentro::platform::ToQString(info.page));

  const QString column = qentro::platform::ToQString(info.column);
  // The column heading decides the position: 40 for the first market, 240 for the second, and 168
  // for any other heading.
  const int expectedX = column == QStringLiteral("上海")   ? 40
                        : column == QStringLiteral("深圳") ? 240
                                                           : 168;
  QCOMPARE(box->x(), expectedX);
  QCOMPARE(box->size(), QSize(77, 20));
  // The limit applies to typing only. A longer text from the file is shown whole, as the 12345.67
  // row of startUp proves.
  QCOMPARE(box->property("maxLength").toInt(), 5);
  QCOMPARE(notebook->property("HotTrack").toBool(), true);

  // The row label is the one whose line overlaps the box.
  QStringList rowLabels;
  // Both comparisons are strict, so touching edges do not count. For a box at y 50 with height 20,
  // a label at y 40 with height 10 ends just above it: 40 < 70 holds but 50 < 50 does not. Only
  // labels with an opening bracket in their text are taken as row labels.
  for (QLabel* label : box->parentWidget()->findChildren<QLabel*>()) {
    const bool overlaps =
        label->y() < box->y() + box->height() && box->y() < label->y() + label->height();
    if (overlaps && label->text().contains(u'(')) rowLabels << label->text();
  }
  // More than one label can share the line of a box, so the wanted one needs only to be among
  // them. The failure message lists those found.
  QVERIFY2(rowLabels.contains(qentro::platform::ToQString(info.label)),
           qPrintable(rowLabels.join(u',')));
  // No Cost.cst existed when the window was built, so the box shows the default exactly as written
  // in the table, not with two decimals.
  QCOMPARE(box->text(), QString::fromLatin1(info.defaultText));
}

// The lists hold setting numbers in the order Tab should reach them, not box numbers or positions.
// Together they name each of the 31 settings once: 10 + 8 + 4 + 6 + 3. A new setting has to be
// added to the list of its page.
void CostWindowTest::tabOrderOfEachPage_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<std::vector<int>>("settings");
  QTest::newRow("A-share page: down the left, up the right")
      << 0 << std::vector<int>{1, 9, 2, 3, 4, 8, 7, 6, 10, 5};
  QTest::newRow("fund page: down the left, up the right")
      << 1 << std::vector<int>{11, 12, 14, 15, 20, 19, 16, 17};
  QTest::newRow("investment fund page: down both") << 2 << std::vector<int>{13, 18, 25, 24};
  QTest::newRow("convertible bond page: down the left, up the right")
      << 3 << std::vector<int>{21, 22, 29, 31, 27, 28};
  QTest::newRow("counter fund page: top to bottom") << 4 << std::vector<int>{23, 26, 30};
}

void CostWindowTest::tabOrderOfEachPage() {
  QFETCH(int, page);
  QFETCH(std::vector<int>, settings);
  MessageRecorder messages;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  std::vector<int> walked;
  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    // The page must be in front before a box on it is given the focus, because a widget on a
    // hidden page cannot take it.
    cost.findChild<QTabWidget*>(QStringLiteral("KelTabbedNotebook1"))->setCurrentIndex(page);
    cost.SettingBox(settings.front())->setFocus();
    // Notes the focused box before pressing Tab, so the last press leaves the page. For 23, 26, 30
    // the three presses go to 26, to 30 and then to the OK button, which is checked after the
    // loop.
    for (size_t i = 0; i < settings.size(); ++i) {
      QWidget* focus = QApplication::focusWidget();
      // A focus on anything but a setting's box adds nothing, so walked comes out different from
      // the expected list and the final comparison fails.
      for (int k = 1; k <= qentro::kFeeSettingCount; ++k)
        if (cost.SettingBox(k) == focus) walked.push_back(k);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BitBtn1"));
  });
  qentro::platform::ShowModal(cost);
  QCOMPARE(walked, settings);
}

// --- Cost.cst at start-up -----------------------------------------------------------------------

void CostWindowTest::startUp_data() {
  // An empty optional means that no file is there at all. That differs from a file of zero bytes,
  // which is reported as invalid.
  QTest::addColumn<std::optional<QByteArray>>("file");
  QTest::addColumn<QStringList>("messages");
  // Names only the boxes that matter to the row; the loop over all settings in startUp() covers
  // agreement between box, schedule and file.
  QTest::addColumn<SettingTexts>("texts");

  std::vector<long double> values = DefaultValues();
  QTest::newRow("no file: defaults written, shown as typed")
      << std::optional<QByteArray>() << QStringList()
      << SettingTexts{{9, "10"}, {3, "3"}, {8, "0"}, {1, "0.35"}};
  QTest::newRow("file of defaults: shown with two decimals")
      << std::optional(CostBytes(values)) << QStringList()
      << SettingTexts{{9, "10.00"}, {3, "3.00"}, {8, "0.00"}, {1, "0.35"}};

  // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13. Rounding ties to the
  // even digit would give 0.12 and fail the row.
  values[0] = 0.125L;
  QTest::newRow("0.125 shows and is rewritten as 0.13")
      << std::optional(CostBytes(values)) << QStringList() << SettingTexts{{1, "0.13"}};

  values = DefaultValues();
  values[0] = 12345.67L;
  QTest::newRow("a value longer than the typing limit is kept whole")
      << std::optional(CostBytes(values)) << QStringList() << SettingTexts{{1, "12345.67"}};

  values = DefaultValues();
  // Index 2 is setting 3. The refused value becomes 0.00, not the default 3, and setting 4 still
  // gets its value from the file, so one bad number does not stop the load.
  values[2] = -2;
  QTest::newRow("negative value refused during the load")
      << std::optional(CostBytes(values)) << QStringList{kNegative}
      << SettingTexts{{3, "0.00"}, {4, "0.10"}};

  // 7.5 tells values read from the file apart from defaults. Settings 1 to 10 show 7.50, while 11
  // and 31 keep their default texts, 31 as "0" without decimals.
  std::vector<long double> cut(31, 7.5L);
  cut.resize(10);
  QTest::newRow("file cut after ten values: rest keep their defaults")
      << std::optional(CostBytes(cut, false)) << QStringList{kInvalidFile}
      << SettingTexts{{1, "7.50"}, {10, "7.50"}, {11, "0.35"}, {31, "0"}};

  QTest::newRow("empty file: every box keeps its default")
      << std::optional(QByteArray()) << QStringList{kInvalidFile}
      << SettingTexts{{1, "0.35"}, {9, "10"}};
}

void CostWindowTest::startUp() {
  QFETCH(std::optional<QByteArray>, file);
  QFETCH(QStringList, messages);
  QFETCH(SettingTexts, texts);
  // The file has to be in place before FeeSettings is built, since building it does the loading.
  if (file) WriteCostFile(*file);

  // The order of these objects matters: the recorder installs its hook, look wraps that hook, and
  // only then does building fees raise the messages. They are destroyed in reverse, which puts the
  // hooks back correctly.
  MessageRecorder recorder;
  MessageOwnerLook look;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;

  QCOMPARE(recorder.Texts(), messages);
  for (const auto& message : recorder.Messages()) {
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.title, QStringLiteral("警告"));
    QCOMPARE(message.owner.data(), &cost);
  }
  // Expects one true for each message, so this also fails if a message was shown before the window
  // had its controls.
  QCOMPARE(look.built, std::vector<bool>(messages.size(), true));
  for (auto it = texts.cbegin(); it != texts.cend(); ++it)
    QCOMPARE(BoxText(cost, it.key()), it.value());
  // Loading fills the boxes and may even correct a value, yet it must not count as a change by the
  // user, or the next OK would ask about saving.
  QCOMPARE(schedule.Modified(), false);

  // Whatever was read, the file is now a fresh copy of the boxes, and the schedule read by the fee
  // rules is what the boxes show.
  const std::vector<long double> values = CostFileValues();
  // Guards the indexing below, because CostFileValues() gives an empty list for a malformed file.
  QCOMPARE(values.size(), size_t{31});
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k) {
    const std::string text = qentro::platform::FromQString(BoxText(cost, k));
    QCOMPARE(schedule.SettingText(k), text);
    // The file must hold the number that is shown, not the one that was read: after loading 0.125
    // the box says 0.13 and the file holds 0.13.
    QCOMPARE(values[k - 1], qentro::TextToFloat(text));
  }
}

void CostWindowTest::unreadableFileAtStartUpIsReportedAndLeftAlone() {
  // A folder with the file's name cannot be opened as a file by any user, whereas file permissions
  // would not stop root.
  QVERIFY(QDir().mkdir(QStringLiteral("Cost.cst")));

  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;

  // Reported as every window reports a file it cannot use: by its absolute path, in Chinese.
  QCOMPARE(recorder.Texts(),
           QStringList{QStringLiteral("无法打开文件") +
                       QDir::current().absoluteFilePath(QStringLiteral("Cost.cst")) +
                       QStringLiteral("：是一个文件夹")});
  // Safe to take the first message, because the comparison above has already established that
  // there is exactly one.
  QCOMPARE(recorder.Messages().front().kind, MessageKind::Error);
  QCOMPARE(recorder.Messages().front().title, QStringLiteral("错误"));
  QCOMPARE(recorder.Messages().front().owner.data(), &cost);
  QCOMPARE(BoxText(cost, 9), QStringLiteral("10"));
  QCOMPARE(schedule.Modified(), false);
  QVERIFY(QFileInfo(QStringLiteral("Cost.cst")).isDir());
  // Lists the whole directory, so a stray file left behind by an attempted write would be noticed
  // as well.
  QCOMPARE(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Cost.cst"});
}

void CostWindowTest::unreadableFileOnReloadIsReportedAndEditsStay() {
  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;
  // Building the window wrote a fresh Cost.cst, which is why removing it must succeed here. The
  // folder takes its place while the window is open, so it is the reload on Cancel that fails.
  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    TypeOver(cost.SettingBox(9), QStringLiteral("12"));
    QVERIFY(QFile::remove(QStringLiteral("Cost.cst")));
    QVERIFY(QDir().mkdir(QStringLiteral("Cost.cst")));
    QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
  });
  qentro::platform::ShowModal(cost);

  QCOMPARE(recorder.Texts(),
           QStringList{QStringLiteral("无法打开文件") +
                       QDir::current().absoluteFilePath(QStringLiteral("Cost.cst")) +
                       QStringLiteral("：是一个文件夹")});
  QCOMPARE(recorder.Messages().front().kind, MessageKind::Error);
  // Cancel normally brings back the file's value. With nothing to read, the typed 12 stays, in the
  // box and in the schedule alike, instead of falling back to the default 10.
  QCOMPARE(BoxText(cost, 9), QStringLiteral("12"));
  QCOMPARE(schedule.SettingText(9), std::string("12"));
  QVERIFY(QFileInfo(QStringLiteral("Cost.cst")).isDir());
  QCOMPARE(QDir(QStringLiteral("Cost.cst")).isEmpty(), true);
}

// A working directory that has gone away takes no new file, even for root. It has no path any
// more either: the file is named as the program used it, not placed at the root.
void CostWindowTest::failedWriteIsReportedWithPathAndReason() {
  QVERIFY(QDir().mkdir(QStringLiteral("gone")));
  QVERIFY(QDir::setCurrent(QStringLiteral("gone")));
  // Needs the full path: the process is already inside "gone", so the relative name would be
  // looked up within that folder.
  QVERIFY(QDir(scratch_->Path(QStringLiteral("gone"))).removeRecursively());

  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;
  // Exactly one message is expected. A file that is missing is no error in itself, so only the
  // attempt to write the defaults is reported.
  QCOMPARE(recorder.Texts(),
           QStringList{QStringLiteral("无法创建文件Cost.cst：没有那个文件或文件夹")});
  QCOMPARE(recorder.Messages().front().kind, MessageKind::Error);
  // The failed write does not undo the defaults, so the fee rules still have a schedule to work
  // with.
  QCOMPARE(BoxText(cost, 9), QStringLiteral("10"));
  QCOMPARE(schedule.SettingText(9), std::string("10"));
}

// --- change validation --------------------------------------------------------------------------

void CostWindowTest::changeValidation_data() {
  // Chooses the way in: true sends keys to the box, false hands the text to the schedule in one
  // piece. Both must end in the same validation.
  QTest::addColumn<bool>("typed");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QStringList>("messages");

  // The box starts with "5", so a single backspace empties it.
  QTest::newRow("every character deleted: 0.00 at once, no message")
      << true << QStringLiteral("\b") << QStringLiteral("0.00") << QStringList();
  // Replacing the point at once would keep the user from typing .5 from the left.
  QTest::newRow("a lone point reads as 0 and stays")
      << true << QStringLiteral(".") << QStringLiteral(".") << QStringList();
  // Validation runs after every key. "1", "1." and "1.2" all pass, and only the second point makes
  // the text unreadable, so there is one message and it quotes the full "1.2.".
  QTest::newRow("a second point: invalid number")
      << true << QStringLiteral("1.2.") << QStringLiteral("0.00")
      << QStringList{QStringLiteral("[1.2.]无效，请输入数字！")};
  // Validation does not round. The third decimal is lost only by saving and reading back, as the
  // 0.36 row of closing_data shows.
  QTest::newRow("five characters typed")
      << true << QStringLiteral("0.355") << QStringLiteral("0.355") << QStringList();
  QTest::newRow("negative put in")
      << false << QStringLiteral("-1") << QStringLiteral("0.00") << QStringList{kNegative};
  QTest::newRow("not a number put in") << false << QStringLiteral("1,5") << QStringLiteral("0.00")
                                       << QStringList{QStringLiteral("[1,5]无效，请输入数字！")};
  // The text is kept as given and not rewritten to "0", since only refused or empty texts are
  // replaced.
  QTest::newRow("minus zero is not below zero")
      << false << QStringLiteral("-0") << QStringLiteral("-0") << QStringList();
  QTest::newRow("emptied by the program")
      << false << QString() << QStringLiteral("0.00") << QStringList();
  QTest::newRow("blanks around a number convert")
      << false << QStringLiteral(" 2 ") << QStringLiteral(" 2 ") << QStringList();
}

void CostWindowTest::changeValidation() {
  QFETCH(bool, typed);
  QFETCH(QString, input);
  QFETCH(QString, shown);
  QFETCH(QStringList, messages);
  constexpr int k = 27;  // on the page "转债", in the box numbered 28

  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;
  // Makes sure that the change flag checked further down was raised by this input and not by the
  // start-up load.
  QCOMPARE(schedule.Modified(), false);
  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    cost.findChild<QTabWidget*>(QStringLiteral("KelTabbedNotebook1"))->setCurrentIndex(3);
    if (typed) {
      QLineEdit* box = cost.SettingBox(k);
      box->setFocus();
      // Puts the cursor behind the text without selecting it, so that backspace removes the last
      // character. Other inputs replace the whole text and need the selection made next.
      box->end(false);
      if (!input.startsWith(u'\b')) box->selectAll();
      qentro::test::Type(box, input);
    } else {
      schedule.SetSettingText(k, qentro::platform::FromQString(input));
    }
    // All outcomes are checked while the window is open, because closing it with Cancel reloads
    // the file and wipes them out.
    QCOMPARE(recorder.Texts(), messages);
    for (const auto& message : recorder.Messages()) {
      QCOMPARE(message.title, QStringLiteral("警告"));
      QCOMPARE(message.owner.data(), &cost);
    }
    QCOMPARE(BoxText(cost, k), shown);
    QCOMPARE(schedule.SettingText(k), qentro::platform::FromQString(shown));
    // Holds for refused input too: the setting went from 5 to 0.00, which is a change like any
    // other.
    QCOMPARE(schedule.Modified(), true);
    // Every other setting is untouched.
    QCOMPARE(BoxText(cost, 28), QStringLiteral("0.20"));
    // Cancel ends the window without the save question, for which no answer has been queued.
    QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
  });
  qentro::platform::ShowModal(cost);
}

void CostWindowTest::textPutInBeforeTheWindowIsShown_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QStringList>("messages");
  // Whether the setting counts as changed afterwards. This is true even for refused input, because
  // the 0.00 that replaces it differs from the default 5.
  QTest::addColumn<bool>("modified");

  QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("0.00")
                            << QStringList{kNegative} << true;
  QTest::newRow("not a number") << QStringLiteral("1,5") << QStringLiteral("0.00")
                                << QStringList{QStringLiteral("[1,5]无效，请输入数字！")} << true;
  QTest::newRow("emptied") << QString() << QStringLiteral("0.00") << QStringList() << true;
  QTest::newRow("blanks around a number")
      << QStringLiteral(" 2 ") << QStringLiteral(" 2 ") << QStringList() << true;
  QTest::newRow("longer than the typing limit")
      << QStringLiteral("12345.67") << QStringLiteral("12345.67") << QStringList() << true;
  // 2 + 39998 makes 40000 characters, which must be cut to 32767. The value stays 0 at either
  // length, so the cut is the only effect and no message appears.
  const QString zeros = QStringLiteral("0.") + QString(39998, u'0');
  QTest::newRow("beyond what an edit box holds")
      << zeros << zeros.left(32767) << QStringList() << true;
  QTest::newRow("the text the box holds is no change")
      << QStringLiteral("5") << QStringLiteral("5") << QStringList() << false;
}

// Before the window is first shown (the fee rules read it from start-up on), a text put into a
// setting is validated as a box validates it, and the box shows the outcome once it is shown.
void CostWindowTest::textPutInBeforeTheWindowIsShown() {
  QFETCH(QString, input);
  QFETCH(QString, shown);
  QFETCH(QStringList, messages);
  QFETCH(bool, modified);
  constexpr int k = 27;  // default "5"

  MessageRecorder recorder;
  MessageOwnerLook look;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;
  // Nothing has been shown yet, so this goes through the schedule alone. A refusal must still
  // build the window's controls before its message appears, which look checks below.
  schedule.SetSettingText(k, qentro::platform::FromQString(input));

  QCOMPARE(recorder.Texts(), messages);
  for (const auto& message : recorder.Messages()) QCOMPARE(message.owner.data(), &cost);
  QCOMPARE(look.built, std::vector<bool>(messages.size(), true));
  // The schedule must already hold the corrected or shortened text here, not only once a box
  // displays it.
  QCOMPARE(schedule.SettingText(k), qentro::platform::FromQString(shown));
  QCOMPARE(schedule.Modified(), modified);

  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    QCOMPARE(BoxText(cost, k), shown);
    QCOMPARE(BoxText(cost, 28), QStringLiteral("0.20"));
    QTest::keyClick(cost.SettingBox(k), Qt::Key_Escape);
  });
  qentro::platform::ShowModal(cost);
  // The recorder keeps collecting, so the unchanged list shows that opening and closing the window
  // did not report the same input twice.
  QCOMPARE(recorder.Texts(), messages);
}

// --- closing: the save question and the reload -------------------------------------------------

enum class Close { Ok, EnterInBox, Cancel, Escape, CloseBox };
Q_DECLARE_METATYPE(Close)

void CostWindowTest::closing_data() {
  QTest::addColumn<QStringList>("edits");  // texts typed into setting 1's box, one after another
  QTest::addColumn<Close>("how");
  QTest::addColumn<std::optional<Answer>>("answer");  // to "是否保存修改？"; none: not asked
  QTest::addColumn<QString>("after");                 // setting 1's box afterwards
  QTest::addColumn<long double>("stored");            // setting 1 in Cost.cst afterwards
  QTest::addColumn<int>("result");

  // Made with the program's own conversion, so that it can be compared with the number read back
  // from the file.
  const long double old = qentro::TextToFloat("0.35");
  QTest::newRow("0.355 saved: read back as 0.36")
      << QStringList{"0.355"} << Close::Ok << std::optional(Answer::Yes) << QStringLiteral("0.36")
      << qentro::TextToFloat("0.36") << int(QDialog::Accepted);
  QTest::newRow("0.355 not saved: the file's value comes back")
      << QStringList{"0.355"} << Close::Ok << std::optional(Answer::No) << QStringLiteral("0.35")
      << old << int(QDialog::Accepted);
  // Changing a text back does not clear the change flag, so the question comes although the box
  // again reads 0.35. The flag records that an edit happened and is not a comparison with the
  // file.
  QTest::newRow("changed and changed back: still asked")
      << QStringList{"0.4", "0.35"} << Close::Ok << std::optional(Answer::No)
      << QStringLiteral("0.35") << old << int(QDialog::Accepted);
  QTest::newRow("Enter in a box acts as OK")
      << QStringList{"1"} << Close::EnterInBox << std::optional(Answer::Yes)
      << QStringLiteral("1.00") << qentro::TextToFloat("1") << int(QDialog::Accepted);
  QTest::newRow("Cancel discards") << QStringList{"1"} << Close::Cancel << std::optional<Answer>()
                                   << QStringLiteral("0.35") << old << int(QDialog::Rejected);
  QTest::newRow("Escape discards") << QStringList{"1"} << Close::Escape << std::optional<Answer>()
                                   << QStringLiteral("0.35") << old << int(QDialog::Rejected);
  QTest::newRow("close box discards")
      << QStringList{"1"} << Close::CloseBox << std::optional<Answer>() << QStringLiteral("0.35")
      << old << int(QDialog::Rejected);
}

void CostWindowTest::closing() {
  QFETCH(QStringList, edits);
  QFETCH(Close, how);
  QFETCH(std::optional<Answer>, answer);
  QFETCH(QString, after);
  QFETCH(long double, stored);
  QFETCH(int, result);

  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;
  // Must be queued before the window opens: the question is asked during the click itself, inside
  // ShowModal().
  if (answer) recorder.QueueAnswer(*answer);
  std::vector<long double> fileWhileOpen;
  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    QLineEdit* box = cost.SettingBox(1);
    for (const QString& edit : edits) TypeOver(box, edit);
    switch (how) {
      case Close::Ok:
        QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        break;
      case Close::EnterInBox:
        // The key goes to the box and not to a button, so this covers the default button of the
        // window.
        QTest::keyClick(box, Qt::Key_Return);
        break;
      case Close::Cancel:
        QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        break;
      case Close::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case Close::CloseBox:
        cost.close();
        break;
    }
    // The window has to be gone as soon as the key or click has been handled, whichever way was
    // used.
    QVERIFY(!cost.isVisible());
  });
  // Answering No still gives Accepted. The result tells OK from Cancel, not whether anything was
  // saved.
  QCOMPARE(qentro::platform::ShowModal(cost), result);

  // One message and no more: the question itself. An error from the save or from the reload would
  // raise the count.
  if (answer) {
    QCOMPARE(recorder.Messages().size(), size_t{1});
    const auto& question = recorder.Messages().front();
    QCOMPARE(question.text, QStringLiteral("是否保存修改？"));
    QCOMPARE(question.title, QStringLiteral("确认"));
    QCOMPARE(question.kind, MessageKind::Question);
    QCOMPARE(question.buttons, qentro::platform::MessageButtons::YesNo);
  } else {
    QCOMPARE(recorder.Texts(), QStringList());
  }
  QCOMPARE(BoxText(cost, 1), after);
  // Every way of closing ends with a reload, so the flag is down again whether the edits were
  // saved or discarded.
  QCOMPARE(schedule.Modified(), false);
  const std::vector<long double> values = CostFileValues();
  QCOMPARE(values.size(), size_t{31});
  QCOMPARE(values[0], stored);
}

void CostWindowTest::okWithoutChangeWritesNothing() {
  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  // Bytes after the end tag would be dropped by any rewrite.
  QByteArray marked = ReadCostFile() + "tail";
  // Done after the window is built, because loading at start-up rewrites the file and would drop
  // the tail before the test began.
  WriteCostFile(marked);
  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  });
  QCOMPARE(qentro::platform::ShowModal(cost), int(QDialog::Accepted));
  QCOMPARE(recorder.Texts(), QStringList());
  // With the tail still in place, neither OK nor the closing of the window can have rewritten the
  // file.
  QCOMPARE(ReadCostFile(), marked);
}

void CostWindowTest::failedSaveKeepsTheWindowOpen() {
  QVERIFY(QDir().mkdir(QStringLiteral("gone")));
  // The folder still exists when the window is built, so start-up succeeds without a message. It
  // is removed only after the edit, which leaves the save as the first step to fail.
  QVERIFY(QDir::setCurrent(QStringLiteral("gone")));
  MessageRecorder recorder;
  test::FeeSettings fees;
  TFormCost& cost = fees.window;
  qentro::ui::FeeSchedule& schedule = fees.schedule;
  recorder.QueueAnswer(Answer::Yes);
  qentro::platform::ScopedModalHook hook([&](QDialog&) {
    TypeOver(cost.SettingBox(1), QStringLiteral("0.5"));
    QVERIFY(QDir(scratch_->Path(QStringLiteral("gone"))).removeRecursively());
    QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    // The question comes first and the error second, so index 1 is the report of the failed write.
    QCOMPARE(recorder.Messages().size(), size_t{2});
    const QString report = recorder.Messages()[1].text;
    QCOMPARE(report, QStringLiteral("无法创建文件Cost.cst：没有那个文件或文件夹"));
    QCOMPARE(recorder.Messages()[1].kind, MessageKind::Error);
    QVERIFY(cost.isVisible());
    QCOMPARE(BoxText(cost, 1), QStringLiteral("0.5"));
    // Forgets the question and the first error, so the count after closing covers only what Cancel
    // brings about.
    recorder.Clear();
    QTest::mouseClick(cost.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
  });
  qentro::platform::ShowModal(cost);
  // The reload on closing cannot read the vanished file either: reported, the edit stays in force.
  QCOMPARE(recorder.Messages().size(), size_t{1});
  QCOMPARE(BoxText(cost, 1), QStringLiteral("0.5"));
  // Only a successful reload lowers the flag. Here the edit was neither saved nor replaced, so it
  // still counts as a change.
  QCOMPARE(schedule.Modified(), true);
}

// Supplies main() with the QApplication that the widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file, and its generated code must come
// after the class.
QTEST_MAIN(CostWindowTest)
#include "cost.moc"
