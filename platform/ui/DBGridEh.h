#pragma once
// TDBGridEh: the data-aware grid. A table view over a model that reads the linked data set directly
// (its rows are never copied): columns bound to fields by name, titles of one or two levels ("A|B"
// puts B under a title A that neighbouring columns share), sort markers on several columns in the
// order they were marked, one footer row with sums, counts or static text, per-row colours,
// multi-select and double-click. The current row follows the data set's cursor and moves it.

#include "ClientDataSet.h"
#include "ColorProperty.h"

#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

// A title as one line of text: the two-level title "a|b" reads "a b".
QString TitleCaption(const QString& title);

class TDBGridEh;
class TDBGridEhModel;
class TDBGridEhHeader;
class TDBGridEhFooter;
class TColumnEh;

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh }; // smUpEh sorts ascending
enum TFooterValueType { fvtNon, fvtSum, fvtCount, fvtStaticText };

class TColumnTitleEh {
public:
    QString Caption;          // "A|B": B under the shared upper title A
    TColor Color = clNone;    // clNone: the grid's FixedColor
    bool TitleButton = false; // clicking the title changes the sort marker
    TSortMarkerEh SortMarker() const { return FMarker; }
    // Marking a column puts it last in the marking order; smNoneEh takes it out.
    void SetSortMarker(TSortMarkerEh marker);
    // 1-based place in the marking order, 0 when unmarked.
    int SortIndex() const;

private:
    friend class TColumnEh;
    friend class TDBGridEh;
    explicit TColumnTitleEh(TColumnEh* column) : FColumn(column) {}
    TColumnEh* FColumn;
    TSortMarkerEh FMarker = smNoneEh;
};

class TColumnFooterEh {
public:
    TFooterValueType ValueType = fvtNon;
    QString Value;         // the static text
    QString FieldName;     // the field summed; empty: the column's field
    QString DisplayFormat; // of the sum; empty: the field's display format
};

class TColumnEh {
public:
    int Index() const;
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    // The bound field of the grid's data set, or nullptr.
    TField* Field() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    int Tag = 0;
    TColor Color = clNone; // clNone: the grid's Color
    // The title caption, or the field's display label (else its name) while the caption is empty.
    QString TitleText() const;
    // The text of a value in this column (the field's display format).
    QString DisplayText(const QVariant& value) const;

    TColumnTitleEh Title{this};
    TColumnFooterEh Footer;

private:
    friend class TDBGridColumnsEh;
    friend class TDBGridEh;
    friend class TColumnTitleEh;
    explicit TColumnEh(TDBGridEh* grid) : FGrid(grid) {}
    TDBGridEh* FGrid;
    QString FFieldName;
    bool FVisible = true;
    int FWidth = 64;
};

class TDBGridColumnsEh {
public:
    int Count() const { return int(FItems.size()); }
    TColumnEh* Items(int index) const; // raises EListError out of range
    TColumnEh* operator[](int index) const { return Items(index); }
    TColumnEh* Add();
    TColumnEh* AddField(const QString& fieldName, const QString& caption = QString(), int width = 64);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    TColumnEh* FindByFieldName(const QString& name) const; // without regard to case

private:
    friend class TDBGridEh;
    friend class TColumnEh;
    explicit TDBGridColumnsEh(TDBGridEh* grid) : FGrid(grid) {}
    TDBGridEh* FGrid;
    std::vector<std::unique_ptr<TColumnEh>> FItems;
};

