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
#include <vector>

#include "core/numtext.h"
#include "storage/value_stream.h"
#include "storage_test_support.h"

using namespace qentro;
using namespace qentro::test;

namespace {

// The boxes of the settings window as far as a load sees them: a changed text is validated, and
// a negative number is refused with a message and becomes 0.00.
class CheckingBoxes final : public IFeeSettingBoxes {
 public:
  const std::string& SettingText(int k) const override { return table_.SettingText(k); }
  void SetSettingText(int k, const std::string& text) override {
    ++puts;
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

  int puts = 0;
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
  return {"0.35",  "0.40", "3.00", "0.10", "0.35", "0.40", "3.00", "0.00", "10.00", "5.00", "0.35",
          "10.00", "0.25", "3.00", "0.10", "5.00", "0.30", "5.00", "3.00", "0.00",  "0.20", "5.00",
          "0.35",  "5.00", "0.25", "3.00", "5.00", "0.20", "0.10", "0.10", "0.00"};
}

std::string CostFile(const std::function<void(ValueWriter&)>& values) {
  ValueWriter w;
  values(w);
  return w.Bytes();
}

std::string CostFileOf(const std::vector<long double>& values, bool endTag = true) {
  return CostFile([&](ValueWriter& w) {
    w.BeginList();
    for (long double v : values) w.PutFloat(v);
    if (endTag) w.EndList();
  });
}

std::vector<long double> Defaults() { return {std::begin(kDefaults), std::end(kDefaults)}; }

// What a file holds: its 31 numbers, after checking that it is the exact 343-byte form.
std::vector<long double> ValuesOf(const std::string& file) {
  std::vector<long double> values;
  if (file.size() != 343 || file[0] != TagList || file[342] != TagEnd) return values;
  for (int k = 0; k < kFeeSettingCount; ++k) {
    if (file[1 + 11 * k] != TagExtended) return {};
    values.push_back(
        DecodeExtended(reinterpret_cast<const unsigned char*>(file.data() + 2 + 11 * k)));
  }
  return values;
}

std::vector<long double> ValuesOfTexts(const QByteArrayList& texts) {
  std::vector<long double> values;
  for (const auto& t : texts) values.push_back(TextToFloat(t.toStdString()));
  return values;
}

}  // namespace

class FeeSettingsFileTest final : public QObject {
  Q_OBJECT

 private slots:
  void everySettingFeedsOneRateOfOneType();
  void defaultsAreWrittenExactly();
  void loadShowsTwoDecimalsAndRewrites_data();
  void loadShowsTwoDecimalsAndRewrites();
  void unreadableFileChangesNothing();
  void failedRewriteKeepsTheFile();
  void readOnlyFileIsReadAndLeftAsItIs();
  void textThatIsNoNumberIsNotSaved();
};

void FeeSettingsFileTest::everySettingFeedsOneRateOfOneType() {
  // By type, the settings of CommissionPercent, MinCommission, StampTaxPercent, OtherFee and
  // TransferFeePercent; 0 where the rate is always zero.
  const int byType[kSecurityTypeCount][5] = {
      {1, 9, 2, 3, 4},     {5, 10, 6, 7, 8},   {11, 12, 0, 14, 15},
      {17, 16, 0, 19, 20}, {13, 18, 0, 0, 0},  {25, 24, 0, 0, 0},
      {21, 22, 0, 0, 29},  {28, 27, 0, 0, 31}, {23, 26, 0, 0, 30}};
  std::vector<int> seen(kFeeSettingCount + 1, 0);
  for (int type = 0; type < kSecurityTypeCount; ++type) {
    for (int field = 0; field < 5; ++field) {
      const int k = byType[type][field];
      if (k == 0) continue;
      ++seen[k];
      QCOMPARE(FeeSetting(k).type, type);
      QCOMPARE(FeeSetting(k).field, field);
    }
  }
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    QCOMPARE(seen[k], 1);
    // The fee rules read the same setting for that rate.
    QCOMPARE(FeeSettingFor(FeeSetting(k).type, FeeSetting(k).field), k);
    const QByteArray label = FeeSetting(k).label;
    QVERIFY(label.endsWith("(%)") || label.endsWith("(元)"));
    // Only the over-the-counter page has a single column.
    QCOMPARE(QByteArray(FeeSetting(k).column).isEmpty(),
             QByteArray(FeeSetting(k).page) == "柜台基金");
  }
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, FeeSetting(0));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, FeeSetting(32));
}

