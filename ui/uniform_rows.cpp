/*
 * Gives each row the size of the widest row, asking the model's owner for that row through a
 * function each time.
 */
#include "ui/uniform_rows.h"

#include <utility>

UniformRowsDelegate::UniformRowsDelegate(QObject* parent, std::function<int()> widestRow,
                                         int rowHeight)
    : QStyledItemDelegate(parent), widestRow_(std::move(widestRow)), rowHeight_(rowHeight) {}

QSize UniformRowsDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QModelIndex widest = index;
  if (index.isValid()) {
    const int row = widestRow_ ? widestRow_() : -1;
    const QModelIndex found = row >= 0 ? index.siblingAtRow(row) : QModelIndex();
    // With no function, row -1 or a row the model does not have, the asked row is measured itself.
    if (found.isValid()) widest = found;
  }
  QSize size = QStyledItemDelegate::sizeHint(option, widest);
  if (rowHeight_ > 0) size.setHeight(rowHeight_);
  return size;
}
