/*
 * Keeps a submenu of numbered file items in step with the stored list of recent files. Refresh
 * rebuilds it whole from RecentFiles(), and an item hands its stored path to the session.
 */
#include "ui/recent_menu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <vector>

#include "platform/text.h"
#include "ui/portfolio_session.h"
#include "ui/recent_files.h"

namespace qentro::ui {

RecentFilesMenu::RecentFilesMenu(QMenu* fileMenu, QAction* before, PortfolioSession& session)
    : QObject(fileMenu),
      menu_(new QMenu(QStringLiteral("最近打开[&R]"), fileMenu)),
      session_(session) {
  menu_->setToolTipsVisible(true);
  fileMenu->insertMenu(before, menu_);
  connect(fileMenu, &QMenu::aboutToShow, this, &RecentFilesMenu::Refresh);
  connect(&session_, &PortfolioSession::RecentFilesChanged, this, &RecentFilesMenu::Refresh);
  // Fills the submenu and sets its enabled state before the File menu is first opened.
  Refresh();
}

void RecentFilesMenu::Refresh() {
  // Taken out and deleted later, not at once: the item being chosen may be the one whose
  // handling refreshes the list.
  for (QAction* action : menu_->actions()) {
    menu_->removeAction(action);
    action->deleteLater();
  }
  const std::vector<std::string> files = RecentFiles();
  int number = 0;
  for (const std::string& file : files) {
    const QString path = platform::PathToQString(file);
    QString name = QFileInfo(path).fileName();
    // A single & in menu text marks the shortcut letter, so "A&B" must become "A&&B" to show as
    // written.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item =
        menu_->addAction(QLatin1Char('&') + QString::number(++number) + QLatin1Char(' ') + name);
    item->setToolTip(QDir::toNativeSeparators(path));
    item->setStatusTip(item->toolTip());
    // The lambda holds its own copy of the path's bytes, which outlives files and does not depend
    // on the displayed name.
    connect(item, &QAction::triggered, &session_, [this, file] { session_.OpenRecent(file); });
  }
  if (!files.empty()) {
    menu_->addSeparator();
    QAction* clear = menu_->addAction(QStringLiteral("清除列表[&C]"));
    connect(clear, &QAction::triggered, this, [this] {
      ClearRecentFiles();
      Refresh();
    });
  }
  // With no files the submenu is greyed rather than opening empty.
  menu_->menuAction()->setEnabled(!files.empty());
}

}  // namespace qentro::ui
