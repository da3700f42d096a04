#pragma once
// The lines of the main window's holdings list: the names of the open portfolio's holdings, in
// Stocks order, read from the portfolio when a line is shown. The list keeps no copy of them, so
// that opening a portfolio of any size costs the list nothing.

#include <QAbstractListModel>

class QFont;
class QListView;

#include "core/portfolio.h"

class HoldingsModel final : public QAbstractListModel {
 public:
  explicit HoldingsModel(QObject* parent = nullptr);

  // The portfolio whose holdings are the lines (none: no lines); read again from scratch.
  void Show(const qentro::TStockList* portfolio);
  // The portfolio has changed under the list, and each of these tells it how. Every line keeps
  // standing for the holding at its index.
  void Appended();        // a holding at the end
  void Removed(int row);  // the holding that was at row
  void Renamed(int row);  // the holding at row
  // The line with the most bytes of name (-1 without lines): in the program's fonts, the widest.
  int WidestRow() const { return widestRow_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const qentro::TStock* Holding(int row) const;
  void FindWidest();

  const qentro::TStockList* portfolio_ = nullptr;
  // Lines the view knows of; the portfolio changes first and the view is told after.
  int rows_ = 0;
  int widestRow_ = -1;
};

// The main window's list shows model's lines: in font made bold, green on the buttons' colour, each
// line the size of the widest name, so that no line is measured by itself.
void ShowHoldingsIn(QListView& list, HoldingsModel& model, const QFont& font);
