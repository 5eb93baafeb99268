#include "HeapInUse.h"
#include "ModalDriver.h"
#include "RMBackend.h"
#include "RMExport.h"
#include "RMGridReport.h"
#include "RMPreview.h"
#include "RMReport.h"
#include "ReportFixtures.h"
#include "TestArtifacts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

// A query result as the detail query shows it: a hidden field, a two-level title, footers.
struct TGridFixture {
    TClientDataSet Data;
    TRMDataSetGridSource Source{&Data};
    TRMGridReport Report;

    explicit TGridFixture(int rows) {
        Data.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
        Data.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 60);
        Data.FieldDefs.Add(QStringLiteral("f_rzrq"), ftString, 8);
        Data.FieldDefs.Add(QStringLiteral("f_gjzsl"), ftInteger);
        Data.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
        Data.FieldDefs.Add(QStringLiteral("f_gjje"), ftFloat);
        Data.CreateDataSet();
        double sum = 0;
        for (int i = 0; i < rows; ++i) {
            Data.AppendRecord({QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')),
                               i % 3 ? QStringLiteral("可口可乐, 330ml \"罐装\"") : QStringLiteral("矿泉水"),
                               QStringLiteral("20261201"), i % 4, 2.5 * i, 1.255 * (i + 1)});
            sum += 1.255 * (i + 1);
        }
        Data.MergeChangeLog();
        const char* labels[] = {"单据号",        "商品名称",      "入账日期",
                                "购进数量|整件", "购进数量|合计", "无税金额"};
        for (int i = 0; i < 6; ++i)
            Data.Fields(i)->DisplayLabel = QString::fromUtf8(labels[i]);
        Data.FieldByName(QStringLiteral("f_rzrq"))->Visible = false;
        Data.FieldByName(QStringLiteral("f_gjsl"))->DisplayFormat = QStringLiteral("0.000");
        Data.FieldByName(QStringLiteral("f_gjje"))->DisplayFormat = QStringLiteral("0.00");
        Data.FieldByName(QStringLiteral("f_spmc"))->DisplayWidth = 30;
        Data.FieldByName(QStringLiteral("f_djh"))->DisplayWidth = 12;
        Source.Footers = {QStringLiteral("合计:%1条").arg(rows), QString(), QString(), QString(),
                          FormatFloat(QStringLiteral("0.00"), sum)};
        Report.Grid = &Source;
        Report.Variables.Set(QStringLiteral("Title"), QStringLiteral("代配单明细查询"));
        Report.Variables.Set(QStringLiteral("Condi"), QString());
        Report.Variables.Set(QStringLiteral("Date"), QStringLiteral("20261212"));
        Report.Variables.Set(QStringLiteral("Time"), QStringLiteral("15:30:00"));
        Report.Variables.Set(QStringLiteral("Oper"), QStringLiteral("张三"));
    }

    // The grid's rows as displayed: titles (lower level), data, footers.
    QList<QStringList> Rows() const {
        QList<QStringList> out;
        for (int r = 0; r < Source.RowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < Source.Columns().size(); ++c)
                row << Source.CellText(r, c);
            out << row;
        }
        return out;
    }
};

QStringList BandTexts(const TRMPreparedPage& page, TRMBandType band) {
    QStringList out;
    for (const auto& item : page.Items)
        if (item.Band == band && !item.Text.isEmpty())
            out << item.Text;
    return out;
}

// Runs a Python snippet on a file and returns its JSON answer (rows of cell texts).
QList<QStringList> PythonRows(const QString& script, const QString& file) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<QStringList> rows;
    for (const auto& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const auto& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

const QString CsvReader = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f))))
)");

// Reads the first sheet of an .xlsx with the standard library only: shared strings and cells.
const QString XlsxReader = QStringLiteral(R"(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
rows = []
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row' % ns['m']):
    r = int(row.get('r')) - 1
    while len(rows) <= r:
        rows.append([])
    for c in row.findall('m:c', ns):
        col = 0
        for ch in re.match('[A-Z]+', c.get('r')).group(0):
            col = col * 26 + ord(ch) - 64
        v = c.find('m:v', ns)
        text = '' if v is None else v.text
        if c.get('t') == 's':
            text = shared[int(text)]
        cells = rows[r]
        while len(cells) < col:
            cells.append('')
        cells[col - 1] = text
print(json.dumps(rows))
)");

// The first sheet's cells as [type, value, number format] (type "s" for any text), and the widths.
const QString TypedXlsxReader = QStringLiteral(R"(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(m + 'si'):
        shared.append(''.join(t.text or '' for t in si.iter(m + 't')))
styles = ET.fromstring(z.read('xl/styles.xml'))
codes = {14: 'yyyy-mm-dd'}
for nf in styles.iter(m + 'numFmt'):
    codes[int(nf.get('numFmtId'))] = nf.get('formatCode')
xfs = [int(xf.get('numFmtId', 0)) for xf in styles.find(m + 'cellXfs').findall(m + 'xf')]
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
rows = []
for row in sheet.iter(m + 'row'):
    r = int(row.get('r')) - 1
    while len(rows) <= r:
        rows.append([])
    for c in row.findall(m + 'c'):
        col = 0
        for ch in re.match('[A-Z]+', c.get('r')).group(0):
            col = col * 26 + ord(ch) - 64
        t = c.get('t', 'n')
        v = c.find(m + 'v')
        text = '' if v is None else v.text
        if t == 's':
            text = shared[int(text)]
        elif t == 'inlineStr':
            text = ''.join(x.text or '' for x in c.iter(m + 't'))
        if t in ('s', 'str', 'inlineStr'):
            t = 's'
        elif text and float(text) == int(float(text)):
            text = str(int(float(text)))
        fmt = codes.get(xfs[int(c.get('s', 0))], '') if t == 'n' else ''
        cells = rows[r]
        while len(cells) < col:
            cells.append(['', '', ''])
        cells[col - 1] = [t, text, fmt.replace('\\', '')]
widths = []
for c in sheet.iter(m + 'col'):
    for i in range(int(c.get('min')), int(c.get('max')) + 1):
        while len(widths) < i:
            widths.append(0)
        widths[i - 1] = float(c.get('width'))
print(json.dumps({'rows': rows, 'widths': widths}))
)");

bool SameCell(const QString& written, const QString& read) {
    double a, b;
    if (written == read)
        return true;
    return TryStrToFloat(written, a) && TryStrToFloat(read, b) && qAbs(a - b) < 1e-9;
}

// The detail query's result as its grid shows it: 38 columns of 80 pixels, long names, codes with
// leading zeros, amounts, a masked price and a date.
struct TWideFixture {
    TClientDataSet Data;
    TRMDataSetGridSource Source{&Data};
    TRMGridReport Report;

    explicit TWideFixture(int rows, int columns = 38) {
        for (int c = 0; c < columns; ++c) {
            const int kind = c % 6; // text, code, name, amount, masked price, date
            Data.FieldDefs.Add(QStringLiteral("f_%1").arg(c),
                               kind == 3 || kind == 4 ? ftFloat
                               : kind == 5            ? ftDate
                                                      : ftString,
                               60);
        }
        Data.CreateDataSet();
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                switch (c % 6) {
                case 0:
                    row << QStringLiteral("%1").arg(r + 1, 10, 10, QLatin1Char('0'));
                    break;
                case 1:
                    row << (c == 1 ? QStringLiteral("0101") : QStringLiteral("010001"));
                    break;
                case 2:
                    row << QStringLiteral("华润怡宝饮料（中国）有限公司第%1分公司").arg(r);
                    break;
                case 3:
                    row << 1234.5 + r;
                    break;
                case 4:
                    row << 2.5;
                    break;
                default:
                    row << QDate(2026, 12, 1).addDays(r);
                    break;
                }
            Data.AppendRecord(row);
        }
        Data.MergeChangeLog();
        for (int c = 0; c < columns; ++c) {
            TField* f = Data.Fields(c);
            f->DisplayWidth = 10; // 80 pixels
            f->DisplayLabel = c % 6 == 3 ? QStringLiteral("购进数量|金额%1").arg(c)
                                         : QStringLiteral("内部供应商名称%1").arg(c);
            if (c % 6 == 3)
                f->DisplayFormat = QStringLiteral("0.00");
            if (c % 6 == 4)
                f->DisplayFormat = QStringLiteral("*.**");
        }
        Report.Grid = &Source;
        Report.Variables.Set(QStringLiteral("Title"), QStringLiteral("代配单明细查询"));
        Report.Variables.Set(QStringLiteral("Condi"), QString());
        Report.Variables.Set(QStringLiteral("Date"), QStringLiteral("20261212"));
        Report.Variables.Set(QStringLiteral("Time"), QStringLiteral("15:30:00"));
        Report.Variables.Set(QStringLiteral("Oper"), QStringLiteral("张三"));
    }
};

