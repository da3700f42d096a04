#pragma once
// Row sizes of a list whose rows all have one size (QListView::uniformItemSizes), so that the view
// never measures its rows one by one: every row is as wide as the widest row, which the model
// names, and as high as a fixed height when one is given. Rows that all fit need no sideways
// scrolling; one that does not makes the whole list scroll as far as it goes.

#include <QStyledItemDelegate>
#include <functional>

class UniformRowsDelegate final : public QStyledItemDelegate {
 public:
  // widestRow: the row whose text is widest (-1: none); rowHeight 0 keeps the row's own height.
  UniformRowsDelegate(QObject* parent, std::function<int()> widestRow, int rowHeight = 0);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::function<int()> widestRow_;
  int rowHeight_;
};
