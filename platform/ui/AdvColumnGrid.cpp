/*
 * A spreadsheet-like grid built on QTableView. The grid keeps its own cells (rows of TCell) and
 * column items, and the view shows them through a model whose row 0 is the first row after the
 * fixed rows. Row and column changes funnel into structureChanged, which resets the model,
 * reapplies widths and hidden flags, and resyncs the cursor (FCol, FRow, in grid coordinates) and
 * the single line editor that floats over the current cell. Keys from the grid or its editor pass
 * through processKey, which runs the OnKeyDown and OnKeyPress stages before it moves the cursor or
 * types into the editor.
 */
#include "AdvColumnGrid.h"

#include "AdvColumnGridFooter.h"
#include "AdvColumnGridHeader.h"
#include "AdvColumnGridModel.h"
#include "AnsiLengthValidator.h"
#include "ControlCharacterGuard.h"

#include "FlatControls.h"
#include "Forms.h"
#include "SysUtils.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

QString StripHeaderTags(QString header) {
    // Repeated because removing one "><" can join two others; then only the text between the first
    // '>' and the next '<' is kept: "<b><i>Qty</i></b>" becomes "<bi>Qty</i/b>" and then "Qty". A
    // header with no '>' is returned otherwise unchanged.
    while (header.contains(QLatin1String("><")))
        header.remove(QLatin1String("><"));
    const int close = header.indexOf(QLatin1Char('>'));
    if (close >= 0) {
        header = header.mid(close + 1);
        const int open = header.indexOf(QLatin1Char('<'));
        if (open >= 0)
            header = header.left(open);
    }
    return header;
}

namespace {

// A one-line text cell drawn as the style draws an item view item (its background, then its text
// placed in the rect the style's item layout gives), with one measuring layout and one drawing
// layout where the style lays the text out five times.
bool drawTextCell(QPainter* p, QStyleOptionViewItem o, const QModelIndex& index, const QString& text) {
    const QWidget* w = o.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    // Anything this single-line path cannot reproduce (several lines, right-to-left, wrapping, a
    // decoration not on the left) returns false, so the caller falls back to the style's full
    // paint.
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator) ||
        o.direction != Qt::LeftToRight || (o.features & QStyleOptionViewItem::WrapText) ||
        o.decorationPosition != QStyleOptionViewItem::Left)
        return false;
    // A font, check state or icon from the model also needs the full paint.
    for (int role : {int(Qt::FontRole), int(Qt::CheckStateRole), int(Qt::DecorationRole)}) {
        const QVariant v = index.data(role);
        if (v.isValid() && !v.isNull())
            return false;
    }
    const QVariant align = index.data(Qt::TextAlignmentRole);
    if (align.isValid() && !align.isNull())
        o.displayAlignment = Qt::Alignment(align.toInt());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
        o.palette.setBrush(QPalette::Text, qvariant_cast<QBrush>(foreground));
    o.features |= QStyleOptionViewItem::HasDisplay;
    o.text = text;
    o.backgroundBrush = qvariant_cast<QBrush>(index.data(Qt::BackgroundRole));
    o.styleObject = nullptr;

    // The text's own size, as the item layout measures it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, w) + 1;
    QTextLayout measure(text, o.font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    measure.setTextOption(wrap);
    measure.beginLayout();
    qreal width = 0, height = 0;
    for (QTextLine line = measure.createLine(); line.isValid(); line = measure.createLine()) {
        line.setLineWidth(INT_MAX / 256); // the item layout's unbounded width
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    measure.endLayout();
    // Only text that the measuring layout puts on a single line is drawn here.
    if (measure.lineCount() != 1)
        return false;
    // The measured text gets the margin on both sides: a text 40.3 px wide with a margin of 3
    // gives a box 41 + 6 = 47 px wide.
    const QSize textSize(qCeil(width) + 2 * margin, qCeil(height));
    // With showDecorationSelected the text box is the whole cell; otherwise it is the measured
    // box, cut to the cell size and aligned in the cell.
    const QRect textRect =
        o.showDecorationSelected
            ? o.rect
            : QStyle::alignedRect(o.direction, o.displayAlignment, textSize.boundedTo(o.rect.size()), o.rect);

    p->save();
    p->setClipRect(o.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, w);
    // Disabled cells use the disabled colour group, enabled cells in an inactive window use the
    // inactive group, and all others use the normal group.
    QPalette::ColorGroup cg = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(o.state & QStyle::State_Active))
        cg = QPalette::Inactive;
    p->setPen(o.palette.color(cg, QPalette::Text));
    const int drawMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect drawRect = textRect.adjusted(drawMargin, 0, -drawMargin, 0);
    QTextOption manual;
    manual.setWrapMode(QTextOption::ManualWrap);
    manual.setTextDirection(o.direction);
    manual.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
    QTextLayout layout(text, o.font);
    layout.setTextOption(manual);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(drawRect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // The line is aligned in the inner rect only to find its top, so the vertical part of
    // displayAlignment places the text; the horizontal part comes from the text option.
    const QRect placed = QStyle::alignedRect(
        o.direction, o.displayAlignment, QSize(int(line.naturalTextWidth()), int(line.height())), drawRect);
    layout.draw(p, QPointF(drawRect.x(), placed.top()));
    p->restore();
    return true;
}

} // namespace

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Most cells of a bill grid are empty: such a cell, neither selected nor current, shows its
    // background alone, which is all the style would paint for it.
    if (!(option.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing))) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) {
            const QVariant background = index.data(Qt::BackgroundRole);
            // An empty cell with no background role paints nothing at all.
            if (background.isValid())
                painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
            return;
        }
        if (drawTextCell(painter, option, index, text))
            return;
    }
    // Selected, current and editing cells, and any text the fast path declines, get the style's
    // full paint.
    QStyledItemDelegate::paint(painter, option, index);
}

// Shared view setup. The header is installed before the model, and rows get a fixed height behind
// a hidden vertical header. The view's own edit triggers, Tab walking between cells and word wrap
// are turned off, so Tab moves the focus between controls.
void SetUpGridView(QTableView* view, QHeaderView* header, QAbstractItemModel* model, int rowHeight) {
    view->setHorizontalHeader(header);
    view->setModel(model);
    view->verticalHeader()->hide();
    // Lets a row height as small as 1 px, as SetDefaultRowHeight allows, stand without the
    // header's minimum overriding it.
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->horizontalScrollBar()->setStyle(FlatStyle());
    view->verticalScrollBar()->setStyle(FlatStyle());
}

