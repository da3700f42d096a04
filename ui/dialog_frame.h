#pragma once
// What the system's dialogs share: the frame (fixed size with a title bar and a close box, no
// minimise or maximise, centred on the screen rather than over the owner), the pictures of the OK
// and Cancel buttons, and the set-up of the trading dialogs.

#include <QDialog>

class QAbstractButton;
class QDateEdit;
class QFont;

void SetFixedDialogFrame(QDialog& dialog, int clientWidth, int clientHeight);

// The pictures of a dialog's OK button and, where it has one, of its Cancel button.
void SetOkCancelPictures(QAbstractButton* ok, QAbstractButton* cancel = nullptr);

// The buy, sell and edit-holding dialogs: the fixed frame of that client size, the window in
// formFont with every control placed directly on it in 宋体 at 12 pixels and black, the OK and
// Cancel pictures, and the date picker as the dialogs use it.
void SetUpTradingDialog(QDialog& dialog, int clientWidth, int clientHeight, const QFont& formFont,
                        QAbstractButton* ok, QAbstractButton* cancel, QDateEdit* datePicker);
