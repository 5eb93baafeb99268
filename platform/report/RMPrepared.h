#pragma once
// A prepared report: finished pages of placed texts, lines and frames, in millimetres. Every
// backend (painter, recording, export filters) works from it.

#include "RMTemplate.h"

#include <QList>
#include <QRectF>
#include <QString>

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
};

struct TRMPreparedPage {
    TRMPage Paper;
    QList<TRMPreparedItem> Items;
    QStringList Texts() const; // the non-empty texts, in drawing order
};

struct TRMPreparedReport {
    QString Title;
    QList<TRMPreparedPage> Pages;
    bool IsEmpty() const { return Pages.isEmpty(); }
};
