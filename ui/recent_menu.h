#pragma once
// 文件 › 最近打开: the portfolios last opened or saved (ui/recent_files.h), newest first, each by
// its file name with its whole path as the tip, and 清除列表 after them. Read afresh whenever the
// File menu opens, so that it also shows what another run of the program added, and whenever the
// session changes the list.

#include <QObject>
#include <string>

class QAction;
class QMenu;

namespace qentro::ui {

class PortfolioSession;

class RecentFilesMenu final : public QObject {
  Q_OBJECT

 public:
  // Puts the submenu into fileMenu before the item before; choosing a file opens it in session.
  RecentFilesMenu(QMenu* fileMenu, QAction* before, PortfolioSession& session);

  // The items from the list as it is now kept.
  void Refresh();

 private:
  QMenu* menu_;
  PortfolioSession& session_;
};

}  // namespace qentro::ui
