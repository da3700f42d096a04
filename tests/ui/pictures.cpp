// The program's own pictures on its commands and buttons: each control shows the picture drawn
// for it, at the size the control shows and at twice that size for high-density screens; a
// disabled command or button is plainly greyed; the About box shows the program's icon.

#include "ui/pictures.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "list_view_support.h"
#include "main_window_support.h"
#include "storage/fee_settings_file.h"
#include "tests/support/gui.h"
#include "ui/Buy.h"
#include "ui/ChangeForm.h"
#include "ui/History.h"
#include "ui/Password.h"
#include "ui/ReportForm.h"
#include "ui/about.h"
#include "ui/calcu.h"
#include "ui/cost.h"
#include "ui/forecastForm.h"
#include "ui/sell.h"
#include "ui/user.h"

using test::Child;

namespace {

// How a picture looks on its control's background, over the pixels the normal picture covers:
// the mean colourfulness (HSV saturation) and the mean luminance contrast with the background,
// both from 0 to 1.
struct Look {
  // Both means stay at zero when no pixel is counted, so a picture without solid pixels reads as
  // grey and without contrast, and ExpectPicture then fails it on the enabled saturation.
  double saturation = 0;
  double contrast = 0;
};

// The weights are the usual luma weights for red, green and blue. They sum to 1, so black gives 0,
// white gives 1 and pure green 0.587.
double Luminance(const QColor& c) {
  return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
}

// Lays picture over background pixel by pixel and averages the result over the pixels that normal
// covers. The two pictures must have the same pixel size, because one pair of coordinates indexes
// both images; ExpectPicture compares the sizes in both modes before it calls this.
Look LookOf(const QPixmap& picture, const QPixmap& normal, const QColor& background) {
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage cover = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  Look look;
  int counted = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The mask comes from the normal picture, not from the one measured. A disabled picture may
      // be faint because its alpha is low, and masking by its own alpha would drop just those
      // pixels. With alpha 200 in the normal picture and 100 in the disabled one, the pixel still
      // counts.
      if (qAlpha(cover.pixel(x, y)) < 128) continue;
      const QRgb p = image.pixel(x, y);
      const double a = qAlpha(p) / 255.0;
      // Ordinary alpha blending, channel by channel. A black pixel with alpha 51 has a = 0.2; on a
      // white background each channel becomes 0.2 * 0 + 0.8 * 1 = 0.8, a light grey with
      // saturation 0 and contrast 0.2.
      const QColor shown =
          QColor::fromRgbF(float(a * qRed(p) / 255.0 + (1 - a) * background.redF()),
                           float(a * qGreen(p) / 255.0 + (1 - a) * background.greenF()),
                           float(a * qBlue(p) / 255.0 + (1 - a) * background.blueF()));
      look.saturation += shown.hsvSaturationF();
      // The absolute difference keeps pixels lighter than the background from cancelling those
      // darker than it.
      look.contrast += std::abs(Luminance(shown) - Luminance(background));
      ++counted;
    }
  }
  // Turns the sums into means; the guard avoids dividing zero by zero when normal has no pixel of
  // alpha 128 or more.
  if (counted > 0) {
    look.saturation /= counted;
    look.contrast /= counted;
  }
  return look;
}