// ---- Columns ----------------------------------------------------------------------------------------

void TGridColumnItem::SetHeader(const QString& header) {
    FHeader = header;
    // Only a grid with a fixed row shows headers, in row 0, so a repaint is asked for only then.
    if (FGrid->FFixedRows > 0)
        FGrid->cellChanged(FIndex, 0);
}

void TGridColumnItem::SetWidth(int width) {
    FWidth = std::max(0, width);
    // A hidden column keeps the new width in FWidth, because columnWidthChanged skips it, until
    // the column is shown again.
    FGrid->columnWidthChanged(this);
}

void TGridColumnItem::SetVisible(bool visible) {
    if (FVisible == visible)
        return;
    FVisible = visible;
    FGrid->columnVisibilityChanged(this);
}

void TGridColumnItem::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    // An editor open on this column rechecks whether its cell may still be edited.
    if (FGrid->FCol == FIndex && FGrid->FEditorMode)
        FGrid->updateEditor();
}

bool TGridColumnItem::Fixed() const {
    // FIndex is kept equal to the item's position by renumber, so this follows inserts and
    // deletes.
    return FIndex < FGrid->FFixedCols;
}

void TGridColumnItem::SetColor(TColor color) {
    FColor = color;
    FGrid->viewport()->update();
}

void TGridColumnItem::SetAlignment(Qt::Alignment alignment) {
    FAlignment = alignment;
    FGrid->viewport()->update();
}

TGridColumnItem* TGridColumnCollection::Items(int index) const {
    // An out-of-range index throws EListError rather than returning null.
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)].get();
}

TGridColumnItem* TGridColumnCollection::Add() {
    return Insert(Count());
}

TGridColumnItem* TGridColumnCollection::Insert(int index) {
    return Insert(index, 1);
}

TGridColumnItem* TGridColumnCollection::Insert(int index, int count) {
    // The index is clamped into 0..Count and the count raised to at least 1, so Insert(99) on 3
    // columns appends one column at index 3.
    index = std::clamp(index, 0, Count());
    count = std::max(count, 1);
    for (int i = 0; i < count; ++i)
        FItems.insert(FItems.begin() + index + i,
                      std::unique_ptr<TGridColumnItem>(new TGridColumnItem(FGrid)));
    renumber();
    // The grid then inserts matching empty cells into every row and rebuilds the view.
    FGrid->columnInserted(index, count);
    return FItems[size_t(index)].get();
}

void TGridColumnCollection::Delete(int index) {
    // Called for its range check: a bad index throws before anything is erased.
    Items(index);
    FItems.erase(FItems.begin() + index);
    renumber();
    FGrid->columnRemoved(index);
}

void TGridColumnCollection::Clear() {
    // Deleting from the end keeps each index valid; each Delete rebuilds the view.
    while (Count() > 0)
        Delete(Count() - 1);
}

// Keeps each item's FIndex equal to its position, which Fixed, SetReadOnly and the grid's column
// callbacks rely on.
void TGridColumnCollection::renumber() {
    for (int i = 0; i < Count(); ++i)
        FItems[size_t(i)]->FIndex = i;
}

// ---- Footer -----------------------------------------------------------------------------------------

void TFloatingFooter::SetVisible(bool visible) {
    if (FVisible == visible)
        return;
    FVisible = visible;
    // The footer is the last row of FCells, so showing it turns that row into the footer, changes
    // LastInputRow and needs a full rebuild.
    FGrid->structureChanged();
}

TColumnCalc TFloatingFooter::ColumnCalc(int col) const {
    return FGrid->Columns().Items(col)->FFooterCalc;
}

void TFloatingFooter::SetColumnCalc(int col, TColumnCalc calc) {
    FGrid->Columns().Items(col)->FFooterCalc = calc;
    // The new calculation takes effect at once.
    FGrid->CalcFooter(col);
}

// ---- Grid -------------------------------------------------------------------------------------------

TAdvColumnGrid::TAdvColumnGrid(QWidget* parent)
    : QTableView(parent), FColumns(new TGridColumnCollection(this)), FFooter(new TFloatingFooter(this)) {
    // Starts with two rows and no columns; the rows hold no cells until SetColCount widens them.
    FCells.resize(2);
    FFooterView = new TGridFooter(this);
    FFooterView->hide();
    // One editor serves every cell: it lives on the viewport and layoutOverlays moves it over the
    // current cell.
    FEditor = new QLineEdit(viewport());
    FEditor->setFrame(false);
    FEditor->hide();
    RefuseControlCharacters(FEditor);
    FModel = new TAdvColumnGridModel(this);
    FHeaderView = new TGridHeader(this);
    SetUpGridView(this, FHeaderView, FModel, FRowHeight);
    setItemDelegate(new TGridCellDelegate(this));
    setAutoScroll(false);
    setTextElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The grid lines are filled in paintEvent; the view keeps their room in each cell.
    setGridStyle(Qt::NoPen);

    // The filter lets the grid see each key before the editor does.
    FEditor->installEventFilter(this);
    connect(FEditor, &QLineEdit::textChanged, this, &TAdvColumnGrid::cellsChangedByEditor);
    // A user resize of a section is stored back as the column's width. FSyncing marks resizes the
    // grid makes itself, and a zero size, as a hidden section has, is never stored.
    connect(FHeaderView, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (!FSyncing && col >= 0 && col < ColCount() && size > 0)
            FColumns->Items(col)->FWidth = size;
        layoutOverlays();
        FFooterView->update();
    });
    // Focus changes anywhere in the application are watched, so OnEnter and OnExit treat the grid
    // and its editor as one.
    connect(qApp, &QApplication::focusChanged, this, &TAdvColumnGrid::focusChanged);
    Restyle();
    SetColSizing(true);
    structureChanged();
}

TAdvColumnGrid::~TAdvColumnGrid() {
    // Disconnected before the base destructors run, so a focus change while child widgets are torn
    // down does not reach focusChanged.
    disconnect(qApp, &QApplication::focusChanged, this, &TAdvColumnGrid::focusChanged);
}

