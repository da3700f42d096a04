#include "controls/KelNumEdit.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStringView>

#include "platform/message_box.h"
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

QString Character(char32_t c) { return QString::fromUcs4(&c, 1); }

// A Chinese input method gives full-width digits and point ("１０００．５"); to the user they are
// the same figures as their ASCII forms.
char32_t FoldFullWidth(char32_t c) {
  if (c >= U'\uFF10' && c <= U'\uFF19') return U'0' + (c - U'\uFF10');
  if (c == U'\uFF0E') return U'.';
  return c;
}

}  // namespace

KelFilteredEdit::KelFilteredEdit(QWidget* parent) : QLineEdit(parent) {
  // Dropped text would bypass the rule; the platform's edit boxes take no drops either.
  setAcceptDrops(false);
}

char32_t KelFilteredEdit::Fold(char32_t c) const { return HoldsNumbers() ? FoldFullWidth(c) : c; }

bool KelFilteredEdit::Keeps(char32_t c) const {
  return !IsControl(c) && Admits(c) && qentro::platform::IsRepresentable(Character(c));
}

int KelFilteredEdit::KeptLength() const {
  QString kept = text();
  if (hasSelectedText()) kept.remove(selectionStart(), selectionLength());
  return qentro::platform::Cp936Length(kept);
}

QString KelFilteredEdit::Admit(const QString& typed) const {
  QString admitted;
  for (const char32_t c : QStringView(typed).toUcs4()) {
    const char32_t folded = Fold(c);
    if (Keeps(folded)) admitted += Character(folded);
  }
  if (limit_ <= 0) return admitted;

  int room = limit_ - KeptLength();
  QString fitting;
  for (const char32_t c : QStringView(admitted).toUcs4()) {
    const QString character = Character(c);
    room -= qentro::platform::Cp936Length(character);
    if (room < 0) break;
    fitting += character;
  }
  return fitting;
}

KelFilteredEdit::PasteVerdict KelFilteredEdit::JudgePaste(const QString& pasted) const {
  // Copied figures often come with a line end or the blanks of a table around them; inside a
  // name, blanks are the user's own.
  const QString input = HoldsNumbers() ? pasted.trimmed() : pasted;
  PasteVerdict verdict;
  for (const char32_t c : QStringView(input).toUcs4()) {
    const char32_t folded = Fold(c);
    if (!Keeps(folded)) return {QString(), RuleWarning()};
    verdict.text += Character(folded);
  }
  if (limit_ > 0 && KeptLength() + qentro::platform::Cp936Length(verdict.text) > limit_) {
    verdict.refusal = HoldsNumbers()
                          ? QStringLiteral("最多只能输入%1个字符！").arg(limit_)
                          : QStringLiteral("最多只能输入%1个字符（一个汉字算两个）！").arg(limit_);
    verdict.text.clear();
  }
  return verdict;
}

void KelFilteredEdit::InsertAsOneStep(const QString& text) {
  // QLineEdit's own paste is an undo step of its own, apart from the typing around it; insert()
  // would merge it with both. Moving the cursor is what starts a new step, so the cursor goes one
  // place aside and back, before the insertion (a selection it replaces starts one by itself) and
  // after it.
  auto startNewStep = [this] {
    const int at = cursorPosition();
    if (at > 0) {
      setCursorPosition(at - 1);
      setCursorPosition(at);
    } else if (!QLineEdit::text().isEmpty()) {
      setCursorPosition(at + 1);
      setCursorPosition(at);
    }
  };
  if (!hasSelectedText()) startNewStep();
  insert(text);
  startNewStep();
}

void KelFilteredEdit::Paste(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const PasteVerdict verdict = JudgePaste(QGuiApplication::clipboard()->text(mode));
  if (!verdict.refusal.isEmpty()) {
    qentro::platform::Warning(window(), verdict.refusal);
    return;
  }
  if (!verdict.text.isEmpty()) InsertAsOneStep(verdict.text);
}

QMenu* KelFilteredEdit::CreateContextMenu() {
  QMenu* menu = createStandardContextMenu();
  const QString paste = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) != paste) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this] { Paste(); });
  }
  return menu;
}

void KelFilteredEdit::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    Paste();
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

bool KelFilteredEdit::SelectionPastes() const {
  return !isReadOnly() && QGuiApplication::clipboard()->supportsSelection();
}

// The middle button pastes the selection on X11. QLineEdit moves the cursor on the press; here it
// moves only with a paste that goes in, so that a refused one leaves the box as it was.
void KelFilteredEdit::mousePressEvent(QMouseEvent* event) {
  middlePressed_ = event->button() == Qt::MiddleButton && SelectionPastes();
  if (middlePressed_) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void KelFilteredEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton || !middlePressed_) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  middlePressed_ = false;
  event->accept();
  if (!SelectionPastes()) return;
  const PasteVerdict verdict =
      JudgePaste(QGuiApplication::clipboard()->text(QClipboard::Selection));
  if (!verdict.refusal.isEmpty()) {
    qentro::platform::Warning(window(), verdict.refusal);
    return;
  }
  if (verdict.text.isEmpty()) return;
  // At the click, not over the selection: the selection is what is being pasted.
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  InsertAsOneStep(verdict.text);
}

TKelNumEdit::TKelNumEdit(QWidget* parent) : KelFilteredEdit(parent) {
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

bool TKelNumEdit::Admits(char32_t c) const { return c == U'.' || (c >= U'0' && c <= U'9'); }

QString TKelNumEdit::RuleWarning() const { return QStringLiteral("只能输入数字和小数点！"); }

TKelNumEditNoPoint::TKelNumEditNoPoint(QWidget* parent) : KelFilteredEdit(parent) {
  setInputMethodHints(Qt::ImhDigitsOnly);
}

bool TKelNumEditNoPoint::Admits(char32_t c) const { return c >= U'0' && c <= U'9'; }

QString TKelNumEditNoPoint::RuleWarning() const { return QStringLiteral("只能输入数字！"); }

TKelEdit::TKelEdit(QWidget* parent) : KelFilteredEdit(parent) {}

bool TKelEdit::Admits(char32_t c) const { return c != U'\r'; }

QString TKelEdit::RuleWarning() const { return QStringLiteral("含有无法保存的字符！"); }