// The ratio is fixed at 1.0, so the result has size counted in real pixels whatever the screen's
// density. The common format matters because QImage's comparison also looks at the format, not
// just at the colours.
QImage Image(const QIcon& icon, const QSize& size, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(size, 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The icon holds the picture called name, at size and twice size, normal and disabled; the
// disabled look is grey and faint on background.
void ExpectPicture(const QIcon& icon, const QString& name, const QSize& size,
                   const QColor& background) {
  // The checks here are QtTest macros, which on failure return from this helper only. A caller
  // with more work to do must ask QTest::currentTestFailed() before going on.
  QVERIFY2(!icon.isNull(), "no picture");
  const QIcon drawn = qentro::ui::Picture(name);
  QVERIFY2(!drawn.isNull(), qPrintable(QStringLiteral("no picture called ") + name));
  // Identity is checked on the normal look at the single size; the steps below cover the double
  // size and the disabled look.
  QVERIFY2(Image(icon, size) == Image(drawn, size),
           qPrintable(QStringLiteral("shows another picture than ") + name));
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    // The sizes listed are checked apart from the pixmaps below, since an icon that holds just a
    // larger picture is normally scaled down on request and would still pass the size checks.
    const QList<QSize> sizes = icon.availableSizes(mode);
    QVERIFY2(sizes.contains(size) && sizes.contains(size * 2),
             qPrintable(QStringLiteral("rendered at %1 only").arg(QDebug::toString(sizes))));
    const QPixmap single = icon.pixmap(size, 1.0, mode);
    QCOMPARE(single.size(), size);
    // At ratio 2.0 a request for 16 by 16 must give 32 by 32 real pixels that still measure 16 by
    // 16 in device-independent units.
    const QPixmap dense = icon.pixmap(size, 2.0, mode);
    QCOMPARE(dense.size(), size * 2);
    QCOMPARE(dense.deviceIndependentSize().toSize(), size);
  }
  const QPixmap normal = icon.pixmap(size, 1.0, QIcon::Normal);
  const Look enabled = LookOf(normal, normal, background);
  // The normal pixmap is passed as the cover here too, so both looks are averaged over the same
  // pixels and their contrasts can be compared.
  const Look disabled = LookOf(icon.pixmap(size, 1.0, QIcon::Disabled), normal, background);
  // Built before the checks, so that whichever of the three fails reports all four numbers.
  const QString figures = QStringLiteral("saturation %1 -> %2, contrast %3 -> %4")
                              .arg(enabled.saturation, 0, 'f', 2)
                              .arg(disabled.saturation, 0, 'f', 2)
                              .arg(enabled.contrast, 0, 'f', 2)
                              .arg(disabled.contrast, 0, 'f', 2);
  // An enabled control in colour, a disabled one grey and faint: Qt's own greying of a colourful
  // picture keeps about 0.6 of its contrast, too close to the enabled look on a flat toolbar.
  QVERIFY2(enabled.saturation > 0.15, qPrintable(QStringLiteral("enabled looks grey: ") + figures));
  QVERIFY2(disabled.saturation < 0.1, qPrintable(QStringLiteral("disabled not grey: ") + figures));
  // The limit is relative to the enabled look. With an enabled contrast of 0.40 the disabled one
  // must stay under 0.20; a greying that keeps 0.6 of the contrast would give 0.24 and fail.
  QVERIFY2(disabled.contrast < 0.5 * enabled.contrast,
           qPrintable(QStringLiteral("disabled not faint: ") + figures));
}

}  // namespace

class Pictures : public QObject, protected test::WindowSession {
  Q_OBJECT

 private:
  // A user with one holding, selected, as the dialogs that work on a holding need.
  void OpenUserWithHolding() {
    auto list = std::make_unique<qentro::TStockList>();
    list->Invested = 10000;
    list->Available = 5000;
    list->Stocks.push_back(
        test::Holding(QStringLiteral("浦发银行"), "600000", 10.0f, 100, 0, 10.5f));
    test::InstallPortfolio(*form_, std::move(list));
    // The selection is needed as well as the portfolio: dialogButtonPictures dereferences
    // SelectedHolding() and passes on SelectedIndex(). Row 0 is the one holding added above.
    test::SetCurrentRow(Child<QListView>(form_.get(), "ListBox1"), 0);
  }

  // The background against which command pictures are measured, for the toolbar size and the menu
  // size alike.
  QColor ToolbarFace() {
    return Child<QFrame>(form_.get(), "Panel1")->palette().color(QPalette::Window);
  }

  // The fee settings window's schedule, which outlives the window.
  qentro::ui::FeeSchedule costSchedule_;

