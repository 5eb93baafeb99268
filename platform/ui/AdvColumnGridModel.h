/*
 * Exposes the grid's non-fixed rows to a table view: view row r reads grid row r + FFixedRows, so
 * the fixed rows stay with the header. While the footer is visible, one extra blank row is
 * counted; it gives no data and no flags. After the grid changes cells it calls reset, allChanged
 * or cellChanged so the view rereads them.
 */
#pragma once
// The grid's table model: its cells as the view reads them.

#include "AdvColumnGrid.h"

#include <QAbstractTableModel>

// The input rows, plus one empty row under the floating footer so that the last input row can scroll
// clear of it.
class TAdvColumnGridModel : public QAbstractTableModel {
public:
    explicit TAdvColumnGridModel(TAdvColumnGrid* grid) : QAbstractTableModel(grid), G(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : G->inputRowCount() + (G->FFooter->Visible() ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : G->ColCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= G->inputRowCount())
            return QVariant();
        const int col = index.column();
        // With two fixed rows, for example, view row 0 reads FCells[2].
        const int row = index.row() + G->FFixedRows;
        switch (role) {
        case Qt::DisplayRole:
            return G->FCells[row][col].Text;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(G->alignmentOf(col, row));
        case Qt::BackgroundRole:
            return ColorToQColor(G->backgroundOf(col, row));
        case Qt::ForegroundRole:
            // Fixed columns take the fixed font colour; other columns keep the view's default text
            // colour.
            if (col < G->FFixedCols)
                return ColorToQColor(G->FixedFontColor());
            return QVariant();
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid() || index.row() >= G->inputRowCount())
            return Qt::NoItemFlags;
        if (index.column() < G->FFixedCols)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void allChanged() {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    void cellChanged(int col, int row) {
        // Takes grid coordinates, column first, and subtracts the fixed rows to reach the view's
        // row.
        const QModelIndex i = index(row - G->FFixedRows, col);
        emit dataChanged(i, i);
    }

private:
    TAdvColumnGrid* G;
};
