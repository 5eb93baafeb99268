/*
 * Shows a linked data set in a table view without copying its rows: the model asks the grid for
 * each cell's text, alignment and colour, and the grid reads them from the data set through fields
 * looked up by column. The model is also the data set's link, so open, close, change, scroll and
 * destroy notices come in through it and end in LinkActiveChanged, dataSetChanged or cursorMoved.
 * Column and title setters report back through columnChanged or markerChanged, which keep the
 * header widths, hidden columns and the sort order in step. The FSyncing flag stops the view's
 * signals from writing back while the grid itself is moving the current row or pushing column
 * widths. Field lookups and footer sums are cached and rebuilt lazily after any change marks them
 * stale.
 */
#include "DBGridEh.h"

#include "AdvColumnGrid.h"
#include "Forms.h"
#include "SysUtils.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The upper and lower part of a title ("A|B"); a title without "|" has no upper part.
void splitTitle(const QString& caption, QString& upper, QString& lower) {
    // Only the first bar splits: "A|B|C" gives upper "A" and lower "B|C"; an empty caption gives
    // two empty parts.
    const int bar = int(caption.indexOf(QLatin1Char('|')));
    upper = bar < 0 ? QString() : caption.left(bar);
    lower = bar < 0 ? caption : caption.mid(bar + 1);
}

void drawText(QPainter* p, const QRect& rect, const QString& text, Qt::Alignment alignment,
              const QColor& color) {
    p->setPen(color);
    // The 2-pixel inset on both sides keeps text off the grid lines; the text is always centred
    // vertically and never wraps.
    p->drawText(rect.adjusted(2, 0, -2, 0), int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
}

} // namespace

QString TitleCaption(const QString& title) {
    QString upper, lower;
    splitTitle(title, upper, lower);
    // "|b" has an empty upper part and reads "b", the same as a title without a bar.
    return upper.isEmpty() ? lower : upper + QLatin1Char(' ') + lower;
}

// ---- the model: reads the data set on demand ---------------------------------------------------------

class TDBGridEhModel : public QAbstractTableModel, public TDataLink {
public:
    explicit TDBGridEhModel(TDBGridEh* grid) : QAbstractTableModel(grid), G(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The row count is the value cached by Reset, not the data set's live count, so rows added
        // to the data set stay unseen until the next reset.
        return parent.isValid() ? 0 : FRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : G->Columns().Count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Rows past the cached count return nothing, so a paint arriving before Reset cannot read
        // past the data set's records.
        if (!index.isValid() || index.row() >= FRows)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return G->CellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // Numeric fields are right-aligned; a column with no bound field is left-aligned.
            return QVariant::fromValue(
                Qt::Alignment((IsNumericField(G->fieldOf(index.column())) ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignVCenter));
        case Qt::BackgroundRole:
            // The background passes through RowColor, so OnGetCellParams runs for every painted
            // cell.
            return ColorToQColor(G->RowColor(index.row(), index.column()));
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Takes the data set's record count afresh.
    void Reset() {
        beginResetModel();
        // A closed or missing data set gives zero rows.
        FRows = G->DataLinkActive() ? G->DataSet()->RecordCount() : 0;
        endResetModel();
    }
    void ColumnsReset() {
        // An empty reset is enough to make the view ask columnCount again after columns are added
        // or removed.
        beginResetModel();
        endResetModel();
    }
    int Rows() const { return FRows; }

    void ActiveChanged() override { G->LinkActiveChanged(); }
    void DataSetChanged() override { G->dataSetChanged(); }
    void DataSetScrolled() override { G->cursorMoved(); }
    void DataSetDestroyed() override {
        // The pointer is cleared first, so the refresh that follows sees no active link and the
        // grid destructor does not remove a link from a data set that is being destroyed.
        G->FDataSet = nullptr;
        G->LinkActiveChanged();
    }

private:
    TDBGridEh* G;
    int FRows = 0;
};

// Cells drawn plainly: the background of the row (or the selection), the text in one line.
class TDBGridEhDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* grid = qobject_cast<const TDBGridEh*>(parent());
        // A selected cell is highlighted only while SelectionShown holds, so with
        // AlwaysShowSelection off the selection is drawn like an unselected cell once the grid
        // loses the focus.
        const bool selected = (option.state & QStyle::State_Selected) && (!grid || grid->SelectionShown());
        const QVariant back = index.data(Qt::BackgroundRole);
        if (selected)
            p->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        else if (back.isValid())
            p->fillRect(option.rect, back.value<QColor>());
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        p->drawText(option.rect.adjusted(2, 0, -2, 0), int(align) | Qt::TextSingleLine,
                    index.data().toString());
    }
};