// A text's width in millimetres at its font's metrics, on a device of the given resolution.
double TextWidthMm(const TRMPreparedItem& item, int dpi) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    QFont font(item.Font.Name);
    font.setPointSizeF(item.Font.Size);
    font.setBold(item.Font.Bold);
    double widest = 0;
    for (const QString& line : item.Text.split(QLatin1Char('\n')))
        widest = std::max(widest, QFontMetricsF(font, &device).horizontalAdvance(line));
    return widest * 25.4 / dpi;
}

QString PageOf(const TRMPreparedPage& page) {
    return BandTexts(page, TRMBandType::PageFooter).last();
}

} // namespace

TEST(GridReport, PrintsTitlesRowsFootersAndPageOfPages) {
    TGridFixture f(3);
    f.Report.PrepareReport();
    const TRMPreparedReport& r = f.Report.PreparedReport();
    ASSERT_EQ(r.Pages.size(), 1);
    const TRMPreparedPage& page = r.Pages[0];
    EXPECT_EQ(page.Paper, TRMGridReport::DefaultPage());
    EXPECT_NEAR(page.Paper.MarginLeft, 10.05, 0.01);
    // The group title spans both quantity columns once; the hidden field is not printed.
    EXPECT_EQ(BandTexts(page, TRMBandType::PageHeader),
              QStringList({"代配单明细查询", "单据号", "商品名称", "购进数量", "整件", "合计", "无税金额"}));
    EXPECT_EQ(BandTexts(page, TRMBandType::MasterData).mid(0, 5),
              QStringList({"0000000001", "矿泉水", "0", "0.000", "1.26"}));
    EXPECT_EQ(BandTexts(page, TRMBandType::Summary), QStringList({"合计:3条", "7.53"}));
    EXPECT_EQ(
        BandTexts(page, TRMBandType::PageFooter),
        QStringList({"打印日期:20261212", "打印时间:15:30:00", "操 作 员:张三", "页    数:第1页/共1页"}));
    // Numbers are right-aligned; the group title is as wide as its two columns.
    for (const auto& item : page.Items) {
        if (item.Text == QStringLiteral("1.26")) {
            EXPECT_TRUE(item.Align & Qt::AlignRight);
        }
        if (item.Text == QStringLiteral("购进数量")) {
            EXPECT_NEAR(item.Rect.width(), 2 * 64 * 25.4 / 96, 0.01);
        }
    }

    // Totals only: titles and footer row, no data rows.
    f.Report.ShowMasterData = true;
    f.Report.PrepareReport();
    EXPECT_TRUE(BandTexts(f.Report.PreparedReport().Pages[0], TRMBandType::MasterData).isEmpty());
    EXPECT_EQ(BandTexts(f.Report.PreparedReport().Pages[0], TRMBandType::Summary).size(), 2);
}

TEST(GridReport, PagesRepeatTheHeaderAndTheTotalsFollowTheLastRow) {
    TGridFixture f(120);
    f.Report.Variables.Set(QStringLiteral("Condi"),
                           QStringLiteral("入账日期:2026-12-01至2026-12-31\n部门编码 = 0101"));
    f.Report.PageHeaderHeight = 18 * 2 + 28;
    f.Report.PrepareReport();
    const TRMPreparedReport& r = f.Report.PreparedReport();
    ASSERT_GE(r.Pages.size(), 3);
    const int pages = int(r.Pages.size());
    int printed = 0;
    for (int p = 0; p < pages; ++p) {
        const QStringList header = BandTexts(r.Pages[p], TRMBandType::PageHeader);
        EXPECT_EQ(
            header.mid(0, 3),
            QStringList({"代配单明细查询", "入账日期:2026-12-01至2026-12-31\n部门编码 = 0101", "单据号"}));
        EXPECT_EQ(BandTexts(r.Pages[p], TRMBandType::PageFooter).last(),
                  QStringLiteral("页    数:第%1页/共%2页").arg(p + 1).arg(pages));
        printed += int(BandTexts(r.Pages[p], TRMBandType::MasterData).size());
        EXPECT_EQ(BandTexts(r.Pages[p], TRMBandType::Summary).isEmpty(), p < pages - 1);
    }
    EXPECT_EQ(printed, 120 * 5);
    // Nothing runs into the column footer.
    for (const auto& page : r.Pages)
        for (const auto& item : page.Items)
            if (item.Band != TRMBandType::PageFooter) {
                EXPECT_LE(item.Rect.bottom(), 297 - 10.05 - 7 + 1e-6);
            }
}

TEST(GridReport, ExportsReadBackAsTheGridShowsIt) {
    QTemporaryDir dir;
    TGridFixture f(60);
    f.Report.PrepareReport();
    const QList<QStringList> table = RMExport::Table(f.Report.PreparedReport());
    // Every grid row is a row of the table, in order; titles and footers too.
    const QList<QStringList> rows = f.Rows();
    int at = int(table.indexOf(rows.first()));
    ASSERT_GE(at, 0);
    for (const QStringList& row : rows) {
        while (at < table.size() && table[at] != row)
            ++at;
        ASSERT_LT(at, table.size()) << row.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(table.contains(QStringList({"合计:60条", "", "", "", f.Source.Footers[4]})));

    const bool python = !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
    for (const QString suffix : {"csv", "xlsx"}) {
        const QString file = dir.filePath(QStringLiteral("grid.") + suffix);
        f.Report.ExportTo(file);
        QFile::copy(file, TestArtifactPath(QStringLiteral("grid-export.") + suffix));
        if (!python)
            continue;
        const QList<QStringList> read =
            PythonRows(suffix == QLatin1String("csv") ? CsvReader : XlsxReader, file);
        ASSERT_EQ(read.size(), table.size()) << suffix.toStdString();
        for (int r = 0; r < table.size(); ++r) {
            ASSERT_GE(read[r].size(), table[r].size()) << suffix.toStdString() << " row " << r;
            for (int c = 0; c < table[r].size(); ++c)
                EXPECT_TRUE(SameCell(table[r][c], read[r][c]))
                    << suffix.toStdString() << " " << table[r][c].toStdString() << " / "
                    << read[r][c].toStdString();
        }
    }

    // Text and RTF carry every cell; the pictures are A4 pages at 150 dpi, one file a page.
    const QString txt = dir.filePath(QStringLiteral("grid.txt"));
    f.Report.ExportTo(txt);
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(t.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("0000000060")));
    EXPECT_TRUE(text.contains(QStringLiteral("可口可乐, 330ml \"罐装\"")));
    const QString rtf = dir.filePath(QStringLiteral("grid.rtf"));
    f.Report.ExportTo(rtf);
    QFile rt(rtf);
    ASSERT_TRUE(rt.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rt.readAll();
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfBytes.contains("0000000060\\cell"));
    EXPECT_TRUE(rtfBytes.contains("\\u30719?\\u27849?\\u27700?")); // 矿泉水
    const int pages = int(f.Report.PreparedReport().Pages.size());
    ASSERT_EQ(pages, 2);
    for (const QString suffix : {"bmp", "jpg"}) {
        const QString file = dir.filePath(QStringLiteral("grid.") + suffix);
        f.Report.ExportTo(file);
        const QImage first(file);
        const QImage second(dir.filePath(QStringLiteral("grid_2.") + suffix));
        EXPECT_EQ(first.size(), QSize(1240, 1754)) << suffix.toStdString();
        EXPECT_EQ(second.size(), QSize(1240, 1754)) << suffix.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("grid_3.") + suffix)));
    }
    QImage(dir.filePath(QStringLiteral("grid.jpg")))
        .save(TestArtifactPath(QStringLiteral("grid-export-page1.png")));

    EXPECT_THROW(f.Report.ExportTo(dir.filePath(QStringLiteral("grid.wmf"))), ERMReportError);
    EXPECT_THROW(f.Report.ExportTo(dir.filePath(QStringLiteral("missing/grid.csv"))), ERMReportError);
}

