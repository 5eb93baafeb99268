/*
 * Tests the report template codec, template variables, page layout and recording output by loading
 * templates into a report, linking a data set and checking prepared pages, caught error messages
 * or recorded jobs. Each test builds its own report, so tests share no state. Within a test the
 * order is the same each time: load the template, link the data set, set variables, then prepare
 * or print, because a later load resets variables. The shared fixtures supply the small template
 * and line records used by most tests.
 */
#include "RMBackend.h"
#include "RMReport.h"
#include "ReportFixtures.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Hex(const QString& text) {
    return RMTemplateCodec::ToHex(text);
}

// Runs the call and returns the message of the ERMReportError it throws, or "(no error)" when
// nothing is thrown; any other exception type passes through to the test.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERMReportError& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

// Items of a band on a page, in drawing order.
QList<TRMPreparedItem> BandItems(const TRMPreparedPage& page, TRMBandType band) {
    // Items are copied in the page's own order, so tests can index a row's cells by position.
    QList<TRMPreparedItem> out;
    for (const auto& item : page.Items)
        if (item.Band == band)
            out << item;
    return out;
}

} // namespace

TEST(ReportTemplate, ReadableAndStoredFormsRoundTrip) {
    const TRMTemplate parsed = RMTemplateCodec::Parse(SmallTemplate(12));
    // The five bands are ReportTitle, PageHeader, MasterData, Summary and PageFooter, in template
    // order; the escaped quotes around f_spbm come back as plain quotes.
    ASSERT_EQ(parsed.Bands.size(), 5);
    const TRMBand* master = parsed.FindBand(TRMBandType::MasterData);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->LineCount, 12);
    EXPECT_EQ(master->Objects[1].Text, QStringLiteral("[Cdsprint.\"f_spbm\"]"));
    EXPECT_EQ(master->Objects[0].Frame, int(frAll));
    EXPECT_EQ(parsed.Bands[0].Objects[0].Align, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_TRUE(parsed.Bands[0].Objects[0].Font.Bold);
    EXPECT_EQ(parsed.Bands[1].Objects[1].Kind, TRMObjectKind::Line);

    // Written and read again it is the same template; the stored form carries the text unchanged.
    const QString written = RMTemplateCodec::Write(parsed);
    EXPECT_EQ(RMTemplateCodec::Parse(written), parsed);
    // The stored form ends in a single '#', checked both by endsWith and by its index being the
    // last one.
    const QString hex = Hex(SmallTemplate());
    EXPECT_TRUE(hex.endsWith(QLatin1Char('#')));
    EXPECT_EQ(hex.indexOf(QLatin1Char('#')), hex.size() - 1);
    EXPECT_EQ(RMTemplateCodec::FromHex(hex), SmallTemplate());
    // Lower-case digits, wrapped lines and anything after "#" are read as well.
    const QString wrapped =
        hex.left(10).toLower() + QStringLiteral("\r\n") + hex.mid(10) + QStringLiteral("tail");
    EXPECT_EQ(RMTemplateCodec::FromHex(wrapped), SmallTemplate());

    TRMReport report;
    report.LoadFromHexText(hex);
    TRMReport copy;
    // Saving and reloading through the hex form must leave the parsed template equal to the one
    // loaded.
    copy.LoadFromHexText(report.SaveToHexText());
    EXPECT_EQ(copy.Template(), report.Template());
}

