#include "RMGridReport.h"

#include "ClientDataSet.h"
#include "RMBackend.h"
#include "RMExport.h"
#include "RMExpression.h"
#include "RMMessages.h"

#include <QHash>
#include <numeric>
#include <vector>

namespace {

constexpr double MmPerPixel = 25.4 / 96;
constexpr double RowHeight = 5.5;
constexpr double TitleRowHeight = 6;
constexpr double ColumnFooterHeight = 7;
constexpr double TitleLineHeight = 28 * MmPerPixel;
constexpr double TableFontSize = 9;
constexpr double MinScale = 0.6;
// Room beside a text in its cell: the painter's inset on both sides, and some slack for glyph
// widths rounded on coarse devices (the preview at a small zoom).
constexpr double CellRoom = 2 * 0.5 + 1.0;

const QString DateLabel = QStringLiteral("打印日期:");
const QString TimeLabel = QStringLiteral("打印时间:");
const QString OperLabel = QStringLiteral("操 作 员:");
const QString PagesLabel = QStringLiteral("页    数:");
const QString PageOfPages = QStringLiteral("第%1页/共%2页");

struct TGridColumn {
    double Width = 0;     // mm; at full size until the table is scaled
    QString Group, Title; // Group: upper title of a two-level title
    Qt::Alignment Align;
    QString Footer;
    QVariant FooterValue;
    QString Format;
    bool Key = false;
};

// The columns one run of pages shows, each at its left edge (mm).
struct TColumnRun {
    QList<int> Columns;
    QList<double> Xs;
    int Repeated = 0; // the leading key columns repeated from the first run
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

TRMPreparedItem TableCell(TRMPreparedItem item, int row, int column, const QVariant& value = QVariant(),
                          const QString& format = QString()) {
    item.Row = row;
    item.Column = column;
    item.Value = value;
    item.ValueFormat = format;
    return item;
}

TRMFont TableFont(bool bold, double scale = 1) {
    TRMFont f;
    f.Size = TableFontSize * scale;
    f.Bold = bold;
    return f;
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
        if (IsNumericField(f))
            col.Format = f->DisplayFormat;
        col.Footer = Footers.value(c);
        out << col;
    }
    return out;
}

int TRMDataSetGridSource::RowCount() const {
    return FDataSet && FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

int TRMDataSetGridSource::fieldOfColumn(int column) const {
    // counted without a list: asked for cell by cell
    if (column < 0 || !FDataSet || !FDataSet->Active())
        return -1;
    for (int i = 0; i < FDataSet->FieldCount(); ++i)
        if (FDataSet->Fields(i)->Visible && column-- == 0)
            return i;
    return -1;
}

QString TRMDataSetGridSource::CellText(int row, int column) const {
    const int field = fieldOfColumn(column);
    if (field < 0)
        return QString();
    // As the grids show it: a masked amount stays masked.
    return DisplayText(*FDataSet->Fields(field), FDataSet->RecordValue(row, field));
}

QVariant TRMDataSetGridSource::CellValue(int row, int column) const {
    const int field = fieldOfColumn(column);
    if (field < 0)
        return QVariant();
    return ExportValue(*FDataSet->Fields(field), FDataSet->RecordValue(row, field));
}

void IRMGridSource::RowCells(int row, int columns, QString* texts, QVariant* values) const {
    for (int c = 0; c < columns; ++c) {
        texts[c] = CellText(row, c);
        values[c] = CellValue(row, c);
    }
}

void TRMDataSetGridSource::RowCells(int row, int columns, QString* texts, QVariant* values) const {
    int n = 0;
    if (FDataSet && FDataSet->Active())
        for (int i = 0; i < FDataSet->FieldCount() && n < columns; ++i) {
            const TField* f = FDataSet->Fields(i);
            if (!f->Visible)
                continue;
            // read once for its text and its value
            const QVariant value = FDataSet->RecordValue(row, i);
            texts[n] = DisplayText(*f, value);
            values[n] = ExportValue(*f, value);
            ++n;
        }
    for (; n < columns; ++n) {
        texts[n] = QString();
        values[n] = QVariant();
    }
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
    const int rows = ShowMasterData ? 0 : Grid->RowCount();

    // Each column as wide as the grid shows it, and at least as wide as its widest text.
    QList<TGridColumn> columns;
    QList<double> gridWidths;
    QStringList widest; // the widest text of each column at full size (titles aside)
    bool twoLevel = false;
    bool footers = false;
    const RMPainter::TTextMeasure plain(TableFont(false), true);
    for (const auto& c : Grid->Columns()) {
        TGridColumn g;
        gridWidths << std::max(1, c.Width);
        const int bar = int(c.Title.indexOf(QLatin1Char('|')));
        g.Group = bar >= 0 ? c.Title.left(bar) : QString();
        g.Title = bar >= 0 ? c.Title.mid(bar + 1) : c.Title;
        twoLevel |= bar >= 0;
        g.Align = (c.Align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        g.Footer = c.Footer;
        g.FooterValue = c.FooterValue;
        g.Format = c.Format;
        g.Key = c.Key;
        footers |= !c.Footer.isEmpty();
        columns << g;
        widest << c.Footer;
    }
    QList<double> widestWidths;
    for (const QString& footer : widest)
        widestWidths << plain.Width(footer);
    // Every cell read once, its text and its value side by side, and kept so for the pages.
    const int ncols = int(columns.size());
    auto cells = std::make_shared<TRMPreparedCells>();
    cells->Columns = ncols;
    cells->Texts.resize(size_t(rows) * size_t(ncols));
    cells->Values.resize(cells->Texts.size());
    for (int r = 0; r < rows; ++r) {
        QString* row = cells->Texts.data() + size_t(r) * size_t(ncols);
        Grid->RowCells(r, ncols, row, cells->Values.data() + size_t(r) * size_t(ncols));
        for (int c = 0; c < ncols; ++c)
            if (const double w = plain.Width(row[c]); w > widestWidths[c]) {
                widestWidths[c] = w;
                widest[c] = row[c];
            }
    }
    // The widths at a scale, measured in the font of that size (glyphs do not shrink evenly); a
    // group title wider than its columns widens the last of them.
    const auto widthsAt = [&](double scale) {
        const RMPainter::TTextMeasure text(TableFont(false, scale)), title(TableFont(true, scale));
        QList<double> out;
        for (int c = 0; c < columns.size(); ++c)
            out << std::max({gridWidths[c] * MmPerPixel * scale, text.Width(widest[c]) + CellRoom,
                             title.Width(columns[c].Title) + CellRoom});
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].Group.isEmpty() ||
                (c + 1 < columns.size() && columns[c + 1].Group == columns[c].Group))
                continue;
            double width = 0;
            for (int n = c; n >= 0 && columns[n].Group == columns[c].Group; --n)
                width += out[n];
            out[c] += std::max(0.0, title.Width(columns[c].Group) + CellRoom - width);
        }
        return out;
    };
    const auto sum = [](const QList<double>& widths) {
        return std::accumulate(widths.begin(), widths.end(), 0.0);
    };

