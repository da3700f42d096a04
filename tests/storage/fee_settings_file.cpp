// The fee settings: the 31 settings in file order, Cost.cst as written, and every way a load ends.

#include "storage/fee_settings_file.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "allocation_limit.h"
#include "core/numtext.h"
#include "core/pricing.h"
#include "storage/value_stream.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

// Takes the fee settings through saving, loading and rewriting Cost.cst, and checks the bytes,
// texts and errors that result. Helpers build a file from numbers; LoadCostFile turns it into
// texts, Apply puts them into CheckingBoxes, and RewriteCostFileAfterLoad writes the boxes back.
// That order matters: a rewrite stores what the boxes hold, so they must have the loaded texts
// first. Settings are numbered from 1 while the lists here start at 0, so setting k is found at k
// - 1. The macro lets a test table have a long double column.
Q_DECLARE_METATYPE(long double)

namespace {

// The boxes of the settings window as far as a load sees them: a changed text is validated, and
// a negative number is refused with a message and becomes 0.00.
class CheckingBoxes final : public IFeeSchedule {
 public:
  const std::string& SettingText(int k) const override { return table_.SettingText(k); }
  // An unchanged text returns before it is validated, so it can cause no message. A loaded "-1.50"
  // leaves one message and "0.00" in the box.
  void SetSettingText(int k, const std::string& text) {
    if (text == table_.SettingText(k)) return;
    if (TextToFloat(text) < 0) {
      messages.push_back("数字必须大于或等于0！");
      table_.SetSettingText(k, "0.00");
      return;
    }
    table_.SetSettingText(k, text);
  }
  QByteArrayList Texts() const {
    QByteArrayList texts;
    for (int k = 1; k <= kFeeSettingCount; ++k) texts << QByteArray::fromStdString(SettingText(k));
    return texts;
  }

  // One entry for each refused number; the load test compares their count with the one its row
  // expects.
  std::vector<std::string> messages;

 private:
  FeeScheduleTable table_;
};

// The defaults in file order, as the numbers their texts stand for.
const long double kDefaults[kFeeSettingCount] = {
    0.35L, 0.40L, 3, 0.10L, 0.35L, 0.40L, 3,     0, 10,    5, 0.35L, 10,    0.25L, 3,     0.10L, 5,
    0.30L, 5,     3, 0,     0.20L, 5,     0.35L, 5, 0.25L, 3, 5,     0.20L, 0.10L, 0.10L, 0};

// The texts the boxes start with, in file order.
const QByteArrayList kDefaultTexts = {"0.35", "0.40", "3",    "0.10", "0.35", "0.40", "3",    "0",
                                      "10",   "5",    "0.35", "10",   "0.25", "3",    "0.10", "5",
                                      "0.30", "5",    "3",    "0",    "0.20", "5",    "0.35", "5",
                                      "0.25", "3",    "5",    "0.20", "0.10", "0.10", "0"};

// Each default as the load shows it.
QByteArrayList DefaultsAsLoaded() {
  // The same numbers as the defaults, but with two decimals: 3 becomes "3.00" and 0 becomes
  // "0.00". Boxes that got no text from a load still show "3", which is how the tests tell loaded
  // settings from untouched ones.
  return {"0.35",  "0.40", "3.00", "0.10", "0.35", "0.40", "3.00", "0.00", "10.00", "5.00", "0.35",
          "10.00", "0.25", "3.00", "0.10", "5.00", "0.30", "5.00", "3.00", "0.00",  "0.20", "5.00",
          "0.35",  "5.00", "0.25", "3.00", "5.00", "0.20", "0.10", "0.10", "0.00"};
}

// The callback writes the whole content, list tags included, so that a test can leave one out or
// put in an item of another type.
std::string CostFile(const std::function<void(ValueWriter&)>& values) {
  ValueWriter w;
  values(w);
  return w.Bytes();
}

// The number of values is not checked, and endTag false leaves the list open: ten values without
// the end tag make a file that was cut short.
std::string CostFileOf(const std::vector<long double>& values, bool endTag = true) {
  return CostFile([&](ValueWriter& w) {
    w.BeginList();
    for (long double v : values) w.PutFloat(v);
    if (endTag) w.EndList();
  });
}

// Returns a fresh copy, so a test can change one value without disturbing the others.
std::vector<long double> Defaults() { return {std::begin(kDefaults), std::end(kDefaults)}; }

// What a file holds: its 31 numbers, after checking that it is the exact 343-byte form.
std::vector<long double> ValuesOf(const std::string& file) {
  std::vector<long double> values;
  // One list tag, 31 values of 11 bytes and one end tag: 1 + 341 + 1 = 343. Any other form gives
  // an empty result, which can never equal the 31 numbers a test expects.
  if (file.size() != 343 || file[0] != TagList || file[342] != TagEnd) return values;
  for (int k = 0; k < kFeeSettingCount; ++k) {
    // Value k has its tag at 1 + 11k and its ten bytes from 2 + 11k on. The last one, k = 30, has
    // its tag at 331 and its bytes at 332 to 341, just before the end tag at 342.
    if (file[1 + 11 * k] != TagExtended) return {};
    values.push_back(
        DecodeExtended(reinterpret_cast<const unsigned char*>(file.data() + 2 + 11 * k)));
  }
  return values;
}

// What the settings window does with a load: each text into its box, in file order.
void Apply(const CostFileContent& content, CheckingBoxes& boxes) {
  // A load that stopped early hands over fewer texts, and the boxes after them keep what they
  // held.
  for (std::size_t i = 0; i < content.texts.size(); ++i)
    boxes.SetSettingText(static_cast<int>(i) + 1, content.texts[i]);
}

// Compares texts by value: "3" and "3.00" give the same number, so the spelling does not matter.
std::vector<long double> ValuesOfTexts(const QByteArrayList& texts) {
  std::vector<long double> values;
  for (const auto& t : texts) values.push_back(TextToFloat(t.toStdString()));
  return values;
}

}  // namespace

