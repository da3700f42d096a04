#pragma once
// The program's lists (the holdings list, the report) are views over models that make each line
// when it is shown: what the tests read and click in them, by row.

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QRect>
#include <QStringList>

namespace test {

inline int RowCount(const QAbstractItemView* list) { return list->model()->rowCount(); }

// Each line's text, as the list shows it.
inline QStringList Rows(const QAbstractItemView* list) {
  QStringList rows;
  for (int row = 0; row < RowCount(list); ++row)
    rows << list->model()->index(row, 0).data(Qt::DisplayRole).toString();
  return rows;
}

inline QRect RowRect(const QAbstractItemView* list, int row) {
  return list->visualRect(list->model()->index(row, 0));
}

// Makes row current and selects it, as a click on it does.
inline void SetCurrentRow(QAbstractItemView* list, int row) {
  list->setCurrentIndex(list->model()->index(row, 0));
}

inline int CurrentRow(const QAbstractItemView* list) { return list->currentIndex().row(); }

inline int SelectedRowCount(const QAbstractItemView* list) {
  return static_cast<int>(list->selectionModel()->selectedIndexes().size());
}

}  // namespace test
