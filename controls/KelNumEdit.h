#pragma once
// The three filtering edit boxes and the character rule of each:
//   TKelNumEdit         the digits and the point (any number of points, anywhere);
//   TKelNumEditNoPoint  the digits;
//   TKelEdit            everything code page 936 can hold but carriage return and the other
//                       control characters.
// In the two number boxes the full-width digits and point of a Chinese input method ("１２．５")
// are the same characters as their ASCII forms and go in as those.
//
// Typed characters (keys, input-method text) are judged one by one: those the rule does not admit
// are discarded without a trace. A paste (Ctrl+V, Shift+Insert, the context menu, the middle
// button) is one input: it goes in whole, or, when a character of it breaks the rule or it would
// pass the typing limit, not at all; the box then stays exactly as it was and a warning owned by
// the box's window names the rule. The number boxes drop the blanks around a paste first, as
// copied figures often carry them; a text box keeps a paste as it is.
//
// maxLength is a typing limit in code page 936 bytes (a Chinese character counts two); 0 means
// none. Unlike QLineEdit's own, it never cuts text the program puts into the box: setText keeps
// "12345.67" whole in a box of 5. Forms set it through the ordinary maxLength property.

#include <QClipboard>
#include <QLineEdit>

class QMenu;

// What the three boxes share; not used on its own.
class KelFilteredEdit : public QLineEdit {
  Q_OBJECT
  // Hides QLineEdit's maxLength, which would truncate program-set text.
  Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

 public:
  int maxLength() const { return limit_; }
  void setMaxLength(int bytes) { limit_ = bytes; }

  // The part of typed input that goes in at the cursor now: the characters the box admits (in the
  // box's form), then as many of them as the typing limit leaves room for beside the unselected
  // text.
  QString Admit(const QString& typed) const;

  // What a paste of pasted would do: put text in at the cursor (over the selection), or, when
  // refusal is not empty, change nothing and tell the user refusal.
  struct PasteVerdict {
    QString text;
    QString refusal;
  };
  PasteVerdict JudgePaste(const QString& pasted) const;
  // Pastes the clipboard (or the X11 selection) as one input, by the verdict above.
  void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
  // The standard context menu, with its Paste going through the box's rule.
  QMenu* CreateContextMenu();

 protected:
  explicit KelFilteredEdit(QWidget* parent);
  // Whether the box's rule admits the character with code point c (already in the box's form).
  virtual bool Admits(char32_t c) const = 0;
  // The number boxes fold full-width digits and point and drop the blanks around a paste.
  virtual bool HoldsNumbers() const { return false; }
  // The warning for a paste with a character the rule does not admit.
  virtual QString RuleWarning() const = 0;

  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The character the user means by c, in the form the box keeps.
  char32_t Fold(char32_t c) const;
  // Whether a character typed or pasted may stay in the box.
  bool Keeps(char32_t c) const;
  // The code page 936 bytes of the text that stays beside what is put in at the cursor.
  int KeptLength() const;
  // Puts text in at the cursor as its own undo step, as QLineEdit's paste does.
  void InsertAsOneStep(const QString& text);
  bool SelectionPastes() const;

  int limit_ = 0;
  bool middlePressed_ = false;
};

class TKelNumEdit final : public KelFilteredEdit {
  Q_OBJECT

 public:
  explicit TKelNumEdit(QWidget* parent = nullptr);

 protected:
  bool Admits(char32_t c) const override;
  bool HoldsNumbers() const override { return true; }
  QString RuleWarning() const override;
};

class TKelNumEditNoPoint final : public KelFilteredEdit {
  Q_OBJECT

 public:
  explicit TKelNumEditNoPoint(QWidget* parent = nullptr);

 protected:
  bool Admits(char32_t c) const override;
  bool HoldsNumbers() const override { return true; }
  QString RuleWarning() const override;
};

class TKelEdit final : public KelFilteredEdit {
  Q_OBJECT

 public:
  explicit TKelEdit(QWidget* parent = nullptr);

 protected:
  bool Admits(char32_t c) const override;
  QString RuleWarning() const override;
};
