#pragma once
// TAdvColumnGrid: the string grid of the bill forms. Columns are items of a collection (header, width,
// visibility, read-only switch, tag, colour, alignment); the first FixedRows rows are the header, the
// last row is the floating footer when it is shown. Every cursor move, from the keyboard, the mouse or
// code, passes the vetoable OnSelectCell first; the in-place editor opens only where OnCanEditCell
// allows it.

#include "ColorProperty.h"
#include "KeyPreview.h"

#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class TAdvColumnGrid;
class TAdvColumnGridModel;
class TGridHeader;
class TGridFooter;

// The plain text of a header that carries display tags ("<b>Qty</b>" gives "Qty").
QString StripHeaderTags(QString header);

class QHeaderView;
class QAbstractItemModel;
// The settings the grids share: their header and model, fixed rows of the height, no row header, one
// cell selected, no editing by the view, no word wrap, flat scroll bars.
void SetUpGridView(QTableView* view, QHeaderView* header, QAbstractItemModel* model, int rowHeight);

// The grid's cells as the style paints them, an empty cell in one fill.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// ---- Columns ----------------------------------------------------------------------------------------
enum TColumnCalc { acNone, acSum };

class TGridColumnItem {
public:
    int Index() const { return FIndex; }
    const QString& Header() const { return FHeader; }
    void SetHeader(const QString& header);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    bool Fixed() const; // one of the grid's fixed columns
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    TColor Color() const { return FColor; } // clNone: the grid's colour
    void SetColor(TColor color);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    // The most bytes (code page 936) the in-place editor takes in this column; 0 no limit.
    int EditLength() const { return FEditLength; }
    void SetEditLength(int bytes) { FEditLength = bytes; }

private:
    friend class TGridColumnCollection;
    friend class TFloatingFooter;
    friend class TAdvColumnGrid;
    explicit TGridColumnItem(TAdvColumnGrid* grid) : FGrid(grid) {}
    TAdvColumnGrid* FGrid;
    int FIndex = 0;
    QString FHeader;
    int FWidth = 64;
    bool FVisible = true;
    bool FReadOnly = false;
    int FTag = 0;
    TColor FColor = clNone;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int FEditLength = 0;
    TColumnCalc FFooterCalc = acNone;
};

class TGridColumnCollection {
public:
    int Count() const { return int(FItems.size()); }
    TGridColumnItem* Items(int index) const; // raises EListError out of range
    TGridColumnItem* operator[](int index) const { return Items(index); }
    TGridColumnItem* Add();
    TGridColumnItem* Insert(int index); // the cells of the columns from index on move right
    // `count` columns at once, one rebuild of the view; the first of them.
    TGridColumnItem* Insert(int index, int count);
    void Delete(int index);
    void Clear();

private:
    friend class TAdvColumnGrid;
    explicit TGridColumnCollection(TAdvColumnGrid* grid) : FGrid(grid) {}
    void renumber();
    TAdvColumnGrid* FGrid;
    std::vector<std::unique_ptr<TGridColumnItem>> FItems;
};

// The footer row, shown fixed under the input rows; its cells are the grid's last row.
class TFloatingFooter {
public:
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // What the footer cell of a column shows; acSum computes the column's sum at once.
    TColumnCalc ColumnCalc(int col) const;
    void SetColumnCalc(int col, TColumnCalc calc);
    // FormatFloat mask of the sums.
    const QString& Format() const { return FFormat; }
    void SetFormat(const QString& mask) { FFormat = mask; }

private:
    friend class TAdvColumnGrid;
    explicit TFloatingFooter(TAdvColumnGrid* grid) : FGrid(grid) {}
    TAdvColumnGrid* FGrid;
    bool FVisible = false;
    QString FFormat = QStringLiteral("0.00");
};

struct TGridNavigation {
    bool AdvanceOnEnter = false;   // Enter moves to the next cell to the right
    bool CursorWalkEditor = false; // Left and Right leave the open editor at the edge of its text
};