TEST(ReportTemplate, TextThatIsNoTemplateIsRefusedClearly) {
    const QString body = QStringLiteral("RMREPORT 1\nBand MasterData height=5\n");
    struct Case {
        QString Stored;
        QString Message;
    } cases[] = {
        {QStringLiteral("B4FAC5E4X#"), QStringLiteral("报表模板不是十六进制文本：第9个字符“X”有误")},
        {QStringLiteral("B4代#"), QStringLiteral("报表模板不是十六进制文本：第3个字符“代”有误")},
        {Hex(body).chopped(1), QStringLiteral("报表模板缺少结束符“#”")},
        {QStringLiteral("ABC#"), QStringLiteral("报表模板不是本系统的报表格式")},
        {QStringLiteral("#"), QStringLiteral("报表模板不是本系统的报表格式")},
        // The placeholder the sample data held before: code-page 936 text, no template.
        {QStringLiteral("B4FAC5E4B5A5B4F2D3A1C4A3B0E5A3A8B4FDC9E8BCC6A3A9#"),
         QStringLiteral("报表模板不是本系统的报表格式")},
        {Hex(QStringLiteral("RMREPORT 2\n")), QStringLiteral("报表模板不是本系统的报表格式")},
        {Hex(body + QStringLiteral("Txt x=1\n")), QStringLiteral("报表模板第3行有误：未知的关键字“Txt”")},
        {Hex(body + QStringLiteral("Text x=0 y=0 w=5 text=\"a\"\n")),
         QStringLiteral("报表模板第3行有误：缺少h")},
        {Hex(body + QStringLiteral("Text x=0 y=0 w=5 h=a text=\"a\"\n")),
         QStringLiteral("报表模板第3行有误：h不是数字：a")},
        {Hex(body + QStringLiteral("Text x=0 y=0 w=5 h=5 text=\"a\n")),
         QStringLiteral("报表模板第3行有误：引号未闭合")},
        {Hex(body + QStringLiteral("Text x=0 y=0 w=5 h=5 colour=red\n")),
         QStringLiteral("报表模板第3行有误：未知的设置“colour”")},
        {Hex(body + QStringLiteral("Band MasterData height=5\n")),
         QStringLiteral("报表模板第3行有误：栏目“MasterData”重复")},
        {Hex(QStringLiteral("RMREPORT 1\nText x=0 y=0 w=5 h=5\n")),
         QStringLiteral("报表模板第2行有误：对象须写在Band之后")},
        {Hex(QStringLiteral("RMREPORT 1\nBand MasterData height=5 linecount=65536\n")),
         QStringLiteral("报表模板第2行有误：linecount须是0到65535的整数")},
        {Hex(QStringLiteral("RMREPORT 1\nBand Detail height=5\n")),
         QStringLiteral("报表模板第2行有误：未知的栏目类型“Detail”")},
        {Hex(QStringLiteral("RMREPORT 1\nPage width=100 left=60 right=50\n")),
         QStringLiteral("报表模板第2行有误：纸张大小或边距不合理")},
    };
    // Each case starts from a loaded template with djh set, so the checks below can see whether
    // the refused load changed anything.
    for (const Case& c : cases) {
        TRMReport report;
        report.LoadFromText(SmallTemplate());
        report.SetVariable(QStringLiteral("djh"), QStringLiteral("B1"));
        EXPECT_EQ(Message([&] { report.LoadFromHexText(c.Stored); }), c.Message) << c.Stored.toStdString();
        // A refused text leaves the loaded template and its variables alone.
        EXPECT_EQ(report.Template().Title, QStringLiteral("测试单"));
        EXPECT_EQ(report.Variable(QStringLiteral("djh")), QVariant(QStringLiteral("B1")));
    }
}

TEST(ReportTemplate, SampleBillTemplateIsStoredInTheHostData) {
    // The paths come from the source directory macro, so the test reads the checked-in files
    // rather than copies.
    QFile readable(QStringLiteral(SUBDIST_SOURCE_DIR "/host/sql/subdist-bill.rmt"));
    QFile sample(QStringLiteral(SUBDIST_SOURCE_DIR "/host/sql/sample.sql"));
    ASSERT_TRUE(readable.open(QIODevice::ReadOnly) && sample.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readable.readAll());
    const TRMTemplate bill = RMTemplateCodec::Parse(text);
    // The hex of the readable template must appear verbatim as a quoted SQL literal in sample.sql,
    // so editing one file without the other fails here.
    EXPECT_TRUE(QString::fromUtf8(sample.readAll())
                    .contains(QStringLiteral("'代配单', 1, '代配单', '") + Hex(text) + QLatin1Char('\'')))
        << "sample.sql is out of date: store the template with rmtemplate tohex";
    ASSERT_TRUE(bill.FindBand(TRMBandType::MasterData));
    EXPECT_EQ(bill.FindBand(TRMBandType::MasterData)->Name, QStringLiteral("MasterData"));
    // Every name in this list must be declared by a Variable line in the bill template; order does
    // not matter.
    for (const char* v : {"zdrq", "rzrq", "bmbm", "bmmc", "gysbm", "gysmc", "djh", "yhdh", "zdrbm", "zdrmc",
                          "nbgysbm", "nbgysmc", "numformat", "ysbz"}) {
        bool declared = false;
        for (const auto& d : bill.Variables)
            declared |= d.first == QLatin1String(v);
        EXPECT_TRUE(declared) << v;
    }
}