// ---- titles --------------------------------------------------------------------------------------------

class TDBGridEhHeader : public QHeaderView {
public:
    explicit TDBGridEhHeader(TDBGridEh* grid) : QHeaderView(Qt::Horizontal, grid), G(grid) {
        setSectionsClickable(true);
        setHighlightSections(false);
        setMinimumSectionSize(0);
        setDefaultSectionSize(64);
        setStretchLastSection(false);
        // The modifiers come from the press captured in mousePressEvent, because sectionClicked
        // does not carry them; this lets Ctrl mark several columns.
        connect(this, &QHeaderView::sectionClicked, this,
                [this](int col) { GuardEvent(G, [&] { G->TitleClick(col, FModifiers); }); });
    }
    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        // With two title levels and the 19-pixel row height: 2 * 19 + 2 = 40 pixels.
        size.setHeight(G->TitleLevels() * G->FRowHeight + 2);
        return size;
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        FModifiers = e->modifiers();
        QHeaderView::mousePressEvent(e);
    }

    void paintSection(QPainter* p, const QRect& rect, int col) const override {
        if (col < 0 || col >= G->Columns().Count())
            return;
        const TColumnEh* column = G->Columns()[col];
        const int levels = G->TitleLevels();
        const QColor line = ColorToQColor(G->GridLineColor());
        const QColor font = ColorToQColor(G->TitleFontColor());
        const auto back = [&](const TColumnEh* c) {
            return ColorToQColor(c->Title.Color == clNone ? G->FixedColor() : c->Title.Color);
        };
        QString upper, lower;
        splitTitle(column->TitleText(), upper, lower);
        p->save();
        QRect lowerRect = rect;
        if (levels > 1 && !upper.isEmpty()) {
            // The upper part spans the neighbouring visible columns that share it.
            const int h = rect.height() / levels;
            int first = visualIndex(col), last = first;
            const auto shares = [&](int visual) {
                const int c = logicalIndex(visual);
                // A hidden column breaks the span, so columns sharing an upper part on either side
                // of a hidden one get separate bands.
                if (c < 0 || isSectionHidden(c))
                    return false;
                QString u, l;
                splitTitle(G->Columns()[c]->TitleText(), u, l);
                return u == upper;
            };
            // The walk goes by visual position, so after the user drags sections the span follows
            // the order shown, not the column order.
            while (first > 0 && shares(first - 1))
                --first;
            while (last + 1 < count() && shares(last + 1))
                ++last;
            const int left = sectionViewportPosition(logicalIndex(first));
            const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            // Each section of the group repaints the whole band across its neighbours, so the
            // shared caption stays centred over the group as a whole.
            const QRect span(left, rect.top(), right - left, h);
            p->fillRect(span, back(column));
            p->setPen(line);
            p->drawLine(span.bottomLeft(), span.bottomRight());
            p->drawLine(span.topRight(), span.bottomRight());
            drawText(p, span, upper, Qt::AlignHCenter, font);
            lowerRect.setTop(rect.top() + h);
        }
        p->fillRect(lowerRect, back(column));
        p->setPen(line);
        p->drawLine(lowerRect.topRight(), lowerRect.bottomRight());
        p->drawLine(lowerRect.bottomLeft(), lowerRect.bottomRight());
        QRect textRect = lowerRect;
        if (column->Title.SortMarker() != smNoneEh) {
            // A triangle at the right, pointing up for ascending; with several markers their place.
            const int cx = lowerRect.right() - 7, cy = lowerRect.center().y();
            const bool up = column->Title.SortMarker() == smUpEh;
            const QPolygon triangle =
                up ? QPolygon({QPoint(cx - 4, cy + 2), QPoint(cx + 4, cy + 2), QPoint(cx, cy - 3)})
                   : QPolygon({QPoint(cx - 4, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 3)});
            p->setBrush(font);
            p->setPen(Qt::NoPen);
            p->drawPolygon(triangle);
            // The number is shown only when more than one column is marked, in the upper half of
            // the cell at 70% of the font size, just right of the triangle.
            if (G->SortMarkedColumns().size() > 1) {
                const QFont normal = p->font();
                QFont small = normal;
                small.setPointSizeF(small.pointSizeF() * 0.7);
                p->setFont(small);
                p->setPen(font);
                p->drawText(QRect(cx + 4, lowerRect.top(), 10, lowerRect.height() / 2),
                            Qt::AlignLeft | Qt::AlignTop, QString::number(column->Title.SortIndex()));
                p->setFont(normal);
            }
            // The caption stops short of the triangle so the two do not overlap.
            textRect.setRight(cx - 6);
        }
        drawText(p, textRect, lower, Qt::AlignHCenter, font);
        p->restore();
    }

