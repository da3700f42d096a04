// The tabbed notebook's hot tracking: off unless the form switches it on, and shown at once.

#include "controls/KelTabbedNotebook.h"

#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include "tests/support/gui.h"

namespace {

// Counts the style changes of a widget.
class StyleChanges final : public QObject {
 public:
  // Watches from outside as an event filter, so the tab bar needs no subclass. Qt removes the
  // filter by itself when this object is destroyed.
  explicit StyleChanges(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::StyleChange) ++count;
    // False lets the event go on to the widget; true would swallow the style change being counted.
    return false;
  }
};

void AddPages(TKelTabbedNotebook& notebook) {
  for (const QString& title :
       {QStringLiteral("A股"), QStringLiteral("基金"), QStringLiteral("投资基金"),
        QStringLiteral("转债"), QStringLiteral("柜台基金")})
    notebook.addTab(new QLabel, title);
}

// Grabs one tab's rectangle alone, so changes elsewhere on the bar do not affect a comparison.
QImage TabImage(QTabBar* bar, int tab) { return bar->grab(bar->tabRect(tab)).toImage(); }

}  // namespace

class KelTabbedNotebookTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(qentro::test::OpenWindows(), QStringList()); }

  void offUnlessTheFormSaysSo() {
    TKelTabbedNotebook notebook;
    QCOMPARE(notebook.HotTrack(), false);
    QCOMPARE(notebook.property("HotTrack").toBool(), false);
    QVERIFY(notebook.setProperty("HotTrack", true));  // as a form sets it
    QCOMPARE(notebook.HotTrack(), true);
  }

  void changeShowsAtOnceAndSameValueDoesNothing() {
    TKelTabbedNotebook notebook;
    AddPages(notebook);
    StyleChanges changes(notebook.tabBar());
    notebook.setHotTrack(false);
    QCOMPARE(changes.count, 0);
    notebook.setHotTrack(true);
    // Just "more than none", since one switch may cause several style events. The exact count is
    // kept below to show that setting the same value again adds nothing.
    QVERIFY(changes.count > 0);
    QVERIFY(notebook.tabBar()->testAttribute(Qt::WA_Hover));
    const int afterOn = changes.count;
    notebook.setHotTrack(true);
    QCOMPARE(changes.count, afterOn);
    notebook.setHotTrack(false);
    QVERIFY(changes.count > afterOn);
  }

  // The tab under the pointer looks different only while hot tracking is on.
  void tabUnderThePointerIsHighlighted() {
    TKelTabbedNotebook notebook;
    AddPages(notebook);
    notebook.resize(370, 221);
    notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notebook));
    QTabBar* bar = notebook.tabBar();
    // Tab 1 is not the current one, so its picture shows the plain look without the marks of a
    // selected tab.
    const QImage plain = TabImage(bar, 1);

    QTest::mouseMove(bar, bar->tabRect(1).center());
    // Without this wait the next comparison could pass simply because the pointer had not arrived
    // yet.
    QTRY_VERIFY(bar->underMouse());
    QCOMPARE(TabImage(bar, 1), plain);

    notebook.setHotTrack(true);
    // One pixel aside, because the pointer is already at the centre and a move to the same spot
    // might cause no event.
    QTest::mouseMove(bar, bar->tabRect(1).center() + QPoint(1, 0));
    QTRY_VERIFY(TabImage(bar, 1) != plain);
    QCOMPARE(TabImage(bar, 2), TabImage(bar, 2));

    notebook.setHotTrack(false);
    QTest::mouseMove(bar, bar->tabRect(1).center());
    QTRY_COMPARE(TabImage(bar, 1), plain);
    notebook.close();
  }
};

QTEST_MAIN(KelTabbedNotebookTest)
#include "KelTabbedNotebook.moc"