TEST(ReportVariables, SettingAddsMissingNamesAndLoadingResets) {
    TRMReport report;
    report.LoadFromText(SmallTemplate());
    EXPECT_EQ(report.VariableNames(), QStringList{QStringLiteral("djh")});
    // Names match without regard to case: setting DJH fills the declared djh, while the unknown
    // ysbz is appended after it.
    report.SetVariable(QStringLiteral("DJH"), QStringLiteral("0000000007"));
    report.SetVariable(QStringLiteral("ysbz"), QString());
    EXPECT_EQ(report.VariableNames(), QStringList({QStringLiteral("djh"), QStringLiteral("ysbz")}));
    EXPECT_EQ(report.Variable(QStringLiteral("djh")), QVariant(QStringLiteral("0000000007")));
    EXPECT_FALSE(report.HasVariable(QStringLiteral("zdrq")));
    // Reloading clears values back to the template's declared ones and drops names added by
    // SetVariable.
    report.LoadFromText(SmallTemplate());
    EXPECT_EQ(report.Variable(QStringLiteral("djh")), QVariant(QString()));
    EXPECT_FALSE(report.HasVariable(QStringLiteral("ysbz")));
}

TEST(ReportVariables, ExpressionsTheReportCannotResolveAreNamed) {
    TClientDataSet lines;
    FillLines(lines, 1);
    TRMDBDataSet link(&lines, QStringLiteral("Cdsprint"));
    struct Case {
        const char* Text;
        QString Message;
    } cases[] = {
        {"[zdrq]", QStringLiteral("报表变量不存在：zdrq")},
        {"[Cdsprint.\\\"f_nope\\\"]", QStringLiteral("报表数据集Cdsprint中没有字段：f_nope")},
        {"[Other.\\\"f_spbm\\\"]", QStringLiteral("报表数据集不存在：Other")},
        {"[djh", QStringLiteral("报表表达式有误：[djh")},
    };
    for (const Case& c : cases) {
        TRMReport report;
        report.DataSet = &link;
        // The case text is inserted into a quoted text attribute, which is why the field names
        // carry escaped quotes.
        report.LoadFromText(QStringLiteral("RMREPORT 1\nBand MasterData name=MasterData height=5\n"
                                           "  Text x=0 y=0 w=5 h=5 text=\"%1\"\n")
                                .arg(QLatin1String(c.Text)));
        EXPECT_EQ(Message([&] { report.PrepareReport(); }), c.Message) << c.Text;
    }
    TRMReport unlinked;
    unlinked.LoadFromText(SmallTemplate());
    // With no data set linked, the template's reference to Cdsprint fails when the report is
    // prepared.
    EXPECT_EQ(Message([&] { unlinked.PrepareReport(); }), QStringLiteral("报表数据集不存在：Cdsprint"));
}