void FeeSettingsFileTest::defaultsAreWrittenExactly() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  FeeScheduleTable defaults;
  SaveCostFile(defaults, Local(path));

  const std::string file = ReadFile(path);
  QCOMPARE(file.size(), std::size_t{343});
  std::string expected = FromHex("01");
  for (long double v : kDefaults) {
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
  auto with = [](QByteArrayList texts, int k, const char* text) {
    texts[k - 1] = text;
    return texts;
  };

  row("defaults as written", CostFileOf(Defaults()), false, DefaultsAsLoaded());
  {
    auto values = Defaults();
    values[0] = 0.125L;
    row("0.125 shows as 0.13", CostFileOf(values), false, with(DefaultsAsLoaded(), 1, "0.13"));
  }
  {
    std::vector<long double> values;
    QByteArrayList texts = kDefaultTexts;
    for (int k = 1; k <= 10; ++k) {
      values.push_back(k + 0.5L);
      texts[k - 1] = QByteArray::number(k) + ".50";
    }
    // Settings 11 to 31 keep what the boxes held before: the default texts.
    row("cut after the 10th value", CostFileOf(values, false), true, texts);
  }
  {
    auto values = Defaults();
    values.push_back(7);
    row("a 32nd value", CostFileOf(values), true, DefaultsAsLoaded());
  }
  row("extra bytes after the end tag", CostFileOf(Defaults()) + FromHex("05 FF 00 01"), false,
      DefaultsAsLoaded());
  {
    auto values = Defaults();
    values[4] = -1.5L;
    row("negative value", CostFileOf(values), false, with(DefaultsAsLoaded(), 5, "0.00"), 1);
  }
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
  row("empty file", "", true, kDefaultTexts);
  row("no list", FromHex("05 00 00 00 00 00 00 00 A0 02 40"), true, kDefaultTexts);
  {
    auto values = Defaults();
    values[2] = std::numeric_limits<long double>::quiet_NaN();
    QByteArrayList texts = kDefaultTexts;
    texts[0] = "0.35";
    texts[1] = "0.40";
    row("not a number", CostFileOf(values), true, texts);
  }
  {
    auto values = Defaults();
    values[0] = -std::numeric_limits<long double>::infinity();
    row("infinity", CostFileOf(values), true, kDefaultTexts);
  }
  row("text instead of a value", CostFile([](ValueWriter& w) {
        w.BeginList();
        w.PutFloat(1);
        w.PutText("0.35");
      }),
      true, with(kDefaultTexts, 1, "1.00"));
}

void FeeSettingsFileTest::loadShowsTwoDecimalsAndRewrites() {
  QFETCH(QByteArray, file);
  QFETCH(bool, invalid);
  QFETCH(QByteArrayList, texts);
  QFETCH(int, boxMessages);

  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  WriteFile(path, file.toStdString());

  CheckingBoxes boxes;
  RecordingSink sink;
  LoadCostFile(boxes, sink, Local(path));

  QCOMPARE(boxes.Texts(), texts);
  QCOMPARE(static_cast<int>(boxes.messages.size()), boxMessages);
  if (invalid) {
    QCOMPARE(sink.warnings.size(), std::size_t{1});
    QCOMPARE(QByteArray::fromStdString(sink.warnings[0].before),
             QByteArray("文件[Cost.cst]无效！"));
    QVERIFY(sink.warnings[0].path.empty());
    QVERIFY(sink.warnings[0].after.empty());
  } else {
    QVERIFY(sink.warnings.empty());
  }

  // The file now holds exactly what the boxes show, in the 343-byte form...
  const std::vector<long double> rewritten = ValuesOf(ReadFile(path));
  QVERIFY(rewritten == ValuesOfTexts(texts));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cost.cst"});

  // ...and loads again without complaint, giving the same numbers.
  CheckingBoxes again;
  RecordingSink quiet;
  LoadCostFile(again, quiet, Local(path));
  QVERIFY(quiet.warnings.empty());
  QVERIFY(ValuesOfTexts(again.Texts()) == ValuesOfTexts(texts));
}

void FeeSettingsFileTest::unreadableFileChangesNothing() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  QVERIFY(QDir(dir.path()).mkdir("Cost.cst"));

  CheckingBoxes boxes;
  RecordingSink sink;
  QVERIFY_THROWS_EXCEPTION(FileOpenError, LoadCostFile(boxes, sink, Local(path)));
  QCOMPARE(boxes.puts, 0);
  QVERIFY(sink.warnings.empty());
  QVERIFY(QFileInfo(path).isDir());
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{"Cost.cst"});
}

void FeeSettingsFileTest::failedRewriteKeepsTheFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  auto values = Defaults();
  values[0] = 0.125L;
  const std::string original = CostFileOf(values);
  WriteFile(path, original);

  CheckingBoxes boxes;
  RecordingSink sink;
  {
    FileSizeLimit limit(100);
    QVERIFY_THROWS_EXCEPTION(FileError, LoadCostFile(boxes, sink, Local(path)));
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
  boxes.SetSettingText(31, "abc");
  QVERIFY_THROWS_EXCEPTION(ConversionError, SaveCostFile(boxes, Local(path)));
  QCOMPARE(Hex(ReadFile(path)), Hex(original));
}

// A file its owner made read-only cannot be replaced: the load shows its values and leaves the
// file as it is, without a message. Run by an ordinary user in a child process, since root may
// write anything.
void FeeSettingsFileTest::readOnlyFileIsReadAndLeftAsItIs() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) QSKIP("no ordinary user here to run the load as");
  QTemporaryDir dir;
  const QString path = dir.filePath("Cost.cst");
  auto values = Defaults();
  values[0] = 0.125L;
  const std::string original = CostFileOf(values);
  WriteFile(path, original);
  QCOMPARE(::chmod(Local(path).c_str(), 0444), 0);
  QCOMPARE(::chmod(Local(dir.path()).c_str(), 0777), 0);

  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
      ::_exit(77);
    }
    CheckingBoxes boxes;
    RecordingSink sink;
    try {
      LoadCostFile(boxes, sink, Local(path));
    } catch (...) {
      ::_exit(1);
    }
    if (!sink.warnings.empty()) ::_exit(2);
    ::_exit(boxes.SettingText(1) == "0.13" ? 0 : 3);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) QSKIP("cannot switch to an ordinary user here");
  QCOMPARE(WEXITSTATUS(status), 0);  // 1: an error, 2: a message, 3: the value was not shown
  QCOMPARE(Hex(ReadFile(path)), Hex(original));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cost.cst"});
}

QTEST_APPLESS_MAIN(FeeSettingsFileTest)
#include "fee_settings_file.moc"