// A slot ending in _data supplies the rows for the slot of the same name. A failed check returns
// from the function it stands in, so the steps after it do not run for that row.
class FeeSettingsFileTest final : public QObject {
  Q_OBJECT

 private slots:
  void everySettingFeedsOneRateOfOneType();
  void defaultsAreWrittenExactly();
  void loadShowsTwoDecimalsAndRewrites_data();
  void loadShowsTwoDecimalsAndRewrites();
  void fileThatHoldsWhatTheLoadWritesIsLeftAlone_data();
  void fileThatHoldsWhatTheLoadWritesIsLeftAlone();
  void unreadableFileChangesNothing();
  void failedRewriteKeepsTheFile();
  void readOnlyFileIsReadAndLeftAsItIs_data();
  void readOnlyFileIsReadAndLeftAsItIs();
  void largeFileIsNeverHeldWhole_data();
  void largeFileIsNeverHeldWhole();
  void textThatIsNoNumberIsNotSaved();
  void todaysLoadShowsFourDecimals_data();
  void todaysLoadShowsFourDecimals();
  void typicalTodaysTermsByPageAndLabel();
};

// Checks the mapping both ways, from type and rate to setting number and back. The table has 9 x 5
// = 45 places, 14 of them 0, which leaves 31 for the 31 settings.
void FeeSettingsFileTest::everySettingFeedsOneRateOfOneType() {
  // By type, the settings of CommissionPercent, MinCommission, StampTaxPercent, OtherFee and
  // TransferFeePercent; 0 where the rate is always zero.
  const int byType[kSecurityTypeCount][5] = {
      {1, 9, 2, 3, 4},     {5, 10, 6, 7, 8},   {11, 12, 0, 14, 15},
      {17, 16, 0, 19, 20}, {13, 18, 0, 0, 0},  {25, 24, 0, 0, 0},
      {21, 22, 0, 0, 29},  {28, 27, 0, 0, 31}, {23, 26, 0, 0, 30}};
  // Index 0 stays unused, so that a setting's own number can be the index.
  std::vector<int> seen(kFeeSettingCount + 1, 0);
  for (int type = 0; type < kSecurityTypeCount; ++type) {
    for (int field = 0; field < 5; ++field) {
      const int k = byType[type][field];
      if (k == 0) continue;
      ++seen[k];
      QCOMPARE(FeeSettingPlaceOf(k).type, type);
      QCOMPARE(FeeSettingPlaceOf(k).field, field);
    }
  }
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    // A number entered twice in the table would count 2 here, and the one it displaced 0.
    QCOMPARE(seen[k], 1);
    // The fee rules read the same setting for that rate.
    QCOMPARE(FeeSettingFor(FeeSettingPlaceOf(k).type, FeeSettingPlaceOf(k).field), k);
    const QByteArray label = FeeSetting(k).label;
    QVERIFY(label.endsWith("(%)") || label.endsWith("(元)"));
    // Only the over-the-counter page has a single column.
    QCOMPARE(QByteArray(FeeSetting(k).column).isEmpty(),
             QByteArray(FeeSetting(k).page) == "柜台基金");
  }
  // 0 and 32 lie just outside the valid numbers 1 to 31.
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, FeeSetting(0));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, FeeSetting(32));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, FeeSettingPlaceOf(0));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, FeeSettingPlaceOf(32));
}