private:
    TDBGridEh* G;
    Qt::KeyboardModifiers FModifiers;
};

// ---- the footer row ------------------------------------------------------------------------------------

class TDBGridEhFooter : public QWidget {
public:
    explicit TDBGridEhFooter(TDBGridEh* grid) : QWidget(grid), G(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ColorToQColor(G->FooterColor()));
        const QColor line = ColorToQColor(G->GridLineColor());
        p.setPen(line);
        p.drawLine(rect().topLeft(), rect().topRight());
        // Column positions are in viewport coordinates; this offset converts them into the
        // footer's own, which starts at a different x.
        const int offset = G->viewport()->geometry().left() - geometry().left();
        for (int col = 0; col < G->Columns().Count(); ++col) {
            if (G->isColumnHidden(col))
                continue;
            // columnViewportPosition follows the horizontal scroll, which is why scrollContentsBy
            // repaints the footer.
            const QRect cell(offset + G->columnViewportPosition(col), 0, G->columnWidth(col), height());
            p.setPen(line);
            p.drawLine(cell.topRight(), cell.bottomRight());
            const TColumnEh* column = G->Columns()[col];
            // Sums and counts are right-aligned like numbers; static text is left-aligned.
            const bool right = column->Footer.ValueType == fvtSum || column->Footer.ValueType == fvtCount;
            drawText(&p, cell, G->FooterText(col), right ? Qt::AlignRight : Qt::AlignLeft,
                     G->palette().color(QPalette::Text));
        }
    }

private:
    TDBGridEh* G;
};

// ---- columns -------------------------------------------------------------------------------------------

void TColumnTitleEh::SetSortMarker(TSortMarkerEh marker) {
    // Setting the same marker does nothing, so the column keeps its place in the marking order.
    if (FMarker == marker)
        return;
    FMarker = marker;
    FColumn->FGrid->markerChanged(FColumn);
}

int TColumnTitleEh::SortIndex() const {
    const auto& order = FColumn->FGrid->FSortOrder;
    const auto at = std::find(order.begin(), order.end(), FColumn);
    // For example, with columns A, B, C marked in that order, B gives 2.
    return at == order.end() ? 0 : int(at - order.begin()) + 1;
}

int TColumnEh::Index() const {
    const auto& items = FGrid->FColumns->FItems;
    // A linear search by identity; -1 for a column no longer in the grid's list.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this)
            return int(i);
    return -1;
}

void TColumnEh::SetFieldName(const QString& name) {
    // Even an unchanged name triggers a full structure refresh, which also invalidates the field
    // cache.
    FFieldName = name;
    FGrid->columnChanged(this);
}

TField* TColumnEh::Field() const {
    // Looked up by name on every call; the grid's per-column cache in fieldOf exists to avoid this
    // while painting.
    return FGrid->FDataSet && !FFieldName.isEmpty() ? FGrid->FDataSet->FindField(FFieldName) : nullptr;
}