TEST(ReportOutput, PrintWithoutPrinterWritesAPdfThatRenders) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    QTemporaryDir dir;
    qputenv("SUBDIST_PRINT_DIR", dir.filePath(QStringLiteral("prints")).toUtf8());
    QFile file(QStringLiteral(SUBDIST_SOURCE_DIR "/host/sql/subdist-bill.rmt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TClientDataSet lines;
    FillLines(lines, 4);
    TRMDBDataSet link(&lines, QStringLiteral("Cdsprint"));
    TRMReport report;
    report.DataSet = &link;
    report.LoadFromText(QString::fromUtf8(file.readAll()));
    EXPECT_THROW(report.PrepareReport(), ERMReportError); // the bill template needs the whole print data set
    lines.Close();
    lines.FieldDefs.Clear();
    for (const char* name : {"f_spbm", "f_spmc", "f_ggxh", "f_jldw", "f_bzjldw", "f_dqrq"})
        lines.FieldDefs.Add(QLatin1String(name), ftString, 60);
    for (const char* name : {"f_gjsl", "f_gjdj", "f_gjje", "f_sl", "f_gjsj", "f_hsje", "f_lsdj", "f_lsje"})
        lines.FieldDefs.Add(QLatin1String(name), ftFloat);
    lines.CreateDataSet();
    lines.AppendRecord({"100001", "可口可乐 330ml", "330ml", "罐", "罐", "2027-06-30", 24, 1.5, 36, 17, 6.12,
                        42.12, 2.5, 60});
    lines.AppendRecord(
        {"100002", "农夫山泉 550ml", "550ml", "瓶", "瓶", "--", 12, 0.8, 9.6, 13, 1.25, 10.85, 1.5, 18});
    report.SetVariable(QStringLiteral("djh"), QStringLiteral("0000000012"));
    report.SetVariable(QStringLiteral("zdrq"), QStringLiteral("2026-12-12"));
    report.SetVariable(QStringLiteral("gysmc"), QStringLiteral("华润饮料有限公司"));
    report.SetVariable(QStringLiteral("zdrmc"), QStringLiteral("张三"));
    report.FindObject(QStringLiteral("MasterData"))->SetLineCount(8);

    // The form that prints sits in the host's window, whose status line says where the file went.
    QMainWindow host;
    auto* form = new QWidget(&host);
    host.setCentralWidget(form);
    QStatusBar* statusLine = host.statusBar();
    report.PreviewOwner = form;
    const QString pdf = report.PrintReport();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(statusLine->currentMessage(), QStringLiteral("已输出到 ") + pdf);
    EXPECT_TRUE(pdf.startsWith(dir.filePath(QStringLiteral("prints/代配单-"))));
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
    QFile::remove(TestArtifactPath(QStringLiteral("bill-print.pdf")));
    QFile::copy(pdf, TestArtifactPath(QStringLiteral("bill-print.pdf")));
    qunsetenv("SUBDIST_PRINT_DIR");

    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString png = TestArtifactPath(QStringLiteral("bill-print"));
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                 QStringLiteral("-singlefile"), pdf, png}),
              0);
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()); // landscape
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected :
         {"代配单", "0000000012", "华润饮料有限公司", "可口可乐 330ml", "42.12", "52.97", "第1页 共1页"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected;
}

TEST(ReportPreview, NavigatesZoomsFindsAndExports) {
    TGridFixture f(120);
    f.Report.PrepareReport();
    TRMPreviewWindow window(f.Report.PreparedReport(), [&](const TRMPage& paper) {
        f.Report.Page = paper;
        f.Report.PrepareReport();
        return f.Report.PreparedReport();
    });
    window.show();
    const int pages = int(window.Report().Pages.size());
    auto label = window.findChild<QLabel*>(QStringLiteral("lblPage"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("第1页/共%1页").arg(pages));
    window.findChild<QToolButton*>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(window.PageIndex(), 1);
    window.findChild<QToolButton*>(QStringLiteral("btnLast"))->click();
    EXPECT_EQ(window.PageIndex(), pages - 1);
    window.findChild<QToolButton*>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(window.PageIndex(), pages - 1);
    window.findChild<QToolButton*>(QStringLiteral("btnFirst"))->click();
    EXPECT_EQ(window.PageIndex(), 0);

    window.SetZoomIndex(4); // 100 %
    EXPECT_DOUBLE_EQ(window.Zoom(), 1.0);
    window.SetZoomIndex(6);
    EXPECT_DOUBLE_EQ(window.Zoom(), 2.0);
    window.SetZoomIndex(0);
    EXPECT_LT(window.Zoom(), 1.0);

    // Find walks from page to page; the last row is on the last page.
    EXPECT_TRUE(window.FindText(QStringLiteral("0000000120")));
    EXPECT_EQ(window.PageIndex(), pages - 1);
    EXPECT_FALSE(window.FindText(QStringLiteral("不存在的内容")));
    // A new text is first looked for on the page shown; repeating it walks on and wraps round.
    EXPECT_TRUE(window.FindText(QStringLiteral("代配单明细查询")));
    EXPECT_EQ(window.PageIndex(), pages - 1);
    EXPECT_TRUE(window.FindText(QStringLiteral("代配单明细查询")));
    EXPECT_EQ(window.PageIndex(), 0);
    EXPECT_TRUE(window.FindText(QStringLiteral("代配单明细查询")));
    EXPECT_EQ(window.PageIndex(), 1);
    window.grab().save(TestArtifactPath(QStringLiteral("report-preview.png")));

    QTemporaryDir dir;
    window.ExportFile(dir.filePath(QStringLiteral("p.csv")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("p.csv"))));
}