// Saves an untouched table, whose texts the save has to turn into numbers, and compares the file
// with bytes put together here from kDefaults without the ValueWriter.
void FeeSettingsFileTest::defaultsAreWrittenExactly() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  FeeScheduleTable defaults;
  SaveCostFile(defaults, Local(path));

  const std::string file = ReadFile(path);
  QCOMPARE(file.size(), std::size_t{343});
  std::string expected = FromHex("01");
  for (long double v : kDefaults) {
    // An extended number takes ten bytes in the file, although a long double may take more in
    // memory.
    unsigned char raw[10];
    EncodeExtended(v, raw);
    expected += static_cast<char>(TagExtended);
    expected.append(reinterpret_cast<const char*>(raw), 10);
  }
  expected += FromHex("00");
  QCOMPARE(Hex(file), Hex(expected));
  // Setting 9, the minimum commission of Shanghai A shares, "10".
  QCOMPARE(Hex(file.substr(1 + 11 * 8, 11)), QByteArray("05 00 00 00 00 00 00 00 A0 02 40"));
  // Setting 1, "0.35": the extended number nearest to 0.35, not a single widened.
  QCOMPARE(Hex(file.substr(1, 11)), QByteArray("05 33 33 33 33 33 33 33 B3 FD 3F"));
}

