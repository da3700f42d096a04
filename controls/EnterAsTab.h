#pragma once
// How a dialog answers Enter and Escape, as the platform's dialogs do:
//   - Enter without Shift, Ctrl or Alt clicks the focused push button, or else the default button
//     (when the dialog has one);
//   - with Enter-as-Tab, Enter then moves the focus on as Tab would at that moment (to the next
//     visible, enabled tab stop, wrapping around), backwards with Shift, not at all with Ctrl or
//     Alt; the focus does not move when the click closed the dialog, nor when it disabled the
//     clicked button, which has then passed the focus on already, nor when the click put the
//     focus elsewhere itself (a refused OK puts it into the box in error). Enter never reaches a
//     box;
//   - a multi-line text box keeps Enter for itself: no button is clicked and the focus stays;
//   - Escape clicks the cancel button and does nothing when the dialog has none;
//   - no push button becomes the default merely by having had the focus (Qt's auto-default).

#include <QObject>
#include <QPointer>
#include <QPushButton>

class QDialog;

namespace qentro {

struct DialogKeyRules {
  QPushButton* defaultButton = nullptr;  // Enter's button when no push button has the focus
  QPushButton* cancelButton = nullptr;   // Escape's button
  bool enterAsTab = false;
};

// Owned by the dialog; install once, after the dialog's controls are built.
class DialogKeys final : public QObject {
  Q_OBJECT

 public:
  static DialogKeys* Install(QDialog* dialog, const DialogKeyRules& rules);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DialogKeys(QDialog* dialog, const DialogKeyRules& rules);
  bool Enter(QWidget* receiver, Qt::KeyboardModifiers modifiers);
  void Escape();

  QDialog* dialog_;
  QPointer<QPushButton> default_;
  QPointer<QPushButton> cancel_;
  bool enterAsTab_;
};

// A push button outside a dialog takes Enter as the platform's buttons do: Enter without Shift,
// Ctrl or Alt clicks it while it has the focus (a Qt button would leave the key alone).
void EnterClicksButton(QPushButton* button);

// The keys of the five dialogs that treat Enter as Tab: no default, no cancel button.
inline DialogKeys* InstallEnterAsTab(QDialog* dialog) {
  return DialogKeys::Install(dialog, DialogKeyRules{nullptr, nullptr, true});
}

}  // namespace qentro
