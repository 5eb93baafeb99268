#pragma once
// A prepared report: finished pages of placed texts, lines and frames, in millimetres. Every
// backend (painter, recording, export filters) works from it.

#include "RMTemplate.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <iterator>
#include <memory>
#include <vector>

struct TRMPreparedItem {
    TRMObjectKind Kind = TRMObjectKind::Text;
    QRectF Rect; // on the page, in millimetres
    QString Text;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    bool WordWrap = false;
    TRMFont Font;
    int Frame = 0;
    double LineWidth = 0.2;
    TRMBandType Band = TRMBandType::MasterData;
    // For the table exports. A report laid out as a table (the grid report) names the text's row and
    // column in it; -1 leaves the place to the text's position. Value is what a number (double) or a
    // date (QDate, QDateTime) text shows, with ValueFormat its display format; null for plain text.
    int Row = -1, Column = -1;
    QVariant Value;
    QString ValueFormat;
};

// The cells of a table's lines, each text and value once, line after line; the pages that show
// the lines share them.
struct TRMPreparedCells {
    int Columns = 0;
    std::vector<QString> Texts; // by line * Columns + column
    std::vector<QVariant> Values;
};

// How the pages of one run of columns draw a table's lines: each cell an item of the master data
// band with a frame on all sides, in its column's place, alignment and display format. Shared by
// those pages.
struct TRMPreparedTable {
    struct TColumn {
        int Column = 0; // in the cells and the table
        double X = 0, Width = 0;
        Qt::Alignment Align;
        QString Format;
    };
    std::shared_ptr<const TRMPreparedCells> Cells;
    QList<TColumn> Columns;
    std::vector<double> Tops; // of the rows on a page, from the first
    double RowHeight = 0;
    TRMFont Font;
    int FirstRow = 0; // the table row of the first line
};

// A page's items in drawing order, read as TRMPreparedItem values. Items appended one by one are
// kept whole; a table's lines (hundreds of cells to a page) are kept as a range of lines that a
// shared table draws, and made into items as they are read.
class TRMPreparedItems {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TRMPreparedItem;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TRMPreparedItem;
        const_iterator() = default;
        TRMPreparedItem operator*() const { return FItems->at(FIndex); }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++FIndex;
            return old;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class TRMPreparedItems;
        const_iterator(const TRMPreparedItems* items, qsizetype index) : FItems(items), FIndex(index) {}
        const TRMPreparedItems* FItems = nullptr;
        qsizetype FIndex = 0;
    };

    qsizetype size() const { return FItems.size() + CellCount(); }
    bool isEmpty() const { return size() == 0; }
    TRMPreparedItem at(qsizetype index) const;
    TRMPreparedItem operator[](qsizetype index) const { return at(index); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    void append(const TRMPreparedItem& item) { FItems.append(item); }
    void reserve(qsizetype items) { FItems.reserve(items); }
    // The table's lines [first, first + count) on this page, after the items appended so far; once
    // a page.
    void AppendLines(std::shared_ptr<const TRMPreparedTable> table, int first, int count);

    // The texts that name their place in a table (Row and Column set), in drawing order, the lines'
    // cells without being made into items: fn(row, column, text, value, valueFormat).
    template <class F> void ForEachPlacedText(F&& fn) const;

private:
    qsizetype CellCount() const { return FTable ? qsizetype(FLines) * FTable->Columns.size() : 0; }
    QList<TRMPreparedItem> FItems;
    std::shared_ptr<const TRMPreparedTable> FTable;
    int FFirstLine = 0, FLines = 0;
    qsizetype FLinesAt = 0; // items drawn before the lines
};

template <class F> void TRMPreparedItems::ForEachPlacedText(F&& fn) const {
    const auto whole = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const TRMPreparedItem& item = FItems[i];
            if (item.Kind == TRMObjectKind::Text && item.Row >= 0 && item.Column >= 0)
                fn(item.Row, item.Column, item.Text, item.Value, item.ValueFormat);
        }
    };
    whole(0, FTable ? FLinesAt : FItems.size());
    if (!FTable)
        return;
    const TRMPreparedCells& store = *FTable->Cells;
    for (int line = FFirstLine; line < FFirstLine + FLines; ++line) {
        const size_t first = size_t(line) * size_t(store.Columns);
        for (const TRMPreparedTable::TColumn& column : FTable->Columns)
            fn(FTable->FirstRow + line, column.Column, store.Texts[first + size_t(column.Column)],
               store.Values[first + size_t(column.Column)], column.Format);
    }
    whole(FLinesAt, FItems.size());
}

struct TRMPreparedPage {
    TRMPage Paper;
    TRMPreparedItems Items;
    QStringList Texts() const; // the non-empty texts, in drawing order
};

struct TRMPreparedReport {
    QString Title;
    // The table's column widths in screen pixels, by the items' Column; empty: from the layout.
    QList<double> ColumnWidths;
    QList<TRMPreparedPage> Pages;
    bool IsEmpty() const { return Pages.isEmpty(); }
};
