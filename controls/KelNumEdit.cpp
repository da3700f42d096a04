#include "controls/KelNumEdit.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStringView>

#include "platform/text.h"

namespace {

bool IsControl(char32_t c) { return QChar::category(c) == QChar::Other_Control; }

// Whether a key's text would be inserted rather than acted upon (Backspace, Enter, Delete and the
// control characters of shortcuts are acted upon by the edit itself).
bool CarriesCharacters(const QString& text) {
  for (const char32_t c : QStringView(text).toUcs4())
    if (!IsControl(c)) return true;
  return false;
}

}  // namespace

KelFilteredEdit::KelFilteredEdit(QWidget* parent) : QLineEdit(parent) {
  // Dropped text would bypass the rule; the platform's edit boxes take no drops either.
  setAcceptDrops(false);
}

QString KelFilteredEdit::Admit(const QString& input) const {
  QString admitted;
  for (const char32_t c : QStringView(input).toUcs4()) {
    if (IsControl(c) || !Admits(c)) continue;
    const QString character = QString::fromUcs4(&c, 1);
    if (!qentro::platform::IsRepresentable(character)) continue;
    admitted += character;
  }
  if (limit_ <= 0) return admitted;

  QString kept = text();
  if (hasSelectedText()) kept.remove(selectionStart(), selectionLength());
  int room = limit_ - qentro::platform::Cp936Length(kept);
  QString fitting;
  for (const char32_t c : QStringView(admitted).toUcs4()) {
    const QString character = QString::fromUcs4(&c, 1);
    room -= qentro::platform::Cp936Length(character);
    if (room < 0) break;
    fitting += character;
  }
  return fitting;
}

void KelFilteredEdit::PasteAsTyped(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString admitted = Admit(QGuiApplication::clipboard()->text(mode));
  if (!admitted.isEmpty()) insert(admitted);
}

QMenu* KelFilteredEdit::CreateContextMenu() {
  QMenu* menu = createStandardContextMenu();
  const QString paste = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) != paste) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this] { PasteAsTyped(); });
  }
  return menu;
}

void KelFilteredEdit::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteAsTyped();
    event->accept();
    return;
  }
  if (!CarriesCharacters(event->text())) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Whatever the modifiers: Meta or Ctrl+Shift with a character would otherwise let the edit put
  // it in unjudged. The key still reaches the edit with what is admitted (perhaps nothing), so
  // shortcuts, which the edit matches by key and modifiers, keep working; a discarded character
  // leaves no trace.
  const QString admitted = Admit(event->text());
  QKeyEvent filtered(event->type(), event->key(), event->modifiers(), admitted,
                     event->isAutoRepeat(), event->count());
  QLineEdit::keyPressEvent(&filtered);
  event->setAccepted(filtered.isAccepted() || admitted.isEmpty());
}

void KelFilteredEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (isReadOnly() || event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  const QString admitted = Admit(event->commitString());
  if (admitted == event->commitString()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(admitted, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
  event->setAccepted(filtered.isAccepted());
}

void KelFilteredEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void KelFilteredEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection on X11; it goes through the rule like any paste.
  if (event->button() == Qt::MiddleButton && !isReadOnly() &&
      QGuiApplication::clipboard()->supportsSelection()) {
    deselect();
    PasteAsTyped(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

TKelNumEdit::TKelNumEdit(QWidget* parent) : KelFilteredEdit(parent) {
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

bool TKelNumEdit::Admits(char32_t c) const { return c == U'.' || (c >= U'0' && c <= U'9'); }

TKelNumEditNoPoint::TKelNumEditNoPoint(QWidget* parent) : KelFilteredEdit(parent) {
  setInputMethodHints(Qt::ImhDigitsOnly);
}

bool TKelNumEditNoPoint::Admits(char32_t c) const { return c >= U'0' && c <= U'9'; }

TKelEdit::TKelEdit(QWidget* parent) : KelFilteredEdit(parent) {}

bool TKelEdit::Admits(char32_t c) const { return c != U'\r'; }
