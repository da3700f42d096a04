/*
 * Gives dialogs their shared frame and look; the trading set-up works on controls that already
 * exist, so it must run after they are created.
 */
#include "ui/dialog_frame.h"

#include <QAbstractButton>
#include <QScreen>

#include "ui/pictures.h"
#include "ui/window_look.h"

void SetFixedDialogFrame(QDialog& dialog, int clientWidth, int clientHeight) {
  // Replaces the whole set of flags, and Qt hides a visible window when they change, so this
  // belongs before showing.
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setFixedSize(clientWidth, clientHeight);
  // Moving the window now also keeps Qt from centring it over its owner when it is shown.
  if (const QScreen* screen = dialog.screen()) {
    const QRect area = screen->availableGeometry();
    // Area 1920 by 1040 at the origin has centre (959, 519); a 400 by 300 client lands at (759,
    // 369).
    dialog.move(area.center() - QPoint(clientWidth / 2, clientHeight / 2));
  }
}

void SetOkCancelPictures(QAbstractButton* ok, QAbstractButton* cancel) {
  ok->setIcon(qentro::ui::Picture(QStringLiteral("ok")));
  if (cancel) cancel->setIcon(qentro::ui::Picture(QStringLiteral("cancel")));
}

void SetUpTradingDialog(QDialog& dialog, int clientWidth, int clientHeight, const QFont& formFont,
                        QAbstractButton* ok, QAbstractButton* cancel, QDateEdit* datePicker) {
  SetFixedDialogFrame(dialog, clientWidth, clientHeight);
  dialog.setFont(formFont);
  // Direct children only: controls nested deeper are not set here.
  for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->setFont(qentro::ui::SystemFont(12));
    qentro::ui::SetTextColour(child, Qt::black);
  }
  SetOkCancelPictures(ok, cancel);
  qentro::ui::SetUpDatePicker(datePicker);
}