void TAdvColumnGrid::SetColCount(int count) {
    // Growing adds all new columns and widens every row before one rebuild; going from 3 to 5 adds
    // columns 3 and 4 with a single structureChanged. Shrinking deletes from the end, and each
    // Delete rebuilds the view.
    count = std::max(0, count);
    if (ColCount() < count) {
        // All the new columns, then one rebuild of the view.
        const int from = ColCount();
        for (int i = from; i < count; ++i)
            FColumns->FItems.push_back(std::unique_ptr<TGridColumnItem>(new TGridColumnItem(this)));
        FColumns->renumber();
        for (auto& row : FCells)
            row.resize(size_t(count));
        structureChanged();
    }
    while (ColCount() > count)
        FColumns->Delete(ColCount() - 1);
}

void TAdvColumnGrid::SetRowCount(int count) {
    // The grid never drops below the fixed rows plus one, and new rows get ColCount empty cells.
    count = std::max(count, FFixedRows + 1);
    if (count == RowCount())
        return;
    FCells.resize(size_t(count), std::vector<TCell>(size_t(ColCount())));
    structureChanged();
}

void TAdvColumnGrid::BeginUpdate() {
    ++FUpdating;
}

void TAdvColumnGrid::EndUpdate() {
    // Only the outermost EndUpdate acts, and only if an input cell changed in between; then all
    // those changes reach the model as one allChanged. An unmatched call with FUpdating at 0 does
    // nothing.
    if (FUpdating == 0 || --FUpdating > 0 || !FCellsPending)
        return;
    FCellsPending = false;
    FModel->allChanged();
}

// Scoped BeginUpdate and EndUpdate, so the counter stays balanced even if the block throws.
TGridUpdate::TGridUpdate(TAdvColumnGrid& grid) : FGrid(grid) {
    FGrid.BeginUpdate();
}

TGridUpdate::~TGridUpdate() {
    FGrid.EndUpdate();
}

void TAdvColumnGrid::SetFixedRows(int count) {
    FFixedRows = std::max(0, count);
    // The row count is raised so that at least one row below the fixed ones remains, and the
    // header view shows only when there is a fixed row.
    if (RowCount() < FFixedRows + 1)
        FCells.resize(size_t(FFixedRows + 1), std::vector<TCell>(size_t(ColCount())));
    FHeaderView->setVisible(FFixedRows > 0);
    structureChanged();
}

void TAdvColumnGrid::SetFixedCols(int count) {
    FFixedCols = std::max(0, count);
    structureChanged();
}

void TAdvColumnGrid::SetDefaultRowHeight(int height) {
    FRowHeight = std::max(1, height);
    verticalHeader()->setDefaultSectionSize(FRowHeight);
    structureChanged();
}

int TAdvColumnGrid::LastInputRow() const {
    // The visible footer takes the last row: 10 rows with a footer give 8 as the last input row.
    return RowCount() - 1 - (FFooter->Visible() ? 1 : 0);
}

int TAdvColumnGrid::inputRowCount() const {
    // With 1 fixed row and a last input row of 8 this gives 8 model rows; it is never negative.
    return std::max(0, LastInputRow() - FFixedRows + 1);
}

void TAdvColumnGrid::InsertRows(int row, int count) {
    if (count <= 0)
        return;
    // The row is clamped to 0..RowCount, so an out-of-range row appends.
    row = std::clamp(row, 0, RowCount());
    FCells.insert(FCells.begin() + row, size_t(count), std::vector<TCell>(size_t(ColCount())));
    structureChanged();
}

void TAdvColumnGrid::RemoveRows(int row, int count) {
    if (row < 0 || row >= RowCount() || count <= 0)
        return;
    // The count is cut at the end of the grid, and rows removed from the fixed ones are refilled
    // with empty rows to keep fixed rows plus one.
    count = std::min(count, RowCount() - row);
    FCells.erase(FCells.begin() + row, FCells.begin() + row + count);
    if (RowCount() < FFixedRows + 1)
        FCells.resize(size_t(FFixedRows + 1), std::vector<TCell>(size_t(ColCount())));
    structureChanged();
}

QString TAdvColumnGrid::Cells(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return QString();
    // With a fixed row, row 0 reads and writes the column headers, not FCells.
    if (row == 0 && FFixedRows > 0)
        return FColumns->Items(col)->Header();
    return FCells[size_t(row)][size_t(col)].Text;
}

void TAdvColumnGrid::SetCells(int col, int row, const QString& text) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return;
    if (row == 0 && FFixedRows > 0) {
        FColumns->Items(col)->SetHeader(text);
        return;
    }
    TCell& cell = FCells[size_t(row)][size_t(col)];
    // Writing the same text is a no-op, so no repaint or editor update follows.
    if (cell.Text == text)
        return;
    cell.Text = text;
    cellChanged(col, row);
}

TColor TAdvColumnGrid::CellColor(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return clNone;
    return FCells[size_t(row)][size_t(col)].Color;
}

void TAdvColumnGrid::SetCellColor(int col, int row, TColor color) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return;
    FCells[size_t(row)][size_t(col)].Color = color;
    cellChanged(col, row);
}

TColor TAdvColumnGrid::ColumnsColor() const {
    // The first column's colour stands for the colour of all columns.
    return ColCount() > 0 ? FColumns->Items(0)->Color() : clNone;
}

void TAdvColumnGrid::setColumnsColor(TColor color) {
    // Sets FColor directly, which skips SetColor's repaint per column; Restyle repaints once.
    for (int col = 0; col < ColCount(); ++col)
        FColumns->Items(col)->FColor = color;
    Restyle();
}

// Repaints everything with the current colours; an open editor takes its cell's colour again.
void TAdvColumnGrid::Restyle() {
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorToQColor(Color()));
    setPalette(p);
    // The grid lines take GridLineColor through the flat controls' style.
    if (style() != FlatStyle())
        setStyle(FlatStyle());
    FHeaderView->viewport()->update();
    viewport()->update();
    FFooterView->update();
    // Clearing FEditorCol makes updateEditor treat the cell as newly entered, so the editor's
    // background takes the new colours; this also refills its text from the cell.
    if (!FEditor->isHidden()) {
        FEditorCol = -1;
        updateEditor();
    }
}

void TAdvColumnGrid::SetEditing(bool on) {
    FEditing = on;
    updateEditor();
}