void FeeSettingsFileTest::loadShowsTwoDecimalsAndRewrites_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("invalid");
  QTest::addColumn<QByteArrayList>("texts");
  QTest::addColumn<int>("boxMessages");

  auto row = [](const char* name, const std::string& file, bool invalid, QByteArrayList texts,
                int messages = 0) {
    QTest::newRow(name) << QByteArray::fromStdString(file) << invalid << texts << messages;
  };
  // Takes the list by value, so the shared defaults stay as they are; k is the setting's number,
  // counted from 1.
  auto with = [](QByteArrayList texts, int k, const char* text) {
    texts[k - 1] = text;
    return texts;
  };

  row("defaults as written", CostFileOf(Defaults()), false, DefaultsAsLoaded());
  {
    auto values = Defaults();
    // 0.125 is exact in binary and lies halfway between two texts; rounding half to even would
    // give 0.12 instead.
    values[0] = 0.125L;
    row("0.125 shows as 0.13", CostFileOf(values), false, with(DefaultsAsLoaded(), 1, "0.13"));
  }
  {
    std::vector<long double> values;
    QByteArrayList texts = kDefaultTexts;
    for (int k = 1; k <= 10; ++k) {
      // The values run from 1.5 to 10.5, all different, so a value that landed in the wrong box
      // would show.
      values.push_back(k + 0.5L);
      texts[k - 1] = QByteArray::number(k) + ".50";
    }
    // Settings 11 to 31 keep what the boxes held before: the default texts.
    row("cut after the 10th value", CostFileOf(values, false), true, texts);
  }
  {
    auto values = Defaults();
    // One value too many makes the load invalid, yet the 31 texts before it are still handed over.
    values.push_back(7);
    row("a 32nd value", CostFileOf(values), true, DefaultsAsLoaded());
  }
  // The end tag closes the content, so what follows cannot make the file invalid.
  row("extra bytes after the end tag", CostFileOf(Defaults()) + FromHex("05 FF 00 01"), false,
      DefaultsAsLoaded());
  {
    auto values = Defaults();
    // The file itself is valid; it is the box that refuses the number, hence one message and
    // "0.00" for setting 5.
    values[4] = -1.5L;
    row("negative value", CostFileOf(values), false, with(DefaultsAsLoaded(), 5, "0.00"), 1);
  }
  // Integer items count as values too. Setting 9 gets 10, which shows as the default's "10.00", so
  // only setting 10 differs in the expected texts.
  row("integer item", CostFile([](ValueWriter& w) {
        w.BeginList();
        for (int k = 1; k <= kFeeSettingCount; ++k) {
          if (k == 9) {
            w.PutInteger(10);
          } else if (k == 10) {
            w.PutInteger(1000);
          } else {
            w.PutFloat(kDefaults[k - 1]);
          }
        }
        w.EndList();
      }),
      false, with(DefaultsAsLoaded(), 10, "1000.00"));
  // No text is handed over, so the boxes keep their starting texts, "3" and not "3.00".
  row("empty file", "", true, kDefaultTexts);
  // A well-formed value, the same bytes as setting 9 in the defaults, but with no list around it.
  row("no list", FromHex("05 00 00 00 00 00 00 00 A0 02 40"), true, kDefaultTexts);
  {
    auto values = Defaults();
    // The load stops at the third value: the two before it are shown, and the rest of the boxes
    // stay as they were.
    values[2] = std::numeric_limits<long double>::quiet_NaN();
    QByteArrayList texts = kDefaultTexts;
    texts[0] = "0.35";
    texts[1] = "0.40";
    row("not a number", CostFileOf(values), true, texts);
  }
  {
    auto values = Defaults();
    // The very first value is refused, so no text at all reaches the boxes.
    values[0] = -std::numeric_limits<long double>::infinity();
    row("infinity", CostFileOf(values), true, kDefaultTexts);
  }
  {
    // Its text, taken to 18 digits, would be beyond the largest number: it would not convert back.
    auto values = Defaults();
    values[2] = std::numeric_limits<long double>::max();
    QByteArrayList texts = kDefaultTexts;
    texts[0] = "0.35";
    texts[1] = "0.40";
    row("the largest number", CostFileOf(values), true, texts);
  }
  {
    auto values = Defaults();
    // Still within the range of an extended number, unlike the sum of digits a two-decimal text
    // usually has: 4001 digits, the point and two decimals make 4004 characters.
    values[2] = 1e4000L;
    const QByteArray text = "1" + QByteArray(4000, '0') + ".00";
    row("a very large number", CostFileOf(values), false,
        with(DefaultsAsLoaded(), 3, text.constData()));
  }
  // The text item spells a number, but only the value before it is taken: setting 1 shows "1.00"
  // and the load is invalid.
  row("text instead of a value", CostFile([](ValueWriter& w) {
        w.BeginList();
        w.PutFloat(1);
        w.PutText("0.35");
      }),
      true, with(kDefaultTexts, 1, "1.00"));
}

