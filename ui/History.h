#pragma once
// The history viewer: shows the history file it is given under a fixed column header, and deletes
// the whole file on request.

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class THistoryForm;
}

class THistoryForm final : public QDialog {
  Q_OBJECT

 public:
  // historyFile (system encoding) is empty when there is no history file.
  THistoryForm(QWidget* owner, std::string historyFile);
  ~THistoryForm() override;

  void FormCreate();    // fills the text box from the file
  void FormResize();    // places the buttons about the middle
  void BitBtn2Click();  // clears the history

  // The file shown, emptied by a clearing.
  const std::string& HistoryFile() const { return historyFile_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<Ui::THistoryForm> ui;
  std::string historyFile_;
};