void TAdvColumnGrid::SetAlwaysShowEditor(bool on) {
    FAlwaysShowEditor = on;
    // Turning the setting off leaves the editor as it is; MoveTo resets FEditorMode from it on the
    // next move.
    if (on)
        SetEditorMode(true);
}

void TAdvColumnGrid::SetColSizing(bool on) {
    FColSizing = on;
    FHeaderView->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---- Cursor -----------------------------------------------------------------------------------------

bool TAdvColumnGrid::validCell(int col, int row) const {
    // A cursor cell is neither fixed nor in the footer row; column visibility is checked by
    // isOpenCol, not here.
    return col >= FFixedCols && col < ColCount() && row >= FFixedRows && row <= LastInputRow();
}

bool TAdvColumnGrid::isOpenCol(int col) const {
    return col >= FFixedCols && col < ColCount() && FColumns->Items(col)->Visible();
}

bool TAdvColumnGrid::MoveTo(int col, int row) {
    // Every call bumps FMoveSerial, even one that is refused, so processKey can tell that a
    // handler tried to move the cursor.
    ++FMoveSerial;
    if (!validCell(col, row))
        return false;
    // Staying on the same cell succeeds without asking OnSelectCell.
    if (col == FCol && row == FRow)
        return true;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, canSelect);
    // The target is checked again because the handler may have changed the grid's size.
    if (!canSelect || !validCell(col, row))
        return false;
    FCol = col;
    FRow = row;
    syncCurrent();
    ensureCurrentVisible();
    // Each move resets editor mode to the always-show setting, so an editor opened by typing
    // closes when the cursor leaves its cell.
    FEditorMode = FAlwaysShowEditor;
    updateEditor();
    return true;
}

void TAdvColumnGrid::syncCurrent() {
    if (!validCell(FCol, FRow)) {
        // A cursor outside the input area is pulled back inside: with 2 fixed columns, 5 columns
        // and FCol 7, FCol becomes 4, and FRow is clamped to FFixedRows..LastInputRow.
        FCol =
            std::clamp(FCol, std::min(FFixedCols, std::max(0, ColCount() - 1)), std::max(0, ColCount() - 1));
        FRow = std::clamp(FRow, FFixedRows, std::max(FFixedRows, LastInputRow()));
    }
    FSyncing = true;
    // Grid row FRow is model row FRow - FFixedRows.
    if (validCell(FCol, FRow))
        selectionModel()->setCurrentIndex(FModel->index(FRow - FFixedRows, FCol),
                                          QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
    FSyncing = false;
}

void TAdvColumnGrid::ensureCurrentVisible() {
    if (!validCell(FCol, FRow))
        return;
    // A hidden column cannot be scrolled to, so the first open column supplies the horizontal
    // position.
    const int col = isColumnHidden(FCol) ? std::max(0, firstOpenCol()) : FCol;
    const int modelRow = FRow - FFixedRows;
    // the row below first, so that the current row ends above the floating footer
    if (modelRow + 1 < FModel->rowCount())
        scrollTo(FModel->index(modelRow + 1, col));
    scrollTo(FModel->index(modelRow, col));
}

bool TAdvColumnGrid::CanEditCell(int col, int row) {
    if (!FEditing || col < 0 || col >= ColCount())
        return false;
    // The handler receives row before col, unlike this method, and may overrule the default either
    // way.
    bool canEdit = !FColumns->Items(col)->ReadOnly() && col >= FFixedCols && row >= FFixedRows;
    if (OnCanEditCell)
        OnCanEditCell(this, row, col, canEdit);
    return canEdit;
}

bool TAdvColumnGrid::CanSizeColumn(int col) {
    if (!FColSizing || col < 0 || col >= ColCount())
        return false;
    bool allow = true;
    if (OnColumnSizing)
        OnColumnSizing(this, col, allow);
    return allow;
}

void TAdvColumnGrid::SetEditorMode(bool on) {
    FEditorMode = on;
    if (on)
        updateEditor();
    else
        hideEditor();
}

bool TAdvColumnGrid::EditorOpen() const {
    // Open means shown and placed on the current cell, not merely visible.
    return !FEditor->isHidden() && FEditorCol == FCol && FEditorRow == FRow;
}

void TAdvColumnGrid::updateEditor() {
    // The editor shows only with editing on, editor mode on, a valid and open current cell, and
    // CanEditCell's consent; otherwise it is hidden.
    if (!FEditing || !FEditorMode || !validCell(FCol, FRow) || !isOpenCol(FCol) || !CanEditCell(FCol, FRow)) {
        hideEditor();
        return;
    }
    // The editor is refilled only on entering a new cell; staying on the same cell keeps what was
    // typed and the selection.
    if (FEditor->isHidden() || FEditorCol != FCol || FEditorRow != FRow) {
        FEditorCol = FCol;
        FEditorRow = FRow;
        SetAnsiMaxLength(FEditor, FColumns->Items(FCol)->EditLength());
        // FEditorWriting keeps cellsChangedByEditor from taking this setText for a user edit.
        FEditorWriting = true;
        FEditor->setText(FCells[size_t(FRow)][size_t(FCol)].Text);
        FEditorWriting = false;
        FEditor->setAlignment(alignmentOf(FCol, FRow) & Qt::AlignHorizontal_Mask);
        FEditor->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; }")
                                   .arg(ColorToCss(backgroundOf(FCol, FRow))));
        FEditor->selectAll();
    }
    FEditor->show();
    layoutOverlays();
    // The editor takes the focus only if the grid already holds it, so showing the editor does not
    // pull the focus in from another control.
    if (inside(QApplication::focusWidget()))
        FEditor->setFocus();
}

void TAdvColumnGrid::hideEditor() {
    FEditorCol = -1;
    FEditorRow = -1;
    if (FEditor->isHidden())
        return;
    // The focus returns to the grid before the editor hides, so hiding a focused editor does not
    // pass the focus to another control.
    if (FEditor->hasFocus())
        setFocus();
    FEditor->hide();
}

void TAdvColumnGrid::cellsChangedByEditor(const QString& text) {
    // Ignores text the grid set itself and edits with no valid cell behind the editor.
    if (FEditorWriting || !validCell(FEditorCol, FEditorRow))
        return;
    const int col = FEditorCol;
    const int row = FEditorRow;
    FEditorWriting = true;
    FCells[size_t(row)][size_t(col)].Text = text;
    // The model is told directly, even inside BeginUpdate.
    FModel->cellChanged(col, row);
    FEditorWriting = false;
    // OnCellsChanged runs after the flag clears, so a handler that calls SetCells on this cell
    // also updates the editor.
    if (OnCellsChanged)
        GuardEvent(this, [&] { OnCellsChanged(this, col, row); });
}

