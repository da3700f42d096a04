#include "platform/modal.h"

#include <QApplication>
#include <QPointer>

namespace qentro::platform {

namespace {

ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}

}  // namespace

int ShowModal(QDialog& dialog) {
  if (!Hook()) return dialog.exec();

  // As exec() would: a fresh result, a modal window, shown and active, so that focus moves and
  // key presses behave as they do for the user.
  QPointer<QDialog> guard(&dialog);
  dialog.setResult(0);
  dialog.setAttribute(Qt::WA_ShowModal, true);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);
  Hook()(dialog);
  if (guard.isNull()) return QDialog::Rejected;
  if (dialog.isVisible()) dialog.close();
  // A window that refuses to close would keep a real modal loop running; a test must go on.
  if (dialog.isVisible()) dialog.reject();
  dialog.setAttribute(Qt::WA_ShowModal, false);
  return dialog.result();
}

ModalHook ReplaceModalHook(ModalHook hook) {
  ModalHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace qentro::platform
