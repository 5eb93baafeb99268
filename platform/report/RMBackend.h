#pragma once
// Output of prepared pages: painting on any QPainter device (printer, PDF, image), the print
// road (default printer, else a PDF file), and the recording backend tests install in place of
// printer and preview window.

#include "RMPrepared.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class QFontMetricsF;
class QPainter;
class QWidget;

namespace RMPainter {
// Widths of texts as the painter draws them in that font, in millimetres (a text of several lines:
// its widest line). For many texts: a text of digits, signs and separators alone (numbers, dates,
// times, codes) is measured by adding its characters' advances, where the font was seen to shape
// each of those characters and each pair of them to the sum of their advances; any other text is
// shaped once and its width kept.
class TTextMeasure {
public:
    explicit TTextMeasure(const TRMFont& font, bool many = false);
    ~TTextMeasure();
    TTextMeasure(const TTextMeasure&) = delete;
    TTextMeasure& operator=(const TTextMeasure&) = delete;
    double Width(const QString& text) const;

private:
    std::unique_ptr<QFontMetricsF> FMetrics;
    const double* FAdvances = nullptr; // by character below 128, < 0 for one that is shaped
    bool FMany = false;
    mutable QHash<QString, double> FShaped;
};
// Paints one page scaled to the painter's device; (0,0) is the paper's top left.
void PaintPage(QPainter& painter, const TRMPreparedPage& page, double dotsPerMm);
QImage RenderPage(const TRMPreparedPage& page, int dpi);
// Raises ERMReportError when the file cannot be written.
void WritePdf(const TRMPreparedReport& report, const QString& fileName);
} // namespace RMPainter

using TRMRepaginate = std::function<TRMPreparedReport(const TRMPage& paper)>;

namespace RMPrint {
// Where prints go on a machine without a printer: $SUBDIST_PRINT_DIR, else the user's documents
// folder + "/subdist-prints".
QString PdfFolder();
// Prints without a dialog (with one when asked) to the default printer, else to a new PDF file in
// PdfFolder(); returns that file, else "". Recorded instead while a recorder is installed.
QString Print(const TRMPreparedReport& report, bool showDialog = false, QWidget* parent = nullptr);
// Shows the preview window (modal); recorded instead while a recorder is installed. With
// repaginate, the window's page setup lays the report out again on the paper chosen.
void Preview(const TRMPreparedReport& report, QWidget* parent = nullptr, TRMRepaginate repaginate = {});
// The repagination of a report whose paper is `page` and which `prepare` lays out: a paper the
// report does not fit leaves the old one in place, laid out again, and raises.
TRMRepaginate RepaginateOn(TRMPage& page, std::function<const TRMPreparedReport&()> prepare);
} // namespace RMPrint

// While one exists, prints and previews of every report are recorded here instead of reaching a
// printer or a window (the newest recorder wins).
class TRMRecordingBackend {
public:
    enum TJobKind { jkPrint, jkPreview };
    struct TJob {
        TJobKind Kind;
        TRMPreparedReport Report;
    };
    struct TPlacedText {
        int Page; // 0-based
        QRectF Rect;
        QString Text;
    };

    TRMRecordingBackend();
    ~TRMRecordingBackend();
    TRMRecordingBackend(const TRMRecordingBackend&) = delete;
    TRMRecordingBackend& operator=(const TRMRecordingBackend&) = delete;

    QList<TJob> Jobs;
    void Clear() { Jobs.clear(); }
    // Texts of one job, page by page, in drawing order.
    QList<TPlacedText> Texts(int job = 0) const;
    QStringList PageTexts(int job, int page) const;
    // Places of a text in one job; empty when it is not printed.
    QList<TPlacedText> Find(const QString& text, int job = 0) const;

    static TRMRecordingBackend* Current();

private:
    TRMRecordingBackend* FPrevious;
};
