#pragma once
// The three filtering edit boxes. Each judges every character the user puts in (typed, given by an
// input method or pasted) and discards, without a trace, those its rule does not admit:
//   TKelNumEdit         the digits and the point (any number of points, anywhere);
//   TKelNumEditNoPoint  the digits;
//   TKelEdit            everything but carriage return.
// Backspace and the editing keys work in all three. A character code page 936 cannot hold is
// discarded in every box, as the model could not keep it.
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

  // The part of input the user may put in at the cursor now: the characters the box admits, then
  // as many of them as the typing limit leaves room for beside the unselected text.
  QString Admit(const QString& input) const;
  // Pastes from the clipboard as though the text were typed.
  void PasteAsTyped(QClipboard::Mode mode = QClipboard::Clipboard);
  // The standard context menu, with its Paste going through the box's rule.
  QMenu* CreateContextMenu();

 protected:
  explicit KelFilteredEdit(QWidget* parent);
  // Whether the box's rule admits the character with code point c.
  virtual bool Admits(char32_t c) const = 0;

  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int limit_ = 0;
};

class TKelNumEdit final : public KelFilteredEdit {
  Q_OBJECT

 public:
  explicit TKelNumEdit(QWidget* parent = nullptr);

 protected:
  bool Admits(char32_t c) const override;
};

class TKelNumEditNoPoint final : public KelFilteredEdit {
  Q_OBJECT

 public:
  explicit TKelNumEditNoPoint(QWidget* parent = nullptr);

 protected:
  bool Admits(char32_t c) const override;
};

class TKelEdit final : public KelFilteredEdit {
  Q_OBJECT

 public:
  explicit TKelEdit(QWidget* parent = nullptr);

 protected:
  bool Admits(char32_t c) const override;
};
