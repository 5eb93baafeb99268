#include "RMGridReport.h"

#include "ClientDataSet.h"
#include "RMBackend.h"
#include "RMExport.h"
#include "RMMessages.h"

namespace {

constexpr double MmPerPixel = 25.4 / 96;
constexpr double RowHeight = 5.5;
constexpr double TitleRowHeight = 6;
constexpr double ColumnFooterHeight = 7;
constexpr double TitleLineHeight = 28 * MmPerPixel;

const QString DateLabel = QStringLiteral("打印日期:");
const QString TimeLabel = QStringLiteral("打印时间:");
const QString OperLabel = QStringLiteral("操 作 员:");
const QString PagesLabel = QStringLiteral("页    数:");
const QString PageOfPages = QStringLiteral("第%1页/共%2页");

struct TGridColumn {
    double X, Width;
    QString Group, Title; // Group: upper title of a two-level title
    Qt::Alignment Align;
    QString Footer;
};

TRMPreparedItem Cell(const QRectF& rect, const QString& text, Qt::Alignment align, TRMBandType band,
                     int frame = frAll, double size = 9, bool bold = false) {
    TRMPreparedItem item;
    item.Rect = rect;
    item.Text = text;
    item.Align = align;
    item.Frame = frame;
    item.Font.Size = size;
    item.Font.Bold = bold;
    item.Band = band;
    return item;
}

} // namespace

QList<int> TRMDataSetGridSource::visibleFields() const {
    QList<int> out;
    if (FDataSet && FDataSet->Active())
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            if (FDataSet->Fields(i)->Visible)
                out << i;
    return out;
}

QList<IRMGridSource::TColumn> TRMDataSetGridSource::Columns() const {
    QList<TColumn> out;
    const QList<int> fields = visibleFields();
    for (int c = 0; c < fields.size(); ++c) {
        const TField* f = FDataSet->Fields(fields[c]);
        TColumn col;
        col.Title = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
        if (f->DisplayWidth > 0)
            col.Width = f->DisplayWidth * 8;
        col.Align = IsNumericField(f) ? Qt::AlignRight : Qt::AlignLeft;
        col.Footer = Footers.value(c);
        out << col;
    }
    return out;
}

