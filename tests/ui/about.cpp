// The About box: its texts, the memory line from the machine's total memory, the hover rule of
// the two links and where a click on each leads.

#include "ui/about.h"

#include <QLabel>
#include <QTest>
#include <QUrl>

#include "main_window_support.h"
#include "platform/memory.h"
#include "platform/url.h"
#include "tests/support/gui.h"
#include "text_fit_support.h"

using test::Child;

namespace {

// How a link looks: "red+hand" when lit, "blue" otherwise.
QString Look(QLabel* link) {
  // The link's colour is read from the palette's WindowText role, so a colour set any other way
  // would not be seen here.
  const QColor colour = link->palette().color(QPalette::WindowText);
  // QLabel::cursor() falls back to the parent's cursor when the label has none of its own, so
  // WA_SetCursor is tested too: a hand inherited from the window does not count as the link's.
  const bool hand =
      link->testAttribute(Qt::WA_SetCursor) && link->cursor().shape() == Qt::PointingHandCursor;
  if (colour == QColor(255, 0, 0) && hand) return QStringLiteral("red+hand");
  if (colour == QColor(0, 0, 255) && !hand) return QStringLiteral("blue");
  // A half-changed link matches neither expected look: red without the hand gives "#ff0000", blue
  // with it "#0000ff+hand", and the failed comparison then shows which half is off.
  return colour.name() + (hand ? QStringLiteral("+hand") : QString());
}

}  // namespace