TEST(ReportPreview, ButtonsAskForTheTextAndThePaper) {
    TGridFixture f(30);
    f.Report.PrepareReport();
    int repaginated = 0;
    TRMPreviewWindow window(f.Report.PreparedReport(), [&](const TRMPage& paper) {
        ++repaginated;
        f.Report.Page = paper;
        f.Report.PrepareReport();
        return f.Report.PreparedReport();
    });
    window.show();
    TModalDriver driver;
    auto typeAndAccept = [](const QString& text) {
        return [text](QWidget* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>())
                edit->setText(text); // key clicks carry ASCII only
            TModalDriver::Accept()(dialog);
        };
    };
    driver.Then(typeAndAccept(QStringLiteral("0000000030")));
    window.findChild<QToolButton*>(QStringLiteral("btnFind"))->click();
    EXPECT_EQ(window.PageIndex(), int(window.Report().Pages.size()) - 1);
    driver.Then(typeAndAccept(QStringLiteral("不存在")));
    driver.Then(TModalDriver::Accept());
    window.findChild<QToolButton*>(QStringLiteral("btnFind"))->click();
    ASSERT_EQ(driver.Count(), 3);
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("查找"));
    EXPECT_EQ(driver.Last().Text, QStringLiteral("未找到“不存在”"));

    // Page setup lays the report out again on the paper chosen; margins that leave no room are
    // refused with a message and the dialog stays open.
    driver.Then([](QWidget* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("cbOrientation"))->setCurrentIndex(1);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("edtLeft"))->setValue(300);
        TModalDriver::Click(QStringLiteral("确定"))(dialog);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("edtLeft"))->setValue(20);
        TModalDriver::Click(QStringLiteral("确定"))(dialog);
    });
    driver.Then(TModalDriver::Accept());
    window.findChild<QToolButton*>(QStringLiteral("btnPageSetup"))->click();
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("纸张太小或边距太大，放不下报表内容"));
    EXPECT_EQ(repaginated, 1);
    EXPECT_TRUE(f.Report.Page.Landscape);
    EXPECT_NEAR(f.Report.Page.Width, 210, 0.05);
    EXPECT_NEAR(f.Report.Page.MarginLeft, 20, 0.05);
    EXPECT_NEAR(f.Report.Page.MarginTop, 10.05, 0.06);
    EXPECT_EQ(window.Report().Pages.first().Paper, f.Report.Page);
    EXPECT_GT(window.Report().Pages.size(), 1); // landscape holds fewer rows a page

    // Printing from the preview on a machine without a printer says where the file went, on the
    // preview's status line, without a box to click away.
    auto* statusLine = window.findChild<QStatusBar*>(QStringLiteral("StatusLine"));
    ASSERT_TRUE(statusLine);
    if (QPrinterInfo::defaultPrinter().isNull()) {
        QTemporaryDir prints;
        qputenv("SUBDIST_PRINT_DIR", prints.path().toUtf8());
        const int boxes = driver.Count();
        window.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        qunsetenv("SUBDIST_PRINT_DIR");
        const QStringList files = QDir(prints.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(driver.Count(), boxes);
        EXPECT_EQ(statusLine->currentMessage(), QStringLiteral("已输出到 ") + prints.filePath(files[0]));
    }

    // Export: the dialog starts in the documents folder, then in the folder used last; a name
    // without a suffix takes the one of the filter chosen; the status line says where it went.
    QTemporaryDir exports;
    QString startedIn;
    driver.Then([&](QWidget* dialog) {
        startedIn = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(types);
        types->setCurrentIndex(RMExport::efCsv);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(exports.filePath(QStringLiteral("result")));
        TModalDriver::Accept()(dialog);
    });
    window.findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(startedIn,
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
    EXPECT_TRUE(QFile::exists(exports.filePath(QStringLiteral("result.csv"))));
    EXPECT_EQ(statusLine->currentMessage(),
              QStringLiteral("已输出到 ") + exports.filePath(QStringLiteral("result.csv")));
    driver.Then([&](QWidget* dialog) {
        startedIn = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(exports.filePath(QStringLiteral("r.pdf")));
        TModalDriver::Accept()(dialog);
    });
    window.findChild<QToolButton*>(QStringLiteral("btnSavePdf"))->click();
    EXPECT_EQ(startedIn, QDir(exports.path()).absolutePath());
    QFile pdf(exports.filePath(QStringLiteral("r.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(statusLine->currentMessage(),
              QStringLiteral("已输出到 ") + exports.filePath(QStringLiteral("r.pdf")));
    EXPECT_EQ(driver.Unexpected(), 0);

    window.findChild<QToolButton*>(QStringLiteral("btnExit"))->click();
    EXPECT_FALSE(window.isVisible());

    // Without a way to lay the report out again there is no page setup.
    TRMPreviewWindow fixed(f.Report.PreparedReport(), {});
    EXPECT_FALSE(fixed.findChild<QToolButton*>(QStringLiteral("btnPageSetup"))->isEnabled());
}

// Every cell readable: no text wider than its cell (the painter's inset aside) at print and at
// fine resolution, nothing past the margins; the table scaled as a whole, not below 60 %.
TEST(GridReport, EveryTextFitsItsCellAndWideGridsContinueAcross) {
    TWideFixture f(120);
    f.Report.PrepareReport();
    const TRMPreparedReport& r = f.Report.PreparedReport();
    const TRMPage paper = TRMGridReport::DefaultPage();
    for (int p = 0; p < r.Pages.size(); ++p)
        for (const TRMPreparedItem& item : r.Pages[p].Items) {
            if (item.Text.isEmpty() || item.WordWrap)
                continue;
            for (int dpi : {300, 1200})
                EXPECT_LE(TextWidthMm(item, dpi) + 1.0, item.Rect.width() + 1e-6)
                    << "page " << p + 1 << ": " << item.Text.toStdString() << " at " << dpi;
            EXPECT_LE(item.Rect.right(), paper.Width - paper.MarginRight + 1e-6) << item.Text.toStdString();
            if (item.Band == TRMBandType::MasterData) {
                EXPECT_GE(item.Font.Size, 9 * 0.6 - 1e-9);
            }
        }

    // Rows down, then columns across: every run of columns has the same pages of rows, each page
    // with the title, its column titles and the page of pages counting every page.
    const int pages = int(r.Pages.size());
    int firstLine = INT_MAX;
    for (const auto& page : r.Pages)
        for (const auto& item : page.Items)
            if (item.Band == TRMBandType::MasterData)
                firstLine = std::min(firstLine, item.Row);
    QList<int> firstRowPages;
    for (int p = 0; p < pages; ++p) {
        EXPECT_EQ(PageOf(r.Pages[p]), QStringLiteral("页    数:第%1页/共%2页").arg(p + 1).arg(pages));
        EXPECT_EQ(BandTexts(r.Pages[p], TRMBandType::PageHeader).first(), QStringLiteral("代配单明细查询"));
        if (std::any_of(r.Pages[p].Items.begin(), r.Pages[p].Items.end(), [&](const TRMPreparedItem& item) {
                return item.Band == TRMBandType::MasterData && item.Row == firstLine;
            }))
            firstRowPages << p;
    }
    ASSERT_GE(firstRowPages.size(), 2) << "the columns continue on further pages";
    const int rowPages = firstRowPages[1] - firstRowPages[0];
    ASSERT_GT(rowPages, 1);
    EXPECT_EQ(firstRowPages[0], 0);
    EXPECT_EQ(pages, rowPages * int(firstRowPages.size()));
    for (int k = 0; k < firstRowPages.size(); ++k)
        EXPECT_EQ(firstRowPages[k], k * rowPages);
    // Each column's title on every page of one run only, and every line once in each name column.
    QMap<QString, int> titles;
    int lines = 0;
    for (const auto& page : r.Pages) {
        for (const auto& item : page.Items)
            if (item.Band == TRMBandType::PageHeader &&
                item.Text.startsWith(QStringLiteral("内部供应商名称")))
                ++titles[item.Text];
        lines += int(BandTexts(page, TRMBandType::MasterData).filter(QStringLiteral("分公司")).size());
    }
    EXPECT_EQ(titles.size(), 32); // all but the six amount columns
    for (auto it = titles.begin(); it != titles.end(); ++it)
        EXPECT_EQ(it.value(), rowPages) << it.key().toStdString();
    EXPECT_EQ(lines, 120 * 6); // six name columns

    // A grid that fits the page at 60 % or more is one run of pages, scaled as a whole.
    TWideFixture narrow(120, 8);
    narrow.Report.PrepareReport();
    const TRMPreparedReport& n = narrow.Report.PreparedReport();
    for (int p = 0; p < n.Pages.size(); ++p) {
        EXPECT_EQ(PageOf(n.Pages[p]),
                  QStringLiteral("页    数:第%1页/共%2页").arg(p + 1).arg(n.Pages.size()));
        EXPECT_TRUE(
            BandTexts(n.Pages[p], TRMBandType::PageHeader).contains(QStringLiteral("内部供应商名称7")));
    }
    double size = 0;
    for (const auto& item : n.Pages[0].Items)
        if (item.Band == TRMBandType::MasterData)
            size = item.Font.Size;
    EXPECT_LT(size, 9);
    EXPECT_GE(size, 9 * 0.6);
    // The export joins the runs of columns into one table: a line is one row of 38 cells.
    const QList<QStringList> table = RMExport::Table(r);
    const auto first = std::find_if(table.begin(), table.end(), [](const QStringList& row) {
        return row.value(0) == QLatin1String("0000000001");
    });
    ASSERT_NE(first, table.end());
    EXPECT_EQ(first->size(), 38);
    EXPECT_EQ(first->value(2), QStringLiteral("华润怡宝饮料（中国）有限公司第0分公司"));
}

namespace {

// The wide grid with key columns: the first three lead, column 5 is a key that does not lead.
class TKeyedSource : public IRMGridSource {
public:
    explicit TKeyedSource(const IRMGridSource& grid, int leading) : FGrid(grid), FLeading(leading) {}
    QList<TColumn> Columns() const override {
        QList<TColumn> out = FGrid.Columns();
        for (int c = 0; c < out.size(); ++c)
            out[c].Key = c < FLeading || c == 5;
        return out;
    }
    int RowCount() const override { return FGrid.RowCount(); }
    QString CellText(int row, int column) const override { return FGrid.CellText(row, column); }
    QVariant CellValue(int row, int column) const override { return FGrid.CellValue(row, column); }

private:
    const IRMGridSource& FGrid;
    int FLeading;
};

} // namespace

// A table continued across pages repeats its leading key columns on every page, so that a page's
// amounts can be matched to their lines without the first page; the export still has each cell once.
TEST(GridReport, PagesAcrossRepeatTheLeadingKeyColumns) {
    TWideFixture f(120);
    TKeyedSource keyed(f.Source, 3);
    f.Report.Grid = &keyed;
    f.Report.PrepareReport();
    const TRMPreparedReport& r = f.Report.PreparedReport();
    const TRMPage paper = TRMGridReport::DefaultPage();
    ASSERT_GE(r.Pages.size(), 4);
    int firstLine = INT_MAX;
    for (const auto& item : r.Pages[0].Items)
        if (item.Band == TRMBandType::MasterData)
            firstLine = std::min(firstLine, item.Row);
    QMap<int, int> pagesOfColumn; // by column, the pages whose lines show it
    for (int p = 0; p < r.Pages.size(); ++p) {
        QMap<int, QList<TRMPreparedItem>> lines; // by row, left to right
        QSet<int> columns;
        for (const auto& item : r.Pages[p].Items) {
            EXPECT_LE(item.Rect.right(), paper.Width - paper.MarginRight + 1e-6) << item.Text.toStdString();
            if (item.Band == TRMBandType::MasterData) {
                lines[item.Row] << item;
                columns << item.Column;
            }
        }
        ASSERT_FALSE(lines.isEmpty()) << "page " << p + 1;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            const auto& line = it.value();
            ASSERT_GE(line.size(), 4) << "page " << p + 1;
            // The bill number, the code and the name lead every line, at the left margin.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(line[k].Column, k) << "page " << p + 1;
            EXPECT_NEAR(line[0].Rect.left(), paper.MarginLeft, 1e-6);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(line[k].Text, f.Source.CellText(it.key() - firstLine, k));
        }
        EXPECT_TRUE(
            BandTexts(r.Pages[p], TRMBandType::PageHeader).contains(QStringLiteral("内部供应商名称2")));
        for (int c : columns)
            ++pagesOfColumn[c];
    }
    const int pages = int(r.Pages.size());
    for (auto it = pagesOfColumn.begin(); it != pagesOfColumn.end(); ++it)
        if (it.key() < 3)
            EXPECT_EQ(it.value(), pages) << "key column " << it.key();
        else
            EXPECT_LT(it.value(), pages)
                << "column " << it.key() << " (a key that does not lead repeats not)";
    EXPECT_EQ(pagesOfColumn.size(), 38);
    // The export joins the runs again: a line is one row of 38 cells, each once.
    const QList<QStringList> table = RMExport::Table(r);
    const auto first = std::find_if(table.begin(), table.end(), [](const QStringList& row) {
        return row.value(0) == QLatin1String("0000000001");
    });
    ASSERT_NE(first, table.end());
    EXPECT_EQ(first->size(), 38);

    // However many columns are keys, only as many repeat as leave room for any other beside them:
    // nothing runs past the margin and every column is printed.
    TKeyedSource allKeys(f.Source, 38);
    f.Report.Grid = &allKeys;
    f.Report.PrepareReport();
    QSet<int> printed;
    for (const auto& page : f.Report.PreparedReport().Pages)
        for (const auto& item : page.Items) {
            EXPECT_LE(item.Rect.right(), paper.Width - paper.MarginRight + 1e-6);
            if (item.Band == TRMBandType::MasterData)
                printed << item.Column;
        }
    EXPECT_EQ(printed.size(), 38);
}

// Each value keeps its column's type in the workbook: codes stay text with their leading zeros,
// amounts are numbers in the column's format, dates are dates, a masked price stays as shown; the
// columns are as wide as the grid's.
TEST(GridReport, WorkbookCellsKeepTheirColumnsTypes) {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    TWideFixture f(3, 6);
    const QString file = dir.filePath(QStringLiteral("detail.xlsx"));
    f.Report.ExportTo(file);
    QFile::remove(TestArtifactPath(QStringLiteral("detail-export.xlsx")));
    QFile::copy(file, TestArtifactPath(QStringLiteral("detail-export.xlsx")));
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), TypedXlsxReader, file});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject book = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    auto cellAt = [&](int row, int col) { return rows.at(row).toArray().at(col).toArray(); };
    int line = -1;
    for (int r = 0; r < rows.size(); ++r)
        if (cellAt(r, 0).at(1).toString() == QLatin1String("0000000001"))
            line = r;
    ASSERT_GE(line, 0);
    const struct {
        int Column;
        const char* Type;
        const char* Value;
        const char* Format;
    } cases[] = {
        {0, "s", "0000000001", ""},
        {1, "s", "0101", ""},
        {2, "s", "华润怡宝饮料（中国）有限公司第0分公司", ""},
        {3, "n", "1234.5", "0.00"},
        {4, "s", "*.**", ""},
        {5, "n", "46357", "yyyy-mm-dd"},
    };
    for (const auto& c : cases) {
        const QJsonArray cell = cellAt(line, c.Column);
        EXPECT_EQ(cell.at(0).toString(), QLatin1String(c.Type)) << c.Column;
        EXPECT_EQ(cell.at(1).toString(), QString::fromUtf8(c.Value)) << c.Column;
        EXPECT_EQ(cell.at(2).toString(), QLatin1String(c.Format)) << c.Column;
    }
    EXPECT_EQ(cellAt(line + 1, 1).at(1).toString(), QStringLiteral("0101"));
    const QJsonArray widths = book.value(QStringLiteral("widths")).toArray();
    ASSERT_GE(widths.size(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(widths.at(c).toDouble(), 80 / 7.0, 1.0) << c;
}

// A display format with optional decimals ("#.##%", "0.##") shows a whole number without a decimal
// point in the grid; the workbook's format must not add one ("13.%"), whatever program reads it.
TEST(GridReport, WorkbookNumbersWithOptionalDecimalsShowNoTrailingPoint) {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    TClientDataSet data;
    data.FieldDefs.Add(QStringLiteral("f_sl"), ftFloat);
    data.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
    data.FieldDefs.Add(QStringLiteral("f_gjje"), ftFloat);
    data.CreateDataSet();
    data.AppendRecord({13.0, 2.0, 5.0});
    data.AppendRecord({13.456, 2.5, 5.125});
    data.MergeChangeLog();
    data.Fields(0)->DisplayFormat = QStringLiteral("#.##%");
    data.Fields(1)->DisplayFormat = QStringLiteral("0.##");
    data.Fields(2)->DisplayFormat = QStringLiteral("0.00");
    TRMDataSetGridSource source(&data);
    TRMGridReport report;
    report.Grid = &source;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rates.xlsx"));
    report.ExportTo(file);
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), TypedXlsxReader, file});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QStringLiteral("rows")).toArray();
    const auto cell = [&](int row, int col) {
        const QJsonArray c = rows.at(rows.size() - 2 + row).toArray().at(col).toArray();
        return QStringList({c.at(0).toString(), c.at(1).toString(), c.at(2).toString()});
    };
    EXPECT_EQ(cell(0, 0), QStringList({"n", "13", "General\"%\""}));
    EXPECT_EQ(cell(1, 0), QStringList({"n", "13.46", "General\"%\""}));
    EXPECT_EQ(cell(0, 1), QStringList({"n", "2", "General"}));
    EXPECT_EQ(cell(1, 1), QStringList({"n", "2.5", "General"}));
    EXPECT_EQ(cell(0, 2), QStringList({"n", "5", "0.00"}));
    EXPECT_EQ(cell(1, 2), QStringList({"n", "5.13", "0.00"}));
}