TEST(ReportLayout, LineBandIsPaddedToItsLineCountPerPage) {
    TClientDataSet lines;
    FillLines(lines, 5);
    // The cursor is moved before preparing so the later RecNo check can show that preparing does
    // not move it.
    lines.SetRecNo(3);
    TRMDBDataSet link(&lines, QStringLiteral("Cdsprint"));
    TRMReport report;
    report.DataSet = &link;
    report.LoadFromText(SmallTemplate());
    report.SetVariable(QStringLiteral("djh"), QStringLiteral("0000000012"));
    auto masterRows = [](const TRMPreparedPage& page) {
        // Each MasterData row has four Text objects, so items divided by 4 gives rows.
        return BandItems(page, TRMBandType::MasterData).size() / 4;
    };

    // 2 rows a page: three pages, the last one padded with an empty framed row.
    report.FindObject(QStringLiteral("MasterData"))->SetLineCount(2);
    report.PrepareReport();
    const TRMPreparedReport& two = report.PreparedReport();
    ASSERT_EQ(two.Pages.size(), 3);
    EXPECT_EQ(masterRows(two.Pages[0]), 2);
    EXPECT_EQ(masterRows(two.Pages[2]), 2);
    // Record 5 fills the first row on page 3; the items after its four are the padding row.
    const auto padding = BandItems(two.Pages[2], TRMBandType::MasterData).mid(4);
    for (const auto& item : padding) {
        EXPECT_TRUE(item.Text.isEmpty());
        EXPECT_EQ(item.Frame, int(frAll));
    }
    EXPECT_EQ(two.Pages[0].Texts(), QStringList({"测试单", "单据号：0000000012", "1", "G001", "1.000", "1.50",
                                                 "2", "G002", "2.000", "3.00", "第1页 共3页"}));
    EXPECT_EQ(two.Pages[1].Texts(), QStringList({"单据号：0000000012", "3", "G003", "3.000", "4.50", "4",
                                                 "G004", "4.000", "6.00", "第2页 共3页"}));
    // The summary total is 1.5 × (1+2+3+4+5) = 22.50. Quantities show three decimals from the
    // field's DisplayFormat, amounts two from the template's format.
    EXPECT_EQ(two.Pages[2].Texts(), QStringList({"单据号：0000000012", "5", "G005", "5.000", "7.50", "合计",
                                                 "22.50", "第3页 共3页"}));
    // The padded row sits where a fifth... sixth line would; the summary follows it.
    const double padTop = padding.first().Rect.top();
    // Top margin 5 plus header 6 plus one row of 10; the title band prints only on page 1.
    EXPECT_DOUBLE_EQ(padTop, 5 + 6 + 10);
    EXPECT_DOUBLE_EQ(BandItems(two.Pages[2], TRMBandType::Summary).first().Rect.top(), padTop + 10);

    // 0: no padding; rows fill each page up to the footer (6 under the title, then 7).
    report.FindObject(QStringLiteral("MasterData"))->SetLineCount(0);
    FillLines(lines, 15);
    lines.SetRecNo(9);
    report.PrepareReport();
    const TRMPreparedReport& full = report.PreparedReport();
    ASSERT_EQ(full.Pages.size(), 3);
    // Usable height is 100 − 5 − 5 = 90. Page 1 has 90 − 10 − 6 − 8 = 66, which takes 6 rows;
    // later pages have 90 − 6 − 8 = 76, which takes 7. 15 − 6 − 7 leaves 2 for page 3.
    EXPECT_EQ(masterRows(full.Pages[0]), 6);
    EXPECT_EQ(masterRows(full.Pages[1]), 7);
    EXPECT_EQ(masterRows(full.Pages[2]), 2);
    EXPECT_EQ(full.Pages[2].Texts().last(), QStringLiteral("第3页 共3页"));
    // Records are read by position: the data set's cursor stays where it was.
    EXPECT_EQ(lines.RecNo(), 9);

    // More rows a page than fit: the page ends at the footer and the padding stops there too.
    report.FindObject(QStringLiteral("MasterData"))->SetLineCount(40);
    FillLines(lines, 1);
    report.PrepareReport();
    ASSERT_EQ(report.PreparedReport().Pages.size(), 2);
    // One record plus five padding rows fill page 1 to 76 of 90. The 8-high summary no longer fits
    // above the footer, so it moves to page 2.
    EXPECT_EQ(masterRows(report.PreparedReport().Pages[0]), 6);
    EXPECT_EQ(report.PreparedReport().Pages[1].Texts(),
              QStringList({"单据号：0000000012", "合计", "1.50", "第2页 共2页"}));
}

