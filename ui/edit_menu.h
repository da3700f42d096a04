#pragma once
// The menu 编辑[&E] between 文件 and 选项: 撤销[&U] (Ctrl+Z) and 重做[&R] (Ctrl+Y) over the
// operations on the books since the portfolio was opened, made or last saved (the session's undo
// stack). A number box that has the focus keeps Ctrl+Z and Ctrl+Y for its own text; the menu
// items always undo and redo operations.

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace qentro::ui {

class PortfolioSession;

class EditMenu final : public QObject {
  Q_OBJECT

 public:
  // Inserted into bar before the menu options; owned by bar.
  EditMenu(QMenuBar* bar, QMenu* options, PortfolioSession& session);

  QAction* Undo() const { return undo_; }
  QAction* Redo() const { return redo_; }

 private:
  QAction* undo_;
  QAction* redo_;
};

}  // namespace qentro::ui