// Qt Test runs the private slots on one object, with init and cleanup around each test and each
// data row. Fields therefore keep their values from one test to the next: a test that depends on
// memory_ sets it itself.
class AboutBox : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // In bytes: 128 << 20 is 134,217,728. Declared before memoryHook_, so it is still alive when the
  // hook is destroyed.
  std::uint64_t memory_ = 128ull << 20;
  // The lambda reads memory_ at each call, so a test changes the reported total by assigning the
  // field, without installing a new hook.
  qentro::platform::ScopedMemoryHook memoryHook_{[this] { return memory_; }};

  // Opens the About box with the main window's command and lets driver work in it.
  void About(const std::function<void(TAboutBox&)>& driver) {
    // Shows that the driver really ran. Without it, a command that opened nothing would skip every
    // check in the driver and the test would pass.
    bool driven = false;
    // The driver is handed over before the command is triggered, because the dialog has been
    // opened and worked in by the time trigger() returns.
    user_->Drive([&](QDialog& dialog) {
      auto* about = qobject_cast<TAboutBox*>(&dialog);
      // A failed check returns from this lambda only, so driven stays false and the check after
      // the trigger ends About as well.
      QVERIFY2(about, "the command opened no About box");
      driven = true;
      driver(*about);
    });
    form_->CommandAction("About")->trigger();
    QVERIFY(driven);
  }

 private slots:
  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  void textsAndTotalMemory_data() {
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("128 MB") << quint64(128) * 1024 * 1024
                            << QStringLiteral("Windows 的可用物理内存：131,072 KB");
    // 16 GB is 2^34 bytes, which cut to 32 bits would be 0. Divided by 1024 it is 2^24, or
    // 16,777,216 KB.
    QTest::newRow("16 GB, beyond a 32-bit count")
        << quint64(16) * 1024 * 1024 * 1024
        << QStringLiteral("Windows 的可用物理内存：16,777,216 KB");
  }

  void textsAndTotalMemory() {
    QFETCH(quint64, bytes);
    QFETCH(QString, line);
    memory_ = bytes;
    About([&](TAboutBox& about) {
      QCOMPARE(about.windowTitle(), QStringLiteral("关于Qentro"));
      QCOMPARE(Child<QLabel>(&about, "Label1")->text(), QStringLiteral("Qentro1.5"));
      QCOMPARE(Child<QLabel>(&about, "Label2")->text(), QStringLiteral("for windows95/98/2000"));
      QCOMPARE(Child<QLabel>(&about, "Label4")->text(), QStringLiteral(QENTRO_HOME_PAGE));
      QCOMPARE(Child<QLabel>(&about, "Label5")->text(), QStringLiteral(QENTRO_MAIL));
      QCOMPARE(Child<QLabel>(&about, "Label6")->text(), line);
      // Labels size themselves: the whole line is visible.
      const QLabel* memory = Child<QLabel>(&about, "Label6");
      QVERIFY(memory->width() >= memory->sizeHint().width());
      // Escape comes first, since it must leave the box open for Return to close.
      QTest::keyClick(&about, Qt::Key_Escape);
      QVERIFY(about.isVisible());
      QTest::keyClick(&about, Qt::Key_Return);
      QVERIFY(!about.isVisible());
    });
  }

  // The memory line of a 16 TB machine fits the window at 12 pixels; a longer one shows whole in
  // a smaller size. Every label lies inside the window.
  void labelsFitTheWindow_data() {
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pixels");
    QTest::newRow("128 MB") << (quint64(128) << 20)
                            << QStringLiteral("Windows 的可用物理内存：131,072 KB") << 12;
    QTest::newRow("16 TB") << (quint64(16) << 40)
                           << QStringLiteral("Windows 的可用物理内存：17,179,869,184 KB") << 12;
    // 2^50 bytes are 2^40 KB. The line is five characters longer than the 16 TB one, and is the
    // row where the shown size drops to 11 pixels.
    QTest::newRow("1 PB") << (quint64(1) << 50)
                          << QStringLiteral("Windows 的可用物理内存：1,099,511,627,776 KB") << 11;
  }

  void labelsFitTheWindow() {
    QFETCH(quint64, bytes);
    QFETCH(QString, line);
    QFETCH(int, pixels);
    memory_ = bytes;
    About([&](TAboutBox& about) {
      const auto* memory = Child<ValueLabel>(&about, "Label6");
      QCOMPARE(memory->text(), line);
      // The label's own font stays at 12 pixels in every row; only ShownFont() gets smaller.
      QCOMPARE(test::PixelSize(memory->font()), 12);
      QCOMPARE(memory->ShownText(), line);
      QCOMPARE(test::PixelSize(memory->ShownFont()), pixels);
      // The empty tool tip goes with ShownText() being the whole line: nothing was cut that a tip
      // would have to supply.
      QCOMPARE(memory->toolTip(), QString());
      QVERIFY(test::Holds(memory->rect(), test::ShownInk(memory)));
      for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        const QLabel* label = Child<QLabel>(&about, name);
        QVERIFY2(about.rect().contains(label->geometry()), name);
        // The memory label is exempt because its text is measured here in the 12-pixel font, while
        // a long line is shown in a smaller one.
        QVERIFY2(QFontMetricsF(label->font()).horizontalAdvance(label->text()) <= label->width() ||
                     label == memory,
                 name);
      }
      about.close();
    });
  }

  // The maker's line ends above the rule below it (Bevel1 at 40, 81, which draws its line along
  // its bottom edge), and its glyphs show whole at 12 pixels although the stand-in's line is
  // taller than the room.
  void makersLineStaysAboveTheRule() {
    About([&](TAboutBox& about) {
      const auto* maker = Child<ValueLabel>(&about, "Label3");
      const QFrame* rule = Child<QFrame>(&about, "Bevel1");
      QCOMPARE(maker->pos(), QPoint(60, 68));
      QCOMPARE(rule->geometry(), QRect(40, 81, 233, 3));
      // From y 68 to 81 inclusive the label is at most 14 pixels high, as QRect::bottom() is the
      // last row inside the rectangle.
      QVERIFY2(maker->geometry().bottom() <= 81, qPrintable(QString::number(maker->height())));
      // The rule's widget covers rows 81 to 83. The label may reach into row 81 only if the rule's
      // frame starts lower than that.
      QVERIFY(maker->geometry().bottom() < rule->y() + rule->frameRect().top());
      QCOMPARE(rule->frameRect().bottom(), rule->height() - 1);
      QVERIFY(!maker->text().isEmpty());
      QCOMPARE(maker->ShownText(), maker->text());
      QCOMPARE(test::PixelSize(maker->ShownFont()), 12);
      QVERIFY(test::Holds(maker->rect(), test::ShownInk(maker)));
      QVERIFY(about.rect().contains(maker->geometry()));
      about.close();
    });
  }

  void linksLightUpOnEnteringFromTheSurface_data() {
    QTest::addColumn<QStringList>("moves");  // what the pointer moves over, in order
    QTest::addColumn<QString>("homePage");
    QTest::addColumn<QString>("mail");

    QTest::newRow("as opened") << QStringList() << "blue"
                               << "blue";
    // Lights with no move over the surface first, so the links are armed when the box opens.
    QTest::newRow("onto the home page right after opening") << QStringList{"Label4"} << "red+hand"
                                                            << "blue";
    QTest::newRow("from the surface onto the home page")
        << QStringList{"surface", "Label4"} << "red+hand"
        << "blue";
    QTest::newRow("moving on within the link")
        << QStringList{"surface", "Label4", "Label4 edge"} << "red+hand"
        << "blue";
    QTest::newRow("back on the surface") << QStringList{"surface", "Label4", "surface"} << "blue"
                                         << "blue";
    QTest::newRow("link to link across the surface")
        << QStringList{"surface", "Label4", "surface", "Label5"} << "blue"
        << "red+hand";
    // Lighting a link uses up the arming and only the surface restores it. Entered straight from
    // Label4, Label5 stays blue, and Label4 stays lit because the surface also puts it out.
    QTest::newRow("link to link without the surface")
        << QStringList{"surface", "Label4", "Label5"} << "red+hand"
        << "blue";
    QTest::newRow("over another label, the picture, a rule or the button changes nothing")
        << QStringList{"surface", "Label4", "Label1", "Image1", "Bevel1", "BitBtn1"} << "red+hand"
        << "blue";
    QTest::newRow("another label does not disarm")
        << QStringList{"surface", "Label3", "Label5"} << "blue"
        << "red+hand";
  }

  void linksLightUpOnEnteringFromTheSurface() {
    QFETCH(QStringList, moves);
    QFETCH(QString, homePage);
    QFETCH(QString, mail);
    About([&](TAboutBox& about) {
      QWindow* window = about.windowHandle();
      QVERIFY(window);
      for (const QString& target : moves) {
        QPoint at;
        if (target == QLatin1String("surface")) {
          at = QPoint(8, 100);  // left of the rules and links: nothing but the window
          QCOMPARE(about.childAt(at), nullptr);
        } else {
          const QStringList parts = target.split(u' ');
          const QWidget* widget = Child<QWidget>(&about, qPrintable(parts.first()));
          const QRect area = widget->geometry();
          // A second word, as in "Label4 edge", picks a point 2 pixels in from the corner; a name
          // alone picks the centre. Both lie in the same widget, so going between them enters
          // nothing new.
          at = parts.size() > 1 ? area.topLeft() + QPoint(2, 2) : area.center();
          // Proves that the point really hits the widget, so a covered or moved label fails here
          // and not as a wrong colour later.
          QCOMPARE(about.childAt(at), widget);
        }
        QTest::mouseMove(window, at);
      }
      QCOMPARE(Look(Child<QLabel>(&about, "Label4")), homePage);
      QCOMPARE(Look(Child<QLabel>(&about, "Label5")), mail);
      about.close();
    });
  }

  void linksOpenTheHomePageAndAMail_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("url");
    QTest::newRow("home page") << "Label4" << QStringLiteral(QENTRO_HOME_PAGE);
    QTest::newRow("e-mail") << "Label5" << QStringLiteral("mailto:" QENTRO_MAIL);
  }

  void linksOpenTheHomePageAndAMail() {
    QFETCH(QString, link);
    QFETCH(QString, url);
    QList<QUrl> opened;
    // Declared after opened, which it captures by reference, so the hook is gone before the list
    // is.
    qentro::platform::ScopedUrlHook urlHook([&](const QUrl& u) {
      opened << u;
      return true;
    });
    About([&](TAboutBox& about) {
      const QWidget* label = Child<QWidget>(&about, qPrintable(link));
      QTest::mouseClick(about.windowHandle(), Qt::LeftButton, {}, label->geometry().center());
      QVERIFY(about.isVisible());
      about.close();
    });
    // Comparing the whole list also fails on a link that opens twice or opens something else
    // besides.
    QCOMPARE(opened, QList<QUrl>{QUrl(url)});
  }
};

QTEST_MAIN(AboutBox)
#include "about.moc"
