/*
 * Turns prepared report pages into output: PaintPage draws a page's items on any QPainter device,
 * and RenderPage, WritePdf and Print set up an image, a PDF writer or a printer and hand every
 * page to it. Print, and Preview with its repagination hook, first check for a recording backend
 * and, while one is installed, only append the report to its job list. Recorders form a stack
 * through CurrentRecorder and the previous pointer each keeps. TTextMeasure measures text on a
 * fixed 1200 dpi image and keeps, per font, the advances of number characters in a shared,
 * mutex-guarded cache.
 */
#include "RMBackend.h"

#include "Dialogs.h"
#include "RMMessages.h"
#include "RMPreview.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStringTokenizer>

#include <array>
#include <map>

namespace {

// The newest recorder, or nullptr; recorders restore their predecessor when destroyed, so they
// must be destroyed in the reverse order of their creation.
TRMRecordingBackend* CurrentRecorder = nullptr;

QPageLayout LayoutOf(const TRMPage& page) {
    return QPageLayout(QPageSize(QSizeF(page.Width, page.Height), QPageSize::Millimeter),
                       page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// The first page uses the layout set before painting began; each later page asks nextPage to
// switch to its paper, and a false answer aborts with PrintFailed. A report with no pages paints
// nothing.
void PaintPages(QPainter& painter, const TRMPreparedReport& report, double dotsPerMm,
                const std::function<bool(const TRMPage&)>& nextPage) {
    for (int i = 0; i < report.Pages.size(); ++i) {
        if (i > 0 && !nextPage(report.Pages[i].Paper))
            throw ERMReportError(RMMessages::PrintFailed.arg(report.Title));
        RMPainter::PaintPage(painter, report.Pages[i], dotsPerMm);
    }
}

// A file name made of the report title and the time; characters a path gives meaning to are
// replaced so a title never leads outside the folder.
QString PrintFileName(const QString& title) {
    QString base = title.trimmed();
    // For example, "a/b:c" becomes "a_b_c"; control characters are replaced as well.
    for (QChar& c : base)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    // Leading dots go so that ".." cannot name the parent folder; a title of only dots ends up
    // empty and becomes "report".
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("report");
    // The milliseconds keep two prints made within one second from sharing a name.
    return base + QLatin1Char('-') +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")) +
           QStringLiteral(".pdf");
}

// The font of a text item on a device of that resolution (dots per mm, and the dots per inch it
// reports for point sizes).
QFont FontOf(const TRMFont& f, double dotsPerMm, double dpi) {
    QFont font(f.Name);
    // Sizes are in points on paper, but the device converts point sizes with its reported dpi; the
    // factor corrects for a device whose dots per mm differ from that dpi, and is 1 when dpi
    // equals dotsPerMm × 25.4.
    font.setPointSizeF(f.Size * 25.4 * dotsPerMm / dpi);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    return font;
}

// Text is measured on a fine grid, where glyph widths are rounded least.
constexpr int MeasureDpi = 1200;

// A 1×1 image whose only use is its resolution; the static local is built once, on the first call.
const QImage& MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

// The characters of numbers, dates, times and codes.
constexpr char QuickChars[] = "0123456789.,-+%:/ ";
using TAdvances = std::array<double, 128>;

// The advances of the quick characters in a font, when shaping any one or two of them gives the
// sum of their advances (no kerning among them); else none. Kept per font: a property of the font.
const double* QuickAdvances(const QFont& font, const QFontMetricsF& metrics) {
    // Shared by every TTextMeasure; entries are never removed and each array sits behind a
    // unique_ptr, so pointers handed out stay valid while the map grows.
    static QMutex lock;
    static std::map<QString, std::unique_ptr<TAdvances>> known;
    const QMutexLocker locker(&lock);
    const QString key = font.key();
    if (const auto found = known.find(key); found != known.end())
        return found->second ? found->second->data() : nullptr;
    auto advances = std::make_unique<TAdvances>();
    // -1 marks characters outside the quick set; Width treats them as needing shaping.
    advances->fill(-1);
    const QString chars = QString::fromLatin1(QuickChars);
    for (const QChar c : chars)
        (*advances)[c.unicode()] = metrics.horizontalAdvance(QString(c));
    bool additive = true;
    // Tests all 324 ordered pairs of the 18 quick characters, each with itself included, for exact
    // equality of doubles.
    for (const QChar a : chars)
        for (const QChar b : chars)
            additive = additive && metrics.horizontalAdvance(QString(a) + b) ==
                                       (*advances)[a.unicode()] + (*advances)[b.unicode()];
    if (!additive)
        advances.reset();
    // A non-additive font is stored as nullptr, so it is not tested again.
    return (known[key] = std::move(advances)) ? known[key]->data() : nullptr;
}

} // namespace

namespace RMPainter {

// The 324-pair test is paid only when many texts will be measured; a single measure always shapes.
TTextMeasure::TTextMeasure(const TRMFont& font, bool many) {
    const QImage& device = MeasureDevice();
    const QFont f = FontOf(font, MeasureDpi / 25.4, device.logicalDpiY());
    FMetrics = std::make_unique<QFontMetricsF>(f, &device);
    FMany = many;
    if (many)
        FAdvances = QuickAdvances(f, *FMetrics);
}

TTextMeasure::~TTextMeasure() = default;

// With 1200 dots per inch, an advance sum of 472.44 dots gives 10 mm. Any character at or above
// 128, or outside the quick set, sets the sum to -1 and sends the text to shaping.
double TTextMeasure::Width(const QString& text) const {
    if (FAdvances) {
        double sum = 0;
        for (const QChar c : text) {
            const double advance = c.unicode() < 128 ? FAdvances[c.unicode()] : -1;
            if (advance < 0) {
                sum = -1;
                break;
            }
            sum += advance;
        }
        if (sum >= 0)
            return sum * 25.4 / MeasureDpi;
    }
    // FShaped is mutable, so this const method can remember widths; only measures built for many
    // texts cache.
    if (FMany)
        if (const auto known = FShaped.constFind(text); known != FShaped.constEnd())
            return *known;
    double widest = 0;
    // A text of several lines measures as its widest line.
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n')))
        widest = std::max(widest, FMetrics->horizontalAdvance(line.toString()));
    widest = widest * 25.4 / MeasureDpi;
    if (FMany)
        FShaped.insert(text, widest);
    return widest;
}

void PaintPage(QPainter& painter, const TRMPreparedPage& page, double dotsPerMm) {
    // The save and restore keep the pens and fonts set per item from reaching the caller's
    // painter.
    painter.save();
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    auto toDevice = [&](const QRectF& r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    for (const TRMPreparedItem& item : page.Items) {
        QPen pen(Qt::black);
        // At least one device dot wide, so thin lines still show at low resolution.
        pen.setWidthF(std::max(1.0, item.LineWidth * dotsPerMm));
        painter.setPen(pen);
        const QRectF r = toDevice(item.Rect);
        // A line runs from its rectangle's top-left to its bottom-right corner and has neither
        // frame nor text.
        if (item.Kind == TRMObjectKind::Line) {
            painter.drawLine(r.topLeft(), r.bottomRight());
            continue;
        }
        if (item.Frame & frLeft)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.Frame & frTop)
            painter.drawLine(r.topLeft(), r.topRight());
        if (item.Frame & frRight)
            painter.drawLine(r.topRight(), r.bottomRight());
        if (item.Frame & frBottom)
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        if (item.Text.isEmpty())
            continue;
        painter.setFont(FontOf(item.Font, dotsPerMm, dpi));
        // Text is inset by 0.5 mm at left and right but clipped to the full rectangle; the inner
        // save and restore drop the clip before the next item.
        const double pad = 0.5 * dotsPerMm;
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        // Align is passed to drawText as its flags, with word wrap added when asked.
        int flags = int(item.Align);
        if (item.WordWrap)
            flags |= Qt::TextWordWrap;
        painter.save();
        painter.setClipRect(r);
        painter.drawText(inner, flags, item.Text);
        painter.restore();
    }
    painter.restore();
}

QImage RenderPage(const TRMPreparedPage& page, int dpi) {
    const QSizeF mm = page.Paper.Size();
    const double dotsPerMm = dpi / 25.4;
    // For example, 210 × 297 mm at 96 dpi gives 794 × 1123 pixels (3.7795 dots per mm).
    QImage image(QSize(qRound(mm.width() * dotsPerMm), qRound(mm.height() * dotsPerMm)),
                 QImage::Format_RGB32);
    // Setting the image's resolution makes its logical dpi match, which FontOf reads so text keeps
    // its size on paper.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPage(painter, page, dotsPerMm);
    return image;
}

void WritePdf(const TRMPreparedReport& report, const QString& fileName) {
    if (report.Pages.isEmpty())
        throw ERMReportError(RMMessages::NoPages);
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setTitle(report.Title);
    writer.setCreator(QStringLiteral("subdist2"));
    // The first page's layout is set before painting begins; later pages change it through
    // newPage.
    writer.setPageLayout(LayoutOf(report.Pages.first().Paper));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ERMReportError(RMMessages::CannotWrite.arg(fileName));
    PaintPages(painter, report, 300 / 25.4, [&](const TRMPage& paper) {
        writer.setPageLayout(LayoutOf(paper));
        return writer.newPage();
    });
    painter.end();
    // The file's existence is checked after painting as the last sign that it was written.
    if (!QFileInfo(fileName).exists())
        throw ERMReportError(RMMessages::CannotWrite.arg(fileName));
}

} // namespace RMPainter

namespace RMPrint {

QString PdfFolder() {
    // The environment variable wins; the documents folder is used when the system names one, else
    // the home folder.
    const QString env = qEnvironmentVariable("SUBDIST_PRINT_DIR");
    if (!env.isEmpty())
        return env;
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs + QStringLiteral("/subdist-prints");
}

QString Print(const TRMPreparedReport& report, bool showDialog, QWidget* parent) {
    // Recording comes before the empty check, so even a report without pages is recorded.
    if (TRMRecordingBackend* r = TRMRecordingBackend::Current()) {
        r->Jobs.append({TRMRecordingBackend::jkPrint, report});
        return QString();
    }
    if (report.Pages.isEmpty())
        throw ERMReportError(RMMessages::NoPages);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the report goes to a fresh PDF file, and only then is a path
    // returned.
    if (info.isNull()) {
        const QString folder = PdfFolder();
        if (!QDir().mkpath(folder))
            throw ERMReportError(RMMessages::CannotWrite.arg(folder));
        const QString file = folder + QLatin1Char('/') + PrintFileName(report.Title);
        RMPainter::WritePdf(report, file);
        ShowStatusNote(parent, RMMessages::OutputTo.arg(QDir::toNativeSeparators(file)));
        return file;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // Full page puts (0,0) at the paper's corner, as PaintPage expects.
    printer.setFullPage(true);
    printer.setDocName(report.Title);
    printer.setPageLayout(LayoutOf(report.Pages.first().Paper));
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        // A cancelled dialog prints nothing and returns "".
        if (dialog.exec() != QDialog::Accepted)
            return QString();
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ERMReportError(RMMessages::PrintFailed.arg(report.Title));
    PaintPages(painter, report, printer.resolution() / 25.4, [&](const TRMPage& paper) {
        printer.setPageLayout(LayoutOf(paper));
        return printer.newPage();
    });
    painter.end();
    return QString();
}

// The returned function writes through a reference to page, so page must outlive it. prepare's
// report is copied into the return value.
TRMRepaginate RepaginateOn(TRMPage& page, std::function<const TRMPreparedReport&()> prepare) {
    return [&page, prepare = std::move(prepare)](const TRMPage& paper) {
        const TRMPage old = page;
        page = paper;
        try {
            return prepare();
        } catch (...) {
            page = old;
            prepare();
            throw;
        }
    };
}

void Preview(const TRMPreparedReport& report, QWidget* parent, TRMRepaginate repaginate) {
    if (TRMRecordingBackend* r = TRMRecordingBackend::Current()) {
        r->Jobs.append({TRMRecordingBackend::jkPreview, report});
        return;
    }
    // exec blocks until the modal preview window closes.
    TRMPreviewWindow window(report, std::move(repaginate), parent);
    window.exec();
}

} // namespace RMPrint

// Pushes this recorder; the one it displaced becomes current again when this one is destroyed.
TRMRecordingBackend::TRMRecordingBackend() : FPrevious(CurrentRecorder) {
    CurrentRecorder = this;
}

TRMRecordingBackend::~TRMRecordingBackend() {
    CurrentRecorder = FPrevious;
}

TRMRecordingBackend* TRMRecordingBackend::Current() {
    return CurrentRecorder;
}

// An out-of-range job gives an empty list; only text items with non-empty text count.
QList<TRMRecordingBackend::TPlacedText> TRMRecordingBackend::Texts(int job) const {
    QList<TPlacedText> out;
    if (job < 0 || job >= Jobs.size())
        return out;
    const auto& pages = Jobs[job].Report.Pages;
    for (int p = 0; p < pages.size(); ++p)
        for (const TRMPreparedItem& item : pages[p].Items)
            if (item.Kind == TRMObjectKind::Text && !item.Text.isEmpty())
                out.append({p, item.Rect, item.Text});
    return out;
}

// An out-of-range job or page gives an empty list.
QStringList TRMRecordingBackend::PageTexts(int job, int page) const {
    if (job < 0 || job >= Jobs.size() || page < 0 || page >= Jobs[job].Report.Pages.size())
        return {};
    return Jobs[job].Report.Pages[page].Texts();
}

// Matches by exact equality of the whole text.
QList<TRMRecordingBackend::TPlacedText> TRMRecordingBackend::Find(const QString& text, int job) const {
    QList<TPlacedText> out;
    for (const TPlacedText& t : Texts(job))
        if (t.Text == text)
            out.append(t);
    return out;
}

QStringList TRMPreparedPage::Texts() const {
    QStringList out;
    for (const TRMPreparedItem& item : Items)
        if (item.Kind == TRMObjectKind::Text && !item.Text.isEmpty())
            out << item.Text;
    return out;
}