// ---- The bill grids' additions ----------------------------------------------------------------------

bool TAdvColumnGrid::GotoEditableCol(int col) {
    // Only an out-of-range col returns false.
    if (col < 0 || col >= ColCount())
        return false;
    // a hidden column counts as not editable, so the cursor never lands in one
    auto editable = [this](int c) { return isOpenCol(c) && !FColumns->Items(c)->ReadOnly(); };
    bool any = false;
    for (int c = 0; c < ColCount() && !any; ++c)
        any = editable(c);
    // With no editable column at all, the cursor moves to col only if that column is open.
    if (!any) {
        if (isOpenCol(col))
            SetCol(col);
        return true;
    }
    const int start = FCol;
    if (isOpenCol(col))
        SetCol(col);
    // Walks right from col and calls SetCol on each open column it passes until it finds an
    // editable one. If it runs off the right edge, it calls SetCol on the first open column at or
    // after the cursor's starting column. With columns 2 and 3 read-only and column 4 editable,
    // GotoEditableCol(2) ends on column 4.
    int a = col;
    while (!editable(a)) {
        ++a;
        if (a >= ColCount()) {
            for (int c = std::max(start, 0); c < ColCount(); ++c) {
                if (isOpenCol(c)) {
                    SetCol(c);
                    break;
                }
            }
            return true;
        }
        if (isOpenCol(a))
            SetCol(a);
    }
    return true;
}

void TAdvColumnGrid::AppendInputRow() {
    // The new row goes in above the footer row when the footer shows, so the footer stays last.
    InsertRows(FFooter->Visible() ? RowCount() - 1 : RowCount(), 1);
}

void TAdvColumnGrid::CalcFooter(int col) {
    // Only acSum is computed, and only with the footer shown.
    if (!FFooter->Visible() || col < 0 || col >= ColCount() || FColumns->Items(col)->FFooterCalc != acSum)
        return;
    double sum = 0;
    for (int row = FFixedRows; row <= LastInputRow(); ++row) {
        double value = 0;
        // A cell that does not parse as a number counts as 0: "2.5", "", "x" and "4" sum to 6.5.
        if (TryStrToFloat(FCells[size_t(row)][size_t(col)].Text, value))
            sum += value;
    }
    // Written straight into the footer cell, which bypasses SetCells and cellChanged; the footer
    // view is repainted instead.
    FCells[size_t(RowCount() - 1)][size_t(col)].Text = FormatFloat(FFooter->Format(), sum);
    FFooterView->update();
}

void TAdvColumnGrid::CalcAllFooters() {
    for (int col = 0; col < ColCount(); ++col)
        CalcFooter(col);
}

// ---- Keys -------------------------------------------------------------------------------------------

void TAdvColumnGrid::keyPressEvent(QKeyEvent* e) {
    // Every key is accepted, so none goes on to the parent widget, whatever processKey does.
    e->accept();
    GuardEvent(this, [&] { processKey(e->key(), e->modifiers(), e->text(), false); });
}

bool TAdvColumnGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FEditor && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (MovesFocus(k))
            return false; // not a grid key: the focus moves on
        bool toEditor = false;
        // processKey returns true when the editor should still receive the key as typing or
        // editing.
        GuardEvent(this, [&] { toEditor = processKey(k->key(), k->modifiers(), k->text(), true); });
        // A key the grid took is swallowed before the editor sees it.
        if (!toEditor)
            return true;
        // The editor takes the key here and now. One it ignores ends here too: the grid has handled it
        // already, and no mark of the event outlives its delivery.
        static_cast<QObject*>(FEditor)->event(k);
        k->accept();
        return true;
    }
    return QTableView::eventFilter(watched, e);
}

bool TAdvColumnGrid::keyPressStage(QChar& key) {
    return DispatchKeyPress(this, OnKeyPress, key);
}

bool TAdvColumnGrid::processKey(int key, Qt::KeyboardModifiers shift, const QString& text, bool fromEditor) {
    // Remembered so that Enter can tell whether an OnKeyPress handler moved the cursor.
    const quint64 movesBefore = FMoveSerial;
    int k = key;
    // A false from the dispatch ends the key here; k may come back replaced, which the later k ==
    // key test detects.
    if (!DispatchKeyDown(this, OnKeyDown, k, shift))
        return false;
    // Editor handling applies only when the editor is open on the current cell.
    fromEditor = fromEditor && EditorOpen();
    switch (k) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // In the editor, Left and Right move the caret unless walkOutOfEditor lets them leave the
        // cell; returning true passes the key on to the editor.
        if (fromEditor && !walkOutOfEditor(k))
            return true;
        // hiddenColumnRule re-enters processKey, so FRuleDepth counts the nesting; only the
        // outermost call resets the step count and remembers where the cursor started.
        const bool outermost = FRuleDepth == 0;
        if (outermost) {
            FRuleSteps = 0;
            FRuleStartCol = FCol;
            FRuleStartRow = FRow;
        }
        ++FRuleDepth;
        // The depth is restored even when a handler throws, so the next key starts a fresh sweep.
        try {
            stepColumn(k == Qt::Key_Right ? 1 : -1);
            hiddenColumnRule(k, shift);
        } catch (...) {
            --FRuleDepth;
            throw;
        }
        --FRuleDepth;
        return false;
    }
    case Qt::Key_Up:
        MoveTo(FCol, FRow - 1);
        return false;
    case Qt::Key_Down:
        MoveTo(FCol, FRow + 1);
        return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is the rows that fit in the viewport, less one, and at least one: a 200 px
        // viewport with 20 px rows moves 9 rows.
        const int page = std::max(1, viewport()->height() / FRowHeight - 1);
        const int row = FRow + (k == Qt::Key_PageDown ? page : -page);
        MoveTo(FCol, std::clamp(row, FFixedRows, std::max(FFixedRows, LastInputRow())));
        return false;
    }
    case Qt::Key_Home:
        MoveTo(firstOpenCol(), FRow);
        return false;
    case Qt::Key_End:
        MoveTo(lastOpenCol(), FRow);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter first goes through OnKeyPress as '\r'; a handler that refuses it stops the
        // advance.
        QChar c(u'\r');
        if (!keyPressStage(c))
            return false;
        // a handler that moved the cursor itself has placed it where it belongs
        if (Navigation.AdvanceOnEnter && FMoveSerial == movesBefore)
            advanceOnEnter();
        return false;
    }
    default:
        break;
    }
    // Only Backspace, or the printable character of a key left unchanged, is typed; any other key
    // either goes on to the editor or is dropped.
    QChar c;
    if (k == Qt::Key_Backspace)
        c = QChar(u'\b');
    else if (k == key && !text.isEmpty() && text.at(0).isPrint())
        c = text.at(0);
    if (c.isNull())
        return fromEditor;
    const QChar typed = c;
    if (!keyPressStage(c))
        return false;
    // An unchanged character from the editor is left to the editor's own handling; a replaced one
    // is inserted below by hand.
    if (fromEditor && c == typed)
        return true;
    // Typing in the grid opens the editor; a freshly opened editor has all its text selected, so
    // the typed character replaces the cell's text.
    if (!fromEditor && FEditing)
        SetEditorMode(true);
    // Nothing is typed into a cell that cannot be edited.
    if (!EditorOpen())
        return false;
    if (inside(QApplication::focusWidget()))
        FEditor->setFocus();
    if (c == QChar(u'\b'))
        FEditor->backspace();
    else
        FEditor->insert(QString(c));
    return false;
}

