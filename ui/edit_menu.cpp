/*
 * Puts undo and redo on the menu bar and ties them to the session's undo stack: its signals enable
 * or grey the items, and a triggered item calls straight into the stack.
 */
#include "ui/edit_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include "ui/portfolio_session.h"

namespace qentro::ui {

EditMenu::EditMenu(QMenuBar* bar, QMenu* options, PortfolioSession& session) : QObject(bar) {
  auto* menu = new QMenu(QStringLiteral("编辑[&E]"), bar);
  menu->setObjectName(QStringLiteral("E1"));
  bar->insertMenu(options->menuAction(), menu);
  undo_ = menu->addAction(QStringLiteral("撤销[&U]"));
  undo_->setObjectName(QStringLiteral("Undo"));
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_ = menu->addAction(QStringLiteral("重做[&R]"));
  redo_->setObjectName(QStringLiteral("Redo"));
  redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

  QUndoStack* stack = session.UndoStack();
  // The signals connected below report only later changes, so the present state is read first;
  // otherwise both items would start enabled over an empty stack.
  undo_->setEnabled(stack->canUndo());
  redo_->setEnabled(stack->canRedo());
  connect(stack, &QUndoStack::canUndoChanged, undo_, &QAction::setEnabled);
  connect(stack, &QUndoStack::canRedoChanged, redo_, &QAction::setEnabled);
  connect(undo_, &QAction::triggered, stack, &QUndoStack::undo);
  connect(redo_, &QAction::triggered, stack, &QUndoStack::redo);
}

}  // namespace qentro::ui