// Follows one file through load, boxes, rewrite and a second load. Even an invalid file ends as a
// valid one, because the rewrite stores all 31 boxes, those the load never reached included.
void FeeSettingsFileTest::loadShowsTwoDecimalsAndRewrites() {
  QFETCH(QByteArray, file);
  QFETCH(bool, invalid);
  QFETCH(QByteArrayList, texts);
  QFETCH(int, boxMessages);

  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  WriteFile(path, file.toStdString());

  const CostFileContent content = LoadCostFile(Local(path));
  QCOMPARE(content.valid, !invalid);
  // Nothing is written before the boxes have what was read.
  QCOMPARE(Hex(ReadFile(path)), Hex(file.toStdString()));
  CheckingBoxes boxes;
  Apply(content, boxes);
  QCOMPARE(boxes.Texts(), texts);
  QCOMPARE(static_cast<int>(boxes.messages.size()), boxMessages);

  // The file now holds exactly what the boxes show, in the 343-byte form...
  QVERIFY(RewriteCostFileAfterLoad(boxes, Local(path)));
  const std::vector<long double> rewritten = ValuesOf(ReadFile(path));
  // A malformed file would give an empty list here and fail the comparison.
  QVERIFY(rewritten == ValuesOfTexts(texts));
  // Hidden files are listed too, so a temporary file left by the rewrite would show.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cost.cst"});

  // ...and loads again without complaint, giving the same numbers.
  const CostFileContent again = LoadCostFile(Local(path));
  QVERIFY(again.valid);
  CheckingBoxes reloaded;
  Apply(again, reloaded);
  // Numbers are compared, not texts: a box that kept "3" after a cut file shows "3.00" after the
  // second load.
  QVERIFY(ValuesOfTexts(reloaded.Texts()) == ValuesOfTexts(texts));
}

void FeeSettingsFileTest::fileThatHoldsWhatTheLoadWritesIsLeftAlone_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("replaced");
  // Built from the numbers of the two-decimal texts, which makes it byte for byte what a rewrite
  // of the loaded defaults writes.
  const std::string asLoaded = CostFileOf(ValuesOfTexts(DefaultsAsLoaded()));
  auto values = Defaults();
  values[0] = 0.354L;  // shown as 0.35, the default's own text
  QTest::newRow("every value in its two-decimal form")
      << QByteArray::fromStdString(asLoaded) << false;
  QTest::newRow("a value with a third decimal")
      << QByteArray::fromStdString(CostFileOf(values)) << true;
  // The list is the same and loads the same; the one byte after it is enough to have the file
  // replaced.
  QTest::newRow("extra bytes after the end tag")
      << QByteArray::fromStdString(asLoaded + FromHex("00")) << true;
  // Whole defaults such as 3 become integer items, and 0.35 stays a float. The boxes show the same
  // texts, so only the stored form differs.
  QTest::newRow("the same numbers stored as integer items")
      << QByteArray::fromStdString(CostFile([](ValueWriter& w) {
           w.BeginList();
           for (int k = 1; k <= kFeeSettingCount; ++k) {
             if (kDefaults[k - 1] == std::floor(kDefaults[k - 1]))
               w.PutInteger(static_cast<int>(kDefaults[k - 1]));
             else
               w.PutFloat(TextToFloat(DefaultsAsLoaded()[k - 1].toStdString()));
           }
           w.EndList();
         }))
      << true;
}

// The load's rewrite leaves a file alone that already holds exactly the bytes it would write
// (the same file, not a copy put in its place); any other file is replaced by those bytes.
void FeeSettingsFileTest::fileThatHoldsWhatTheLoadWritesIsLeftAlone() {
  QFETCH(QByteArray, file);
  QFETCH(bool, replaced);
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  WriteFile(path, file.toStdString());
  struct stat before {};
  QCOMPARE(::stat(Local(path).c_str(), &before), 0);

  CheckingBoxes boxes;
  Apply(LoadCostFile(Local(path)), boxes);
  QCOMPARE(boxes.Texts(), DefaultsAsLoaded());
  // True in both cases, so the result alone does not tell whether the file was replaced.
  QVERIFY(RewriteCostFileAfterLoad(boxes, Local(path)));

  struct stat after {};
  QCOMPARE(::stat(Local(path).c_str(), &after), 0);
  // A replacement is written beside the old file while that still exists, so it has another inode
  // number; a file left alone keeps its own.
  QCOMPARE(after.st_ino != before.st_ino, replaced);
  QCOMPARE(Hex(ReadFile(path)), Hex(CostFileOf(ValuesOfTexts(DefaultsAsLoaded()))));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cost.cst"});
}

