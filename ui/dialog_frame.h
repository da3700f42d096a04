#pragma once
// The frame of the system's dialogs: fixed size with a title bar and a close box, no minimise or
// maximise, centred on the screen rather than over the owner.

#include <QDialog>

void SetFixedDialogFrame(QDialog& dialog, int clientWidth, int clientHeight);
