#pragma once
// The help viewer: a contents list and an index beside the text of the chosen topic.

#include <QDialog>

#include "platform/help.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace qentro::platform {

class HelpViewer final : public QDialog {
  Q_OBJECT

 public:
  explicit HelpViewer(HelpDocument document, QWidget* parent = nullptr);

  // The topic shown now, as an index into the document's topics; -1 when none.
  int CurrentTopic() const { return current_; }
  void ShowTopic(int topic);

  QTabWidget* Tabs() const { return tabs_; }
  QTreeWidget* Contents() const { return contents_; }
  QLineEdit* IndexFilter() const { return filter_; }
  QListWidget* Index() const { return index_; }
  QTextBrowser* Text() const { return text_; }

 private:
  void FillContents();
  void FillIndex(const QString& filter);
  void ShowIndexEntry();

  HelpDocument document_;
  int current_ = -1;
  QTabWidget* tabs_;
  QTreeWidget* contents_;
  QLineEdit* filter_;
  QListWidget* index_;
  QTextBrowser* text_;
};

}  // namespace qentro::platform