// The open editor lets Left and Right go to the grid at the edge of its text (or with all of it selected).
bool TAdvColumnGrid::walkOutOfEditor(int key) const {
    if (!Navigation.CursorWalkEditor)
        return false;
    const int length = int(FEditor->text().size());
    const int start = FEditor->hasSelectedText() ? FEditor->selectionStart() : FEditor->cursorPosition();
    const int end = FEditor->hasSelectedText() ? start + int(FEditor->selectedText().size()) : start;
    // Left leaves the cell from a caret at 0 or with all the text selected; Right leaves from a
    // caret at the end or with all selected. With text "abc" and the caret at 3, Right leaves and
    // Left does not.
    if (key == Qt::Key_Left)
        return start == 0 && (end == 0 || end == length);
    return (start == 0 || end == start) && end == length;
}

void TAdvColumnGrid::stepColumn(int delta) {
    const int col = FCol + delta;
    // Moves only within the non-fixed columns, and MoveTo may still refuse the move.
    if (col >= FFixedCols && col < ColCount())
        MoveTo(col, FRow);
}

// Left and Right pass over hidden columns by pressing the key again, turning back at the right edge and
// at the first column after the fixed ones. One sweep there and back is enough to find a visible column;
// after it the cursor goes back where the key found it.
void TAdvColumnGrid::hiddenColumnRule(int key, Qt::KeyboardModifiers shift) {
    if (ColCount() == 0 || FCol < 0 || FCol >= ColCount() || FColumns->Items(FCol)->Visible())
        return;
    // After 2 × ColCount extra presses a full sweep has found no visible column: 4 columns allow 8
    // steps before the cursor goes back where it started.
    if (FRuleSteps >= 2 * ColCount()) {
        MoveTo(FRuleStartCol, FRuleStartRow);
        return;
    }
    ++FRuleSteps;
    int next = 0;
    if (key == Qt::Key_Right) {
        next = FCol < ColCount() - 1 ? Qt::Key_Right : Qt::Key_Left;
    } else {
        // A cursor in a fixed column is left where it is.
        if (FCol < FFixedCols)
            return;
        next = FCol > FFixedCols ? Qt::Key_Left : Qt::Key_Right;
    }
    // The extra press re-enters processKey, so it passes through OnKeyDown again.
    processKey(next, shift, QString(), false);
}

void TAdvColumnGrid::advanceOnEnter() {
    // Moves to the next open column to the right, else to the first open column of the next input
    // row; on the last input row with no open column to the right, the cursor stays.
    for (int col = FCol + 1; col < ColCount(); ++col)
        if (isOpenCol(col)) {
            MoveTo(col, FRow);
            return;
        }
    if (FRow < LastInputRow() && firstOpenCol() >= 0)
        MoveTo(firstOpenCol(), FRow + 1);
}

int TAdvColumnGrid::firstOpenCol() const {
    for (int col = FFixedCols; col < ColCount(); ++col)
        if (isOpenCol(col))
            return col;
    // Returns -1 when no non-fixed column is visible; MoveTo then refuses the move.
    return -1;
}

int TAdvColumnGrid::lastOpenCol() const {
    for (int col = ColCount() - 1; col >= FFixedCols; --col)
        if (isOpenCol(col))
            return col;
    return -1;
}

// ---- Mouse and focus --------------------------------------------------------------------------------

void TAdvColumnGrid::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // Only the left button acts; every mouse event is accepted, so none reaches the parent.
    if (e->button() != Qt::LeftButton)
        return;
    if (!inside(QApplication::focusWidget())) {
        setFocus(Qt::MouseFocusReason);
        if (!inside(QApplication::focusWidget()))
            return; // the grid's OnEnter sent the focus elsewhere
    }
    const QModelIndex index = indexAt(e->position().toPoint());
    // A click outside any cell, or on the row behind the footer, does nothing.
    if (!index.isValid() || index.row() >= inputRowCount())
        return;
    const int col = index.column();
    const int row = index.row() + FFixedRows;
    GuardEvent(this, [&] {
        // A click on the current cell opens its editor; a click elsewhere moves the cursor.
        if (col == FCol && row == FRow)
            SetEditorMode(true);
        else
            MoveTo(col, row);
    });
}

// Moves, releases and double clicks are swallowed, so the view's own selection dragging and edit
// triggers do not run.
void TAdvColumnGrid::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void TAdvColumnGrid::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void TAdvColumnGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}

void TAdvColumnGrid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    syncCurrent();
    // Focus coming to the grid goes on to an open editor, except while Shift+Tab is leaving
    // through the grid.
    if (EditorOpen() && !FLeavingBack)
        FEditor->setFocus();
}