// The preview opens at "整页" fitted to the window as it is shown, and fits again on every resize
// while a fitting zoom is chosen.
TEST(ReportPreview, OnePageZoomFitsTheWindowAsShownAndResized) {
    TGridFixture f(30);
    f.Report.PrepareReport();
    TRMPreviewWindow window(f.Report.PreparedReport(), {});
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("scrollPages"));
    ASSERT_TRUE(scroll);
    const QSize area = scroll->viewport()->size();
    const QSize page = scroll->widget()->size();
    EXPECT_LE(page.height(), area.height());
    EXPECT_GE(page.height(), area.height() - 12) << "the page fills the window's height";
    EXPECT_GT(window.Zoom(), 0.4);
    window.grab().save(TestArtifactPath(QStringLiteral("report-preview-opening.png")));

    window.resize(1200, 1000);
    QCoreApplication::processEvents();
    EXPECT_GE(scroll->widget()->height(), scroll->viewport()->height() - 12);
    EXPECT_GT(scroll->widget()->height(), page.height());
    window.SetZoomIndex(4); // 100 %: a resize leaves it alone
    const QSize full = scroll->widget()->size();
    window.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->widget()->size(), full);
}

// Whichever report asks for it (a bill's template, the query's grid), the preview stands in the
// middle of the screen from the moment it shows, not over its owner in a corner of the screen.
TEST(ReportPreview, StandsInTheMiddleOfTheScreenAsItShows) {
    QWidget owner;
    owner.setGeometry(QRect(owner.screen()->availableGeometry().topLeft(), QSize(300, 200)));
    owner.show();
    TClientDataSet lines;
    FillLines(lines, 2);
    TRMDBDataSet link(&lines);
    TRMReport bill;
    bill.DataSet = &link;
    bill.LoadFromText(SmallTemplate(3));
    bill.PreviewOwner = &owner;
    TGridFixture query(3);
    query.Report.PreviewOwner = &owner;
    const struct {
        const char* name;
        std::function<void()> preview;
    } reports[] = {
        {"bill template", [&] { bill.ShowReport(); }},
        {"grid report", [&] { query.Report.ShowReport(); }},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.name);
        TModalDriver driver;
        driver.Then(TModalDriver::Close());
        r.preview();
        ASSERT_EQ(driver.Count(), 1);
        const TDialogRecord& shown = driver.Last();
        EXPECT_EQ(shown.ClassName, QStringLiteral("TRMPreviewWindow"));
        EXPECT_EQ(shown.ShownPlace.center(), owner.screen()->availableGeometry().center());
        EXPECT_EQ(shown.Place, shown.ShownPlace) << "placed before it shows";
    }
}

