// The history viewer: the header, the file shown in the box, the buttons placed about the middle
// on every resize, clearing with its question and messages, and files that cannot be read or
// deleted.

#include "ui/History.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "trading_support.h"

using test::Answer;
using test::Child;

namespace {

const QString kHeader = QStringLiteral(
    "股票名称 买入价格 卖出价格   卖出数量        盈亏     盈亏比      买入日期       卖出日期");
const QString kLine1 = QStringLiteral(
    "浦发银行   10.00    12.50        300      +691.38    +22.84%   2026年1月5日  2026年2月10日");
const QString kLine2 = QStringLiteral(
    " 深发展A    8.25     7.00        200      -261.00    -15.63%   2026年1月5日  2026年2月15日");

QPlainTextEdit* Memo(QDialog& d) { return Child<QPlainTextEdit>(&d, "Memo1"); }

}  // namespace

class HistoryViewer : public QObject, private test::TradingFixture {
  Q_OBJECT

  QString HistoryPath() const { return scratch_->Path(QStringLiteral("张三.hst")); }

  void WriteHistory(const QByteArray& bytes) {
    QFile file(HistoryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // A user saved as 张三.usr, so that the history command looks for 张三.hst. The main window
  // holds paths in the file system's encoding.
  void OpenSaved() { Open(1000, {}, scratch_->Path(QStringLiteral("张三.usr"))); }

  // The history file the viewer shows and would clear.
  static std::string ViewedFile(QDialog& viewer) {
    const auto* history = qobject_cast<THistoryForm*>(&viewer);
    return history ? history->HistoryFile() : "(no history viewer)";
  }

  void ShowHistory(std::function<void(QDialog&)> driver) {
    user_->Drive(std::move(driver));
    form_->CommandAction("History")->trigger();
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void showsTheFileUnderTheHeader() {
    OpenSaved();
    WriteHistory(QByteArray::fromStdString(test::ToGbk(kLine1 + "\r\n" + kLine2 + "\r\n")));
    std::string viewed;
    ShowHistory([&viewed](QDialog& d) {
      viewed = ViewedFile(d);
      QCOMPARE(d.windowTitle(), QStringLiteral("历史交易记录"));
      QCOMPARE(Child<QLabel>(&d, "Panel1")->text(), kHeader);
      QCOMPARE(Memo(d)->toPlainText(), kLine1 + "\n" + kLine2);
      QVERIFY(Memo(d)->isReadOnly());
      QCOMPARE(Memo(d)->palette().color(QPalette::Base), QColor(Qt::black));
      QCOMPARE(Memo(d)->palette().color(QPalette::Text), QColor(Qt::yellow));
      QCOMPARE(Memo(d)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(Memo(d)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      QCOMPARE(test::FocusName(), QStringLiteral("BitBtn1"));
      QCOMPARE(test::FocusPath(Qt::Key_Tab, 3), QStringList({"BitBtn2", "Memo1", "BitBtn1"}));
      // Resizable, with a maximise box but no minimise box.
      QVERIFY(d.windowFlags() & Qt::WindowMaximizeButtonHint);
      QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
      QVERIFY(d.minimumSize() != d.maximumSize());
    });
    QCOMPARE(test::PathText(viewed), HistoryPath());
  }

  // Records stand under the header only in a font where a Chinese character is two columns.
  void recordsLineUpUnderTheHeader() {
    OpenSaved();
    WriteHistory(QByteArray::fromStdString(test::ToGbk(kLine1 + "\r\n")));
    ShowHistory([](QDialog& d) {
      const QFontMetricsF memo(Memo(d)->font());
      const QFontMetricsF header(Child<QLabel>(&d, "Panel1")->font());
      if (memo.horizontalAdvance(QStringLiteral("股")) != 2 * memo.horizontalAdvance(u'0'))
        QSKIP("no font here keeps a Chinese character two columns wide");
      // "卖出日期" ends the header at column 89; the record's last date ends at column 90.
      const qreal column = memo.horizontalAdvance(u'0');
      QCOMPARE(header.horizontalAdvance(kHeader), 89 * column);
      QCOMPARE(memo.horizontalAdvance(kLine1), 90 * column);
      // One record fits the box's width without wrapping.
      QCOMPARE(Memo(d)->document()->lineCount(), 1);
      QCOMPARE(Memo(d)->document()->firstBlock().layout()->lineCount(), 1);
    });
  }

  // Sales not yet saved follow the file's records in grey, each with the tooltip 未保存;
  // clearing takes the file and leaves them; the warning comes only when there are neither.
  void pendingSalesFollowInGrey_data() {
    QTest::addColumn<bool>("file");
    QTest::newRow("after the file's records") << true;
    QTest::newRow("without a file") << false;
  }
  void pendingSalesFollowInGrey() {
    QFETCH(bool, file);
    if (file) WriteHistory(test::ToGbk(kLine1 + QStringLiteral("\r\n")).c_str());
    OpenSaved();
    auto& pending = const_cast<qentro::TStockList*>(form_->Portfolio())->PendingHistory;
    pending.push_back(std::make_unique<qentro::THistory>());
    pending.back()->Line = test::ToGbk(kLine2);
    const auto greyPending = [file](QDialog& d) {
      QTextDocument* document = Memo(d)->document();
      QCOMPARE(document->blockCount(), file ? 2 : 1);
      if (file) {
        const QTextCharFormat saved = document->firstBlock().begin().fragment().charFormat();
        QCOMPARE(saved.toolTip(), QString());
        QVERIFY(saved.foreground().color() != QColor(Qt::gray));
      }
      const QTextBlock last = document->lastBlock();
      QCOMPARE(last.text(), kLine2);
      const QTextCharFormat format = last.begin().fragment().charFormat();
      QCOMPARE(format.foreground().color(), QColor(Qt::gray));
      QCOMPARE(format.toolTip(), QStringLiteral("未保存"));
    };
    ShowHistory([&](QDialog& d) {
      greyPending(d);
      if (file) user_->Reply(Answer::Yes);
      Child<QPushButton>(&d, "BitBtn2")->click();
      // What is on disk is gone; what is not saved stays.
      QCOMPARE(Memo(d)->toPlainText(), kLine2);
      QCOMPARE(Memo(d)->document()->lastBlock().begin().fragment().charFormat().toolTip(),
               QStringLiteral("未保存"));
    });
    QCOMPARE(QFileInfo::exists(HistoryPath()), false);
    QStringList expected;
    if (file) expected << QStringLiteral("是否清除历史交易记录？") << QStringLiteral("成功清除！");
    QCOMPARE(user_->Texts(), expected);
  }

  void withoutAFileTheBoxIsEmpty_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("never saved") << false;
    QTest::newRow("saved, nothing sold") << true;
  }

  void withoutAFileTheBoxIsEmpty() {
    QFETCH(bool, saved);
    if (saved)
      OpenSaved();
    else
      Open(1000);
    ShowHistory([](QDialog& d) {
      QCOMPARE(Memo(d)->toPlainText(), QString());
      Child<QPushButton>(&d, "BitBtn2")->click();
    });
    QCOMPARE(user_->Texts(), QStringList{QStringLiteral("无历史交易记录！")});
    QCOMPARE(user_->messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(user_->messages[0].title, QStringLiteral("警告"));
  }

  void buttonsSitAboutTheMiddle_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left1");
    QTest::addColumn<int>("left2");
    QTest::newRow("as opened") << 0 << 163 << 325;
    QTest::newRow("wider") << 800 << 278 << 441;
    QTest::newRow("odd width") << 601 << 179 << 341;
    QTest::newRow("narrow") << 200 << -22 << 141;
  }

  void buttonsSitAboutTheMiddle() {
    QFETCH(int, width);
    QFETCH(int, left1);
    QFETCH(int, left2);
    OpenSaved();
    ShowHistory([&](QDialog& d) {
      if (width > 0) {
        d.resize(width, 400);
        QTRY_COMPARE(Child<QWidget>(&d, "Panel2")->width(), width);
      }
      auto* ok = Child<QPushButton>(&d, "BitBtn1");
      auto* clear = Child<QPushButton>(&d, "BitBtn2");
      QCOMPARE(ok->geometry(), QRect(left1, 6, 81, 25));
      QCOMPARE(clear->geometry(), QRect(left2, 6, 81, 25));
      QCOMPARE(Child<QWidget>(&d, "Panel1")->geometry(), QRect(0, 0, d.width(), 20));
      QCOMPARE(Child<QWidget>(&d, "Panel2")->geometry(), QRect(0, d.height() - 36, d.width(), 36));
      QCOMPARE(Memo(d)->geometry(), QRect(0, 20, d.width(), d.height() - 56));
    });
  }

  // OK is the default button, yet the multi-line text box keeps Enter for itself; Enter on a
  // focused button presses it. Escape, also from the text box, closes the viewer as OK does.
  void okAndEnter_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("OK") << "click OK" << true << QStringList();
    QTest::newRow("Enter on the focused OK") << "Enter on OK" << true << QStringList();
    QTest::newRow("Enter on the focused clear button")
        << "Enter on clear" << false << QStringList{QStringLiteral("无历史交易记录！")};
    QTest::newRow("Enter in the text box") << "Enter in the box" << false << QStringList();
    QTest::newRow("Escape closes as OK does") << "Escape" << true << QStringList();
  }

  void okAndEnter() {
    QFETCH(QString, how);
    QFETCH(bool, closes);
    QFETCH(QStringList, messages);
    OpenSaved();
    ShowHistory([&](QDialog& d) {
      if (how == "Escape") {
        QTest::keyClick(Memo(d), Qt::Key_Escape);
      } else if (how == "click OK") {
        Child<QPushButton>(&d, "BitBtn1")->click();
      } else if (how == "Enter on OK") {
        QCOMPARE(test::FocusName(), QStringLiteral("BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      } else if (how == "Enter on clear") {
        Child<QPushButton>(&d, "BitBtn2")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      } else {
        Memo(d)->setPlainText(kLine1);
        Memo(d)->setFocus();
        QTest::keyClick(Memo(d), Qt::Key_Return);
        QTest::keyClick(Memo(d), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Memo(d)->toPlainText(), kLine1);
      }
      QCOMPARE(d.isVisible(), !closes);
      if (closes) QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    QCOMPARE(user_->Texts(), messages);
  }

  void clearingAsksThenDeletes() {
    // A saved user with a sale not yet saved, which the viewer shows after the file's records and
    // which clearing the file leaves.
    auto list = std::make_unique<qentro::TStockList>();
    list->PendingHistory.push_back(std::make_unique<qentro::THistory>());
    list->PendingHistory.back()->Line = test::ToGbk(kLine2);
    test::InstallPortfolio(*form_, std::move(list),
                           test::SystemPath(scratch_->Path(QStringLiteral("张三.usr"))));
    const QByteArray bytes = QByteArray::fromStdString(test::ToGbk(kLine1 + "\r\n"));
    WriteHistory(bytes);
    std::string viewedAfter = "(not cleared)";
    user_->Reply(Answer::No);
    user_->Reply(Answer::Yes);
    ShowHistory([&](QDialog& d) {
      auto* clear = Child<QPushButton>(&d, "BitBtn2");
      clear->click();  // No
      QVERIFY(QFile::exists(HistoryPath()));
      QCOMPARE(Memo(d)->toPlainText(), kLine1 + u'\n' + kLine2);
      clear->click();  // Yes
      QVERIFY(!QFile::exists(HistoryPath()));
      QCOMPARE(Memo(d)->toPlainText(), kLine2);
      clear->click();  // no file left: nothing to clear, the sale not yet saved stays
      QCOMPARE(Memo(d)->toPlainText(), kLine2);
      viewedAfter = ViewedFile(d);
    });
    QCOMPARE(user_->Texts(),
             QStringList({QStringLiteral("是否清除历史交易记录？"),
                          QStringLiteral("是否清除历史交易记录？"), QStringLiteral("成功清除！")}));
    QCOMPARE(user_->messages[0].kind, QStringLiteral("question"));
    QCOMPARE(user_->messages[0].title, QStringLiteral("确认"));
    QCOMPARE(user_->messages[0].buttons, QStringLiteral("yes-no"));
    QCOMPARE(user_->messages[2].kind, QStringLiteral("information"));
    QCOMPARE(user_->messages[2].title, QStringLiteral("信息"));
    QVERIFY(viewedAfter.empty());
    // Neither the portfolio nor its pending records are touched.
    QCOMPARE(form_->Portfolio()->PendingHistory.size(), std::size_t(1));
    QVERIFY(!form_->SaveEnabled());
  }

  // A file that vanished after the viewer read it: nothing is cleared and the user is told why.
  void aFailedDeletionIsReportedAndKeepsEverything() {
    OpenSaved();
    WriteHistory(QByteArray::fromStdString(test::ToGbk(kLine1 + "\r\n")));
    user_->Reply(Answer::Yes);
    std::string viewedAfter;
    ShowHistory([&](QDialog& d) {
      QVERIFY(QFile::remove(HistoryPath()));
      Child<QPushButton>(&d, "BitBtn2")->click();
      QCOMPARE(Memo(d)->toPlainText(), kLine1);
      viewedAfter = ViewedFile(d);
    });
    QCOMPARE(user_->messages.size(), 2);
    const test::Message& failure = user_->messages[1];
    QCOMPARE(failure.kind, QStringLiteral("error"));
    QCOMPARE(failure.title, QStringLiteral("错误"));
    QCOMPARE(failure.text, QStringLiteral("无法删除文件") + HistoryPath() +
                               QStringLiteral("：没有那个文件或文件夹"));
    QVERIFY(!user_->Texts().contains(QStringLiteral("成功清除！")));
    QCOMPARE(test::PathText(viewedAfter), HistoryPath());
  }

  // A history "file" that is a directory can be neither read nor deleted as a file.
  void anUnreadableFileIsReportedAndTheBoxStaysEmpty() {
    OpenSaved();
    QVERIFY(QDir(scratch_->Path({})).mkdir(QStringLiteral("张三.hst")));
    user_->Reply(Answer::Yes);
    ShowHistory([&](QDialog& d) {
      QCOMPARE(Memo(d)->toPlainText(), QString());
      Child<QPushButton>(&d, "BitBtn2")->click();
    });
    QCOMPARE(user_->messages.size(), 3);
    QCOMPARE(user_->messages[0].kind, QStringLiteral("error"));
    QCOMPARE(user_->messages[0].text,
             QStringLiteral("无法打开文件") + HistoryPath() + QStringLiteral("：是一个文件夹"));
    QCOMPARE(user_->messages[1].text, QStringLiteral("是否清除历史交易记录？"));
    QCOMPARE(user_->messages[2].kind, QStringLiteral("error"));
    QCOMPARE(user_->messages[2].text,
             QStringLiteral("无法删除文件") + HistoryPath() + QStringLiteral("：是一个文件夹"));
    QVERIFY(QFileInfo(HistoryPath()).isDir());
  }
};

QTEST_MAIN(HistoryViewer)
#include "history.moc"
