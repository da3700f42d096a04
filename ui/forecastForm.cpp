/*
 * Shows computed price texts in a small dialog of fixed size. The constructor styles the widgets,
 * joins the button to accept and calls FormCreate last, which computes the texts from the holding
 * and puts them into the labels. The holding is kept by reference, so it must outlive the dialog.
 */
#include "ui/forecastForm.h"

#include "controls/EnterAsTab.h"
#include "core/forecast.h"
#include "platform/text.h"
#include "ui/dialog_frame.h"
#include "ui/window_look.h"
#include "ui_forecastForm.h"

TForeCast::TForeCast(QWidget* owner, const qentro::TStock& holding, qentro::PriceLimitRule rule,
                     qentro::FeeRule feeRule)
    : QDialog(owner),
      ui(std::make_unique<Ui::TForeCast>()),
      holding_(holding),
      rule_(rule),
      feeRule_(feeRule) {
  ui->setupUi(this);
  namespace look = qentro::ui;
  setFont(look::SystemFont(12));
  SetFixedDialogFrame(*this, 379, 219);

  look::SetBackground(ui->Panel1, Qt::black);
  ui->Label1->setFont(look::SystemFont(12, true));
  look::SetTextColour(ui->Label1, Qt::white);
  ui->Label3->setFont(look::SystemFont(12, true));
  for (QLabel* line : {ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7})
    look::SetTextColour(line, Qt::yellow);
  look::SetTextColour(ui->BitBtn1, Qt::black);
  SetOkCancelPictures(ui->BitBtn1);

  connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // OK, the default button, is the only one and closes the window: Escape closes it as OK does.
  qentro::DialogKeys::Install(this, {ui->BitBtn1, ui->BitBtn1, false});

  FormCreate();
}

// Defined here, where the generated Ui::TForeCast is complete; the header only declares it, and
// unique_ptr could not delete it there.
TForeCast::~TForeCast() = default;

void TForeCast::FormCreate() {
  const qentro::ForecastTexts texts = qentro::ComputeForecast(
      holding_.Name, holding_.Code, holding_.TypeIndex, holding_.CurrentPrice, rule_, feeRule_);

  setWindowTitle(qentro::platform::ToQString(texts.caption));
  ui->Label1->setText(qentro::platform::ToQString(texts.title));
  // In the order of texts.lines. Were kForecastLines larger than these five labels, the remaining
  // pointers would be null and the loop below would call through them.
  QLabel* const lines[qentro::kForecastLines] = {ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                                                 ui->Label7};
  for (int k = 0; k < qentro::kForecastLines; ++k)
    lines[k]->setText(qentro::platform::ToQString(texts.lines[k]));
  // Every line spans the panel's width and is centred in it, however long its text.
  for (QLabel* label : {ui->Label1, ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7}) {
    label->setGeometry(16, label->y(), 348, label->height());
    label->setAlignment(Qt::AlignCenter);
  }
}