void TColumnEh::SetVisible(bool visible) {
    if (FVisible == visible)
        return;
    FVisible = visible;
    FGrid->columnChanged(this);
}

void TColumnEh::SetWidth(int width) {
    // A negative width is ignored; zero is accepted.
    if (width < 0 || FWidth == width)
        return;
    FWidth = width;
    FGrid->columnChanged(this);
}

QString TColumnEh::TitleText() const {
    if (!Title.Caption.isEmpty())
        return Title.Caption;
    if (const TField* f = Field())
        return f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
    return FFieldName;
}

QString TColumnEh::DisplayText(const QVariant& value) const {
    const TField* f = Field();
    return f ? ::DisplayText(*f, value) : value.toString();
}

TColumnEh* TDBGridColumnsEh::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)].get();
}

TColumnEh* TDBGridColumnsEh::Add() {
    // The grid is told at once, so the header gains a section before the caller sets anything on
    // the column.
    FItems.push_back(std::unique_ptr<TColumnEh>(new TColumnEh(FGrid)));
    FGrid->structureChanged();
    return FItems.back().get();
}

TColumnEh* TDBGridColumnsEh::AddField(const QString& fieldName, const QString& caption, int width) {
    TColumnEh* column = Add();
    // The members are written directly, so the setters do not refresh once per value; the single
    // refresh below takes them all.
    column->FFieldName = fieldName;
    column->Title.Caption = caption;
    column->FWidth = width;
    FGrid->structureChanged();
    return column;
}

void TDBGridColumnsEh::Delete(int index) {
    TColumnEh* column = Items(index);
    auto& order = FGrid->FSortOrder;
    // The column leaves the sort order before it is destroyed, so FSortOrder holds no pointer to a
    // freed column.
    order.erase(std::remove(order.begin(), order.end(), column), order.end());
    FItems.erase(FItems.begin() + index);
    FGrid->structureChanged();
}

void TDBGridColumnsEh::Clear() {
    FGrid->FSortOrder.clear();
    FItems.clear();
    FGrid->structureChanged();
}

void TDBGridColumnsEh::Move(int from, int to) {
    // These two calls only check bounds and raise EListError before anything is moved.
    Items(from);
    Items(to);
    auto item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    // The target index is taken after the removal: Move(0, 2) on A, B, C gives B, C, A. The sort
    // order is unaffected because it holds pointers, not positions.
    FItems.insert(FItems.begin() + to, std::move(item));
    FGrid->structureChanged();
}

TColumnEh* TDBGridColumnsEh::FindByFieldName(const QString& name) const {
    // The first match wins when several columns share a field name.
    for (const auto& c : FItems)
        if (c->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// ---- the grid ------------------------------------------------------------------------------------------

TDBGridEh::TDBGridEh(QWidget* parent) : QTableView(parent), FColumns(new TDBGridColumnsEh(this)) {
    FModel = new TDBGridEhModel(this);
    FHeader = new TDBGridEhHeader(this);
    FFooter = new TDBGridEhFooter(this);
    // The footer stays hidden until SetFooterRowCount asks for a row.
    FFooter->hide();
    SetUpGridView(this, FHeader, FModel, FRowHeight);
    setItemDelegate(new TDBGridEhDelegate(this));
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // Only widths the user drags are copied into the column: FSyncing marks widths pushed by
        // structureChanged, and size 0 (a hidden section) would otherwise wipe the stored width.
        if (!FSyncing && col >= 0 && col < FColumns->Count() && size > 0)
            FColumns->Items(col)->FWidth = size;
        FFooter->update();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) { currentRowChanged(now.row()); });
    Restyle();
}

TDBGridEh::~TDBGridEh() {
    // The link is removed so the data set cannot notify a model that is being destroyed.
    if (FDataSet)
        FDataSet->RemoveDataLink(FModel);
}

