#pragma once
// A prepared report: finished pages of placed texts, lines and frames, in millimetres. Every
// backend (painter, recording, export filters) works from it.

#include "RMTemplate.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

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

struct TRMPreparedPage {
    TRMPage Paper;
    QList<TRMPreparedItem> Items;
    QStringList Texts() const; // the non-empty texts, in drawing order
};

struct TRMPreparedReport {
    QString Title;
    // The table's column widths in screen pixels, by the items' Column; empty: from the layout.
    QList<double> ColumnWidths;
    QList<TRMPreparedPage> Pages;
    bool IsEmpty() const { return Pages.isEmpty(); }
};