// A text a spreadsheet would run as a formula is written with a leading apostrophe; numbers,
// negative ones too, and codes with leading zeros are written as they are. The column's type
// decides: "-1" is guarded in a text column and not in a number column.
TEST(GridReport, CsvAndTextExportsGuardFormulaTexts) {
    const struct {
        const char* Text;
        double Amount;
        const char* Csv; // the line as written
        bool Guarded;
    } cases[] = {
        {"=1+2", 1, "000001,\"'=1+2\",1.00", true},
        {"+1+2", -1, "000002,\"'+1+2\",-1.00", true},
        {"-1+2", -2.5, "000003,\"'-1+2\",-2.50", true},
        {"@SUM(1+2)", 0, "000004,\"'@SUM(1+2)\",0.00", true},
        {"=cmd|' /C calc'!A0", 3, "000005,\"'=cmd|' /C calc'!A0\",3.00", true},
        {"=HYPERLINK(\"http://x\",\"y\")", 4, "000006,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",4.00",
         true},
        {"\tTAB", 5, "000007,\"'\tTAB\",5.00", true},
        {"-1", -1, "000008,\"'-1\",-1.00", true},
        {"可乐, 罐装", -1234.5, "000009,\"可乐, 罐装\",-1234.50", false},
        {"a=b-c", 6, "000010,a=b-c,6.00", false},
        {"0012", 7, "000011,0012,7.00", false},
        {"\rCR", 8, "000012,\"'\rCR\",8.00", true},
    };
    TClientDataSet data;
    data.FieldDefs.Add(QStringLiteral("f_spbm"), ftString, 6);
    data.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 60);
    data.FieldDefs.Add(QStringLiteral("f_je"), ftFloat);
    data.CreateDataSet();
    int n = 0;
    for (const auto& c : cases)
        data.AppendRecord(
            {QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0')), QString::fromUtf8(c.Text), c.Amount});
    data.FieldByName(QStringLiteral("f_je"))->DisplayFormat = QStringLiteral("0.00");
    TRMDataSetGridSource source(&data);
    TRMGridReport report;
    report.Grid = &source;
    report.PrepareReport();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("guard.csv"));
    const QString txt = dir.filePath(QStringLiteral("guard.txt"));
    report.ExportTo(csv);
    report.ExportTo(txt);
    QFile c(csv), t(txt);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && t.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(c.readAll());
    const QString text = QString::fromUtf8(t.readAll());
    for (const auto& k : cases) {
        EXPECT_TRUE(written.contains(QString::fromUtf8(k.Csv) + QStringLiteral("\r\n"))) << k.Csv;
        const QString shown = QString::fromUtf8(k.Text);
        EXPECT_EQ(text.contains(QLatin1Char('\'') + shown), k.Guarded) << k.Text;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("-1234.50"))) << "numbers in the text export stay bare";
    EXPECT_FALSE(text.contains(QStringLiteral("'-1234.50")));
    EXPECT_FALSE(text.contains(QStringLiteral("'-2.50")));
}

namespace {

// The report with every page's items kept whole, one by one.
TRMPreparedReport WholeItems(const TRMPreparedReport& report) {
    TRMPreparedReport out = report;
    for (TRMPreparedPage& page : out.Pages) {
        TRMPreparedItems items;
        for (const TRMPreparedItem& item : page.Items)
            items.append(item);
        page.Items = items;
    }
    return out;
}

// The entries of a zip file but its document properties (which hold the time it was written).
const QString ZipEntries = QStringLiteral(R"(
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps([[n, z.read(n).decode('utf-8')] for n in sorted(z.namelist()) if not n.startswith('docProps/')]))
)");

} // namespace