int TRMDataSetGridSource::RowCount() const {
    return FDataSet && FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

QString TRMDataSetGridSource::CellText(int row, int column) const {
    const QList<int> fields = visibleFields();
    if (column < 0 || column >= fields.size())
        return QString();
    const TField* f = FDataSet->Fields(fields[column]);
    const QVariant v = FDataSet->RecordValue(row, fields[column]);
    if (v.isNull())
        return QString();
    if (IsNumericField(f))
        return f->DisplayFormat.isEmpty() ? FloatToStr(v.toDouble())
                                          : FormatFloat(f->DisplayFormat, v.toDouble());
    return v.toString();
}

TRMPage TRMGridReport::DefaultPage() {
    TRMPage page;
    page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 38 * MmPerPixel;
    return page;
}

void TRMGridReport::PrepareReport() {
    if (!Grid)
        throw ERMReportError(RMMessages::NoGrid);
    const QSizeF paper = Page.Size();
    const double left = Page.MarginLeft;
    const double usable = paper.width() - Page.MarginLeft - Page.MarginRight;

    // Columns scaled down together when the grid is wider than the paper.
    QList<TGridColumn> columns;
    double total = 0;
    bool twoLevel = false;
    bool footers = false;
    for (const auto& c : Grid->Columns()) {
        TGridColumn g;
        g.Width = std::max(1, c.Width) * MmPerPixel;
        const int bar = c.Title.indexOf(QLatin1Char('|'));
        g.Group = bar >= 0 ? c.Title.left(bar) : QString();
        g.Title = bar >= 0 ? c.Title.mid(bar + 1) : c.Title;
        twoLevel |= bar >= 0;
        g.Align = (c.Align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        g.Footer = c.Footer;
        footers |= !c.Footer.isEmpty();
        total += g.Width;
        columns << g;
    }
    const double scale = total > usable ? usable / total : 1;
    double x = left;
    for (auto& c : columns) {
        c.X = x;
        c.Width *= scale;
        x += c.Width;
    }

    const double headerHeight = std::max(PageHeaderHeight, 1.0) * MmPerPixel;
    const double titlesHeight = twoLevel ? 2 * TitleRowHeight : TitleRowHeight;
    const double top = Page.MarginTop;
    const double footerTop = paper.height() - Page.MarginBottom - ColumnFooterHeight;
    const double firstRow = top + headerHeight + titlesHeight;
    if (firstRow + RowHeight > footerTop)
        throw ERMReportError(
            RMMessages::BandTooHigh.arg(Variables.Value(QStringLiteral("Title")).toString()));

    const int rows = ShowMasterData ? 0 : Grid->RowCount();
    const int perPage = std::max(1, int((footerTop - firstRow) / RowHeight + 1e-9));
    int pages = std::max(1, (rows + perPage - 1) / perPage);
    // The totals row goes below the last row; a full last page pushes it onto a page of its own.
    const int lastPageRows = rows - (pages - 1) * perPage;
    if (footers && rows > 0 && lastPageRows == perPage)
        ++pages;

    FPrepared = TRMPreparedReport();
    FPrepared.Title = Variables.Value(QStringLiteral("Title")).toString();
    const Qt::Alignment centre = Qt::AlignCenter;
    for (int p = 0; p < pages; ++p) {
        TRMPreparedPage page;
        page.Paper = Page;
        auto add = [&](const TRMPreparedItem& item) { page.Items.append(item); };
        // Page header: the title, then the conditions below it.
        const double titleHeight = std::min(headerHeight, TitleLineHeight);
        add(Cell(QRectF(left, top, usable, titleHeight), FPrepared.Title, centre, TRMBandType::PageHeader, 0,
                 14, true));
        if (headerHeight > titleHeight) {
            TRMPreparedItem condi = Cell(QRectF(left, top + titleHeight, usable, headerHeight - titleHeight),
                                         Variables.Value(QStringLiteral("Condi")).toString(),
                                         Qt::AlignLeft | Qt::AlignTop, TRMBandType::PageHeader, 0);
            condi.WordWrap = true;
            add(condi);
        }
        // Column titles; a two-level title's group spans its neighbours of the same group.
        const double titlesTop = top + headerHeight;
        for (int c = 0; c < columns.size(); ++c) {
            const TGridColumn& col = columns[c];
            if (!twoLevel || col.Group.isEmpty()) {
                add(Cell(QRectF(col.X, titlesTop, col.Width, titlesHeight), col.Title, centre,
                         TRMBandType::PageHeader, frAll, 9, true));
                continue;
            }
            if (c == 0 || columns[c - 1].Group != col.Group) {
                double width = 0;
                for (int n = c; n < columns.size() && columns[n].Group == col.Group; ++n)
                    width += columns[n].Width;
                add(Cell(QRectF(col.X, titlesTop, width, TitleRowHeight), col.Group, centre,
                         TRMBandType::PageHeader, frAll, 9, true));
            }
            add(Cell(QRectF(col.X, titlesTop + TitleRowHeight, col.Width, TitleRowHeight), col.Title, centre,
                     TRMBandType::PageHeader, frAll, 9, true));
        }
        // Rows of this page.
        double y = firstRow;
        for (int r = p * perPage; r < std::min(rows, (p + 1) * perPage); ++r) {
            for (int c = 0; c < columns.size(); ++c)
                add(Cell(QRectF(columns[c].X, y, columns[c].Width, RowHeight), Grid->CellText(r, c),
                         columns[c].Align, TRMBandType::MasterData));
            y += RowHeight;
        }
        if (footers && p == pages - 1)
            for (const TGridColumn& col : columns)
                add(Cell(QRectF(col.X, y, col.Width, RowHeight), col.Footer, col.Align,
                         TRMBandType::Summary));
        // Column footer: date, time, operator, page of pages.
        const double quarter = usable / 4;
        const QStringList footer{DateLabel + Variables.Value(QStringLiteral("Date")).toString(),
                                 TimeLabel + Variables.Value(QStringLiteral("Time")).toString(),
                                 OperLabel + Variables.Value(QStringLiteral("Oper")).toString(),
                                 PagesLabel + PageOfPages.arg(p + 1).arg(pages)};
        for (int i = 0; i < footer.size(); ++i)
            add(Cell(QRectF(left + i * quarter, footerTop, quarter, ColumnFooterHeight), footer[i],
                     Qt::AlignLeft | Qt::AlignVCenter, TRMBandType::PageFooter, frTop));
        FPrepared.Pages << page;
    }
}

void TRMGridReport::ShowReport() {
    PrepareReport();
    RMPrint::Preview(FPrepared, PreviewOwner,
                     RMPrint::RepaginateOn(Page, [this]() -> const TRMPreparedReport& {
                         PrepareReport();
                         return FPrepared;
                     }));
}

QString TRMGridReport::PrintReport() {
    PrepareReport();
    return RMPrint::Print(FPrepared, ShowPrintDialog, PreviewOwner);
}

void TRMGridReport::ExportTo(const QString& fileName) {
    PrepareReport();
    RMExport::Export(FPrepared, fileName);
}
