#include "ui/History.h"

#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "controls/EnterAsTab.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/history_log.h"
#include "ui/dialog_frame.h"
#include "ui/file_error.h"
#include "ui/pictures.h"
#include "ui/window_look.h"
#include "ui_History.h"

namespace {

namespace platform = qentro::platform;

// The window's outer size is 577 x 333; this is what a sizeable frame leaves inside it.
constexpr int kClientWidth = 569;
constexpr int kClientHeight = 306;
constexpr int kButtonWidth = 81;

}  // namespace

THistoryForm::THistoryForm(QWidget* owner, std::string historyFile,
                           std::vector<std::string> pending)
    : QDialog(owner),
      ui(std::make_unique<Ui::THistoryForm>()),
      historyFile_(std::move(historyFile)),
      pending_(std::move(pending)) {
  ui->setupUi(this);

  // Resizable, with a maximise box and no minimise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));

  QFont form;
  form.setFamily(QStringLiteral("MS Sans Serif"));
  form.setPixelSize(11);
  setFont(form);
  ui->Panel1->setFont(qentro::ui::FixedColumnFont(12));
  ui->Panel2->setFont(qentro::ui::SystemFont(12));
  for (QPushButton* button : {ui->BitBtn1, ui->BitBtn2})
    button->setFont(qentro::ui::SystemFont(12));

  // Yellow on black, in a font where a Chinese character is two columns, so that the records
  // stand under the header.
  ui->Memo1->setFont(qentro::ui::FixedColumnFont(12));
  QPalette memo = ui->Memo1->palette();
  memo.setColor(QPalette::Base, Qt::black);
  memo.setColor(QPalette::Text, Qt::yellow);
  ui->Memo1->setPalette(memo);
  // The header's words start where the records' columns do.
  ui->Memo1->document()->setDocumentMargin(2);
  ui->Panel1->setIndent(ui->Memo1->frameWidth() + 2 - ui->Panel1->frameWidth());

  SetOkCancelPictures(ui->BitBtn1);
  ui->BitBtn2->setIcon(qentro::ui::Picture(QStringLiteral("clear")));
  connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &THistoryForm::BitBtn2Click);
  // OK is the default button. It is also the button that closes the viewer, so Escape closes it
  // as OK does.
  qentro::DialogKeys::Install(this, qentro::DialogKeyRules{ui->BitBtn1, ui->BitBtn1, false});

  FormCreate();
  FormResize();
  ui->BitBtn1->setFocus();
}

THistoryForm::~THistoryForm() = default;

void THistoryForm::FormCreate() {
  if (historyFile_.empty()) {
    ShowRecords({});
    return;
  }
  std::string bytes;
  try {
    bytes = qentro::ReadHistoryLog(historyFile_);
  } catch (const qentro::FileError& error) {
    // The box shows only what is not saved; the path stays set, so the file can still be cleared.
    qentro::ui::ReportFileError(this, error);
    ShowRecords({});
    return;
  }
  QString text = platform::ToQString(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // The line end after the last record starts no further line.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  ShowRecords(text);
}

void THistoryForm::ShowRecords(const QString& fileText) {
  ui->Memo1->setPlainText(fileText);
  if (pending_.empty()) return;
  QTextCursor cursor(ui->Memo1->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat grey;
  grey.setForeground(Qt::gray);
  grey.setToolTip(QStringLiteral("未保存"));
  bool first = fileText.isEmpty();
  for (const std::string& record : pending_) {
    if (!first) cursor.insertBlock();
    first = false;
    cursor.insertText(platform::ToQString(record), grey);
  }
}

void THistoryForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void THistoryForm::FormResize() {
  const int panelWidth = ui->Panel2->width();
  const int left1 = (panelWidth - kButtonWidth) / 2 - kButtonWidth;
  const int left2 = panelWidth - left1 - kButtonWidth;
  ui->BitBtn1->move(left1, ui->BitBtn1->y());
  ui->BitBtn2->move(left2, ui->BitBtn2->y());
}

void THistoryForm::BitBtn2Click() {
  if (historyFile_.empty()) {
    // Records not yet saved are no file to clear: they go into it at the next save.
    if (pending_.empty()) platform::Warning(this, QStringLiteral("无历史交易记录！"));
    return;
  }
  if (platform::Question(this, QStringLiteral("是否清除历史交易记录？")) != platform::Answer::Yes)
    return;
  try {
    qentro::DeleteHistoryLog(historyFile_);
  } catch (const qentro::FileError& error) {
    // Nothing was cleared: the file, the box and the path stay as they were.
    qentro::ui::ReportFileError(this, error);
    return;
  }
  historyFile_.clear();
  ShowRecords({});
  platform::Information(this, QStringLiteral("成功清除！"));
}
