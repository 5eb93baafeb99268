/*
 * Adapts a data-aware grid to the grid report's source interface. Report column n is the n-th
 * visible grid column, as visibleColumns lists them, and rows are record positions in the grid's
 * data set. Columns describes the titles, widths, keys and footers. CellText and CellValue each
 * read one cell, while RowCells fills a whole row in one pass. With no grid, or with an inactive
 * data link, there are no rows and cells come back empty.
 */
#include "RMDBGridSource.h"

#include "DBGridEh.h"
#include "RMExpression.h"

// Grid indices of the visible columns, in grid order. The list is empty when there is no grid,
// which puts every lookup below out of range.
QList<int> TRMDBGridEhSource::visibleColumns() const {
    QList<int> out;
    if (FGrid)
        for (int c = 0; c < FGrid->Columns().Count(); ++c)
            if (FGrid->Columns()[c]->Visible())
                out << c;
    return out;
}

QList<IRMGridSource::TColumn> TRMDBGridEhSource::Columns() const {
    QList<TColumn> out;
    for (int c : visibleColumns()) {
        const TColumnEh* column = FGrid->Columns()[c];
        TColumn col;
        col.Title = column->TitleText();
        col.Width = column->Width();
        col.Align = IsNumericField(column->Field()) ? Qt::AlignRight : Qt::AlignLeft;
        // FrozenCols is compared with the grid index c, not the visible position. Key field names
        // match case-insensitively.
        col.Key = c < FGrid->FrozenCols || KeyFields.contains(column->FieldName(), Qt::CaseInsensitive);
        if (const TField* f = column->Field(); f && IsNumericField(f)) {
            col.Format = f->DisplayFormat;
            // Only a sum footer on a numeric field gets a typed footer value; any other footer
            // keeps just its text.
            if (FGrid->FooterRowCount() > 0 && column->Footer.ValueType == fvtSum)
                col.FooterValue = ExportValue(*f, FGrid->FooterSum(c));
        }
        if (FGrid->FooterRowCount() > 0)
            col.Footer = FGrid->FooterText(c);
        out << col;
    }
    return out;
}

int TRMDBGridEhSource::RowCount() const {
    return FGrid && FGrid->DataLinkActive() ? FGrid->DataSet()->RecordCount() : 0;
}

QString TRMDBGridEhSource::CellText(int row, int column) const {
    const QList<int> columns = visibleColumns();
    return column >= 0 && column < columns.size() ? FGrid->CellText(row, columns[column]) : QString();
}

QVariant TRMDBGridEhSource::CellValue(int row, int column) const {
    const QList<int> columns = visibleColumns();
    if (column < 0 || column >= columns.size() || !FGrid->DataLinkActive())
        return QVariant();
    const TField* f = FGrid->Columns()[columns[column]]->Field();
    return f && f->Index() >= 0 ? ExportValue(*f, FGrid->DataSet()->RecordValue(row, f->Index()))
                                : QVariant();
}

void TRMDBGridEhSource::RowCells(int row, int columns, QString* texts, QVariant* values) const {
    int n = 0;
    const bool active = FGrid && FGrid->DataLinkActive();
    // Walks the grid's columns directly instead of calling visibleColumns, and stops once the
    // caller's columns slots are full. The loop below blanks any slots left over.
    for (int c = 0; FGrid && c < FGrid->Columns().Count() && n < columns; ++c) {
        const TColumnEh* column = FGrid->Columns()[c];
        if (!column->Visible())
            continue;
        const TField* f = column->Field();
        if (active && f && f->Index() >= 0) {
            // read once for its text and its value
            const QVariant value = FGrid->DataSet()->RecordValue(row, f->Index());
            texts[n] = DisplayText(*f, value);
            values[n] = ExportValue(*f, value);
        } else {
            texts[n] = QString();
            values[n] = QVariant();
        }
        ++n;
    }
    for (; n < columns; ++n) {
        texts[n] = QString();
        values[n] = QVariant();
    }
}