void TDBGridEh::SetDataSet(TClientDataSet* dataSet) {
    if (FDataSet == dataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataLink(FModel);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->AddDataLink(FModel);
    // Called even when the new data set is nullptr, so the rows, columns, sums and cursor all
    // empty out.
    LinkActiveChanged();
}

TColor TDBGridEh::ColumnsColor() const {
    // With no columns, the grid's own Color is returned.
    return FColumns->Count() ? FColumns->Items(0)->Color : Color();
}

void TDBGridEh::setColumnsColor(TColor color) {
    for (const auto& c : FColumns->FItems)
        c->Color = color;
    viewport()->update();
}

TColor TDBGridEh::ColumnsTitleColor() const {
    return FColumns->Count() ? FColumns->Items(0)->Title.Color : FixedColor();
}

void TDBGridEh::setColumnsTitleColor(TColor color) {
    for (const auto& c : FColumns->FItems)
        c->Title.Color = color;
    FHeader->viewport()->update();
}

void TDBGridEh::SetFooterRowCount(int rows) {
    // Anything above 1 becomes 1 and anything negative becomes 0: SetFooterRowCount(3) shows one
    // row.
    FFooterRows = std::clamp(rows, 0, 1);
    FFooter->setVisible(FFooterRows > 0);
    updateGeometries();
}

bool TDBGridEh::MultiSelect() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TDBGridEh::SetMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TDBGridEh::SetAlwaysShowSelection(bool on) {
    FAlwaysShowSelection = on;
    viewport()->update();
}

bool TDBGridEh::RowSelect() const {
    return selectionBehavior() == QAbstractItemView::SelectRows;
}

void TDBGridEh::SetRowSelect(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int TDBGridEh::TitleLevels() const {
    // A single column with a bar in its title gives every column two levels.
    for (const auto& c : FColumns->FItems)
        if (c->TitleText().contains(QLatin1Char('|')))
            return 2;
    return 1;
}

TField* TDBGridEh::fieldOf(int col) const {
    // looked up once per change of columns or data set, not for every cell painted
    if (!FFieldsValid) {
        FFields.clear();
        // The cache is filled for all columns at once; it is cleared by structureChanged and
        // LinkActiveChanged but not by dataSetChanged.
        for (int c = 0; c < FColumns->Count(); ++c)
            FFields.push_back(FColumns->Items(c)->Field());
        FFieldsValid = true;
    }
    // An out-of-range column gives nullptr rather than raising.
    return col >= 0 && col < int(FFields.size()) ? FFields[size_t(col)] : nullptr;
}

QString TDBGridEh::CellText(int record, int col) const {
    if (!DataLinkActive())
        return QString();
    const TField* f = fieldOf(col);
    // A field whose Index is negative is treated as having no stored value and shows empty.
    return f && f->Index() >= 0 ? ::DisplayText(*f, FDataSet->RecordValue(record, f->Index())) : QString();
}

double TDBGridEh::FooterSum(int col) const {
    if (!DataLinkActive() || col < 0 || col >= FColumns->Count())
        return 0;
    if (!FSumsValid) {
        // All sums are computed together on the first request; non-sum columns and columns whose
        // field is not found keep 0.
        FSums.assign(size_t(FColumns->Count()), 0.0);
        for (int c = 0; c < FColumns->Count(); ++c) {
            const TColumnEh* column = FColumns->Items(c);
            if (column->Footer.ValueType != fvtSum)
                continue;
            const TField* f = FDataSet->FindField(
                column->Footer.FieldName.isEmpty() ? column->FieldName() : column->Footer.FieldName);
            if (!f)
                continue;
            FSums[size_t(c)] = FDataSet->FieldSum(f->Index());
        }
        FSumsValid = true;
    }
    return FSums[size_t(col)];
}

QString TDBGridEh::FooterText(int col) const {
    if (col < 0 || col >= FColumns->Count())
        return QString();
    const TColumnEh* column = FColumns->Items(col);
    switch (column->Footer.ValueType) {
    case fvtStaticText:
        return column->Footer.Value;
    case fvtCount:
        return DataLinkActive() ? QString::number(FDataSet->RecordCount()) : QString();
    case fvtSum: {
        if (!DataLinkActive())
            return QString();
        QString format = column->Footer.DisplayFormat;
        const TField* f = FDataSet->FindField(column->Footer.FieldName.isEmpty() ? column->FieldName()
                                                                                 : column->Footer.FieldName);
        // The column's own format is preferred; the field's display format is the fallback.
        if (format.isEmpty() && f)
            format = f->DisplayFormat;
        const double sum = FooterSum(col);
        if (format.isEmpty())
            return FloatToStr(sum);
        // A format with no digit placeholder is shown as it stands, so a label such as "Total" can
        // stand in for the number.
        if (!format.contains(QLatin1Char('0')) && !format.contains(QLatin1Char('#')))
            return format;
        return FormatFloat(format, sum);
    }
    case fvtNon:
        break;
    }
    return QString();
}

TColor TDBGridEh::RowColor(int record, int col) const {
    const TColumnEh* column = col >= 0 && col < FColumns->Count() ? FColumns->Items(col) : nullptr;
    // Column colour first, then the grid's Color when the column has clNone.
    TColor back = column && column->Color != clNone ? column->Color : Color();
    if (OnGetCellParams && column)
        OnGetCellParams(const_cast<TDBGridEh*>(this), const_cast<TColumnEh*>(column), record + 1, back);
    return back;
}

QList<int> TDBGridEh::SelectedRows() const {
    QList<int> rows;
    // selectedRows lists only rows whose every column is selected.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row() + 1;
    // When cells are selected one by one, the distinct rows of those cells are used instead: cells
    // in rows 4, 2 and 4 give record numbers 3 and 5.
    if (rows.isEmpty() && !RowSelect()) {
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            if (!rows.contains(index.row() + 1))
                rows << index.row() + 1;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TDBGridEh::SelectRecords(const QList<int>& recNos) {
    QItemSelection selection;
    for (int recNo : recNos)
        if (recNo >= 1 && recNo <= FModel->Rows())
            selection.select(FModel->index(recNo - 1, 0),
                             FModel->index(recNo - 1, FModel->columnCount() - 1));
    // ClearAndSelect drops the previous selection, so an empty list clears it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TDBGridEh::SumListRecalc() {
    // The sums are only marked stale here; FooterSum rebuilds them when the footer next paints.
    FSumsValid = false;
    FFooter->update();
}

void TDBGridEh::SortMarkingChanged() {
    if (OnSortMarkingChanged)
        OnSortMarkingChanged(this);
}

void TDBGridEh::LinkActiveChanged() {
    // The order matters: fields must be looked up again before the model's reset makes the view
    // paint, and the cursor can only be placed after the row count is known.
    FFieldsValid = false;
    FModel->Reset();
    structureChanged();
    SumListRecalc();
    cursorMoved();
}

void TDBGridEh::TitleClick(int col, Qt::KeyboardModifiers modifiers) {
    if (col < 0 || col >= FColumns->Count())
        return;
    TColumnEh* column = FColumns->Items(col);
    if (SortMarking && column->Title.TitleButton) {
        // Unmarked and descending both become ascending; ascending becomes descending.
        const TSortMarkerEh next = column->Title.SortMarker() == smUpEh ? smDownEh : smUpEh;
        if (!(MultiSortMarking && (modifiers & Qt::ControlModifier)))
            for (const auto& c : FColumns->FItems)
                if (c.get() != column && c->Title.SortMarker() != smNoneEh) {
                    // The other markers are cleared directly rather than through SetSortMarker, so
                    // there is no repaint for each one; the order list is trimmed here by hand for
                    // the same reason.
                    c->Title.FMarker = smNoneEh;
                    FSortOrder.erase(std::remove(FSortOrder.begin(), FSortOrder.end(), c.get()),
                                     FSortOrder.end());
                }
        // Going through the setter appends a newly marked column to the order, or keeps its place
        // when only the direction flips.
        column->Title.SetSortMarker(next);
        SortMarkingChanged();
    }
    // Fires on every title click, even when sort marking is off or the title is not a button.
    if (OnTitleClick)
        OnTitleClick(this, column);
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    // A double click on empty space below the rows does not fire OnDblClick.
    if (indexAt(e->position().toPoint()).isValid() && OnDblClick)
        GuardEvent(this, [this] { OnDblClick(this); });
}

void TDBGridEh::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    layoutFooter();
}

void TDBGridEh::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    FFooter->update();
}

void TDBGridEh::updateGeometries() {
    QTableView::updateGeometries();
    // Room under the rows for the footer. QTableView sets the margins afresh without it; a shown
    // viewport's resize brings us back here at once, inside QTableView's pass (where its own call
    // returns early), so the margin is back before that pass takes the scroll ranges.
    const QMargins m = viewportMargins();
    if (m.bottom() != FFooterRows * FRowHeight)
        setViewportMargins(m.left(), m.top(), m.right(), FFooterRows * FRowHeight);
    layoutFooter();
}

void TDBGridEh::layoutFooter() {
    const QRect area = viewport()->geometry();
    // The footer sits in the bottom margin reserved by updateGeometries, right under the viewport
    // and as wide as it.
    FFooter->setGeometry(area.left(), area.bottom() + 1, area.width(), FFooterRows * FRowHeight);
    FFooter->setVisible(FFooterRows > 0);
    FFooter->update();
}

void TDBGridEh::Restyle() {
    QPalette pal = palette();
    // Base is set from Color so empty areas of the viewport match the cell background.
    pal.setColor(QPalette::Base, ColorToQColor(Color()));
    setPalette(pal);
    setStyleSheet(
        QStringLiteral("QTableView { gridline-color: %1; }").arg(ColorToQColor(GridLineColor()).name()));
    viewport()->update();
    FHeader->viewport()->update();
    FFooter->update();
}

void TDBGridEh::structureChanged() {
    FSyncing = true;
    // The model is reset only when the column count changed, so changes of width or visibility
    // alone keep the current index and selection.
    if (FModel->columnCount() != FHeader->count())
        FModel->ColumnsReset();
    for (int c = 0; c < FColumns->Count(); ++c) {
        const TColumnEh* column = FColumns->Items(c);
        setColumnHidden(c, !column->Visible());
        // These calls raise sectionResized; FSyncing keeps that handler from writing the widths
        // back.
        setColumnWidth(c, column->Width());
    }
    FSyncing = false;
    FSumsValid = false;
    FFieldsValid = false;
    // The header may have changed between one and two levels, so its height is asked for again.
    FHeader->updateGeometry();
    updateGeometries();
    FHeader->viewport()->update();
    viewport()->update();
}

void TDBGridEh::columnChanged(TColumnEh*) {
    structureChanged();
}

void TDBGridEh::markerChanged(TColumnEh* column) {
    const auto at = std::find(FSortOrder.begin(), FSortOrder.end(), column);
    if (column->Title.SortMarker() == smNoneEh) {
        // A column that loses its marker leaves the order; one changing direction keeps its place.
        if (at != FSortOrder.end())
            FSortOrder.erase(at);
    } else if (at == FSortOrder.end()) {
        FSortOrder.push_back(column);
    }
    FHeader->viewport()->update();
}

void TDBGridEh::dataSetChanged() {
    // The field cache is kept: the data changed, not the columns or the data set.
    FModel->Reset();
    SumListRecalc();
    cursorMoved();
}

void TDBGridEh::cursorMoved() {
    if (!DataLinkActive() || FSyncing)
        return;
    // RecNo is 1-based; a record outside the model's cached rows is ignored.
    const int row = FDataSet->RecNo() - 1;
    if (row < 0 || row >= FModel->Rows())
        return;
    FSyncing = true;
    // The current column is kept; with no current index (column -1) the first column is used.
    const int col = std::max(0, currentIndex().column());
    // NoUpdate moves the current cell without touching the selection, and FSyncing stops
    // currentRowChanged from writing the row back to the data set.
    selectionModel()->setCurrentIndex(FModel->index(row, col), QItemSelectionModel::NoUpdate);
    FSyncing = false;
}

void TDBGridEh::currentRowChanged(int row) {
    if (FSyncing || !DataLinkActive() || row < 0 || row >= FModel->Rows())
        return;
    FSyncing = true;
    // FSyncing stops the data set's scroll notice, which reaches cursorMoved, from moving the
    // view's current cell again.
    GuardEvent(this, [&] { FDataSet->SetRecNo(row + 1); });
    FSyncing = false;
}
