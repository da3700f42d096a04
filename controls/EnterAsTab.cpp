#include "controls/EnterAsTab.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace qentro {

namespace {

constexpr Qt::KeyboardModifiers kShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool CanClick(const QPushButton* button) {
  return button != nullptr && button->isVisible() && button->isEnabled();
}

bool IsMultiLineTextBox(const QWidget* widget) {
  return qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<const QTextEdit*>(widget) != nullptr;
}

}  // namespace

DialogKeys* DialogKeys::Install(QDialog* dialog, const DialogKeyRules& rules) {
  return new DialogKeys(dialog, rules);
}

DialogKeys::DialogKeys(QDialog* dialog, const DialogKeyRules& rules)
    : QObject(dialog),
      dialog_(dialog),
      default_(rules.defaultButton),
      cancel_(rules.cancelButton),
      enterAsTab_(rules.enterAsTab) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(button == rules.defaultButton);
  }
  // Key presses go to the focused control first, and controls inside the dialog may be created
  // later; one filter on the application sees them all before any control acts on them.
  qApp->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::Show) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != dialog_) return false;

  // An auto-default button becomes the dialog's default for good when it is the first to get the
  // focus, or the first in tab order when the dialog is shown; buttons added after Install too.
  if (type == QEvent::Show) {
    if (widget == dialog_) {
      for (QPushButton* button : dialog_->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    }
    return false;
  }
  if (type == QEvent::FocusIn) {
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setAutoDefault(false);
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A multi-line text box keeps Enter for itself (a new line, or nothing when read-only): the
      // box gets the key, and what it leaves unused goes no further than its parents.
      QWidget* focus = QApplication::focusWidget();
      if (IsMultiLineTextBox(focus) && (widget == focus || widget->isAncestorOf(focus)))
        return widget != focus;
      return Enter(widget, key->modifiers() & kShiftCtrlAlt);
    }
    case Qt::Key_Escape:
      if ((key->modifiers() & kShiftCtrlAlt) == Qt::NoModifier) Escape();
      return true;
    default:
      return false;
  }
}

bool DialogKeys::Enter(QWidget* receiver, Qt::KeyboardModifiers modifiers) {
  // The click may close the dialog (and with it this object): keep what is needed on the stack.
  const QPointer<QDialog> dialog(dialog_);
  const bool enterAsTab = enterAsTab_;
  const QPointer<QPushButton> defaultButton = default_;

  // A focused button that its own click disables has already passed the focus on, as Qt does
  // for any focused control that goes off; a Tab on top of that would skip a control. So has a
  // click that chose where the focus goes next, such as a refused OK that returns to the box in
  // error.
  bool focusMoved = false;
  if (modifiers == Qt::NoModifier) {
    QWidget* focus = receiver != dialog_ ? receiver : dialog_->focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus); CanClick(button)) {
      const QPointer<QPushButton> clicked(button);
      button->click();
      focusMoved =
          clicked && (!clicked->isEnabled() || (dialog && dialog->focusWidget() != clicked));
    } else if (CanClick(defaultButton)) {
      defaultButton->click();
    }
  }
  if (enterAsTab && !focusMoved && dialog && dialog->isVisible()) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, modifiers);
    QCoreApplication::sendEvent(dialog, &tab);
  }
  return true;
}

void DialogKeys::Escape() {
  if (CanClick(cancel_)) cancel_->click();
}

namespace {

class EnterClicks final : public QObject {
 public:
  explicit EnterClicks(QPushButton* button) : QObject(button), button_(button) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != button_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & kShiftCtrlAlt) != Qt::NoModifier) return false;
    button_->click();
    return true;
  }

 private:
  QPushButton* button_;
};

}  // namespace

void EnterClicksButton(QPushButton* button) { new EnterClicks(button); }

}  // namespace qentro
