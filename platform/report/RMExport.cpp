#include "RMExport.h"

#include "RMBackend.h"
#include "RMMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <map>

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

QString CsvField(const QString& s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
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

void ExportText(const QList<QStringList>& table, const QString& fileName) {
    QList<int> widths;
    for (const auto& row : table)
        for (int c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
        }
    QString out;
    for (const auto& row : table) {
        QString line;
        for (int c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line += QString(widths[c] - DisplayWidth(row[c]) + 2, QLatin1Char(' '));
        }
        out += line.trimmed().isEmpty() ? QString() : line;
        out += QLatin1Char('\n');
    }
    WriteFile(fileName, out.toUtf8());
}

void ExportCsv(const QList<QStringList>& table, const QString& fileName) {
    QString out;
    for (const auto& row : table) {
        QStringList fields;
        for (const QString& s : row)
            fields << CsvField(s);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // With the byte-order mark spreadsheet programs read the Chinese texts as UTF-8.
    WriteFile(fileName, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

void ExportRtf(const TRMPreparedReport& report, const QList<QStringList>& table, const QString& fileName) {
    const QList<double> columns = Columns(report);
    double right = 0;
    for (const auto& page : report.Pages)
        for (const auto& item : page.Items)
            right = std::max(right, item.Rect.right());
    const double left = columns.isEmpty() ? 0 : columns.first();
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
                                 "WenQuanYi Micro Hei;}}\\uc1\\f0\\fs18\n");
    for (const auto& row : table) {
        out += QStringLiteral("\\trowd\\trgaph56");
        const int cells = std::max(1, int(row.size()));
        for (int c = 0; c < cells; ++c) {
            const double edge = c + 1 < columns.size() ? columns[c + 1] : right;
            out += QStringLiteral("\\cellx%1").arg(qRound((edge - left) * 56.7));
        }
        for (int c = 0; c < cells; ++c)
            out += QStringLiteral("\\pard\\intbl ") + RtfText(c < row.size() ? row[c] : QString()) +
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

void ExportXlsx(const QList<QStringList>& table, const QString& fileName) {
    // Numbers as the grid writes them (no leading zeros, so codes stay text) become number cells
    // with as many decimals as shown.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.([0-9]{1,8}))?$"));
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = workbook_new(path.constData());
    if (!book)
        throw ERMReportError(RMMessages::CannotWrite.arg(fileName));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    std::map<int, lxw_format*> formats;
    QList<int> widths;
    for (int r = 0; r < table.size(); ++r)
        for (int c = 0; c < table[r].size(); ++c) {
            const QString& s = table[r][c];
            if (s.isEmpty())
                continue;
            if (widths.size() <= c)
                widths.resize(c + 1);
            widths[c] = std::max(widths[c], DisplayWidth(s));
            const auto m = number.match(s);
            if (m.hasMatch()) {
                const int decimals = int(m.captured(3).size());
                lxw_format*& f = formats[decimals];
                if (!f) {
                    f = workbook_add_format(book);
                    const QByteArray mask = decimals ? "0." + QByteArray(decimals, '0') : QByteArray("0");
                    format_set_num_format(f, mask.constData());
                }
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), s.toDouble(), f);
            } else {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.toUtf8().constData(), nullptr);
            }
        }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(60, widths[c] + 2), nullptr);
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
    const QList<double> columns = Columns(report);
    QList<QStringList> out;
    for (const auto& page : report.Pages) {
        // Rows by top edge, in page order.
        std::map<double, QStringList> rows;
        for (const auto& item : page.Items) {
            if (item.Kind != TRMObjectKind::Text)
                continue;
            double key = item.Rect.top();
            for (const auto& [top, row] : rows)
                if (std::abs(top - key) <= Tolerance) {
                    key = top;
                    break;
                }
            QStringList& row = rows[key];
            const int c = ColumnOf(columns, item.Rect.left());
            while (row.size() <= c)
                row << QString();
            row[c] = row[c].isEmpty() ? item.Text : row[c] + QLatin1Char(' ') + item.Text;
        }
        for (auto& [top, row] : rows) {
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            if (!row.isEmpty())
                out << row;
        }
    }
    return out;
}

void Export(const TRMPreparedReport& report, const QString& fileName, TFormat format) {
    if (report.Pages.isEmpty())
        throw ERMReportError(RMMessages::NoPages);
    switch (format) {
    case efText:
        return ExportText(Table(report), fileName);
    case efCsv:
        return ExportCsv(Table(report), fileName);
    case efRtf:
        return ExportRtf(report, Table(report), fileName);
    case efPdf:
        return RMPainter::WritePdf(report, fileName);
    case efBmp:
        return ExportImages(report, fileName, "BMP");
    case efJpeg:
        return ExportImages(report, fileName, "JPG");
    case efXls:
        return ExportXlsx(Table(report), fileName);
    }
}

void Export(const TRMPreparedReport& report, const QString& fileName) {
    Export(report, fileName, FormatOf(fileName));
}

} // namespace RMExport
