#include "RMExport.h"

#include "RMBackend.h"
#include "RMMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <map>
#include <vector>

namespace {

constexpr double Tolerance = 0.5; // mm within which two edges count as one

struct TFilter {
    RMExport::TFormat Format;
    const char* Caption;
    const char* Suffixes;
};
const TFilter Filters[] = {
    {RMExport::efText, "文本文件 (*.txt)", "txt"},
    {RMExport::efCsv, "CSV 文件 (*.csv)", "csv"},
    {RMExport::efRtf, "RTF 文件 (*.rtf)", "rtf"},
    {RMExport::efPdf, "PDF 文件 (*.pdf)", "pdf"},
    {RMExport::efBmp, "BMP 图片 (*.bmp)", "bmp"},
    {RMExport::efJpeg, "JPEG 图片 (*.jpg *.jpeg)", "jpg jpeg"},
    {RMExport::efXls, "Excel 工作簿 (*.xlsx)", "xlsx xls"},
};

// Sorted distinct left edges of the line and summary bands' texts (of every text when there are
// none), edges within the tolerance merged. Titles and footers fall into the column they start in.
QList<double> Columns(const TRMPreparedReport& report) {
    QList<double> xs;
    for (bool all : {false, true}) {
        for (const auto& page : report.Pages)
            for (const auto& item : page.Items)
                if (item.Kind == TRMObjectKind::Text &&
                    (all || item.Band == TRMBandType::MasterData || item.Band == TRMBandType::Summary))
                    xs << item.Rect.left();
        if (!xs.isEmpty())
            break;
    }
    std::sort(xs.begin(), xs.end());
    QList<double> out;
    for (double x : xs)
        if (out.isEmpty() || x - out.last() > Tolerance)
            out << x;
    return out;
}

int ColumnOf(const QList<double>& columns, double x) {
    for (int i = int(columns.size()) - 1; i >= 0; --i)
        if (x >= columns[i] - Tolerance)
            return i;
    return 0;
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERMReportError(RMMessages::CannotWrite.arg(fileName));
}

// A text file written as UTF-8 piece by piece as its lines are made (no copy of the whole file in
// memory), whole or not at all.
class TUtf8File {
public:
    explicit TUtf8File(const QString& fileName) : FName(fileName), FFile(fileName) {
        if (!FFile.open(QIODevice::WriteOnly))
            fail();
    }
    QString Text; // the lines not yet written
    void WriteBytes(const QByteArray& bytes) {
        if (FFile.write(bytes) != bytes.size())
            fail();
    }
    void LineEnded() {
        if (Text.size() >= 1 << 15)
            flush();
    }
    void Commit() {
        flush();
        if (!FFile.commit())
            fail();
    }

private:
    void flush() {
        WriteBytes(Text.toUtf8());
        Text.resize(0); // keeps its room
    }
    [[noreturn]] void fail() { throw ERMReportError(RMMessages::CannotWrite.arg(FName)); }
    QString FName;
    QSaveFile FFile;
};

// A cell of the rebuilt table: its text and, for a number or a date, the value and display format.
struct TCell {
    QString Text;
    QVariant Value;
    QString Format;
};
struct TTable {
    QList<QList<TCell>> Rows;
    QList<double> Widths; // mm, by column
};

bool HasTableCells(const TRMPreparedReport& report) {
    for (const auto& page : report.Pages)
        for (const auto& item : page.Items)
            if (item.Kind == TRMObjectKind::Text && item.Row >= 0 && item.Column >= 0)
                return true;
    return false;
}

void AppendRow(TTable& table, QList<TCell> row) {
    while (!row.isEmpty() && row.last().Text.isEmpty())
        row.removeLast();
    if (!row.isEmpty())
        table.Rows << row;
}

// A report that names its texts' cells: each cell once (page headers repeat on every page, a wide
// table's slices join up again), in row and column order; texts without a cell are left out.
TTable CellTable(const TRMPreparedReport& report) {
    // rows and columns are small numbers from 0: the cells go straight to their places
    std::vector<QList<TCell>> cells;
    std::vector<std::vector<bool>> taken;
    for (const auto& page : report.Pages)
        page.Items.ForEachPlacedText(
            [&](int r, int c, const QString& text, const QVariant& value, const QString& format) {
                if (size_t(r) >= cells.size()) {
                    cells.resize(size_t(r) + 1);
                    taken.resize(size_t(r) + 1);
                }
                QList<TCell>& row = cells[size_t(r)];
                std::vector<bool>& here = taken[size_t(r)];
                if (c >= row.size()) {
                    // at once as wide as the table, not a cell at a time: empty cells at the end go
                    const qsizetype width = std::max<qsizetype>(c + 1, report.ColumnWidths.size());
                    row.resize(width);
                    here.resize(size_t(width));
                }
                if (!here[size_t(c)]) {
                    row[c] = TCell{text, value, format};
                    here[size_t(c)] = true;
                }
            });
    TTable table;
    for (QList<TCell>& row : cells)
        AppendRow(table, std::move(row));
    for (double px : report.ColumnWidths)
        table.Widths << px * 25.4 / 96;
    return table;
}

// Any other report: rows by top edge, columns by left edge, page after page.
TTable PlacedTable(const TRMPreparedReport& report) {
    const QList<double> columns = Columns(report);
    TTable table;
    for (const auto& page : report.Pages) {
        std::map<double, QList<TCell>> rows;
        for (const auto& item : page.Items) {
            if (item.Kind != TRMObjectKind::Text)
                continue;
            double key = item.Rect.top();
            for (const auto& [top, row] : rows)
                if (std::abs(top - key) <= Tolerance) {
                    key = top;
                    break;
                }
            QList<TCell>& row = rows[key];
            const int c = ColumnOf(columns, item.Rect.left());
            while (row.size() <= c)
                row << TCell();
            // Two texts in one cell are joined as text.
            if (row[c].Text.isEmpty())
                row[c] = TCell{item.Text, item.Value, item.ValueFormat};
            else
                row[c] = TCell{row[c].Text + QLatin1Char(' ') + item.Text, QVariant(), QString()};
        }
        for (auto& [top, row] : rows)
            AppendRow(table, row);
    }
    double right = 0;
    for (const auto& page : report.Pages)
        for (const auto& item : page.Items)
            right = std::max(right, item.Rect.right());
    for (int c = 0; c < columns.size(); ++c)
        table.Widths << (c + 1 < columns.size() ? columns[c + 1] : right) - columns[c];
    return table;
}

TTable BuildTable(const TRMPreparedReport& report) {
    return HasTableCells(report) ? CellTable(report) : PlacedTable(report);
}

// A text cell that a spreadsheet would take for a formula (or whose leading TAB or CR it would
// drop) is exported with a leading apostrophe. The cell's type decides, not its text: a number,
// a negative one too, stays as it is.
bool NeedsFormulaGuard(const TCell& cell) {
    if (cell.Text.isEmpty() || cell.Value.typeId() == QMetaType::Double)
        return false;
    const QChar c = cell.Text.front();
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A cell's text as the text and CSV filters write it.
QString GuardedText(const TCell& cell) {
    return NeedsFormulaGuard(cell) ? QLatin1Char('\'') + cell.Text : cell.Text;
}

QList<QStringList> Texts(const TTable& table) {
    QList<QStringList> out;
    out.reserve(table.Rows.size());
    for (const auto& row : table.Rows) {
        QStringList texts;
        texts.reserve(row.size());
        for (const TCell& cell : row)
            texts << cell.Text;
        out << texts;
    }
    return out;
}

// Quoted when it holds a separator, a quote or a line break, or starts with an apostrophe (a
// guarded formula among them).
void AppendCsvField(QString& out, const QString& s) {
    bool quote = s.startsWith(QLatin1Char('\''));
    for (const QChar c : s)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    if (!quote) {
        out += s;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : s) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

QString RtfText(const QString& s) {
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

int DisplayWidth(const QString& s) {
    int w = 0;
    for (const QChar c : s)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

// Columns padded to their widest text (a wide character counts two); a line of blanks is left
// empty.
void ExportText(const TTable& table, const QString& fileName) {
    std::vector<std::vector<QString>> texts(size_t(table.Rows.size()));
    std::vector<int> widths;
    for (size_t r = 0; r < texts.size(); ++r) {
        const QList<TCell>& row = table.Rows[qsizetype(r)];
        texts[r].reserve(size_t(row.size()));
        for (const TCell& cell : row) {
            const size_t c = texts[r].size();
            texts[r].push_back(GuardedText(cell));
            if (widths.size() <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], DisplayWidth(texts[r].back()));
        }
    }
    TUtf8File file(fileName);
    QString& out = file.Text;
    for (const auto& row : texts) {
        const qsizetype start = out.size();
        bool blank = true;
        for (size_t c = 0; c < row.size(); ++c) {
            out += row[c];
            blank = blank && std::all_of(row[c].begin(), row[c].end(), [](QChar ch) { return ch.isSpace(); });
            if (c + 1 < row.size())
                out.resize(out.size() + widths[c] - DisplayWidth(row[c]) + 2, QLatin1Char(' '));
        }
        if (blank)
            out.truncate(start);
        out += QLatin1Char('\n');
        file.LineEnded();
    }
    file.Commit();
}

void ExportCsv(const TTable& table, const QString& fileName) {
    TUtf8File file(fileName);
    // With the byte-order mark spreadsheet programs read the Chinese texts as UTF-8.
    file.WriteBytes(QByteArray("\xEF\xBB\xBF"));
    QString& out = file.Text;
    for (const auto& row : table.Rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += QLatin1Char(',');
            AppendCsvField(out, GuardedText(row[c]));
        }
        out += QStringLiteral("\r\n");
        file.LineEnded();
    }
    file.Commit();
}

void ExportRtf(const TTable& table, const QString& fileName) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
                                 "WenQuanYi Micro Hei;}}\\uc1\\f0\\fs18\n");
    for (const auto& row : table.Rows) {
        out += QStringLiteral("\\trowd\\trgaph56");
        const int cells = std::max(1, int(row.size()));
        double edge = 0;
        for (int c = 0; c < cells; ++c) {
            edge += table.Widths.value(c, 20);
            out += QStringLiteral("\\cellx%1").arg(qRound(edge * 56.7));
        }
        for (int c = 0; c < cells; ++c)
            out += QStringLiteral("\\pard\\intbl ") + RtfText(c < row.size() ? row[c].Text : QString()) +
                   QStringLiteral("\\cell ");
        out += QStringLiteral("\\row\n");
    }
    out += QStringLiteral("}\n");
    WriteFile(fileName, out.toLatin1());
}

QString PageFileName(const QString& fileName, int page) {
    if (page == 0)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = fileName.left(fileName.size() - suffix.size());
    return base + QStringLiteral("_%1").arg(page + 1) + suffix;
}

void ExportImages(const TRMPreparedReport& report, const QString& fileName, const char* format) {
    for (int p = 0; p < report.Pages.size(); ++p) {
        const QImage image = RMPainter::RenderPage(report.Pages[p], 150);
        const QString name = PageFileName(fileName, p);
        if (!image.save(name, format, 90))
            throw ERMReportError(RMMessages::CannotWrite.arg(name));
    }
}

// An Excel number format for a display format: digit placeholders, the decimal point and
// thousands separators carry over; anything else ("%" included, which the display format does not
// scale by) is a literal. Decimals that are all optional ("#.##") have no Excel form: a whole
// number would keep its decimal point ("13.%") in some readers. As the cell holds the number its
// text shows, General shows the same digits there.
QByteArray ExcelNumberFormat(QString mask) {
    if (mask.endsWith(QLatin1Char('.')))
        mask.chop(1);
    static const QRegularExpression optionalDecimals(QStringLiteral("^[0#]*\\.#+"));
    const QRegularExpressionMatch optional = optionalDecimals.match(mask);
    QString out;
    if (optional.hasMatch()) {
        out = QStringLiteral("General");
        mask = mask.mid(optional.capturedLength());
    }
    for (const QChar c : mask)
        out += QStringLiteral("0#.,").contains(c) ? QString(c) : QStringLiteral("\"") + c + QLatin1Char('"');
    return out.toUtf8();
}

bool ShowsDigits(const QString& format) {
    return format.isEmpty() || format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

lxw_datetime ExcelDateTime(const QDateTime& t) {
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
}

// Each value keeps the type of its column: text as text (leading zeros kept), numbers as numbers in
// the column's display format, dates as dates; column widths as the report lays them out.
void ExportXlsx(const TTable& table, const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = workbook_new(path.constData());
    if (!book)
        throw ERMReportError(RMMessages::CannotWrite.arg(fileName));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    std::map<QByteArray, lxw_format*> formats;
    auto formatOf = [&](const QByteArray& mask) {
        lxw_format*& f = formats[mask];
        if (!f) {
            f = workbook_add_format(book);
            format_set_num_format(f, mask.constData());
        }
        return f;
    };
    for (int r = 0; r < table.Rows.size(); ++r)
        for (int c = 0; c < table.Rows[r].size(); ++c) {
            const TCell& cell = table.Rows[r][c];
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            if (cell.Text.isEmpty())
                continue;
            if (cell.Value.typeId() == QMetaType::Double && ShowsDigits(cell.Format)) {
                // The number the text shows, so that the sheet holds what the report printed.
                QString shown = cell.Text;
                if (shown.endsWith(QLatin1Char('%')))
                    shown.chop(1);
                bool ok = false;
                const double number = shown.toDouble(&ok);
                worksheet_write_number(sheet, row, col, ok ? number : cell.Value.toDouble(),
                                       cell.Format.isEmpty() ? nullptr
                                                             : formatOf(ExcelNumberFormat(cell.Format)));
            } else if (cell.Value.typeId() == QMetaType::QDate && cell.Value.toDate().isValid()) {
                lxw_datetime d = ExcelDateTime(cell.Value.toDate().startOfDay());
                worksheet_write_datetime(sheet, row, col, &d, formatOf("yyyy-mm-dd"));
            } else if (cell.Value.typeId() == QMetaType::QDateTime && cell.Value.toDateTime().isValid()) {
                lxw_datetime d = ExcelDateTime(cell.Value.toDateTime());
                worksheet_write_datetime(sheet, row, col, &d, formatOf("yyyy-mm-dd hh:mm:ss"));
            } else {
                worksheet_write_string(sheet, row, col, cell.Text.toUtf8().constData(), nullptr);
            }
        }
    // Excel counts widths in characters of about 7 pixels.
    for (int c = 0; c < table.Widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             std::max(1.0, table.Widths[c] * 96 / 25.4 / 7), nullptr);
    if (workbook_close(book) != LXW_NO_ERROR)
        throw ERMReportError(RMMessages::CannotWrite.arg(fileName));
}

} // namespace

namespace RMExport {

QStringList DialogFilters() {
    QStringList out;
    for (const TFilter& f : Filters)
        out << QString::fromUtf8(f.Caption);
    return out;
}

QString SuffixOf(TFormat format) {
    for (const TFilter& f : Filters)
        if (f.Format == format)
            return QString::fromLatin1(f.Suffixes).section(QLatin1Char(' '), 0, 0);
    return QString();
}

TFormat FormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const TFilter& f : Filters)
        if (!suffix.isEmpty() && QString::fromLatin1(f.Suffixes).split(QLatin1Char(' ')).contains(suffix))
            return f.Format;
    throw ERMReportError(RMMessages::UnknownExport.arg(fileName));
}

QList<QStringList> Table(const TRMPreparedReport& report) {
    return Texts(BuildTable(report));
}

void Export(const TRMPreparedReport& report, const QString& fileName, TFormat format) {
    if (report.Pages.isEmpty())
        throw ERMReportError(RMMessages::NoPages);
    switch (format) {
    case efText:
        return ExportText(BuildTable(report), fileName);
    case efCsv:
        return ExportCsv(BuildTable(report), fileName);
    case efRtf:
        return ExportRtf(BuildTable(report), fileName);
    case efPdf:
        return RMPainter::WritePdf(report, fileName);
    case efBmp:
        return ExportImages(report, fileName, "BMP");
    case efJpeg:
        return ExportImages(report, fileName, "JPG");
    case efXls:
        return ExportXlsx(BuildTable(report), fileName);
    }
}

void Export(const TRMPreparedReport& report, const QString& fileName) {
    Export(report, fileName, FormatOf(fileName));
}

} // namespace RMExport
