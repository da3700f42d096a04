#pragma once
// The history viewer: shows the history file named by the main window's HistoryFile under a
// fixed column header, and deletes the whole file on request.

#include <QDialog>
#include <memory>

namespace Ui {
class THistoryForm;
}
class TForm1;

class THistoryForm final : public QDialog {
  Q_OBJECT

 public:
  explicit THistoryForm(TForm1* main);
  ~THistoryForm() override;

  void FormCreate();    // fills the text box from the file
  void FormResize();    // places the buttons about the middle
  void BitBtn2Click();  // clears the history

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<Ui::THistoryForm> ui;
  TForm1* main_;
};