class TDBGridEh : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FixedColor READ FixedColor WRITE setFixedColor)
    Q_PROPERTY(int TitleFontColor READ TitleFontColor WRITE setTitleFontColor)
    Q_PROPERTY(int FooterColor READ FooterColor WRITE setFooterColor)
    Q_PROPERTY(int GridLineColor READ GridLineColor WRITE setGridLineColor)
    Q_PROPERTY(int ColumnsColor READ ColumnsColor WRITE setColumnsColor)
    Q_PROPERTY(int ColumnsTitleColor READ ColumnsTitleColor WRITE setColumnsTitleColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(FixedColor, clBtnFace)
    UI_COLOR_PROPERTY(TitleFontColor, clWindowText)
    UI_COLOR_PROPERTY(FooterColor, clYellow)
    UI_COLOR_PROPERTY(GridLineColor, clSilver)
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    // The data source: the grid reads the data set through a link; nullptr unlinks.
    TClientDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TClientDataSet* dataSet);
    bool DataLinkActive() const { return FDataSet && FDataSet->Active(); }

    TDBGridColumnsEh& Columns() { return *FColumns; }
    const TDBGridColumnsEh& Columns() const { return *FColumns; }
    // Every column's colour (reads the first column's), every title's colour.
    TColor ColumnsColor() const;
    void setColumnsColor(TColor color);
    TColor ColumnsTitleColor() const;
    void setColumnsTitleColor(TColor color);

    int FrozenCols = 0;
    // Footer rows shown (0 or 1).
    int FooterRowCount() const { return FFooterRows; }
    void SetFooterRowCount(int rows);
    // Titles: sort markers by clicking title buttons, several columns with Ctrl held.
    bool SortMarking = false;
    bool MultiSortMarking = false;
    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    bool RowSelect() const;
    void SetRowSelect(bool on);
    // Off: the selected rows are marked only while the grid has the focus.
    bool AlwaysShowSelection() const { return FAlwaysShowSelection; }
    void SetAlwaysShowSelection(bool on);
    bool SelectionShown() const { return FAlwaysShowSelection || hasFocus(); }
    int DefaultRowHeight() const { return FRowHeight; }

    // The columns carrying a sort marker, in the order they were marked.
    std::vector<TColumnEh*> SortMarkedColumns() const { return FSortOrder; }
    // Title levels: 2 when any title has an upper part.
    int TitleLevels() const;

    // What the grid shows, for reports and tests. Record is the 0-based position in the data set's
    // current (filtered, sorted) order.
    QString CellText(int record, int col) const;
    QString FooterText(int col) const;
    double FooterSum(int col) const;
    TColor RowColor(int record, int col) const;
    // Record numbers (1-based) of the selected rows, ascending.
    QList<int> SelectedRows() const;
    void SelectRecords(const QList<int>& recNos);

    // Events.
    std::function<void(TDBGridEh* Sender, TColumnEh* Column, int RecNo, TColor& Background)> OnGetCellParams;
    std::function<void(TDBGridEh* Sender)> OnDblClick;
    std::function<void(TDBGridEh* Sender)> OnSortMarkingChanged;
    // A click on a title (after the sort marker changed).
    std::function<void(TDBGridEh* Sender, TColumnEh* Column)> OnTitleClick;

    // Recomputes and repaints the footer.
    void SumListRecalc();

    // The user changed a sort marker: fires OnSortMarkingChanged.
    virtual void SortMarkingChanged();
    // The data set opened or closed.
    virtual void LinkActiveChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    // A click on a title with the keyboard modifiers held.
    void TitleClick(int col, Qt::KeyboardModifiers modifiers);

private:
    friend class TColumnEh;
    friend class TColumnTitleEh;
    friend class TDBGridColumnsEh;
    friend class TDBGridEhModel;
    friend class TDBGridEhHeader;
    friend class TDBGridEhFooter;

    void Restyle();
    void structureChanged();
    void columnChanged(TColumnEh* column);
    void markerChanged(TColumnEh* column);
    void dataSetChanged();
    void cursorMoved();
    void currentRowChanged(int row);
    void layoutFooter();
    TField* fieldOf(int col) const;

    TClientDataSet* FDataSet = nullptr;
    std::unique_ptr<TDBGridColumnsEh> FColumns;
    TDBGridEhModel* FModel = nullptr;
    TDBGridEhHeader* FHeader = nullptr;
    TDBGridEhFooter* FFooter = nullptr;
    std::vector<TColumnEh*> FSortOrder;
    int FFooterRows = 0;
    int FRowHeight = 19;
    bool FAlwaysShowSelection = true;
    bool FSyncing = false;
    mutable std::vector<TField*> FFields; // the bound field of every column, while valid
    mutable bool FFieldsValid = false;
    mutable std::vector<double> FSums; // per column, while valid
    mutable bool FSumsValid = false;
};
