// Shows the main window after a new user's first purchase, for looking at it on a real display
// where no key can reach the program (without a window manager, no window is ever active): the
// user is made in the new-user dialog, 20000 is deposited where the cursor waits after the
// notice, and 10 lots of 浦发银行 are bought in the buy dialog, each window filled and confirmed
// as the user would; then the holding is selected in the list. The demo keeps its settings in a
// folder of its own, never in the user's, and writes no file.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "platform/locale.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "ui/Main.h"
#include "ui/pictures.h"

namespace {

void SetBox(QDialog& dialog, const char* name, const QString& text) {
  if (auto* box = dialog.findChild<QLineEdit*>(QLatin1String(name)))
    box->setText(text);
  else
    std::fprintf(stderr, "no box %s in %s\n", name, qPrintable(dialog.windowTitle()));
}

void PressOk(QDialog& dialog) {
  if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))) ok->click();
}

// Plays the user in the new-user dialog and the buy dialog.
void FillIn(QDialog& dialog) {
  const QString window = QLatin1String(dialog.metaObject()->className());
  if (window == QLatin1String("TForm2")) {
    SetBox(dialog, "KelEdit1", QStringLiteral("张三"));
    SetBox(dialog, "KelNumEditNoPoint1", QStringLiteral("1234"));
    SetBox(dialog, "KelNumEditNoPoint2", QStringLiteral("1234"));
  } else if (window == QLatin1String("TBuyForm")) {
    SetBox(dialog, "KelEdit1", QStringLiteral("浦发银行"));
    SetBox(dialog, "KelNumEditNoPoint1", QStringLiteral("600000"));  // chooses 上海A股
    SetBox(dialog, "KelNumEdit2", QStringLiteral("10.50"));
    SetBox(dialog, "KelNumEditNoPoint2", QStringLiteral("10"));
  }
  PressOk(dialog);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qentro::platform::UseChineseLanguage();
  qentro::ui::UseProgramPictures();
  const QTemporaryDir settingsFolder;
  const qentro::platform::ScopedSettingsFile settings(
      settingsFolder.filePath(QStringLiteral("Qentro.conf")));

  TForm1 form;
  form.show();
  QTimer::singleShot(300, &form, [&form] {
    const qentro::platform::ScopedModalHook dialogs(&FillIn);
    const qentro::platform::ScopedMessageBoxHook notices([](const qentro::platform::Message& m) {
      std::printf("%s: %s\n", qPrintable(m.title), qPrintable(m.text));
      return qentro::platform::Answer::Ok;
    });
    form.CommandAction("NewUser")->trigger();

    // The notice leaves the cursor in the amount box, in the deposit mode.
    auto* amount = qobject_cast<QLineEdit*>(form.focusWidget());
    if (!amount || amount->objectName() != QLatin1String("KelNumEdit1")) {
      std::fprintf(stderr, "the cursor is not in the amount box\n");
      amount = form.findChild<QLineEdit*>(QStringLiteral("KelNumEdit1"));
    }
    amount->setText(QStringLiteral("20000"));
    form.findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();

    form.CommandAction("Buy")->trigger();
    auto* holdings = form.findChild<QListView*>(QStringLiteral("ListBox1"));
    if (holdings->model()->rowCount() == 0) std::fprintf(stderr, "the list shows no holding\n");
    holdings->setCurrentIndex(holdings->model()->index(0, 0));
  });
  return QApplication::exec();
}