 private slots:
  // The program's start-up: its pictures in place, then the main window made and shown. Nothing
  // on the way reads an image in a way that loads the image-format plugins (SVG among them), as
  // the first image read in the process would.
  void initTestCase() {
    // This list names the files mapped into the process. Where it can't be opened, QSKIP inside
    // initTestCase skips the test functions of the whole class, not just this check.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) QSKIP("no list of the process's libraries");
    // The starting point must be free of these plugins, or a plugin found at the end could not be
    // blamed on the start-up.
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "a plugin was loaded before the test");
    maps.close();
    // The pictures go in before the form is made, so that the form's construction is part of what
    // is measured. The class makes this call nowhere else, and stylePicturesUnchanged expects its
    // effect.
    qentro::ui::UseProgramPictures();
    {
      // The form lives in this block only, so it is destroyed before the list is read again and
      // before the first test's own session begins.
      TForm1 form;
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // Runs what is still queued after the window is exposed, so that plugin loads caused by it
      // show up in the second reading.
      QCoreApplication::processEvents();
    }
    // Opened afresh, because the mappings must be read as they are now.
    QVERIFY(maps.open(QIODevice::ReadOnly));
    // Split into lines so that a failure prints the very mapping, and with it the plugin's path.
    const QByteArrayList mapped = maps.readAll().split('\n');
    for (const QByteArray& line : mapped)
      QVERIFY2(!line.contains("/imageformats/"), line.constData());
  }

  void init() { SetUp(); }

  void cleanup() { TearDown(); }

  // The columns hold the name CommandAction takes, the object name of the toolbar button, and the
  // name under which Picture finds the drawing.
  void commandPictures_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    QTest::newRow("new user") << "NewUser"
                              << "SpeedButton1"
                              << "new-user";
    QTest::newRow("select user") << "SelectUser"
                                 << "SpeedButton7"
                                 << "select-user";
    QTest::newRow("save") << "Save"
                          << "SpeedButton2"
                          << "save";
    QTest::newRow("buy") << "Buy"
                         << "SpeedButton10"
                         << "buy";
    QTest::newRow("ex-rights calculator") << "ExRights"
                                          << "SpeedButton9"
                                          << "ex-rights";
    QTest::newRow("report") << "Report"
                            << "SpeedButton8"
                            << "report";
    QTest::newRow("history") << "History"
                             << "SpeedButton11"
                             << "history";
    QTest::newRow("fee settings") << "FeeSettings"
                                  << "SpeedButton3"
                                  << "fee-settings";
    QTest::newRow("help") << "Help"
                          << "SpeedButton4"
                          << "help";
    QTest::newRow("about") << "About"
                           << "SpeedButton5"
                           << "about";
    QTest::newRow("close user") << "CloseUser"
                                << "SpeedButton6"
                                << "close-user";
  }

  // The toolbar button and the menu item show the command's picture: the toolbar at its icon
  // size, the menu at the style's small icon size.
  void commandPictures() {
    QFETCH(QString, action);
    QFETCH(QString, button);
    QFETCH(QString, picture);
    QAction* command = form_->CommandAction(qPrintable(action));
    QVERIFY(command);
    auto* toolButton = Child<QToolButton>(form_.get(), qPrintable(button));
    // Button and command share one QAction, so checking the action's icon at two sizes covers both
    // the toolbar and the menu.
    QCOMPARE(toolButton->defaultAction(), command);
    ExpectPicture(command->icon(), picture, toolButton->iconSize(), ToolbarFace());
    // Stops after a failure in the helper, which would otherwise go unnoticed here and let the
    // second call add its own.
    if (QTest::currentTestFailed()) return;
    // The size is taken from the style in use. If it says 16, the icon must hold 16 by 16 and 32
    // by 32.
    const int menuSize = form_->style()->pixelMetric(QStyle::PM_SmallIconSize);
    ExpectPicture(command->icon(), picture, QSize(menuSize, menuSize), ToolbarFace());
  }

  void detailPanelPictures_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    QTest::newRow("forecast") << "BitBtn3"
                              << "forecast";
    QTest::newRow("change") << "BitBtn1"
                            << "edit";
    QTest::newRow("cash") << "BitBtn5"
                          << "cash";
  }

  void detailPanelPictures() {
    QFETCH(QString, button);
    QFETCH(QString, picture);
    OpenUserWithHolding();
    auto* pushButton = Child<QPushButton>(form_.get(), qPrintable(button));
    // These buttons are judged against their own face colour, not the toolbar's.
    ExpectPicture(pushButton->icon(), picture, pushButton->iconSize(),
                  pushButton->palette().color(QPalette::Button));
  }

  // The first column is a key that dialogButtonPictures compares as text, so a new dialog needs a
  // branch there as well as rows here. Button names repeat from dialog to dialog, and BitBtn1 also
  // exists in the main window, which is why the button is looked up inside the dialog.
  void dialogButtonPictures_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    QTest::newRow("buy, OK") << "buy"
                             << "BitBtn1"
                             << "ok";
    QTest::newRow("buy, cancel") << "buy"
                                 << "BitBtn2"
                                 << "cancel";
    QTest::newRow("sell, OK") << "sell"
                              << "BitBtn1"
                              << "ok";
    QTest::newRow("sell, cancel") << "sell"
                                  << "BitBtn2"
                                  << "cancel";
    QTest::newRow("edit holding, OK") << "change"
                                      << "BitBtn1"
                                      << "ok";
    QTest::newRow("edit holding, cancel") << "change"
                                          << "BitBtn2"
                                          << "cancel";
    QTest::newRow("report, OK") << "report"
                                << "BitBtn1"
                                << "ok";
    QTest::newRow("calculator, OK") << "calculator"
                                    << "BitBtn1"
                                    << "ok";
    QTest::newRow("calculator, cancel") << "calculator"
                                        << "BitBtn2"
                                        << "cancel";
    QTest::newRow("forecast, OK") << "forecast"
                                  << "BitBtn1"
                                  << "ok";
    QTest::newRow("new user, OK") << "new user"
                                  << "BitBtn1"
                                  << "ok";
    QTest::newRow("new user, cancel") << "new user"
                                      << "BitBtn2"
                                      << "cancel";
    QTest::newRow("password, OK") << "password"
                                  << "BitBtn1"
                                  << "ok";
    QTest::newRow("password, cancel") << "password"
                                      << "BitBtn2"
                                      << "cancel";
    QTest::newRow("fee settings, OK") << "fee settings"
                                      << "BitBtn1"
                                      << "ok";
    QTest::newRow("fee settings, cancel") << "fee settings"
                                          << "BitBtn2"
                                          << "cancel";
    QTest::newRow("history, OK") << "history"
                                 << "BitBtn1"
                                 << "ok";
    QTest::newRow("history, clear") << "history"
                                    << "BitBtn2"
                                    << "clear";
    QTest::newRow("about, OK") << "about"
                               << "BitBtn1"
                               << "ok";
  }

  void dialogButtonPictures() {
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(QString, picture);
    OpenUserWithHolding();
    TForm1* main = form_.get();
    // Both references are taken from pointers without a check, which relies on OpenUserWithHolding
    // having run just before.
    const qentro::TStockList& portfolio = *main->Portfolio();
    const qentro::TStock& holding = *main->SelectedHolding();
    const qentro::FeeScheduleTable fees;
    // Declared after fees, so the dialog is destroyed before the table it was given.
    std::unique_ptr<QDialog> window;
    if (dialog == QLatin1String("buy"))
      window = std::make_unique<TBuyForm>(main, portfolio, fees);
    else if (dialog == QLatin1String("sell"))
      window = std::make_unique<TSellForm>(main, portfolio, main->SelectedIndex(), fees);
    else if (dialog == QLatin1String("change"))
      window = std::make_unique<TChange>(main, holding);
    else if (dialog == QLatin1String("report"))
      window = std::make_unique<TReport>(main, portfolio, fees);
    else if (dialog == QLatin1String("calculator"))
      window = std::make_unique<TCalculate>(main, holding, portfolio.Available, fees);
    else if (dialog == QLatin1String("forecast"))
      window = std::make_unique<TForeCast>(main, holding);
    else if (dialog == QLatin1String("new user"))
      window = std::make_unique<TForm2>(main);
    else if (dialog == QLatin1String("password"))
      window = std::make_unique<TPassWordForm>(main, portfolio.PasswordVerifier);
    else if (dialog == QLatin1String("fee settings")) {
      // Kept under its own type until SettingBox has been called, then moved into the common
      // QDialog pointer.
      auto cost = std::make_unique<TFormCost>(main, costSchedule_);
      cost->SettingBox(1);  // makes its controls, which it otherwise does when first shown
      window = std::move(cost);
    } else if (dialog == QLatin1String("history"))
      window = std::make_unique<THistoryForm>(main, "");
    else if (dialog == QLatin1String("about"))
      window = std::make_unique<TAboutBox>(main);
    // Fails for a key that matched no branch, before the pointer is used.
    QVERIFY(window);
    auto* pushButton = Child<QPushButton>(window.get(), qPrintable(button));
    ExpectPicture(pushButton->icon(), picture, pushButton->iconSize(),
                  pushButton->palette().color(QPalette::Button));
  }

  // No two commands or detail-panel buttons look alike: each has its own picture.
  void everyCommandHasItsOwnPicture() {
    OpenUserWithHolding();
    // Each image is kept with its control's name so that a clash can name both sides. Everything
    // is rendered at 16 by 16, because images of different sizes would differ whatever they show.
    QList<QPair<QString, QImage>> seen;
    for (const char* name : {"NewUser", "SelectUser", "Save", "Buy", "ExRights", "Report",
                             "History", "FeeSettings", "Help", "About", "CloseUser"})
      seen.append({QLatin1String(name), Image(form_->CommandAction(name)->icon(), QSize(16, 16))});
    for (const char* name : {"BitBtn3", "BitBtn1", "BitBtn5"})
      seen.append({QLatin1String(name),
                   Image(Child<QPushButton>(form_.get(), name)->icon(), QSize(16, 16))});
    // Compares each pair once: 11 commands and 3 buttons make 14 images and 91 comparisons.
    for (qsizetype i = 0; i < seen.size(); ++i) {
      // An empty image differs from every drawn one, so without this check a missing picture would
      // pass as unique.
      QVERIFY2(!seen[i].second.isNull(), qPrintable(seen[i].first));
      for (qsizetype j = i + 1; j < seen.size(); ++j)
        QVERIFY2(seen[i].second != seen[j].second,
                 qPrintable(seen[i].first + QStringLiteral(" looks like ") + seen[j].first));
    }
  }

  // The program's icon comes at the sizes title bars, task bars and desktops ask for.
  void programIconSizes() {
    const QIcon icon = qentro::ui::ProgramIcon();
    QVERIFY(!icon.isNull());
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
      const QSize size(side, side);
      // The size must be listed exactly; a picture scaled down from a larger one would satisfy the
      // size check below but not this one.
      QVERIFY2(icon.availableSizes().contains(size), qPrintable(QString::number(side)));
      const QImage image = Image(icon, size);
      QCOMPARE(image.size(), size);
      // Drawn at that size, not an empty square.
      QVERIFY(qAlpha(image.pixel(side / 2, side / 2)) == 255);
    }
  }

  // Under the program's pictures the style's own (message box icons and the like) look as the
  // style draws them, though they are read only when first shown.
  void stylePicturesUnchanged() {
    // The program's style is a proxy around the style that does the drawing. The cast finds the
    // proxy, and baseStyle() gives the wrapped style to compare with.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY2(style, "the program's style is not in place");
    const QStyle* base = style->baseStyle();
    // Goes through the standard pictures by number, and that number is what a failure prints.
    for (int which = 0; which <= int(QStyle::SP_RestoreDefaultsButton); ++which) {
      const auto picture = QStyle::StandardPixmap(which);
      const QIcon deferred = style->standardIcon(picture);
      const QIcon direct = base->standardIcon(picture);
      const QString name = QString::number(which);
      // An icon that is read late must still say at once whether it is empty, or callers testing
      // isNull() would take another path than with the base style.
      QCOMPARE(deferred.isNull(), direct.isNull());
      if (direct.isNull()) continue;
      QCOMPARE(deferred.availableSizes(), direct.availableSizes());
      // Two ratios and two modes make four renderings of each picture, requested at 32 and at 64
      // real pixels a side.
      for (const qreal ratio : {1.0, 2.0}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
          QVERIFY2(deferred.pixmap(QSize(32, 32), ratio, mode).toImage() ==
                       direct.pixmap(QSize(32, 32), ratio, mode).toImage(),
                   qPrintable(name));
        }
      }
    }
  }

  void aboutBoxShowsProgramIcon() {
    // The checks sit in a callback that runs only if a dialog appears. Without this flag the test
    // would pass when the command opens nothing.
    bool driven = false;
    // The callback must be handed over before the command is triggered. It holds driven by
    // reference, and a failed QCOMPARE inside it leaves the callback only.
    user_->Drive([&](QDialog& dialog) {
      driven = true;
      auto* image = Child<QLabel>(&dialog, "Image1");
      QCOMPARE(image->geometry(), QRect(16, 16, 32, 32));
      const QPixmap shown = image->pixmap();
      QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(32, 32));
      // Image renders at ratio 1.0, so equality also requires the label's pixmap to have exactly
      // 32 by 32 real pixels.
      QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
               Image(qentro::ui::ProgramIcon(), QSize(32, 32)));
    });
    form_->CommandAction("About")->trigger();
    QVERIFY(driven);
  }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(Pictures)
#include "pictures.moc"
