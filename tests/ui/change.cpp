// The edit-holding dialog: what it shows on opening, when OK is enabled, what OK writes and what
// the main window does with it, and the ways out that change nothing.

#include <QAction>

#include "platform/date.h"
#include "trading_support.h"
#include "ui/ChangeForm.h"

using test::Child;
using test::Holding;

namespace {

const QString kOldDate = QStringLiteral("2026年12月15日");  // what Holding() gives

// Index 1, 深发展A with code 000001 and quantity 200, is the holding the tests edit. Index 0 is its
// neighbour, whose name must stay in the main window's list.
std::vector<std::unique_ptr<qentro::TStock>> TwoHoldings() {
  std::vector<std::unique_ptr<qentro::TStock>> v;
  v.push_back(Holding(QStringLiteral("浦发银行"), "600000", 10.f, 1000, 0, 10.5f));
  v.push_back(Holding(QStringLiteral("深发展A"), "000001", 8.25f, 200, 1, 8.f));
  return v;
}

QPushButton* Ok(QDialog& d) { return Child<QPushButton>(&d, "BitBtn1"); }
QLineEdit* Name(QDialog& d) { return Child<QLineEdit>(&d, "KelEdit1"); }
QDateEdit* Picker(QDialog& d) { return Child<QDateEdit>(&d, "DateTimePicker1"); }

}  // namespace

// A driver handles the open dialog, then the code after Change() checks the portfolio and the main
// window. A failing QCOMPARE or QVERIFY inside a driver returns from that lambda only, so the
// checks after Change() still run.
class ChangeDialog : public QObject, private test::TradingFixture {
  Q_OBJECT

  void Change(std::function<void(QDialog&)> driver) {
    // The driver has to be in place before the click that opens the dialog. Callers expect it to
    // have run by the time click() returns, which is also why their lambdas may capture locals by
    // reference.
    user_->Drive(std::move(driver));
    // This BitBtn1 belongs to the main window; the dialog's OK has the same object name, so the
    // parent passed to Child() decides which one is found.
    Child<QPushButton>(form_.get(), "BitBtn1")->click();
  }

 private slots:
  // Qt Test calls this before each data row too, so no row sees the edits of an earlier one.
  void init() {
    SetUp();
    Open(1000, TwoHoldings());
    Select(1);
  }
  void cleanup() { TearDown(); }