// The export's table, built from the cells' places, is the table a plain search of every page's
// items gives (each cell once, the first wins, rows in order, trailing empty cells dropped), and
// every table file is written as from the same pages with each item kept whole; the table's lines
// are the grid's cell texts read row by row, across the runs of columns of a wide grid.
TEST(GridReport, ExportTableIsThePlainTableOfTheCells) {
    TWideFixture f(120);
    TKeyedSource keyed(f.Source, 3);
    TGridFixture narrow(60), none(0);
    QTemporaryDir dir;
    for (const auto& [report, grid] :
         std::initializer_list<std::pair<TRMGridReport*, IRMGridSource*>>{{&f.Report, &f.Source},
                                                                          {&f.Report, &keyed},
                                                                          {&narrow.Report, &narrow.Source},
                                                                          {&none.Report, &none.Source}}) {
        report->Grid = grid;
        report->PrepareReport();
        const TRMPreparedReport& prepared = report->PreparedReport();
        std::map<int, std::map<int, QString>> cells;
        for (const auto& page : prepared.Pages)
            for (const auto& item : page.Items)
                if (item.Kind == TRMObjectKind::Text && item.Row >= 0 && item.Column >= 0)
                    cells[item.Row].emplace(item.Column, item.Text);
        QList<QStringList> plain;
        for (const auto& [r, row] : cells) {
            QStringList texts(row.rbegin()->first + 1);
            for (const auto& [c, text] : row)
                texts[c] = text;
            while (!texts.isEmpty() && texts.last().isEmpty())
                texts.removeLast();
            if (!texts.isEmpty())
                plain << texts;
        }
        const QList<QStringList> table = RMExport::Table(prepared);
        EXPECT_EQ(table, plain);

        const TRMPreparedReport whole = WholeItems(prepared);
        for (const char* suffix : {"csv", "txt", "rtf", "xlsx"}) {
            QByteArray files[2];
            for (int k = 0; k < 2; ++k) {
                const QString file = dir.filePath(QStringLiteral("%1.%2").arg(k).arg(QLatin1String(suffix)));
                RMExport::Export(k ? whole : prepared, file);
                QFile in(file);
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                files[k] = in.readAll();
                if (QLatin1String(suffix) == QLatin1String("xlsx") &&
                    !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
                    files[k].clear();
                    for (const QStringList& entry : PythonRows(ZipEntries, file))
                        files[k] += entry.join(QLatin1Char('\n')).toUtf8();
                }
            }
            EXPECT_EQ(files[0], files[1]) << suffix;
        }

        const int columns = int(grid->Columns().size());
        int at = 0;
        for (int r = 0; r < grid->RowCount(); ++r) {
            QStringList line;
            for (int c = 0; c < columns; ++c)
                line << grid->CellText(r, c);
            while (!line.isEmpty() && line.last().isEmpty())
                line.removeLast();
            while (at < table.size() && table[at] != line)
                ++at;
            ASSERT_LT(at, table.size()) << "line " << r;
        }
    }
}

// Measuring many texts adds the advances of digits, signs and separators; the widths are the
// shaped widths to the last bit, in either font weight, and texts of other characters (or of
// several lines) are shaped as before.
TEST(GridReport, QuickTextWidthsAreTheShapedWidths) {
    const QStringList texts{"",      "0",     "1234567.89", "-1,234.50", "2026-12-01 12:30:00",
                            "12.5%", "+7",    "0000000001", "  42 ",     "可口可乐, 330ml",
                            "a1",    "1\n22", "合计:60条",  "20261201",  "3/4"};
    for (bool bold : {false, true}) {
        TRMFont font;
        font.Size = 9 * 0.8;
        font.Bold = bold;
        const RMPainter::TTextMeasure shaped(font), quick(font, true);
        for (const QString& text : texts) {
            EXPECT_EQ(quick.Width(text), shaped.Width(text)) << text.toStdString();
            EXPECT_EQ(quick.Width(text), shaped.Width(text)) << "again: " << text.toStdString();
        }
    }
}

// Reading a row at once gives each cell's text and value as reading it cell by cell does: hidden
// fields skipped, nulls, dates and masks as they are, columns past the last empty.
TEST(GridReport, RowCellsAreTheCellsOneByOne) {
    TClientDataSet data;
    data.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
    data.FieldDefs.Add(QStringLiteral("f_bz"), ftString, 20);
    data.FieldDefs.Add(QStringLiteral("f_rq"), ftDate);
    data.FieldDefs.Add(QStringLiteral("f_sl"), ftInteger);
    data.FieldDefs.Add(QStringLiteral("f_je"), ftFloat);
    data.CreateDataSet();
    data.AppendRecord({QStringLiteral("0000000001"), QStringLiteral("x"), QDate(2026, 12, 1), 3, 1.255});
    data.AppendRecord({QStringLiteral("0000000002"), QVariant(), QVariant(), QVariant(), QVariant()});
    data.AppendRecord({QStringLiteral("=1+2"), QStringLiteral("y"), QDate(2026, 12, 31), -4, -2.5});
    data.MergeChangeLog();
    data.FieldByName(QStringLiteral("f_bz"))->Visible = false;
    data.FieldByName(QStringLiteral("f_je"))->DisplayFormat = QStringLiteral("0.00");
    const TRMDataSetGridSource source(&data);
    const int columns = int(source.Columns().size());
    ASSERT_EQ(columns, 4);
    ExpectRowCellsCellByCell(source, 6);
}

namespace {

// The lines' items of every page are the grid's cells placed one by one: row after row, each in
// its column's place under its title (the columns in the order of the page's titles), each row
// right below the one before, in the titles' font but not bold, framed, with the column's alignment
// and display format and the grid's text and value of that cell; every cell is printed.
void ExpectLinesAreTheCellsOneByOne(const TRMPreparedReport& report, const IRMGridSource& grid) {
    const QList<IRMGridSource::TColumn> columns = grid.Columns();
    QSet<QPair<int, int>> printed; // line, column
    int firstLineRow = 0;          // below the titles of every page
    for (const TRMPreparedPage& page : report.Pages)
        for (const TRMPreparedItem& item : page.Items)
            if (item.Band == TRMBandType::PageHeader)
                firstLineRow = std::max(firstLineRow, item.Row + 1);
    for (int p = 0; p < report.Pages.size(); ++p) {
        QList<TRMPreparedItem> items;
        for (const TRMPreparedItem& item : report.Pages[p].Items)
            items << item;
        std::map<int, TRMPreparedItem> titles; // by column: its own title, the lowest
        double titlesBottom = 0;
        for (const TRMPreparedItem& item : items)
            if (item.Band == TRMBandType::PageHeader && item.Row >= 2) {
                if (!titles.count(item.Column) || titles[item.Column].Row <= item.Row)
                    titles[item.Column] = item;
                titlesBottom = std::max(titlesBottom, item.Rect.bottom());
            }
        ASSERT_FALSE(titles.empty()) << "page " << p + 1;
        QList<int> order;
        for (const auto& [c, title] : titles)
            order << c;
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return titles[a].Rect.left() < titles[b].Rect.left(); });
        TRMFont font = titles.begin()->second.Font;
        font.Bold = false;
        const double height = 5.5 * font.Size / 9;
        qsizetype first = -1;
        int n = 0;
        double top = titlesBottom;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const TRMPreparedItem& item = items[i];
            if (item.Band != TRMBandType::MasterData)
                continue;
            if (first < 0)
                first = i;
            ASSERT_EQ(i, first + n) << "page " << p + 1 << ": the lines' cells come one after another";
            const int c = order[n % order.size()];
            const int line = item.Row - firstLineRow;
            const std::string where = QStringLiteral("page %1, item %2").arg(p + 1).arg(i).toStdString();
            if (n % order.size() == 0) {
                if (n > 0)
                    top += height;
                ASSERT_GE(line, 0) << where;
            } else {
                EXPECT_EQ(item.Row, items[i - 1].Row) << where;
            }
            EXPECT_EQ(item.Column, c) << where;
            EXPECT_EQ(item.Kind, TRMObjectKind::Text) << where;
            EXPECT_EQ(item.Text, grid.CellText(line, c)) << where;
            EXPECT_EQ(item.Value, grid.CellValue(line, c)) << where;
            EXPECT_EQ(item.ValueFormat, columns[c].Format) << where;
            EXPECT_EQ(item.Rect.left(), titles[c].Rect.left()) << where;
            EXPECT_EQ(item.Rect.width(), titles[c].Rect.width()) << where;
            EXPECT_NEAR(item.Rect.top(), top, 1e-9) << where;
            EXPECT_NEAR(item.Rect.height(), height, 1e-9) << where;
            if (n >= order.size()) {
                EXPECT_EQ(item.Rect.top(), items[i - order.size()].Rect.bottom()) << where;
            }
            EXPECT_EQ(item.Font, font) << where;
            EXPECT_EQ(item.Align, (columns[c].Align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) << where;
            EXPECT_EQ(item.Frame, int(frAll)) << where;
            EXPECT_FALSE(item.WordWrap) << where;
            EXPECT_EQ(item.LineWidth, TRMPreparedItem().LineWidth) << where;
            printed.insert({line, c});
            ++n;
        }
        EXPECT_EQ(n % std::max<qsizetype>(1, order.size()), 0) << "page " << p + 1 << ": whole lines";
        // The totals row right below the last line.
        for (const TRMPreparedItem& item : items)
            if (item.Band == TRMBandType::Summary) {
                EXPECT_NEAR(item.Rect.top(), n ? top + height : titlesBottom, 1e-9) << "page " << p + 1;
                if (n) {
                    EXPECT_EQ(item.Rect.top(), items[first + n - 1].Rect.bottom()) << "page " << p + 1;
                }
            }
    }
    EXPECT_EQ(printed.size(), qsizetype(grid.RowCount()) * columns.size());
}

} // namespace