bool TAdvColumnGrid::focusNextPrevChild(bool next) {
    // The control before the open cell editor is the grid, which would only hand the focus back to
    // its editor: Shift+Tab goes back from the grid itself.
    if (!next && FEditor->hasFocus()) {
        // The flag is set only for this call, so focusInEvent does not send the focus back to the
        // editor.
        const QScopedValueRollback<bool> leaving(FLeavingBack, true);
        setFocus(Qt::BacktabFocusReason);
        return QTableView::focusNextPrevChild(false);
    }
    return QTableView::focusNextPrevChild(next);
}

bool TAdvColumnGrid::inside(const QWidget* w) const {
    // The grid or any widget inside it, the editor included; null counts as outside.
    return w && (w == this || isAncestorOf(w));
}

// Entering and leaving count within the grid's own window: a message box or dialog in between is
// neither.
void TAdvColumnGrid::focusChanged(QWidget* old, QWidget* now) {
    Q_UNUSED(old);
    if (inside(now)) {
        // A move within the grid, such as from the grid to its editor, does not repeat OnEnter.
        if (FHasFocus)
            return;
        FHasFocus = true;
        if (OnEnter)
            GuardEvent(this, [&] { OnEnter(this); });
    } else if (FHasFocus && now && now->window() == window()) {
        FHasFocus = false;
        if (OnExit)
            GuardEvent(this, [&] { OnExit(this); });
    }
}

// ---- Structure and painting -------------------------------------------------------------------------

void TAdvColumnGrid::columnInserted(int index, int count) {
    // Keeps every row aligned with the columns: inserting 2 at index 1 into rows of 3 cells gives
    // 5 cells each, and the old cell 1 moves to 3.
    for (auto& row : FCells)
        row.insert(row.begin() + index, size_t(count), TCell());
    structureChanged();
}

void TAdvColumnGrid::columnRemoved(int index) {
    for (auto& row : FCells)
        row.erase(row.begin() + index);
    structureChanged();
}

void TAdvColumnGrid::columnWidthChanged(TGridColumnItem* item) {
    // A hidden column's width waits until columnVisibilityChanged or structureChanged applies it.
    if (!item->FVisible)
        return;
    // FSyncing keeps the sectionResized handler from storing this width back.
    FSyncing = true;
    setColumnWidth(item->FIndex, item->FWidth);
    FSyncing = false;
}

void TAdvColumnGrid::columnVisibilityChanged(TGridColumnItem* item) {
    FSyncing = true;
    setColumnHidden(item->FIndex, !item->FVisible);
    if (item->FVisible)
        setColumnWidth(item->FIndex, item->FWidth);
    FSyncing = false;
    // An editor on this column leaves when the column is hidden and returns when it is shown.
    if (item->FIndex == FCol && FEditorMode)
        updateEditor();
    layoutOverlays();
    FFooterView->update();
}

// Rebuilds the view after rows or columns came or went; the cursor keeps its indexes where it can.
void TAdvColumnGrid::structureChanged() {
    FModel->reset();
    FSyncing = true;
    for (int col = 0; col < ColCount(); ++col) {
        TGridColumnItem* item = FColumns->Items(col);
        setColumnHidden(col, !item->FVisible);
        if (item->FVisible)
            setColumnWidth(col, item->FWidth);
    }
    FSyncing = false;
    FHeaderView->updateGeometry();
    syncCurrent();
    FEditorCol = -1; // the cell under the cursor may hold another text now
    if (FEditorMode)
        updateEditor();
    else
        hideEditor();
    updateGeometries();
    layoutOverlays();
    FFooterView->update();
}

void TAdvColumnGrid::cellChanged(int col, int row) {
    // Header and footer rows are not in the model, so they are repainted directly. An input row is
    // reported to the model, or marked pending while an update is open.
    if (row < FFixedRows) {
        FHeaderView->viewport()->update();
    } else if (row > LastInputRow()) {
        FFooterView->update();
    } else {
        if (FUpdating > 0)
            FCellsPending = true;
        else
            FModel->cellChanged(col, row);
        // An editor open on the changed cell shows the new text, unless the change came from the
        // editor itself.
        if (col == FEditorCol && row == FEditorRow && !FEditorWriting) {
            FEditorWriting = true;
            FEditor->setText(FCells[size_t(row)][size_t(col)].Text);
            FEditorWriting = false;
        }
    }
}

Qt::Alignment TAdvColumnGrid::alignmentOf(int col, int row) const {
    Qt::Alignment alignment = FColumns->Items(col)->Alignment();
    if (OnGetAlignment) {
        // asked while painting: a failing handler leaves the column's alignment
        try {
            OnGetAlignment(const_cast<TAdvColumnGrid*>(this), row, col, alignment);
        } catch (...) {
            alignment = FColumns->Items(col)->Alignment();
        }
    }
    // Without a vertical part the text is centred vertically: AlignRight becomes AlignRight |
    // AlignVCenter.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

TColor TAdvColumnGrid::backgroundOf(int col, int row) const {
    // Precedence is fixed rows and columns first, then the footer row, then the cell's own colour,
    // then the column's, then the grid's; clNone means not set.
    if (row < FFixedRows || col < FFixedCols)
        return FixedColor();
    if (FFooter->Visible() && row == RowCount() - 1)
        return FloatingFooterColor();
    const TColor cell = FCells[size_t(row)][size_t(col)].Color;
    if (cell != clNone)
        return cell;
    const TColor column = FColumns->Items(col)->Color();
    return column != clNone ? column : Color();
}

void TAdvColumnGrid::layoutOverlays() {
    const QRect area = viewport()->rect();
    if (FFooter->Visible()) {
        // The footer floats over the bottom row's height of the viewport, whatever row is scrolled
        // beneath it.
        FFooterView->setGeometry(0, area.height() - FRowHeight, area.width(), FRowHeight);
        FFooterView->show();
    } else {
        FFooterView->hide();
    }
    if (!FEditor->isHidden() && validCell(FEditorCol, FEditorRow)) {
        const QRect cell = visualRect(FModel->index(FEditorRow - FFixedRows, FEditorCol));
        // One pixel less on the right and bottom leaves the cell's grid lines visible.
        FEditor->setGeometry(cell.adjusted(0, 0, -1, -1));
        FEditor->raise();
    }
    // The footer is raised last, so it stays above an editor it overlaps.
    FFooterView->raise();
}

void TAdvColumnGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    layoutOverlays();
}