// ---- The grid ---------------------------------------------------------------------------------------
class TAdvColumnGrid;

// BeginUpdate for a scope.
class TGridUpdate {
public:
    explicit TGridUpdate(TAdvColumnGrid& grid);
    ~TGridUpdate();
    TGridUpdate(const TGridUpdate&) = delete;
    TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
    TAdvColumnGrid& FGrid;
};

class TAdvColumnGrid : public QTableView {
    Q_OBJECT
    // The colours, by the names the colour scheme sets them with.
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FixedColor READ FixedColor WRITE setFixedColor)
    Q_PROPERTY(int FixedFontColor READ FixedFontColor WRITE setFixedFontColor)
    Q_PROPERTY(int GridLineColor READ GridLineColor WRITE setGridLineColor)
    Q_PROPERTY(int BigCellColor READ BigCellColor WRITE setBigCellColor)
    Q_PROPERTY(int FloatingFooterColor READ FloatingFooterColor WRITE setFloatingFooterColor)
    Q_PROPERTY(int ColumnsColor READ ColumnsColor WRITE setColumnsColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(FixedColor, clBtnFace)
    UI_COLOR_PROPERTY(FixedFontColor, clWindowText)
    UI_COLOR_PROPERTY(GridLineColor, clSilver)
    UI_COLOR_PROPERTY(BigCellColor, clWindow) // kept for the colour scheme; the grid has no big cells
    UI_COLOR_PROPERTY(FloatingFooterColor, clYellow)
public:
    explicit TAdvColumnGrid(QWidget* parent = nullptr);
    ~TAdvColumnGrid() override;

    TGridColumnCollection& Columns() { return *FColumns; }
    const TGridColumnCollection& Columns() const { return *FColumns; }
    int ColCount() const { return FColumns->Count(); }
    void SetColCount(int count); // adds or removes columns at the end
    TFloatingFooter& FloatingFooter() { return *FFooter; }
    TGridNavigation Navigation;

    // Rows: the header rows, the input rows and, when the footer is shown, the footer row last.
    int RowCount() const { return int(FCells.size()); }
    void SetRowCount(int count); // adds or removes rows at the end
    // Between these the view hears of changed cells once, at EndUpdate, not per cell.
    void BeginUpdate();
    void EndUpdate();
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int height);
    void InsertRows(int row, int count); // empty rows at row; the cursor keeps its row index
    void RemoveRows(int row, int count);
    int FirstInputRow() const { return FFixedRows; }
    int LastInputRow() const; // the row above the footer (or the last row)

    QString Cells(int col, int row) const; // empty outside the grid
    void SetCells(int col, int row, const QString& text);
    TColor CellColor(int col, int row) const; // clNone: the column's colour
    void SetCellColor(int col, int row, TColor color);
    // Every column's colour at once (reads the first column's).
    TColor ColumnsColor() const;
    void setColumnsColor(TColor color);

    // Options.
    bool Editing() const { return FEditing; }
    void SetEditing(bool on);
    bool AlwaysShowEditor() const { return FAlwaysShowEditor; }
    void SetAlwaysShowEditor(bool on);
    bool ColSizing() const { return FColSizing; }
    void SetColSizing(bool on);

    // The cursor. Setting it is a cursor move: OnSelectCell is asked first and may refuse.
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    bool SetCol(int col) { return MoveTo(col, FRow); }
    bool SetRow(int row) { return MoveTo(FCol, row); }
    bool MoveTo(int col, int row); // true when the cursor stands on the cell afterwards

    // The in-place editor. Editor mode on opens it on the current cell when the cell may be edited.
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool on);
    bool EditorOpen() const;
    QLineEdit* InplaceEditor() const { return FEditor; }
    bool CanEditCell(int col, int row);
    // Whether the user may drag the column's width: asks OnColumnSizing (yes without one).
    bool CanSizeColumn(int col);

    // The bill grids' additions.
    bool GotoEditableCol(int col); // false when the column is outside the grid
    void AppendInputRow();

    // Footer sums.
    void CalcFooter(int col);
    void CalcAllFooters();

    // Events. Moves made in code fire them too; exceptions pass to the code that moved the cursor.
    std::function<void(TAdvColumnGrid* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
    std::function<void(TAdvColumnGrid* Sender, int ARow, int ACol, bool& CanEdit)> OnCanEditCell;
    std::function<void(TAdvColumnGrid* Sender, int ACol, bool& Allow)> OnColumnSizing;
    std::function<void(TAdvColumnGrid* Sender, int ARow, int ACol, Qt::Alignment& Alignment)> OnGetAlignment;
    std::function<void(TAdvColumnGrid* Sender, int ACol, int ARow)> OnCellsChanged; // typed by the user
    TKeyDownEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    std::function<void(QWidget* Sender)> OnEnter;
    std::function<void(QWidget* Sender)> OnExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void paintCells(const QRect& area);
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    friend class TGridColumnItem;
    friend class TGridColumnCollection;
    friend class TFloatingFooter;
    friend class TAdvColumnGridModel;
    friend class TGridHeader;
    friend class TGridFooter;

    struct TCell {
        QString Text;
        TColor Color = clNone;
    };

    // Keys: returns true when the open editor is to handle the key itself.
    bool processKey(int key, Qt::KeyboardModifiers shift, const QString& text, bool fromEditor);
    bool keyPressStage(QChar& key);
    void hiddenColumnRule(int key, Qt::KeyboardModifiers shift);
    bool walkOutOfEditor(int key) const;
    void stepColumn(int delta);
    void advanceOnEnter();
    int firstOpenCol() const;
    int lastOpenCol() const;
    bool isOpenCol(int col) const; // neither fixed nor hidden

    bool validCell(int col, int row) const;
    int inputRowCount() const;
    void structureChanged();
    void columnInserted(int index, int count);
    void columnRemoved(int index);
    void columnWidthChanged(TGridColumnItem* item);
    void columnVisibilityChanged(TGridColumnItem* item);
    void cellChanged(int col, int row);
    void syncCurrent();
    void ensureCurrentVisible();
    void updateEditor();
    void hideEditor();
    void layoutOverlays();
    void focusChanged(QWidget* old, QWidget* now);
    bool inside(const QWidget* w) const;
    Qt::Alignment alignmentOf(int col, int row) const;
    TColor backgroundOf(int col, int row) const;
    void Restyle();
    void cellsChangedByEditor(const QString& text);

    std::unique_ptr<TGridColumnCollection> FColumns;
    std::unique_ptr<TFloatingFooter> FFooter;
    TAdvColumnGridModel* FModel = nullptr;
    TGridHeader* FHeaderView = nullptr;
    TGridFooter* FFooterView = nullptr;
    QLineEdit* FEditor = nullptr;
    std::vector<std::vector<TCell>> FCells; // [row][col]
    int FFixedRows = 1;
    int FFixedCols = 0;
    int FRowHeight = 19;
    int FCol = 0;
    int FRow = 1;
    bool FEditing = false;
    bool FAlwaysShowEditor = false;
    bool FColSizing = true;
    bool FEditorMode = false;
    int FEditorCol = -1;
    int FEditorRow = -1;
    bool FEditorWriting = false;
    bool FSyncing = false;
    int FUpdating = 0;
    bool FCellsPending = false;
    bool FHasFocus = false;
    bool FLeavingBack = false; // Shift+Tab from the cell editor passes through the grid
    quint64 FMoveSerial = 0;
    int FRuleSteps = 0;
    int FRuleDepth = 0;
    int FRuleStartCol = 0;
    int FRuleStartRow = 0;
};