// Each page's line items, kept as the cells of its lines, read back as the cells placed one by one
// would be: a short grid, a page of lines that pushes the totals onto a page of their own, and a
// wide grid whose runs of columns repeat the leading keys.
TEST(GridReport, LineItemsAreTheCellsPlacedOneByOne) {
    TGridFixture many(120);
    many.Report.PrepareReport();
    ExpectLinesAreTheCellsOneByOne(many.Report.PreparedReport(), many.Source);
    int perPage = 0;
    for (const auto& item : many.Report.PreparedReport().Pages[0].Items)
        perPage += item.Band == TRMBandType::MasterData && item.Column == 0;
    for (int rows : {0, 3, perPage}) {
        SCOPED_TRACE(rows);
        TGridFixture f(rows);
        f.Report.PrepareReport();
        ExpectLinesAreTheCellsOneByOne(f.Report.PreparedReport(), f.Source);
        if (rows == perPage) {
            EXPECT_EQ(f.Report.PreparedReport().Pages.size(), 2) << "the totals on a page of their own";
        }
    }
    TWideFixture wide(120);
    TKeyedSource keyed(wide.Source, 3);
    wide.Report.Grid = &keyed;
    wide.Report.PrepareReport();
    ExpectLinesAreTheCellsOneByOne(wide.Report.PreparedReport(), keyed);
}

// The pages keep each cell's text and value once and no item of its own: preparing a report of
// many lines takes little more memory than reading its cells does.
TEST(GridReport, ManyLinesTakeLittleMoreMemoryThanTheirCells) {
    TGridFixture(3).Report.PrepareReport(); // fonts loaded
    TGridFixture f(20000);
    const IRMGridSource& grid = f.Source;
    const int columns = int(grid.Columns().size());
    size_t cells = 0;
    {
        const size_t before = HeapInUse();
        std::vector<QString> texts(size_t(grid.RowCount()) * size_t(columns));
        std::vector<QVariant> values(texts.size());
        for (int r = 0; r < grid.RowCount(); ++r)
            grid.RowCells(r, columns, texts.data() + size_t(r) * size_t(columns),
                          values.data() + size_t(r) * size_t(columns));
        cells = HeapInUse() - before;
    }
    const size_t before = HeapInUse();
    f.Report.PrepareReport();
    const size_t prepared = HeapInUse() - before;
    EXPECT_LT(prepared, cells * 3 / 2) << prepared << " bytes against " << cells << " bytes of cells";
}

namespace {
// The CSV and text files as written cell by cell from the table of the report's cells, each text
// cell that starts like a formula behind an apostrophe.
struct TPlainExports {
    QByteArray Csv, Text;
};
TPlainExports PlainExports(const TRMPreparedReport& report) {
    std::map<int, std::map<int, TRMPreparedItem>> cells;
    for (const auto& page : report.Pages)
        for (const auto& item : page.Items)
            if (item.Kind == TRMObjectKind::Text && item.Row >= 0 && item.Column >= 0)
                cells[item.Row].emplace(item.Column, item);
    QList<QStringList> table;
    for (const auto& [r, row] : cells) {
        QStringList texts(row.rbegin()->first + 1);
        for (const auto& [c, item] : row) {
            const bool formula = !item.Text.isEmpty() && item.Value.typeId() != QMetaType::Double &&
                                 QStringLiteral("=+-@\t\r").contains(item.Text.front());
            texts[c] = formula ? QLatin1Char('\'') + item.Text : item.Text;
        }
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        if (!texts.isEmpty())
            table << texts;
    }
    const auto width = [](const QString& s) {
        int w = 0;
        for (const QChar c : s)
            w += c.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    QList<int> widths;
    for (const auto& row : table)
        for (int c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], width(row[c]));
        }
    QString csv, text;
    for (const auto& row : table) {
        QStringList fields;
        QString line;
        for (int c = 0; c < row.size(); ++c) {
            QString f = row[c];
            if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) ||
                f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r')) ||
                f.startsWith(QLatin1Char('\'')))
                f = QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            fields << f;
            line += row[c];
            if (c + 1 < row.size())
                line += QString(widths[c] - width(row[c]) + 2, QLatin1Char(' '));
        }
        csv += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        text += (line.trimmed().isEmpty() ? QString() : line) + QLatin1Char('\n');
    }
    return {QByteArray("\xEF\xBB\xBF") + csv.toUtf8(), text.toUtf8()};
}
} // namespace

// The CSV and text files are, byte for byte, the table's cells written one by one: quotes, commas,
// line breaks, guarded formulas, wide characters, blank rows and the columns of a wide grid.
TEST(GridReport, CsvAndTextFilesAreThePlainWritingOfTheCells) {
    TGridFixture narrow(45);
    narrow.Data.First();
    narrow.Data.Edit();
    narrow.Data.FieldByName(QStringLiteral("f_spmc"))->SetAsString(QStringLiteral("=A1,\"two\"\nlines"));
    narrow.Data.FieldByName(QStringLiteral("f_djh"))->SetAsString(QStringLiteral("-5"));
    narrow.Data.Post();
    narrow.Data.Next();
    narrow.Data.Edit();
    narrow.Data.FieldByName(QStringLiteral("f_spmc"))->SetAsString(QStringLiteral("   "));
    narrow.Data.FieldByName(QStringLiteral("f_djh"))->SetAsString(QStringLiteral(" "));
    narrow.Data.Post();
    TWideFixture wide(70);
    QTemporaryDir dir;
    for (TRMGridReport* report : {&narrow.Report, &wide.Report}) {
        report->PrepareReport();
        const TPlainExports plain = PlainExports(report->PreparedReport());
        for (const char* suffix : {"csv", "txt"}) {
            const QString file = dir.filePath(QStringLiteral("plain.") + QLatin1String(suffix));
            RMExport::Export(report->PreparedReport(), file);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QLatin1String(suffix) == QLatin1String("csv") ? plain.Csv : plain.Text)
                << suffix;
        }
    }
}
