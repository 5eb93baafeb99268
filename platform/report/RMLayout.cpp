/*
 * Lays out a template in two passes. The first pass walks the bands and gives each placement its
 * page, its top, its record and its line number. The second pass evaluates every object of each
 * placed band into an item on its page. The pass order matters: the page count is only known after
 * the walk, and expressions may need it as TotalPages.
 */
#include "RMLayout.h"

#include "ClientDataSet.h"
#include "RMExpression.h"
#include "RMMessages.h"

namespace {

struct TPlacement {
    int Page;
    const TRMBand* Band;
    double Y;
    int Record; // -1: a padding row, or no record
    int Line;   // 1-based line of the line band; 0 elsewhere
};

double Height(const TRMBand* band) {
    return band ? band->Height : 0;
}

} // namespace

namespace RMLayout {

TRMPreparedReport Prepare(const TRMTemplate& report, const TRMVariables& variables, TClientDataSet* dataSet,
                          const QString& dataSetName) {
    const TRMBand* title = report.FindBand(TRMBandType::ReportTitle);
    const TRMBand* header = report.FindBand(TRMBandType::PageHeader);
    const TRMBand* master = report.FindBand(TRMBandType::MasterData);
    const TRMBand* summary = report.FindBand(TRMBandType::Summary);
    const TRMBand* footer = report.FindBand(TRMBandType::PageFooter);

    // A line band needs an active data set, and its named data set must match dataSetName,
    // ignoring case, unless either name is empty.
    if (master && (!dataSet || !dataSet->Active()))
        throw ERMReportError(RMMessages::UnknownDataSet.arg(master->DataSet));
    if (master && !master->DataSet.isEmpty() && !dataSetName.isEmpty() &&
        master->DataSet.compare(dataSetName, Qt::CaseInsensitive))
        throw ERMReportError(RMMessages::UnknownDataSet.arg(master->DataSet));
    const int records = master ? dataSet->RecordCount() : 0;

    const QSizeF paper = report.Page.Size();
    const double top = report.Page.MarginTop;
    const double footerTop = paper.height() - report.Page.MarginBottom - Height(footer);
    // The title, the header and one line or summary band must fit above the footer on the first
    // page; a band pushed onto a later page, which has no title, then fits there too.
    if (top + Height(title) + Height(header) + std::max(Height(master), Height(summary)) > footerTop)
        throw ERMReportError(RMMessages::BandTooHigh.arg(report.Title));

    QList<TPlacement> placed;
    int page = 0;
    double y = top;
    int rowsOnPage = 0;
    auto place = [&](const TRMBand* band, int record, int line) {
        if (!band)
            return;
        placed.append({page, band, y, record, line});
        y += band->Height;
    };
    // The header gets the record that opens its page, so its expressions can read it; it gets -1
    // when there are no records.
    auto newPage = [&](bool first, int headerRecord) {
        if (!first)
            ++page;
        y = top;
        rowsOnPage = 0;
        if (first)
            place(title, records ? 0 : -1, 0);
        place(header, headerRecord, 0);
    };
    newPage(true, records ? 0 : -1);
    const int perPage = master ? master->LineCount : 0;
    for (int r = 0; r < records; ++r) {
        if ((perPage && rowsOnPage == perPage) || y + master->Height > footerTop)
            newPage(false, r);
        place(master, r, r + 1);
        ++rowsOnPage;
    }
    // Only the last page is padded; in that example page 2 gets one empty row, with no record.
    if (perPage)
        while (rowsOnPage < perPage && y + master->Height <= footerTop) {
            place(master, -1, 0);
            ++rowsOnPage;
        }
    if (summary) {
        // The summary reads the last record (-1 when there are none) and moves to a new page if it
        // no longer fits.
        if (y + summary->Height > footerTop)
            newPage(false, records - 1);
        place(summary, records - 1, 0);
    }
    const int pages = page + 1;
    if (footer)
        for (int p = 0; p < pages; ++p) {
            // Every page's footer sits at footerTop, however far that page's bands reached.
            placed.append({p, footer, footerTop, -1, 0});
        }

    TRMPreparedReport out;
    out.Title = report.Title;
    out.Pages.resize(pages);
    for (auto& p : out.Pages)
        p.Paper = report.Page;
    TRMEvalContext context;
    context.Variables = &variables;
    context.DataSet = dataSet;
    context.DataSetName = dataSetName;
    context.TotalPages = pages;
    for (const TPlacement& pl : placed) {
        context.Page = pl.Page + 1;
        context.Record = pl.Record;
        context.Line = pl.Line;
        // Padding rows keep their frames and lines but get no text or value.
        const bool padding = pl.Band == master && pl.Record < 0;
        for (const TRMObject& o : pl.Band->Objects) {
            TRMPreparedItem item;
            item.Kind = o.Kind;
            // Object rectangles are relative to their band; the left margin and the band's top
            // place them on the page.
            item.Rect = o.Rect.translated(report.Page.MarginLeft, pl.Y);
            item.Align = o.Align;
            item.WordWrap = o.WordWrap;
            item.Font = o.Font;
            item.Frame = o.Frame;
            item.LineWidth = o.LineWidth;
            item.Band = pl.Band->Type;
            if (o.Kind == TRMObjectKind::Text && !padding) {
                item.Text = RMExpression::Evaluate(o.Text, o.DisplayFormat, context);
                item.Value = RMExpression::TypedValue(o.Text, o.DisplayFormat, context, item.ValueFormat);
            }
            out.Pages[pl.Page].Items.append(item);
        }
    }
    return out;
}

} // namespace RMLayout
