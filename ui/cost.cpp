#include "ui/cost.h"

#include <QFileInfo>
#include <QPushButton>
#include <utility>

#include "controls/EnterAsTab.h"
#include "core/numtext.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/file_error.h"
#include "ui/pictures.h"
#include "ui/window_look.h"
#include "ui_cost.h"

namespace platform = qentro::platform;

namespace {

const QString kZero = QStringLiteral("0.00");
// The most characters a QLineEdit holds, whatever is put into it.
constexpr qsizetype kEditTextLimit = 32767;

}  // namespace

TFormCost::TFormCost(QWidget* parent, std::string costFile)
    : QDialog(parent), costFile_(std::move(costFile)) {
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k) {
    boxTexts_[k - 1] = platform::ToQString(qentro::FeeSetting(k).defaultText);
    texts_[k - 1] = qentro::FeeSetting(k).defaultText;
  }
  FormCreate();
}

void TFormCost::Build() {
  if (ui) return;
  ui = std::make_unique<Ui::FormCost>();
  ui->setupUi(this);
  qentro::ui::UseSystemFontSheet(this, 12);
  SetFixedDialogFrame(*this, 370, 257);
  ui->BitBtn1->setIcon(qentro::ui::Picture(QStringLiteral("ok")));
  ui->BitBtn2->setIcon(qentro::ui::Picture(QStringLiteral("cancel")));

  boxes_ = {ui->KelNumEdit1,  ui->KelNumEdit2,  ui->KelNumEdit3,  ui->KelNumEdit4,
            ui->KelNumEdit5,  ui->KelNumEdit6,  ui->KelNumEdit7,  ui->KelNumEdit8,
            ui->KelNumEdit9,  ui->KelNumEdit10, ui->KelNumEdit11, ui->KelNumEdit12,
            ui->KelNumEdit13, ui->KelNumEdit14, ui->KelNumEdit15, ui->KelNumEdit16,
            ui->KelNumEdit17, ui->KelNumEdit18, ui->KelNumEdit19, ui->KelNumEdit20,
            ui->KelNumEdit21, ui->KelNumEdit22, ui->KelNumEdit23, ui->KelNumEdit24,
            ui->KelNumEdit25, ui->KelNumEdit26, ui->KelNumEdit28, ui->KelNumEdit29,
            ui->KelNumEdit31, ui->KelNumEdit32, ui->KelNumEdit36};
  for (int k = 1; k <= qentro::kFeeSettingCount; ++k) {
    QLineEdit* box = boxes_[k - 1];
    box->setText(boxTexts_[k - 1]);
    boxTexts_[k - 1].clear();
    connect(box, &QLineEdit::textChanged, this, [this, k] { KelNumEdit1Change(k); });
  }
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormCost::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // OK is the default button (Enter in a box saves or closes), Cancel the Escape button.
  qentro::DialogKeys::Install(this, qentro::DialogKeyRules{ui->BitBtn1, ui->BitBtn2, false});
}

void TFormCost::setVisible(bool visible) {
  if (visible) Build();
  QDialog::setVisible(visible);
}

QWidget* TFormCost::MessageOwner() {
  Build();
  return this;
}

QString TFormCost::BoxText(int k) const { return ui ? boxes_[k - 1]->text() : boxTexts_[k - 1]; }

TFormCost::~TFormCost() = default;

const std::string& TFormCost::SettingText(int k) const { return texts_[k - 1]; }

void TFormCost::SetSettingText(int k, const std::string& text) {
  PutText(k, platform::ToQString(text));
}

QLineEdit* TFormCost::SettingBox(int k) const {
  // Building the controls changes nothing that the window's users can tell apart.
  const_cast<TFormCost*>(this)->Build();
  return boxes_.at(k - 1);
}

void TFormCost::FormCreate() {
  modified_ = false;
  if (QFileInfo::exists(platform::PathToQString(costFile_)))
    LoadCostFile();
  else
    SaveCostFile();
}

void TFormCost::LoadCostFile() {
  qentro::CostFileContent content;
  try {
    content = qentro::LoadCostFile(costFile_);
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(MessageOwner(), error);
    return;
  }
  // Each value goes through its box's validation as it is reached, so that a refused value is
  // reported before the file is; only the boxes before a fault change.
  for (std::size_t i = 0; i < content.texts.size(); ++i)
    SetSettingText(static_cast<int>(i) + 1, content.texts[i]);
  // In the working directory the file is named as it is opened, by its bare name; elsewhere by
  // the whole path, so that the user can find it.
  if (!content.valid)
    platform::Warning(MessageOwner(),
                      QStringLiteral("文件[%1]无效！").arg(platform::PathToQString(costFile_)));
  try {
    qentro::RewriteCostFileAfterLoad(*this, costFile_);
    modified_ = false;
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(MessageOwner(), error);
  }
}

bool TFormCost::SaveCostFile() {
  try {
    qentro::SaveCostFile(*this, costFile_);
    return true;
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(MessageOwner(), error);
    return false;
  }
}

void TFormCost::KelNumEdit1Change(int k) {
  const QString text = BoxText(k);
  texts_[k - 1] = platform::FromQString(text);
  modified_ = true;
  if (text.isEmpty()) {
    PutText(k, kZero);
    return;
  }
  float value = 0;
  try {
    value = qentro::TextToSingle(texts_[k - 1]);
  } catch (const qentro::ConversionError&) {
    platform::Warning(MessageOwner(),
                      QStringLiteral("[") + text + QStringLiteral("]无效，请输入数字！"));
    PutText(k, kZero);
    return;
  }
  if (!(value >= 0)) {
    platform::Warning(MessageOwner(), QStringLiteral("数字必须大于或等于0！"));
    PutText(k, kZero);
  }
}

void TFormCost::BitBtn1Click() {
  if (modified_ && platform::Question(MessageOwner(), QStringLiteral("是否保存修改？")) ==
                       platform::Answer::Yes) {
    // A failed save keeps the window open with the edits, so that nothing typed is lost unseen.
    if (!SaveCostFile()) return;
  }
  accept();
}

void TFormCost::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TFormCost::FormClose() {
  if (modified_) LoadCostFile();
}

void TFormCost::PutText(int k, const QString& text) {
  // Text the program puts into a box is not held to the typing limit.
  if (ui) {
    boxes_[k - 1]->setText(text);
    return;
  }
  // As a box would: a longer text is cut to the edit's own limit, and only a different text
  // counts as a change.
  const QString kept = text.left(kEditTextLimit);
  if (kept == boxTexts_[k - 1]) return;
  boxTexts_[k - 1] = kept;
  KelNumEdit1Change(k);
}
