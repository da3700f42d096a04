#include "ui/dialog_frame.h"

#include <QScreen>

void SetFixedDialogFrame(QDialog& dialog, int clientWidth, int clientHeight) {
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setFixedSize(clientWidth, clientHeight);
  // Moving the window now also keeps Qt from centring it over its owner when it is shown.
  if (const QScreen* screen = dialog.screen()) {
    const QRect area = screen->availableGeometry();
    dialog.move(area.center() - QPoint(clientWidth / 2, clientHeight / 2));
  }
}
