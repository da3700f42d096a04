#include "ui/fee_schedule.h"

#include <QFileInfo>
#include <utility>

#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "ui/fee_rule.h"
#include "ui/file_error.h"

namespace qentro::ui {

namespace {

const std::string kZero = "0.00";
// The most characters a QLineEdit holds, whatever is put into it.
constexpr qsizetype kEditTextLimit = 32767;

}  // namespace

FeeSchedule::FeeSchedule(std::string costFile, QObject* parent)
    : QObject(parent), costFile_(std::move(costFile)) {
  for (int k = 1; k <= kFeeSettingCount; ++k) inForce_[k - 1] = table_.SettingText(k);
}

FeeSchedule::~FeeSchedule() = default;

const std::string& FeeSchedule::SettingText(int k) const { return table_.SettingText(k); }

std::string FeeSchedule::AsBoxHolds(const std::string& text) {
  // As a box would: a longer text is cut to the edit's own limit, and the text is what the box
  // gives back, in code page 936.
  return platform::FromQString(platform::ToQString(text).left(kEditTextLimit));
}

void FeeSchedule::SetSettingText(int k, const std::string& text) {
  const std::string held = AsBoxHolds(text);
  if (held == table_.SettingText(k)) return;
  EditSetting(k, held);
}

void FeeSchedule::EditSetting(int k, const std::string& text) {
  table_.SetSettingText(k, text);
  modified_ = true;
  emit SettingChanged(k);
  if (text.empty()) {
    SetSettingText(k, kZero);
    return;
  }
  float value = 0;
  try {
    value = TextToSingle(text);
  } catch (const ConversionError&) {
    platform::Warning(MessageOwner(), QStringLiteral("[") + platform::ToQString(text) +
                                          QStringLiteral("]无效，请输入数字！"));
    SetSettingText(k, kZero);
    return;
  }
  if (!(value >= 0)) {
    platform::Warning(MessageOwner(), QStringLiteral("数字必须大于或等于0！"));
    SetSettingText(k, kZero);
  }
}

FeeRule FeeSchedule::Rule() {
  if (!rule_) rule_ = LoadFeeRule();
  return *rule_;
}

void FeeSchedule::SetRule(FeeRule rule) {
  if (Rule() == rule) return;
  rule_ = rule;
  emit RuleChanged();
  emit Changed();
}

void FeeSchedule::Start() {
  modified_ = false;
  if (QFileInfo::exists(platform::PathToQString(costFile_)))
    LoadCostFile();
  else
    SaveCostFile();
}

void FeeSchedule::LoadCostFile() {
  CostFileContent content;
  try {
    content = qentro::LoadCostFile(costFile_, Rule());
  } catch (const FileError& error) {
    ReportFileError(MessageOwner(), error);
    return;
  }
  // Each value goes through its setting's validation as it is reached, so that a refused value is
  // reported before the file is; only the settings before a fault change.
  for (std::size_t i = 0; i < content.texts.size(); ++i)
    SetSettingText(static_cast<int>(i) + 1, content.texts[i]);
  // In the working directory the file is named as it is opened, by its bare name; elsewhere by
  // the whole path, so that the user can find it.
  if (!content.valid)
    platform::Warning(MessageOwner(),
                      QStringLiteral("文件[%1]无效！").arg(platform::PathToQString(costFile_)));
  try {
    RewriteCostFileAfterLoad(table_, costFile_);
    modified_ = false;
  } catch (const FileError& error) {
    ReportFileError(MessageOwner(), error);
  }
  bool changed = false;
  for (int k = 1; k <= kFeeSettingCount; ++k) {
    if (inForce_[k - 1] == table_.SettingText(k)) continue;
    inForce_[k - 1] = table_.SettingText(k);
    changed = true;
  }
  if (changed) emit Changed();
}

bool FeeSchedule::SaveCostFile() {
  try {
    qentro::SaveCostFile(table_, costFile_);
    return true;
  } catch (const FileError& error) {
    ReportFileError(MessageOwner(), error);
    return false;
  }
}

void FeeSchedule::SetMessageOwner(std::function<QWidget*()> owner) { owner_ = std::move(owner); }

QWidget* FeeSchedule::MessageOwner() const { return owner_ ? owner_() : nullptr; }

}  // namespace qentro::ui
