#pragma once
// The grid report: prints what a data-aware grid shows (its visible columns, titles, widths,
// display texts and footers) on A4 portrait with a page header (variables Title and Condi) and a
// column footer (Date, Time, Oper, page of pages). Every text fits its cell: columns are widened to
// their widest text, and the table is scaled as a whole (text, widths and rows) to the page width,
// down to 60 %; columns that still do not fit continue on further pages (rows down, then columns
// across), each with the page header, the column titles and the column footer; the leading key
// columns repeat on every page across, so that each page's lines can be told apart.

#include "RMPrepared.h"
#include "RMVariables.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;
class TClientDataSet;
class TField;

// What the grid report reads of a grid. Rows are read by position.
class IRMGridSource {
public:
    struct TColumn {
        QString Title;  // "a|b" is a two-level title: group a, column b
        int Width = 64; // screen pixels (96 to the inch)
        Qt::Alignment Align = Qt::AlignLeft;
        QString Footer;       // the footer row's text; empty when none
        QVariant FooterValue; // the number behind the footer's text (a sum); null: the text alone
        QString Format;       // display format of a numeric column
        bool Key = false;     // names the line: leading key columns repeat on every page across
    };
    virtual ~IRMGridSource() = default;
    virtual QList<TColumn> Columns() const = 0; // the visible columns, in display order
    virtual int RowCount() const = 0;
    virtual QString CellText(int row, int column) const = 0; // as the grid displays it
    // The value behind the cell's text for the exports (see ExportValue); null: the text alone.
    virtual QVariant CellValue(int row, int column) const = 0;
    // The texts and values of a row's first `columns` columns, as CellText and CellValue give them;
    // a source may read the row once for all of them.
    virtual void RowCells(int row, int columns, QString* texts, QVariant* values) const;
};

// A grid source over a data set's visible fields (label, display width, display format); numbers
// are right-aligned. Footers are set by the caller.
class TRMDataSetGridSource : public IRMGridSource {
public:
    explicit TRMDataSetGridSource(TClientDataSet* dataSet) : FDataSet(dataSet) {}
    QList<TColumn> Columns() const override;
    int RowCount() const override;
    QString CellText(int row, int column) const override;
    QVariant CellValue(int row, int column) const override;
    void RowCells(int row, int columns, QString* texts, QVariant* values) const override;
    QStringList Footers; // by visible column

private:
    QList<int> visibleFields() const;
    int fieldOfColumn(int column) const; // -1 when there is no such column
    TClientDataSet* FDataSet;
};

class TRMGridReport {
public:
    IRMGridSource* Grid = nullptr;
    TRMPage Page = DefaultPage();
    double PageHeaderHeight = 40; // screen pixels; Title on the first line, Condi below
    // Set: only the column titles and the footer row are printed, no data rows.
    bool ShowMasterData = false;
    bool ShowPrintDialog = false;
    QWidget* PreviewOwner = nullptr;
    TRMVariables Variables; // Title, Condi, Date, Time, Oper

    static TRMPage DefaultPage(); // A4 portrait, margins of 38 screen pixels
    void PrepareReport();         // raises ERMReportError without a grid
    const TRMPreparedReport& PreparedReport() const { return FPrepared; }
    void ShowReport();     // prepare and preview
    QString PrintReport(); // prepare and print without dialog; see RMPrint::Print
    void ExportTo(const QString& fileName);

private:
    TRMPreparedReport FPrepared;
};
