#include "controls/KelTabbedNotebook.h"

#include <QTabBar>

namespace {

// The platform's hot-tracking look: the caption of the tab under the pointer in the link colour.
const QString kHotTrackStyle = QStringLiteral("QTabBar::tab:hover { color: palette(link); }");

}  // namespace

TKelTabbedNotebook::TKelTabbedNotebook(QWidget* parent) : QTabWidget(parent) {}

void TKelTabbedNotebook::setHotTrack(bool on) {
  if (on == hotTrack_) return;
  hotTrack_ = on;
  QTabBar* bar = tabBar();
  bar->setAttribute(Qt::WA_Hover, on);
  bar->setStyleSheet(on ? kHotTrackStyle : QString());
  bar->update();
}
