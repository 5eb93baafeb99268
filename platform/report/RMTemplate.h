#pragma once
// The band and object model of a report template and its codec: a readable text form, and the
// stored form the host keeps (the text's UTF-8 bytes as hexadecimal digit pairs ending at "#").
// Sizes and places are millimetres from the top left of the band (objects) or page (paper).

#include "SysUtils.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A template or a report could not be loaded, prepared or written; the message says why.
class ERMReportError : public Exception {
    using Exception::Exception;
};

enum class TRMBandType { ReportTitle, PageHeader, MasterData, Summary, PageFooter };

enum class TRMObjectKind { Text, Line };

struct TRMFont {
    QString Name = QStringLiteral("WenQuanYi Micro Hei");
    double Size = 9; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TRMFont&) const = default;
};

// Frame sides of a text object.
enum TRMFrameSide { frLeft = 1, frTop = 2, frRight = 4, frBottom = 8, frAll = 15 };

struct TRMObject {
    TRMObjectKind Kind = TRMObjectKind::Text;
    QString Name;
    QRectF Rect;           // text: its box; line: from top left to bottom right of Rect
    QString Text;          // with [expressions]
    QString DisplayFormat; // FormatFloat mask for a numeric value; empty: the field's own format
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    bool WordWrap = false;
    TRMFont Font;
    int Frame = 0;          // TRMFrameSide bits
    double LineWidth = 0.2; // frame and line width
    bool operator==(const TRMObject&) const = default;
};

struct TRMBand {
    TRMBandType Type = TRMBandType::MasterData;
    QString Name; // "MasterData" names the line band the bill forms look up
    double Height = 6;
    QString DataSet;       // MasterData: the data set it runs over
    quint16 LineCount = 0; // MasterData: line rows per page, padded with empty rows; 0: no padding
    QList<TRMObject> Objects;
    bool operator==(const TRMBand&) const = default;
};

struct TRMPage {
    double Width = 210;
    double Height = 297;
    bool Landscape = false;
    double MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;
    bool operator==(const TRMPage&) const = default;
    // Width and Height are the portrait paper; landscape turns it.
    QSizeF Size() const { return Landscape ? QSizeF(Height, Width) : QSizeF(Width, Height); }
};

struct TRMTemplate {
    QString Title;
    TRMPage Page;
    QList<QPair<QString, QString>> Variables; // declared names and default values, in order
    QList<TRMBand> Bands;
    bool operator==(const TRMTemplate&) const = default;

    TRMBand* FindBand(TRMBandType type);
    const TRMBand* FindBand(TRMBandType type) const;
};

namespace RMTemplateCodec {
// The readable form; raises ERMReportError naming the line of the first fault.
TRMTemplate Parse(const QString& text);
QString Write(const TRMTemplate& report);
// The stored form: hexadecimal digit pairs of the readable text, ending at "#".
QString ToHex(const QString& text);
QString FromHex(const QString& hex); // raises ERMReportError on anything else
} // namespace RMTemplateCodec