void FeeSettingsFileTest::unreadableFileChangesNothing() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  // A folder in the file's place makes the load fail for root too, whom missing permissions would
  // not stop.
  QVERIFY(QDir(dir.path()).mkdir("Cost.cst"));

  QVERIFY_THROWS_EXCEPTION(FileOpenError, LoadCostFile(Local(path)));
  QVERIFY(QFileInfo(path).isDir());
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{"Cost.cst"});
}

void FeeSettingsFileTest::failedRewriteKeepsTheFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  auto values = Defaults();
  // Shown as 0.13, so the rewrite has different bytes to write. With the plain defaults the file
  // would be left alone and no write could fail.
  values[0] = 0.125L;
  const std::string original = CostFileOf(values);
  WriteFile(path, original);

  CheckingBoxes boxes;
  Apply(LoadCostFile(Local(path)), boxes);
  {
    // 100 bytes are fewer than the 343 the file needs, so the write fails part-way. The block ends
    // the limit before the checks that follow.
    FileSizeLimit limit(100);
    QVERIFY_THROWS_EXCEPTION(FileError, RewriteCostFileAfterLoad(boxes, Local(path)));
  }
  QCOMPARE(Hex(ReadFile(path)), Hex(original));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cost.cst"});
}

void FeeSettingsFileTest::textThatIsNoNumberIsNotSaved() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  const std::string original = CostFileOf(Defaults());
  WriteFile(path, original);

  FeeScheduleTable boxes;
  // The table takes any text; the error comes only when the save converts it. Setting 31 is the
  // last, so 30 good texts before it must not lead to a partly written file.
  boxes.SetSettingText(31, "abc");
  QVERIFY_THROWS_EXCEPTION(ConversionError, SaveCostFile(boxes, Local(path)));
  QCOMPARE(Hex(ReadFile(path)), Hex(original));
}

void FeeSettingsFileTest::readOnlyFileIsReadAndLeftAsItIs_data() {
  QTest::addColumn<bool>("readOnlyFolder");
  QTest::newRow("file its owner made read-only") << false;
  QTest::newRow("writable file in a read-only folder") << true;
}

// A file that cannot be replaced: the load shows its values and leaves the file as it is, without
// a message. Run by an ordinary user in a child process, since root may write anything.
void FeeSettingsFileTest::readOnlyFileIsReadAndLeftAsItIs() {
  QFETCH(bool, readOnlyFolder);
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) QSKIP("no ordinary user here to run the load as");
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  auto values = Defaults();
  // Needs a rewrite, as 0.125 becomes 0.13; otherwise the file would already hold the right bytes
  // and the missing permission would never matter.
  values[0] = 0.125L;
  const std::string original = CostFileOf(values);
  WriteFile(path, original);
  if (readOnlyFolder) {
    // The file belongs to the user who will load it and is writable; only the folder, closed to
    // new files, stands in the way.
    QCOMPARE(::chown(Local(path).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(Local(path).c_str(), 0644), 0);
    QCOMPARE(::chmod(Local(dir.path()).c_str(), 0555), 0);
  } else {
    // The reverse case: the folder lets everyone in, and only the file's own mode forbids writing.
    QCOMPARE(::chmod(Local(path).c_str(), 0444), 0);
    QCOMPARE(::chmod(Local(dir.path()).c_str(), 0777), 0);
  }

  // Giving up root cannot be undone in a process, so a child does it and reports through its exit
  // status. It leaves by _exit, which runs no destructors: the temporary folder's would delete the
  // files the parent still has to check.
  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    // Groups go first and the user last, since a process that is no longer root may not change its
    // groups. 77 tells the parent to skip the test.
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
      ::_exit(77);
    }
    CheckingBoxes boxes;
    try {
      const CostFileContent content = LoadCostFile(Local(path));
      if (!content.valid) ::_exit(2);
      Apply(content, boxes);
      // The rewrite must return false here; true would claim that the file now holds the shown
      // values.
      if (RewriteCostFileAfterLoad(boxes, Local(path))) ::_exit(4);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(boxes.SettingText(1) == "0.13" ? 0 : 3);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to go by, so this is checked first.
  QVERIFY(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) QSKIP("cannot switch to an ordinary user here");
  // 1: an error, 2: reported invalid, 3: the value was not shown, 4: said to be rewritten
  QCOMPARE(WEXITSTATUS(status), 0);
  // Opens the folder again, so that its content can be removed when the test ends.
  QCOMPARE(::chmod(Local(dir.path()).c_str(), 0700), 0);
  QCOMPARE(Hex(ReadFile(path)), Hex(original));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cost.cst"});
}

