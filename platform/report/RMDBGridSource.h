#pragma once
// The grid report's view of a data-aware grid: its visible columns in order, their titles, widths
// and footers, and the texts it displays, read by record position.

#include "RMGridReport.h"

class TDBGridEh;

class TRMDBGridEhSource : public IRMGridSource {
public:
    explicit TRMDBGridEhSource(TDBGridEh* grid) : FGrid(grid) {}
    // The key columns are the grid's frozen ones and those of these fields.
    QStringList KeyFields;
    QList<TColumn> Columns() const override;
    int RowCount() const override;
    QString CellText(int row, int column) const override;
    QVariant CellValue(int row, int column) const override;
    void RowCells(int row, int columns, QString* texts, QVariant* values) const override;

private:
    QList<int> visibleColumns() const;
    TDBGridEh* FGrid;
};
