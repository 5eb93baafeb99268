/*
 * Reads a page's items by index. Items appended one by one sit in FItems, and the table lines
 * registered by AppendLines are built into cell items only when read.
 */
#include "RMPrepared.h"

TRMPreparedItem TRMPreparedItems::at(qsizetype index) const {
    // Indexes below FLinesAt, or any index without a table, are whole items.
    if (index < FLinesAt || !FTable)
        return FItems.at(index);
    const qsizetype cells = CellCount();
    if (index >= FLinesAt + cells)
        return FItems.at(index - cells);
    const qsizetype cell = index - FLinesAt;
    const qsizetype columns = FTable->Columns.size();
    const int line = int(cell / columns);
    const TRMPreparedTable::TColumn& column = FTable->Columns[cell % columns];
    const TRMPreparedCells& store = *FTable->Cells;
    const size_t at = size_t(FFirstLine + line) * size_t(store.Columns) + size_t(column.Column);
    TRMPreparedItem item;
    item.Rect = QRectF(column.X, FTable->Tops[size_t(line)], column.Width, FTable->RowHeight);
    item.Text = store.Texts[at];
    item.Align = column.Align;
    item.Frame = frAll;
    item.Font = FTable->Font;
    item.Band = TRMBandType::MasterData;
    item.Row = FTable->FirstRow + FFirstLine + line;
    item.Column = column.Column;
    item.Value = store.Values[at];
    item.ValueFormat = column.Format;
    return item;
}

void TRMPreparedItems::AppendLines(std::shared_ptr<const TRMPreparedTable> table, int first, int count) {
    Q_ASSERT(!FTable && table && size_t(count) <= table->Tops.size());
    FTable = std::move(table);
    FFirstLine = first;
    FLines = count;
    FLinesAt = FItems.size();
}
