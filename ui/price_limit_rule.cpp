#include "ui/price_limit_rule.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <cerrno>

#include "platform/settings.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "ui/file_error.h"

namespace qentro::ui {

namespace {

const QString kKey = QStringLiteral("forecast/priceLimitRule");
const QString kClassic = QStringLiteral("classic");
const QString kByBoard = QStringLiteral("byBoard");

// Why the store at path takes no value, as a system error number. QSettings only says that it
// failed, so the steps it needs are tried again: opening the file to read and write, and making a
// new file in its folder, through which it replaces the store.
int WriteFailure(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  if (::access(folder.constData(), W_OK) != 0) return errno;
  return EIO;
}

// Why a refused store takes no value, as a system error number.
int RefusalReason() {
  switch (platform::RefusedSettings().value_or(platform::SettingsRefusal::NotRegularFile)) {
    case platform::SettingsRefusal::Folder:
      return EISDIR;
    case platform::SettingsRefusal::TooLarge:
      return EFBIG;
    case platform::SettingsRefusal::NotRegularFile:
      break;
  }
  return FileError::kNotRegularFile;
}

// The rule's text as the store holds it; empty for a store that cannot be read and for a value
// that is no text (a list, say). A line of the store that cannot be read leaves the others
// readable: QSettings shares one reading of a file among all its objects, so whether a damaged
// store reports its error depends on which object read it first, and the value is what counts.
QString StoredText(const QSettings& settings) {
  const QVariant value = settings.value(kKey);
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The rule an earlier run kept. Only a readable "byBoard" is today's rule; no store, a store that
// cannot be read or is damaged, and any other value give the classic rule, which the program drew
// before there was a choice.
PriceLimitRule LoadPriceLimitRule() {
  const auto settings = platform::OpenSettings();
  return settings && StoredText(*settings) == kByBoard ? PriceLimitRule::ByBoard
                                                       : PriceLimitRule::Classic;
}

// Keeps rule for the runs to come; the store's other settings stay as they were. Throws a
// FileError (writing, with the store's path) when a new run would not read it back.
void SavePriceLimitRule(PriceLimitRule rule) {
  const QString text = rule == PriceLimitRule::ByBoard ? kByBoard : kClassic;
  QString path;
  {
    const auto settings = platform::OpenSettings();
    // A store the program refuses to read is not written over either: the user hears why the
    // choice cannot be kept, and the file stays as it is.
    if (!settings) {
      throw FileError(FileError::Op::Write, platform::PathFromQString(platform::SettingsFilePath()),
                      RefusalReason());
    }
    path = settings->fileName();
    settings->setValue(kKey, text);
    settings->sync();
  }
  // The store's status says nothing certain here: it keeps a read's error through a write that
  // went well (a damaged store is written whole again). What counts is what the next run reads.
  const auto check = platform::OpenSettings();
  if (check && check->status() == QSettings::NoError && StoredText(*check) == text) return;
  throw FileError(FileError::Op::Write, platform::PathFromQString(path), WriteFailure(path));
}

}  // namespace

PriceLimitRuleMenu::PriceLimitRuleMenu(QMenu* options, QWidget* owner)
    : QObject(options), owner_(owner) {
  // At the end of the Options menu, after whatever the form puts there.
  options->addSeparator();
  QMenu* rules = options->addMenu(QStringLiteral("涨跌停规则[&L]"));
  rules->setObjectName(QStringLiteral("PriceLimitRules"));
  auto* group = new QActionGroup(rules);
  classic_ = group->addAction(QStringLiteral("传统规则[&C]"));
  classic_->setObjectName(QStringLiteral("ClassicRule"));
  byBoard_ = group->addAction(QStringLiteral("现行规则（按板块）[&B]"));
  byBoard_->setObjectName(QStringLiteral("ByBoardRule"));
  for (QAction* rule : group->actions()) {
    rule->setCheckable(true);
    rules->addAction(rule);
  }
  connect(classic_, &QAction::triggered, this, [this] { Choose(PriceLimitRule::Classic); });
  connect(byBoard_, &QAction::triggered, this, [this] { Choose(PriceLimitRule::ByBoard); });
  // The check marks show only in the submenu: the kept rule is read when it first opens.
  connect(rules, &QMenu::aboutToShow, this, [this] { Rule(); });
}

PriceLimitRule PriceLimitRuleMenu::Rule() {
  if (!rule_) {
    rule_ = LoadPriceLimitRule();
    (*rule_ == PriceLimitRule::ByBoard ? byBoard_ : classic_)->setChecked(true);
  }
  return *rule_;
}

void PriceLimitRuleMenu::Choose(PriceLimitRule rule) {
  // Read first, so that choosing the rule already kept writes nothing.
  const bool changed = Rule() != rule;
  rule_ = rule;
  (rule == PriceLimitRule::ByBoard ? byBoard_ : classic_)->setChecked(true);
  if (!changed) return;
  // A choice that cannot be kept still holds for this run.
  try {
    SavePriceLimitRule(rule);
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
  }
}

}  // namespace qentro::ui
