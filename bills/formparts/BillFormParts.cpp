/*
 * Shared helpers for the bill-grid forms. SetUpBillGrid shapes the grid from the fixed column
 * table (headers, widths, read-only flags, then alignment through AlignBillGridColumns).
 * WireBillGrid routes the grid's key, character, edit, selection and enter events to the
 * line-entry machinery. The rest are small screen steps: footer sums, a line's code and name
 * cells, replacing a panel's design, opening batch entry and closing the progress panel.
 */
#include "BillFormParts.h"

#include "Forms.h"

namespace {

// The grid as designed; the auxiliary-accounting service inserts its columns at start-up.
struct TDesignColumn {
    const char16_t* Header;
    int Width;
    bool ReadOnly;
    // Number columns are aligned right, all others left.
    bool Number;
};
// The entry at index c describes grid column c, so the table's order is the grid's column order.
const TDesignColumn DesignColumns[] = {
    {u"商品编码", 80, false, false},  {u"商品货号", 80, false, false},   {u"商品条码", 100, false, false},
    {u"商品名称", 150, false, false}, {u"整件单位", 60, true, false},    {u"整件数量", 64, false, true},
    {u"零头单位", 60, true, false},   {u"零头数量", 64, false, true},    {u"无税进价", 72, false, true},
    {u"无税金额", 80, false, true},   {u"含税进价", 72, false, true},    {u"含税金额", 80, false, true},
    {u"进项税金", 72, true, true},    {u"售价金额", 80, true, true},     {u"进销差价", 72, true, true},
    {u"原因编码", 64, false, false},  {u"原因助记符", 72, false, false}, {u"原因内容", 120, false, false},
    {u"验收备注", 120, false, false},
};

} // namespace

// Answers 0 when the packet has no field of that name.
int BillFieldSize(const TClientDataSet& packet, const QString& field) {
    const int index = packet.FieldDefs.IndexOf(field);
    return index < 0 ? 0 : packet.FieldDefs[index].Size;
}

void AlignBillGridColumns(TAdvColumnGrid* grid) {
    // Stops at whichever is smaller, the grid's column count or the table's size, so columns past
    // the table's end keep their alignment.
    for (int c = 0; c < grid->ColCount() && c < int(std::size(DesignColumns)); ++c)
        grid->Columns()[c]->SetAlignment((DesignColumns[c].Number ? Qt::AlignRight : Qt::AlignLeft) |
                                         Qt::AlignVCenter);
}

void SetUpBillGrid(TAdvColumnGrid* grid) {
    // The column count is set before the columns are read, so every index below has a table entry.
    grid->SetColCount(int(std::size(DesignColumns)));
    for (int c = 0; c < grid->ColCount(); ++c) {
        const TDesignColumn& d = DesignColumns[c];
        TGridColumnItem* column = grid->Columns()[c];
        column->SetHeader(QString::fromUtf16(d.Header));
        column->SetWidth(d.Width);
        column->SetReadOnly(d.ReadOnly);
    }
    AlignBillGridColumns(grid);
    grid->SetFixedRows(1);
    // Row 0 is the fixed header row, which leaves 31 line rows.
    grid->SetRowCount(32);
    grid->SetDefaultRowHeight(19);
    grid->FloatingFooter().SetVisible(true);
    grid->setColumnsColor(BillGridColour);
    grid->setGridLineColor(clGreen);
    grid->SetEditing(true);
}

void ReplaceDesign(QWidget* panel, const std::function<void()>& setUp) {
    // Only direct children are deleted; the panel's geometry is saved before setUp and restored
    // after it.
    qDeleteAll(panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    const QRect place = panel->geometry();
    setUp();
    panel->setGeometry(place);
}

void SetBillFooterSums(TAdvColumnGrid* grid, bool costVisible) {
    for (int col :
         {BillCol::WholeQty, BillCol::LooseQty, BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax})
        SetBillFooterSum(*grid, col, costVisible);
}

void ShowBillLineCells(TAdvColumnGrid* grid, int row, const TInCounterRecord* line) {
    if (!line)
        return;
    grid->SetCells(0, row, line->FSpbm);
    grid->SetCells(1, row, line->FSphh);
    grid->SetCells(2, row, line->FSptm);
    grid->SetCells(3, row, line->FSpmc);
}

void WireBillGrid(QWidget* form, TAdvColumnGrid* grid, TBillLineEntry& entry, std::function<bool()> ready,
                  std::function<void()> onEnter, std::function<void(int row)> rowSelected) {
    grid->Navigation.AdvanceOnEnter = true;
    // Keys reach the entry only while ready() answers true.
    grid->OnKeyDown = [&entry, ready](QWidget*, int& key, Qt::KeyboardModifiers shift) {
        if (ready())
            entry.KeyDown(key, shift);
    };
    grid->OnKeyPress = [&entry, grid](QWidget*, QChar& key) {
        // A refused character becomes a null QChar, which drops it.
        if (!entry.AcceptsChar(grid->Col(), key))
            key = QChar();
    };
    grid->OnCanEditCell = [&entry](TAdvColumnGrid*, int row, int col, bool& canEdit) {
        entry.CanEditCell(row, col, canEdit);
    };
    grid->OnSelectCell = [&entry, grid, rowSelected](TAdvColumnGrid*, int col, int row, bool& canSelect) {
        // The row is read before SelectCell, so rowSelected runs only when the selection is
        // allowed and moves to another row.
        const int from = grid->Row();
        entry.SelectCell(col, row, canSelect);
        if (canSelect && row != from && rowSelected)
            rowSelected(row);
    };
    grid->OnEnter = [form, onEnter](QWidget*) { GuardEvent(form, onEnter); };
}

void OpenBillBatchEntry(TFZHSClass* aux, std::function<bool(const QString& goods)> storePriced,
                        const TDepartmentInfo& department, const TManufacturerInfo& supplier) {
    // Without the auxiliary service nothing is kept or opened.
    if (!aux)
        return;
    aux->FStorePriced = std::move(storePriced);
    aux->OpenBatchEntry(department.FBmbm, supplier);
}

void CloseProgressPanel(QWidget* mainPanel, QWidget* infoPanel) {
    mainPanel->setEnabled(true);
    infoPanel->hide();
}