void FeeSettingsFileTest::largeFileIsNeverHeldWhole_data() {
  QTest::addColumn<QByteArray>("head");  // what the file begins with; zero bytes follow
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QByteArrayList>("texts");
  // The first byte is a value's tag instead of a list's, so the load gives up with no texts.
  QTest::newRow("not a list from its first byte")
      << QByteArray::fromHex("05 00 00 00 00 00 00 00 A0 02 40") << false << QByteArrayList{};
  QTest::newRow("31 values, then everything else")
      << QByteArray::fromStdString(CostFileOf(Defaults())) << true << DefaultsAsLoaded();
}

// A Cost.cst of 1 GiB costs no more memory than one of 343 bytes: nothing after its list is read.
void FeeSettingsFileTest::largeFileIsNeverHeldWhole() {
  QFETCH(QByteArray, head);
  QFETCH(bool, valid);
  QFETCH(QByteArrayList, texts);
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  // 1 shifted by 30 is 1 GiB, computed in 64 bits.
  WriteSparseFile(path, head.toStdString(), qint64{1} << 30);

  CostFileContent content;
  {
    // Refuses any single request above 16 MiB, so a load that asked for the whole file at once
    // would end in std::bad_alloc. The limit is for each request, not for their sum, and ends with
    // the block.
    AllocationLimit limit(16 << 20);
    content = LoadCostFile(Local(path));
  }
  QCOMPARE(content.valid, valid);
  QByteArrayList read;
  for (const auto& text : content.texts) read << QByteArray::fromStdString(text);
  QCOMPARE(read, texts);
}

// The today column rounds to four decimals and drops trailing zeros; the classic one always has
// two decimals.
void FeeSettingsFileTest::todaysLoadShowsFourDecimals_data() {
  QTest::addColumn<long double>("value");
  QTest::addColumn<QByteArray>("today");
  QTest::addColumn<QByteArray>("classic");
  // 万2.5 is 2.5 in ten thousand, which is 0.025 percent. Two decimals would turn it into 0.03.
  QTest::newRow("commission of 万2.5") << 0.025L << QByteArray("0.025") << QByteArray("0.03");
  QTest::newRow("transfer 0.001") << 0.001L << QByteArray("0.001") << QByteArray("0.00");
  QTest::newRow("four decimals") << 0.0085L << QByteArray("0.0085") << QByteArray("0.01");
  QTest::newRow("whole yuan") << 5.0L << QByteArray("5") << QByteArray("5.00");
  QTest::newRow("fifth decimal rounds half up")
      << 0.00005L << QByteArray("0.0001") << QByteArray("0.00");
  QTest::newRow("below half of the fourth decimal")
      << 0.00004L << QByteArray("0") << QByteArray("0.00");
  QTest::newRow("two decimals") << 0.35L << QByteArray("0.35") << QByteArray("0.35");
  QTest::newRow("ten") << 10.0L << QByteArray("10") << QByteArray("10.00");
  // The single nearest to 0.025 is slightly larger, about 0.0250000004; rounding to four decimals
  // removes the difference.
  QTest::newRow("a setting stored as a single")
      << static_cast<long double>(0.025f) << QByteArray("0.025") << QByteArray("0.03");
}