    // The table scaled as a whole to the page width, down to MinScale; past that the columns are
    // split into runs that each fit the page.
    double scale = 1;
    QList<double> widths = widthsAt(scale);
    for (int step = 0; step < 8 && sum(widths) > usable + 1e-9 && scale > MinScale; ++step) {
        scale = std::max(MinScale, scale * usable / sum(widths) * (step ? 0.995 : 1));
        widths = widthsAt(scale);
    }
    for (int c = 0; c < columns.size(); ++c)
        columns[c].Width = std::min(widths[c], usable);
    // The leading key columns that repeat: as many as leave room for any other column beside them.
    int keys = 0;
    while (keys < columns.size() && columns[keys].Key)
        ++keys;
    const auto widthOf = [&](int first, int end) {
        double w = 0;
        for (int c = first; c < end; ++c)
            w += columns[c].Width;
        return w;
    };
    const auto widestFrom = [&](int first) {
        double w = 0;
        for (int c = first; c < columns.size(); ++c)
            w = std::max(w, columns[c].Width);
        return w;
    };
    while (keys > 0 && widthOf(0, keys) + widestFrom(keys) > usable + 1e-9)
        --keys;
    QList<TColumnRun> runs;
    double x = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (runs.isEmpty() || x + columns[c].Width > usable + 1e-9) {
            runs.append(TColumnRun());
            x = 0;
            if (runs.size() > 1)
                for (int k = 0; k < keys; ++k) {
                    runs.last().Columns << k;
                    runs.last().Xs << left + x;
                    x += columns[k].Width;
                }
            runs.last().Repeated = int(runs.last().Columns.size());
        }
        runs.last().Columns << c;
        runs.last().Xs << left + x;
        x += columns[c].Width;
    }
    if (runs.isEmpty())
        runs.append(TColumnRun());

    const double rowHeight = RowHeight * scale;
    const double titleRowHeight = TitleRowHeight * scale;
    const double fontSize = TableFontSize * scale;
    const double headerHeight = std::max(PageHeaderHeight, 1.0) * MmPerPixel;
    const double titlesHeight = twoLevel ? 2 * titleRowHeight : titleRowHeight;
    const double top = Page.MarginTop;
    const double footerTop = paper.height() - Page.MarginBottom - ColumnFooterHeight;
    const double firstRow = top + headerHeight + titlesHeight;
    if (firstRow + rowHeight > footerTop)
        throw ERMReportError(
            RMMessages::BandTooHigh.arg(Variables.Value(QStringLiteral("Title")).toString()));

    const int perPage = std::max(1, int((footerTop - firstRow) / rowHeight + 1e-9));
    int rowPages = std::max(1, (rows + perPage - 1) / perPage);
    // The totals row goes below the last row; a full last page pushes it onto a page of its own.
    const int lastPageRows = rows - (rowPages - 1) * perPage;
    if (footers && rows > 0 && lastPageRows == perPage)
        ++rowPages;
    const int pages = int(runs.size()) * rowPages;

    // Rows of the report's table, for the exports: title, conditions, column titles, lines, totals.
    const int titlesRow = 2;
    const int firstLineRow = titlesRow + (twoLevel ? 2 : 1);
    FPrepared = TRMPreparedReport();
    FPrepared.Title = Variables.Value(QStringLiteral("Title")).toString();
    FPrepared.ColumnWidths = gridWidths;
    const Qt::Alignment centre = Qt::AlignCenter;
    // The lines' cells are kept once: each run of columns draws them alike on its pages.
    std::vector<double> tops;
    for (double y = firstRow; tops.size() <= size_t(perPage); y += rowHeight)
        tops.push_back(y);
    QList<std::shared_ptr<const TRMPreparedTable>> tables;
    for (const TColumnRun& run : runs) {
        auto table = std::make_shared<TRMPreparedTable>();
        table->Cells = cells;
        for (int i = 0; i < run.Columns.size(); ++i) {
            const int c = run.Columns[i];
            table->Columns.append({c, run.Xs[i], columns[c].Width, columns[c].Align, columns[c].Format});
        }
        table->Tops = tops;
        table->RowHeight = rowHeight;
        table->Font.Size = fontSize;
        table->FirstRow = firstLineRow;
        tables << table;
    }
    for (int p = 0; p < pages; ++p) {
        const TColumnRun& run = runs[p / rowPages];
        const int rowPage = p % rowPages;
        TRMPreparedPage page;
        page.Paper = Page;
        page.Items.reserve(2 * run.Columns.size() + 8);
        auto add = [&](const TRMPreparedItem& item) { page.Items.append(item); };
        // Page header: the title, then the conditions below it.
        const double titleHeight = std::min(headerHeight, TitleLineHeight);
        add(TableCell(Cell(QRectF(left, top, usable, titleHeight), FPrepared.Title, centre,
                           TRMBandType::PageHeader, 0, 14, true),
                      0, 0));
        if (headerHeight > titleHeight) {
            TRMPreparedItem condi = Cell(QRectF(left, top + titleHeight, usable, headerHeight - titleHeight),
                                         Variables.Value(QStringLiteral("Condi")).toString(),
                                         Qt::AlignLeft | Qt::AlignTop, TRMBandType::PageHeader, 0);
            condi.WordWrap = true;
            add(TableCell(condi, 1, 0));
        }
        // Column titles; a two-level title's group spans its neighbours of the same group.
        const double titlesTop = top + headerHeight;
        for (int i = 0; i < run.Columns.size(); ++i) {
            const int c = run.Columns[i];
            const TGridColumn& col = columns[c];
            const double colX = run.Xs[i];
            if (!twoLevel || col.Group.isEmpty()) {
                add(TableCell(Cell(QRectF(colX, titlesTop, col.Width, titlesHeight), col.Title, centre,
                                   TRMBandType::PageHeader, frAll, fontSize, true),
                              titlesRow, c));
                continue;
            }
            // A group spans its neighbours on the page; the repeated keys keep their own.
            if (i == 0 || i == run.Repeated || columns[run.Columns[i - 1]].Group != col.Group) {
                double width = 0;
                for (int n = i; n < run.Columns.size() && columns[run.Columns[n]].Group == col.Group &&
                                (n == i || n != run.Repeated);
                     ++n)
                    width += columns[run.Columns[n]].Width;
                add(TableCell(Cell(QRectF(colX, titlesTop, width, titleRowHeight), col.Group, centre,
                                   TRMBandType::PageHeader, frAll, fontSize, true),
                              titlesRow, c));
            }
            add(TableCell(Cell(QRectF(colX, titlesTop + titleRowHeight, col.Width, titleRowHeight), col.Title,
                               centre, TRMBandType::PageHeader, frAll, fontSize, true),
                          titlesRow + 1, c));
        }
        // Rows of this page.
        const int firstLine = rowPage * perPage;
        const int lines = std::max(0, std::min(rows, firstLine + perPage) - firstLine);
        if (lines > 0)
            page.Items.AppendLines(tables[p / rowPages], firstLine, lines);
        const double y = tops[size_t(lines)];
        if (footers && rowPage == rowPages - 1)
            for (int i = 0; i < run.Columns.size(); ++i) {
                const int c = run.Columns[i];
                add(TableCell(Cell(QRectF(run.Xs[i], y, columns[c].Width, rowHeight), columns[c].Footer,
                                   columns[c].Align, TRMBandType::Summary, frAll, fontSize),
                              firstLineRow + rows, c, columns[c].FooterValue, columns[c].Format));
            }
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
