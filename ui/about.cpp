#include "ui/about.h"

#include <QMouseEvent>
#include <QUrl>

#include "controls/EnterAsTab.h"
#include "core/about.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "platform/url.h"
#include "ui/dialog_frame.h"
#include "ui/pictures.h"
#include "ui/window_look.h"
#include "ui_about.h"

namespace {

const QColor kLinkColour(0, 0, 255);
const QColor kLitLinkColour(255, 0, 0);

const QString kHomePage = QStringLiteral(QENTRO_HOME_PAGE);
const QString kMail = QStringLiteral(QENTRO_MAIL);

QFont SansSerif(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

void Light(QLabel* link, bool lit) {
  qentro::ui::SetTextColour(link, lit ? kLitLinkColour : kLinkColour);
  if (lit)
    link->setCursor(Qt::PointingHandCursor);
  else
    link->unsetCursor();
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TAboutBox>()) {
  ui->setupUi(this);
  namespace look = qentro::ui;
  setFont(look::SystemFont(12));
  SetFixedDialogFrame(*this, 307, 211);

  ui->Image1->setPixmap(qentro::ui::ProgramIcon().pixmap(QSize(32, 32), devicePixelRatio()));
  ui->Label1->setFont(look::SystemFont(12, true));
  look::SetTextColour(ui->Label1, QColor(0, 0, 255));
  ui->Label2->setFont(SansSerif(13));
  look::SetTextColour(ui->Label2, QColor(0, 128, 0));
  ui->Label3->setText(QStringLiteral("版权所有 Qentro 开发组"));
  look::SetTextColour(ui->Label3, Qt::black);
  look::SetTextColour(ui->Label6, Qt::black);
  ui->Label4->setText(kHomePage);
  ui->Label5->setText(kMail);
  for (QLabel* link : {ui->Label4, ui->Label5}) {
    QFont font = SansSerif(13);
    font.setUnderline(true);
    link->setFont(font);
    Light(link, false);
    // Movement over a link is seen without a button held, and so is movement over the surface.
    link->setMouseTracking(true);
    link->installEventFilter(this);
  }
  setMouseTracking(true);
  SetOkCancelPictures(ui->BitBtn1);

  connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  qentro::DialogKeys::Install(this, {ui->BitBtn1, nullptr, false});

  // The rules draw their line along their bottom edge.
  for (QFrame* rule : {ui->Bevel1, ui->Bevel2})
    rule->setFrameRect(QRect(0, rule->height() - 2, rule->width(), 2));

  FormCreate();
  for (QLabel* label : std::initializer_list<QLabel*>{ui->Label1, ui->Label2, ui->Label3,
                                                      ui->Label4, ui->Label5, ui->Label6})
    label->adjustSize();
  // Sized to their text, yet inside the window: a memory line too long for it gets smaller.
  ui->Label6->resize(qMin(ui->Label6->width(), width() - ui->Label6->x()), ui->Label6->height());
  // The stand-in for 宋体 has a taller line than 宋体: the maker's line keeps 宋体's room above
  // the rule's line and shows its glyphs whole in it.
  const int ruleLine = ui->Bevel1->y() + ui->Bevel1->frameRect().top();
  ui->Label3->resize(ui->Label3->width(), qMin(ui->Label3->height(), ruleLine - ui->Label3->y()));
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate() {
  linkHighlightArmed_ = true;
  ui->Label6->setText(
      qentro::platform::ToQString(qentro::MemoryLineText(qentro::platform::TotalPhysicalMemory())));
}

void TAboutBox::Label4MouseMove(QLabel* link) {
  if (linkHighlightArmed_) Light(link, true);
  linkHighlightArmed_ = false;
}

void TAboutBox::FormMouseMove() {
  Light(ui->Label4, false);
  Light(ui->Label5, false);
  linkHighlightArmed_ = true;
}

void TAboutBox::Label4Click() { qentro::platform::OpenUrl(QUrl(kHomePage)); }

void TAboutBox::Label5Click() {
  qentro::platform::OpenUrl(QUrl(QStringLiteral("mailto:") + kMail));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  auto* link = qobject_cast<QLabel*>(watched);
  if (link != ui->Label4 && link != ui->Label5) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove:
      Label4MouseMove(link);
      return true;
    case QEvent::MouseButtonRelease: {
      // A click: released over the label that was pressed.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !link->rect().contains(mouse->position().toPoint()))
        return false;
      if (link == ui->Label4)
        Label4Click();
      else
        Label5Click();
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event) {
  // Only movement over the bare surface arrives here: the controls do not pass theirs on.
  FormMouseMove();
  QDialog::mouseMoveEvent(event);
}