// Puts the value into setting 1 and loads the same file under both rules, then checks that
// CostFileText alone gives the same texts as the loads.
void FeeSettingsFileTest::todaysLoadShowsFourDecimals() {
  QFETCH(long double, value);
  QFETCH(QByteArray, today);
  QFETCH(QByteArray, classic);
  std::vector<long double> values = Defaults();
  values[0] = value;
  QTemporaryDir dir;
  const QString path = dir.filePath(kCostFileName);
  WriteFile(path, CostFileOf(values));

  const CostFileContent todays = LoadCostFile(Local(path), FeeRule::Today);
  QVERIFY(todays.valid);
  QCOMPARE(QByteArray::fromStdString(todays.texts.at(0)), today);
  // The other settings keep their values too, in the same short form: 0.35, 3, 10.
  QCOMPARE(QByteArray::fromStdString(todays.texts.at(1)), QByteArray("0.4"));
  QCOMPARE(QByteArray::fromStdString(todays.texts.at(2)), QByteArray("3"));
  // Without a rule the load is the classic one with two decimals.
  const CostFileContent classics = LoadCostFile(Local(path));
  QCOMPARE(QByteArray::fromStdString(classics.texts.at(0)), classic);
  QCOMPARE(QByteArray::fromStdString(CostFileText(value, FeeRule::Today)), today);
  QCOMPARE(QByteArray::fromStdString(CostFileText(value, FeeRule::Classic)), classic);

  // The rewrite after today's load keeps the four-decimal value: loading again shows the same.
  CheckingBoxes boxes;
  Apply(todays, boxes);
  // Stores the number of the text in the box, not the one first read: 0.00004 was shown as "0", so
  // 0 is what the file holds now.
  QVERIFY(RewriteCostFileAfterLoad(boxes, Local(path)));
  QCOMPARE(ReadFile(path).size(), std::size_t{343});
  QCOMPARE(QByteArray::fromStdString(LoadCostFile(Local(path), FeeRule::Today).texts.at(0)), today);
}

// The 17 terms serve all 31 settings because the column is not part of the key: settings with the
// same page and label in different columns must have the same term.
void FeeSettingsFileTest::typicalTodaysTermsByPageAndLabel() {
  // The 现行费率 terms by page and row.
  const std::map<std::pair<QByteArray, QByteArray>, QByteArray> terms = {
      {{"A股", "佣金(%)"}, "0.025"},       {{"A股", "最低佣金(元)"}, "5"},
      {{"A股", "印花税(%)"}, "0.05"},      {{"A股", "其它费用(元)"}, "0"},
      {{"A股", "过户费(%)"}, "0.001"},     {{"基金", "佣金(%)"}, "0.025"},
      {{"基金", "最低佣金(元)"}, "5"},     {{"基金", "其它费用(元)"}, "0"},
      {{"基金", "过户费(%)"}, "0"},        {{"投资基金", "佣金(%)"}, "0.025"},
      {{"投资基金", "最低佣金(元)"}, "5"}, {{"转债", "佣金(%)"}, "0.01"},
      {{"转债", "最低佣金(元)"}, "1"},     {{"转债", "委托费(%)"}, "0"},
      {{"柜台基金", "佣金(%)"}, "0"},      {{"柜台基金", "最低佣金(元)"}, "0"},
      {{"柜台基金", "过户费(%)"}, "0"},
  };
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    const FeeSettingInfo& setting = FeeSetting(k);
    const auto term = terms.find({QByteArray(setting.page), QByteArray(setting.label)});
    // A setting whose page and label have no term fails here, with its label as the message,
    // before the end iterator could be used.
    QVERIFY2(term != terms.end(), setting.label);
    QCOMPARE(QByteArray::fromStdString(TypicalTodaySettingText(k)), term->second);
    // Today's load gives each back as it is.
    QCOMPARE(CostFileText(TextToFloat(TypicalTodaySettingText(k)), FeeRule::Today),
             TypicalTodaySettingText(k));
  }
}

QTEST_APPLESS_MAIN(FeeSettingsFileTest)
#include "fee_settings_file.moc"
