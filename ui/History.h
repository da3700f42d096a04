#pragma once
// The history viewer: shows the history file it is given under a fixed column header, then the
// sale records not yet saved in grey (their tooltip says 未保存), and deletes the whole file on
// request; the records not yet saved stay.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class THistoryForm;
}

class THistoryForm final : public QDialog {
  Q_OBJECT

 public:
  // historyFile (system encoding) is empty when there is no history file; pending: the sale
  // records not yet saved (code page 936).
  THistoryForm(QWidget* owner, std::string historyFile, std::vector<std::string> pending = {});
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
  // The file's text, then the records not yet saved.
  void ShowRecords(const QString& fileText);

  std::string historyFile_;
  std::vector<std::string> pending_;
};