TEST(ReportLayout, FindObjectReachesTheLineBandOnly) {
    TRMReport report;
    // With no template loaded there is no band to find.
    EXPECT_FALSE(report.FindObject(QStringLiteral("MasterData")));
    report.LoadFromText(SmallTemplate(7));
    auto band = report.FindObject(QStringLiteral("masterdata"));
    ASSERT_TRUE(band);
    EXPECT_EQ(band->LineCount(), 7);
    // 65535 is the top of the range the parser accepts, and the setter writes straight into the
    // loaded template.
    band->SetLineCount(65535);
    EXPECT_EQ(report.Template().FindBand(TRMBandType::MasterData)->LineCount, 65535);
    // Only the line band is reachable by name, so the Summary lookup returns nothing.
    EXPECT_FALSE(report.FindObject(QStringLiteral("Summary")));
}

TEST(ReportOutput, RecordingBackendTakesPrintsAndPreviews) {
    TClientDataSet lines;
    FillLines(lines, 2);
    // The link is given no name, yet the template's Cdsprint references resolve when the report is
    // prepared.
    TRMDBDataSet link(&lines);
    TRMReport report;
    report.DataSet = &link;
    report.LoadFromText(SmallTemplate(3));
    report.SetVariable(QStringLiteral("djh"), QStringLiteral("B9"));

    TRMRecordingBackend recorder;
    // An empty string from PrintReport means success.
    EXPECT_EQ(report.PrintReport(), QString());
    report.ShowReport();
    ASSERT_EQ(recorder.Jobs.size(), 2);
    EXPECT_EQ(recorder.Jobs[0].Kind, TRMRecordingBackend::jkPrint);
    EXPECT_EQ(recorder.Jobs[1].Kind, TRMRecordingBackend::jkPreview);
    EXPECT_EQ(recorder.Jobs[0].Report.Title, QStringLiteral("测试单"));
    const auto found = recorder.Find(QStringLiteral("G002"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Page, 0);
    EXPECT_EQ(found[0].Rect, QRectF(15, 31, 30, 10)); // margin 5 + x 10; top 5 + 10 + 6 + one row
    EXPECT_TRUE(recorder.Find(QStringLiteral("第1页 共1页"), 1).size() == 1);
    // The print job and the preview job carry the same first page.
    EXPECT_EQ(recorder.PageTexts(0, 0), recorder.PageTexts(1, 0));

    {
        // The newest recorder takes the jobs while it lives.
        TRMRecordingBackend inner;
        report.PrintReport();
        EXPECT_EQ(inner.Jobs.size(), 1);
    }
    report.PrintReport();
    // Once the inner recorder is destroyed, jobs go to the outer one again, bringing it to three.
    EXPECT_EQ(recorder.Jobs.size(), 3);
}

// Declaring, setting and printing each of many variables takes time in proportion to their number:
// one of 50,000 is found by its name at once, in any case.
TEST(ReportVariables, ManyVariablesArePreparedInLinearTime) {
    constexpr int Count = 50000;
    // The template reads v0 and V49999, so the second lookup only succeeds if names match without
    // regard to case.
    QString text = QStringLiteral("RMREPORT 1\nBand ReportTitle height=5\n"
                                  "  Text x=0 y=0 w=50 h=5 text=\"[v0] [V%1]\"\n")
                       .arg(Count - 1);
    for (int i = 0; i < Count; ++i)
        text += QStringLiteral("Variable name=v%1 value=\"\"\n").arg(i);
    QElapsedTimer timer;
    // The timer covers loading, setting every variable and preparing.
    timer.start();
    TRMReport report;
    report.LoadFromText(text);
    // Every upper-case name matches a declared lower-case one, so the name count stays at Count
    // and the declared spelling is kept.
    for (int i = 0; i < Count; ++i)
        report.SetVariable(QStringLiteral("V%1").arg(i), i);
    report.PrepareReport();
    const qint64 ms = timer.elapsed();
    ASSERT_EQ(report.PreparedReport().Pages.size(), 1);
    EXPECT_EQ(report.PreparedReport().Pages[0].Texts(), QStringList{QStringLiteral("0 %1").arg(Count - 1)});
    EXPECT_EQ(report.VariableNames().size(), Count);
    EXPECT_EQ(report.VariableNames().last(), QStringLiteral("v%1").arg(Count - 1));
    // A search through the list for each name takes well over ten times as long.
    EXPECT_LT(ms, 10000);
}
