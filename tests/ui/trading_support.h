#pragma once
// What the trading windows' tests share: a main window with a portfolio open, a scripted user
// (main_window_support.h), and ways to fill the buy and sell dialogs and to read what they left.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <functional>
#include <memory>

#include "list_view_support.h"
#include "main_window_support.h"
#include "tests/support/gui.h"

namespace test {

// A window test over the main window with the trading commands at hand.
class TradingFixture : protected WindowSession {
 protected:
  // An open portfolio with this cash and these holdings, nothing unsaved, saved to file (empty:
  // never saved).
  void Open(float available, std::vector<std::unique_ptr<qentro::TStock>> holdings = {},
            const QString& file = {}) {
    auto list = std::make_unique<qentro::TStockList>();
    list->UserName = ToGbk(QStringLiteral("张三"));
    list->Invested = available;
    list->Available = available;
    for (auto& h : holdings) list->Stocks.push_back(std::move(h));
    InstallPortfolio(*form_, std::move(list), file.isEmpty() ? std::string() : SystemPath(file));
  }

  QListView* List() const { return Child<QListView>(form_.get(), "ListBox1"); }
  QString Panel(const char* name) const { return Child<QLabel>(form_.get(), name)->text(); }
  QLineEdit* PriceEdit() const { return Child<QLineEdit>(form_.get(), "KelNumEdit8"); }

  // Selects a holding with the mouse, as the user does before selling or editing it.
  void Select(int row) {
    QListView* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(list, row).center());
  }
  QStringList Lines() const { return Rows(List()); }
  QStringList Names() const {
    QStringList names;
    for (const auto& s : form_->Portfolio()->Stocks) names << FromGbk(s->Name);
    return names;
  }

  // Runs the buy command with driver playing the user in the dialog.
  void Buy(std::function<void(QDialog&)> driver) {
    user_->Drive(std::move(driver));
    form_->CommandAction("Buy")->trigger();
  }
  // Double-clicks the selected holding's line and lets driver play the user in the sell dialog.
  void Sell(int row, std::function<void(QDialog&)> driver) {
    Select(row);
    user_->Drive(std::move(driver));
    QListView* list = List();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowRect(list, row).center());
  }
};

// What the user puts into the buy dialog; a type of -1 leaves the type list alone.
struct Purchase {
  QString name;
  QString code;
  QString price;
  QString lots;
  int type = -1;
  QDate date = QDate(2026, 1, 5);
};

// What a dialog looked like after OK was pressed.
struct AfterOk {
  bool open = false;  // still shown: a check refused the input
  QStringList boxes;  // the boxes' texts, in the dialog's focus order
};

// Types the code (so that its prefix picks the type), fills the other boxes and presses OK.
inline std::function<void(QDialog&)> FillBuy(const Purchase& p, AfterOk* after = nullptr) {
  return [p, after](QDialog& d) {
    Child<QDateEdit>(&d, "DateTimePicker1")->setDate(p.date);
    Child<QLineEdit>(&d, "KelEdit1")->setText(p.name);
    qentro::test::Type(Child<QLineEdit>(&d, "KelNumEditNoPoint1"), p.code);
    Child<QLineEdit>(&d, "KelNumEdit2")->setText(p.price);
    Child<QLineEdit>(&d, "KelNumEditNoPoint2")->setText(p.lots);
    if (p.type >= 0) Child<QComboBox>(&d, "ComboBox1")->setCurrentIndex(p.type);
    Child<QPushButton>(&d, "BitBtn1")->click();
    if (after) {
      after->open = d.isVisible();
      for (const char* box :
           {"KelEdit1", "KelNumEditNoPoint1", "KelNumEdit2", "KelNumEditNoPoint2"})
        after->boxes << Child<QLineEdit>(&d, box)->text();
    }
  };
}

struct Sale {
  QString price;
  QString quantity;
  QDate date = QDate(2026, 2, 10);
};

inline std::function<void(QDialog&)> FillSell(const Sale& s, AfterOk* after = nullptr) {
  return [s, after](QDialog& d) {
    Child<QDateEdit>(&d, "DateTimePicker1")->setDate(s.date);
    qentro::test::Type(Child<QLineEdit>(&d, "KelNumEdit1"), s.price);
    qentro::test::Type(Child<QLineEdit>(&d, "KelNumEditNoPoint1"), s.quantity);
    Child<QPushButton>(&d, "BitBtn1")->click();
    if (after) {
      after->open = d.isVisible();
      for (const char* box : {"KelNumEdit1", "KelNumEditNoPoint1"})
        after->boxes << Child<QLineEdit>(&d, box)->text();
    }
  };
}

// The form's name of the control that has the focus (a date picker's inner box counts as the
// picker).
inline QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  while (focus && focus->objectName().startsWith(QLatin1String("qt_")))
    focus = focus->parentWidget();
  return focus ? focus->objectName() : QStringLiteral("(none)");
}

// The controls that key, pressed steps times, moves the focus to.
inline QStringList FocusPath(Qt::Key key, int steps,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QStringList path;
  for (int i = 0; i < steps; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) break;
    QTest::keyClick(focus, key, modifiers);
    path << FocusName();
  }
  return path;
}

}  // namespace test