  void opensOnTheSelectedHolding() {
    Change([](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("修改"));
      QCOMPARE(d.size(), QSize(288, 124));
      QCOMPARE(Name(d)->text(), QStringLiteral("深发展A"));
      QCOMPARE(Name(d)->property("maxLength"), QVariant(12));
      // The picker opens on today, not on the holding's own date, so an untouched picker says
      // nothing about the date to keep.
      QCOMPARE(Picker(d)->date(), QDate::currentDate());
      QVERIFY(!Ok(d)->isEnabled());
      QCOMPARE(test::FocusName(), QStringLiteral("DateTimePicker1"));
      // Tab goes from the picker to the name and then to BitBtn2, because a disabled OK cannot
      // take the focus.
      QCOMPARE(test::FocusPath(Qt::Key_Tab, 2), QStringList({"KelEdit1", "BitBtn2"}));
    });
  }

  // Steps: "n" retypes the name's last character, "x" empties the name, "a" types a character,
  // "d" picks another date, "t" picks today again.
  void okFollowsTheUsersChanges_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing changed") << "" << false;
    QTest::newRow("name changed") << "n" << true;
    QTest::newRow("name emptied") << "x" << false;
    QTest::newRow("name emptied and typed again") << "xa" << true;
    QTest::newRow("date changed") << "d" << true;
    // Having picked a date is what counts, not whether it differs from the opening one; an empty
    // name still overrules it, as the next row shows.
    QTest::newRow("date changed back to today") << "dt" << true;
    QTest::newRow("name emptied, then the date changed") << "xd" << false;
    QTest::newRow("date changed, then the name emptied") << "dx" << false;
    QTest::newRow("date changed, name emptied and typed again") << "dxa" << true;
  }

  void okFollowsTheUsersChanges() {
    QFETCH(QString, steps);
    QFETCH(bool, enabled);
    Change([&](QDialog& d) {
      for (const QChar step : steps) {
        // A letter without a case is skipped silently, so a new step needs its case here.
        switch (step.unicode()) {
          case 'n':
            // 深发展A becomes 深发展 and then 深发展A again: the text ends as it began, yet the row expects
            // OK enabled.
            qentro::test::Type(Name(d), QStringLiteral("\bA"));
            break;
          case 'x':
            Name(d)->selectAll();
            qentro::test::Type(Name(d), QStringLiteral("\b"));
            break;
          case 'a':
            qentro::test::Type(Name(d), QStringLiteral("新"));
            break;
          case 'd':
            Picker(d)->setDate(QDate(2026, 3, 9));
            break;
          case 't':
            Picker(d)->setDate(QDate::currentDate());
            break;
        }
      }
      QCOMPARE(Ok(d)->isEnabled(), enabled);
    });
  }

  void okWritesTheNameAndAPickedDate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");  // null: the picker is not touched
    QTest::addColumn<QString>("buyDate");
    QTest::newRow("a new name keeps the date") << QStringLiteral("深发展") << QDate() << kOldDate;
    QTest::newRow("a new date writes the name back")
        << QStringLiteral("深发展A") << QDate(2026, 3, 9) << QStringLiteral("2026年3月9日");
    QTest::newRow("both") << QStringLiteral("平安银行") << QDate(2025, 10, 1)
                          << QStringLiteral("2025年10月1日");
    QTest::newRow("today picked again after another day")
        << QStringLiteral("深发展A") << QDate::currentDate()
        << qentro::platform::LongDate(QDate::currentDate());
  }

  void okWritesTheNameAndAPickedDate() {
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(QString, buyDate);
    Change([&](QDialog& d) {
      if (date.isValid()) {
        // QDateEdit signals only a real change. For today's row the picker already holds that
        // date, so setting it directly would go unnoticed; moving to tomorrow and back makes it a
        // pick.
        Picker(d)->setDate(date.addDays(1));
        Picker(d)->setDate(date);
      }
      // setText() emits textChanged but not textEdited, so in the row without a date OK must
      // follow textChanged to become enabled.
      Name(d)->setText(name);
      QVERIFY(Ok(d)->isEnabled());
      Ok(d)->click();
      QVERIFY(!d.isVisible());
    });
    const qentro::TStock& s = *form_->Portfolio()->Stocks[1];
    QCOMPARE(test::FromGbk(s.Name), name);
    QCOMPARE(test::FromGbk(s.BuyDate), buyDate);
    QCOMPARE(s.Quantity, 200);
    QCOMPARE(s.Code, std::string("000001"));
    QCOMPARE(Lines(), QStringList({QStringLiteral("浦发银行"), name}));
    QCOMPARE(form_->SelectedIndex(), 1);
    QCOMPARE(Panel("Panel8"), name);
    QCOMPARE(Panel("Panel5"), buyDate);
    QVERIFY(form_->SaveEnabled());
  }

  void enterPressesAnEnabledOk() {
    Change([](QDialog& d) {
      QTest::keyClick(Name(d), Qt::Key_Return);  // OK disabled: nothing happens
      QVERIFY(d.isVisible());
      Name(d)->setFocus();
      // The name is not selected by a plain setFocus(), so X is appended, giving 深发展AX. It also
      // enables OK before the Return that follows it.
      qentro::test::Type(Name(d), QStringLiteral("X\r"));
      QVERIFY(!d.isVisible());
      QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    QCOMPARE(test::FromGbk(form_->Portfolio()->Stocks[1]->Name), QStringLiteral("深发展AX"));
    QVERIFY(form_->SaveEnabled());
  }

  void waysOutChangeNothing_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
  }

  void waysOutChangeNothing() {
    QFETCH(QString, way);
    Change([&](QDialog& d) {
      // Both fields are changed first, so that there is something to discard on the way out.
      Name(d)->setText(QStringLiteral("别的名字"));
      Picker(d)->setDate(QDate(2026, 3, 9));
      if (way == QLatin1String("cancel"))
        Child<QPushButton>(&d, "BitBtn2")->click();
      else if (way == QLatin1String("escape"))
        QTest::keyClick(Name(d), Qt::Key_Escape);
      else
        d.close();
      QVERIFY(!d.isVisible());
      QCOMPARE(d.result(), int(QDialog::Rejected));
    });
    QCOMPARE(test::FromGbk(form_->Portfolio()->Stocks[1]->Name), QStringLiteral("深发展A"));
    QCOMPARE(test::FromGbk(form_->Portfolio()->Stocks[1]->BuyDate), kOldDate);
    QCOMPARE(Lines(), QStringList({QStringLiteral("浦发银行"), QStringLiteral("深发展A")}));
    QVERIFY(!form_->SaveEnabled());
  }
};

QTEST_MAIN(ChangeDialog)
#include "change.moc"