namespace {

// The visual sections a header shows between two viewport positions.
std::pair<int, int> visibleSections(const QHeaderView* h, int from, int to) {
    const int first = h->visualIndexAt(from);
    const int last = h->visualIndexAt(to);
    // visualIndexAt gives -1 outside the sections, so a start before them counts from 0 and an end
    // past them runs to the last section.
    return {std::max(first, 0), last < 0 ? h->count() - 1 : last};
}

} // namespace

// The cells of the dirty area, column by column: a run of empty cells of one colour, neither selected
// nor current, is one fill; every other cell goes to the delegate as the view would hand it over.
// Between the cells of a run lie the pixels of grid lines, which paintEvent fills afterwards.
void TAdvColumnGrid::paintCells(const QRect& area) {
    const QHeaderView* cols = horizontalHeader();
    const QHeaderView* rows = verticalHeader();
    const auto [top, bottom] = visibleSections(rows, area.top(), area.bottom());
    const auto [left, right] = visibleSections(cols, area.left(), area.right());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    // The current cell shows focus only while the grid or its viewport holds the focus.
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selection = selectionModel();
    QAbstractItemDelegate* delegate = itemDelegate();
    QPainter p(viewport());
    const int inputRows = inputRowCount();
    for (int vc = left; vc <= right; ++vc) {
        const int col = cols->logicalIndex(vc);
        if (cols->isSectionHidden(col))
            continue;
        const int x = columnViewportPosition(col);
        // One pixel less than the section on each axis leaves the grid-line pixel for paintEvent.
        const int w = columnWidth(col) - 1;
        // runTop..runBottom is the pending fill in this column; runBottom < runTop means there is
        // none.
        int runTop = 0, runBottom = -1;
        QColor runColour;
        const auto flush = [&] {
            if (runBottom >= runTop)
                p.fillRect(QRect(x, runTop, w, runBottom - runTop + 1), QBrush(runColour));
            runBottom = -1;
        };
        for (int vr = top; vr <= bottom; ++vr) {
            const int row = rows->logicalIndex(vr);
            if (rows->isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row);
            const int h = rowHeight(row) - 1;
            const QModelIndex index = FModel->index(row, col);
            const bool selected = selection && selection->isSelected(index);
            const bool hasFocus = focused && index == current;
            // The row under the floating footer has no background of its own: the viewport's shows.
            const bool input = row < inputRows;
            // The loop runs over model rows, while FCells is indexed by grid row.
            const int gridRow = row + FFixedRows;
            if (!selected && !hasFocus && (!input || FCells[size_t(gridRow)][size_t(col)].Text.isEmpty())) {
                if (!input) {
                    flush();
                    continue;
                }
                const QColor colour = ColorToQColor(backgroundOf(col, gridRow));
                // A change of colour ends the run: white rows 3 to 5 followed by a yellow row 6
                // give two fills.
                if (runBottom >= runTop && colour != runColour)
                    flush();
                // A new run starts at this cell.
                if (runBottom < runTop) {
                    runTop = y;
                    runColour = colour;
                }
                runBottom = y + h - 1;
                continue;
            }
            flush();
            QStyleOptionViewItem option = base;
            option.rect = QRect(x, y, w, h);
            if (selected)
                option.state |= QStyle::State_Selected;
            // A cell the model flags as not enabled is painted with the disabled palette.
            if (option.state & QStyle::State_Enabled) {
                if (!(FModel->flags(index) & Qt::ItemIsEnabled))
                    option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(
                    option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled);
            }
            if (hasFocus)
                option.state |= QStyle::State_HasFocus;
            // The row panel primitive is drawn beneath the delegate's paint.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &p, this);
            delegate->paint(&p, option, index);
        }
        flush();
    }
}

// Qt strokes each grid line with a pen, which cost more than painting all the cells; 1-px fills on
// the same pixels look the same. A grid given a visible line style is left to Qt.
void TAdvColumnGrid::paintEvent(QPaintEvent* e) {
    const QHeaderView* cols = horizontalHeader();
    const QHeaderView* rows = verticalHeader();
    // Qt's own loop for what the run painting does not cover.
    const bool ownCells =
        showGrid() && gridStyle() == Qt::NoPen && !isRightToLeft() && !alternatingRowColors();
    if (!ownCells || cols->count() == 0 || rows->count() == 0) {
        QTableView::paintEvent(e);
    } else {
        QRect cells = e->rect();
        // The dirty rect is cut at the end of the last section, so the area to the right of or
        // below the cells is not painted here.
        cells.setRight(std::min(cells.right(), cols->length() - cols->offset() - 1));
        cells.setBottom(std::min(cells.bottom(), rows->length() - rows->offset() - 1));
        if (cells.isValid())
            paintCells(cells);
    }
    // Lines are filled here only with showGrid and NoPen; with a pen style, QTableView has drawn
    // them already.
    if (!showGrid() || gridStyle() != Qt::NoPen || cols->count() == 0 || rows->count() == 0)
        return;
    QRect area = e->rect();
    area.setRight(std::min(area.right(), cols->length() - cols->offset() - 1));
    area.setBottom(std::min(area.bottom(), rows->length() - rows->offset() - 1));
    if (area.isEmpty())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The line colour comes from the style's grid-line hint, which the flat style supplies.
    const QColor color =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter p(viewport());
    const auto [top, bottom] = visibleSections(rows, area.top(), area.bottom());
    for (int v = top; v <= bottom; ++v) {
        const int row = rows->logicalIndex(v);
        // Each line is the last pixel row of its section, the pixel that the cell painting left
        // free.
        if (!rows->isSectionHidden(row))
            p.fillRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1, color);
    }
    const auto [left, right] = visibleSections(cols, area.left(), area.right());
    for (int v = left; v <= right; ++v) {
        const int col = cols->logicalIndex(v);
        if (!cols->isSectionHidden(col))
            p.fillRect(columnViewportPosition(col) + columnWidth(col) - 1, area.top(), 1, area.height(),
                       color);
    }
}

void TAdvColumnGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The editor follows its cell after a scroll, and the footer, fixed over the viewport,
    // repaints over the rows now beneath it.
    layoutOverlays();
    FFooterView->update();
}

void TAdvColumnGrid::updateGeometries() {
    QTableView::updateGeometries();
    // The view recomputes the header and viewport geometry here, so the overlays are placed again.
    layoutOverlays();
}
