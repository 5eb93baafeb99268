/*
 * Checks the bill print path end to end. PrintPasses turns the settings into passes, and
 * DefinePrintFields and the auxiliary object's AddAuxFields set up the fields of a print data set.
 * FillPrintData then fills that data set with one pass's lines in print formats, and
 * PrintVariables reads the report's header values from its first record. PrintBill drives a report
 * through these steps, and the recording backend alive in a test's scope collects each print or
 * preview job with its page texts. A modal driver answers and records message boxes, so template
 * errors and failures after a save are checked without a screen.
 */
#include "UnitBillPrint.h"

#include "BillTestData.h"

#include "ClientDataSet.h"
#include "ModalDriver.h"
#include "RMBackend.h"
#include "RMReport.h"
#include "UnitFzhsClass.h"

#include <gtest/gtest.h>

namespace {

// Lines of goods classes "1", "0", "2", "0", each with its own bill header values.
void fillLines(TInCounterRecords& lines) {
    // Index 0 is class "1", indexes 1 and 3 are class "0" and index 2 is class "2". With split
    // printing, pass 0 takes class "0" and pass 1 takes class "1", so class "2" lands in no pass.
    const char* classes[] = {"1", "0", "2", "0"};
    for (int i = 0; i < 4; ++i) {
        TInCounterRecord* l = lines.Add();
        // The goods code 01000i, bill number 000000001i and bill date 2026121i carry the line
        // index, so a printed value shows which line it came from.
        l->FSpbm = QStringLiteral("01000%1").arg(i);
        l->FSpfl = QLatin1String(classes[i]);
        l->FDjh = QStringLiteral("000000001%1").arg(i);
        l->FZdrq = QStringLiteral("2026121%1").arg(i);
        l->FRzrq = QStringLiteral("20261212");
        l->FBmbm = QStringLiteral("0101");
        l->FGysmc = QStringLiteral("华联");
        l->FYsbz = QStringLiteral("备注%1").arg(i);
        // The prices exercise rounding. 1.23456 prints as 1.2346, and the taxed price 1.17 ×
        // 1.23456 = 1.4444 prints as 1.44. Cost plus tax 3.7 + 0.63 gives 4.33, rate 0.17 prints
        // as 17, and retail 6 less cost 3.7 gives the expected 2.3.
        l->FGjdj = 1.23456;
        l->FGjsl = 3;
        l->FGjje = 3.7;
        l->FGjsj = 0.63;
        l->FSl = 0.17;
        l->FLsdj = 2;
        l->FLsje = 6;
        // Only index 1 has no expiry date, which prints as "--".
        l->FDqrq = i == 1 ? QString() : QStringLiteral("20270101");
        l->FScrq = QStringLiteral("20261101");
    }
}

// Looks the field up by name and reads the record's value at that field's index; the name must
// exist, since the field pointer is used unchecked.
QVariant at(const TClientDataSet& ds, int record, const char* field) {
    return ds.RecordValue(record, ds.FieldByName(QLatin1String(field))->Index());
}

} // namespace

TEST(BillPrint, PassesSelectLinesByGoodsClassAndFormatTheFields) {
    TInCounterRecords lines;
    fillLines(lines);
    TBillPrintSettings settings;
    settings.SplitByClass = true;
    settings.QtyFormat = QStringLiteral("0.00");
    settings.InternalSupplierCode = QStringLiteral("199");
    settings.InternalSupplierName = QStringLiteral("内部供应商");
    // With SplitByClass set there are two passes, 0 and 1; default settings give the single pass
    // -1.
    ASSERT_EQ(PrintPasses(settings), (QList<int>{0, 1}));

    // Only index 3 gets a batch flag and number, so the auxiliary fields differ between the two
    // records of pass 0.
    lines.Items(3)->FPhhs = 1;
    lines.Items(3)->FSpph = QStringLiteral("B002");
    TFZHSClass aux(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &lines, nullptr);
    TClientDataSet cdsPrint;
    // The flag true adds the goods class field f_spfl, which stays null in every record. The
    // auxiliary fields go onto the same data set before it is filled.
    DefinePrintFields(cdsPrint, true);
    aux.AddAuxFields(&cdsPrint, true);
    ASSERT_TRUE(FillPrintData(cdsPrint, lines, 0, settings.QtyFormat, &aux));
    ASSERT_EQ(cdsPrint.RecordCount(), 2); // lines 1 and 3; class "2" prints in neither pass
    EXPECT_EQ(at(cdsPrint, 0, "f_spbm").toString(), QStringLiteral("010001"));
    EXPECT_EQ(at(cdsPrint, 1, "f_spbm").toString(), QStringLiteral("010003"));
    // Dates in yyyymmdd become yyyy-mm-dd, and an empty date becomes "--".
    EXPECT_EQ(at(cdsPrint, 0, "f_dqrq").toString(), QStringLiteral("--"));
    EXPECT_EQ(at(cdsPrint, 1, "f_dqrq").toString(), QStringLiteral("2027-01-01"));
    EXPECT_EQ(at(cdsPrint, 0, "f_zdrq").toString(), QStringLiteral("2026-12-11"));
    EXPECT_EQ(at(cdsPrint, 0, "f_scrq").toString(), QStringLiteral("2026-11-01"));
    EXPECT_EQ(at(cdsPrint, 0, "f_gjdj").toDouble(), 1.2346);
    EXPECT_EQ(at(cdsPrint, 0, "f_hsdj").toDouble(), 1.44); // 1.17 x 1.23456
    EXPECT_EQ(at(cdsPrint, 0, "f_hsje").toDouble(), 4.33);
    EXPECT_EQ(at(cdsPrint, 0, "f_sl").toDouble(), 17);
    EXPECT_EQ(at(cdsPrint, 0, "f_jxcj").toDouble(), 2.3);
    EXPECT_EQ(at(cdsPrint, 0, "f_gjsl").toDouble(), 3);
    // The quantity format becomes the field's display format, while the stored value stays 3.
    EXPECT_EQ(cdsPrint.FieldByName(QStringLiteral("f_gjsl"))->DisplayFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(at(cdsPrint, 0, "f_spfl").isNull());
    // the auxiliary print fields belong to the line each record shows
    EXPECT_EQ(at(cdsPrint, 0, "f_phhs").toString(), QStringLiteral("否"));
    EXPECT_EQ(at(cdsPrint, 1, "f_phhs").toString(), QStringLiteral("是"));
    EXPECT_EQ(at(cdsPrint, 1, "f_spph").toString(), QStringLiteral("B002"));

    // the variables come from the first record of the pass
    const QList<QPair<QString, QString>> vars0 = PrintVariables(cdsPrint, settings);
    // Bill date, number and remark come from index 1, the first record of pass 0. The internal
    // supplier pair comes from the settings and numformat from QtyFormat. Values the lines lack,
    // such as department name and bill maker, are empty.
    const QList<QPair<QString, QString>> expected0 = {
        {"zdrq", "2026-12-11"}, {"rzrq", "2026-12-12"}, {"bmbm", "0101"},      {"bmmc", ""},
        {"gysbm", ""},          {"gysmc", "华联"},      {"djh", "0000000011"}, {"yhdh", ""},
        {"zdrbm", ""},          {"zdrmc", ""},          {"nbgysbm", "199"},    {"nbgysmc", "内部供应商"},
        {"numformat", "0.00"},  {"ysbz", "备注1"},
    };
    EXPECT_EQ(vars0, expected0);

    // Filling the same data set for pass 1 replaces the records of pass 0 and leaves only index 0,
    // so the variables now show its bill date and number.
    ASSERT_TRUE(FillPrintData(cdsPrint, lines, 1, settings.QtyFormat, &aux));
    ASSERT_EQ(cdsPrint.RecordCount(), 1);
    const QList<QPair<QString, QString>> vars1 = PrintVariables(cdsPrint, settings);
    EXPECT_EQ(vars1[0], (QPair<QString, QString>("zdrq", "2026-12-10")));
    EXPECT_EQ(vars1[6], (QPair<QString, QString>("djh", "0000000010")));
}

TEST(BillPrint, OnePassTakesEveryLineAndAPassWithoutLinesPrintsNothing) {
    TInCounterRecords lines;
    fillLines(lines);
    TClientDataSet cdsPrint;
    DefinePrintFields(cdsPrint, false);
    // Without the class flag the print fields have no f_spfl.
    EXPECT_FALSE(cdsPrint.FieldDefs.IndexOf(QStringLiteral("f_spfl")) >= 0);
    EXPECT_EQ(PrintPasses(TBillPrintSettings{}), QList<int>{-1});
    // Pass -1 takes all four lines whatever their class.
    ASSERT_TRUE(FillPrintData(cdsPrint, lines, -1, QStringLiteral("0."), nullptr));
    EXPECT_EQ(cdsPrint.RecordCount(), 4);

    // Moving every class "0" line to class "1" leaves pass 0 empty, so FillPrintData answers false
    // and leaves the data set with no records. An empty line list also answers false.
    lines.Items(1)->FSpfl = QStringLiteral("1");
    lines.Items(3)->FSpfl = QStringLiteral("1");
    EXPECT_FALSE(FillPrintData(cdsPrint, lines, 0, QStringLiteral("0."), nullptr));
    EXPECT_EQ(cdsPrint.RecordCount(), 0);
    TInCounterRecords none;
    EXPECT_FALSE(FillPrintData(cdsPrint, none, -1, QStringLiteral("0."), nullptr));
}

namespace {

// The form's side of a print: its report linked to its print data set, its templates, its lines.
struct PrintForm {
    TInCounterRecords Lines;
    // Aux keeps a pointer to Lines, and RrtDataSet keeps one to CdsPrint. Each is declared after
    // what it points to, so members initialize in a usable order.
    TFZHSClass Aux{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &Lines, nullptr};
    TClientDataSet CdsPrint;
    TClientDataSet CdsTemplate;
    TRMReport Rrt;
    TRMDBDataSet RrtDataSet{&CdsPrint, QStringLiteral("Cdsprint")};
    TBillPrintJob Job;

    PrintForm() {
        fillLines(Lines);
        DefinePrintFields(CdsPrint, true);
        Aux.AddAuxFields(&CdsPrint, true);
        // The stored template name has no padding, yet the job's name below carries spaces on both
        // sides and still finds it.
        setTemplates(CdsTemplate, QStringLiteral("代配单"), billTemplateHex());
        Rrt.DataSet = &RrtDataSet;
        Job.Report = &Rrt;
        Job.PrintData = &CdsPrint;
        Job.Lines = &Lines;
        Job.Aux = &Aux;
        Job.Templates = &CdsTemplate;
        Job.TemplateName = QStringLiteral(" 代配单 ");
        Job.Settings.SplitByClass = true;
        Job.Settings.QtyFormat = QStringLiteral("0.00");
        // This line count ends up on the report's MasterData band.
        Job.Settings.LineCount = 12;
    }
};

} // namespace

TEST(BillPrint, EachPassPrintsItsOwnLinesAndVariables) {
    PrintForm form;
    TRMRecordingBackend recorder;
    // true prints and false previews. Split printing makes one job per pass with pass 0 first, so
    // job 0 holds the class "0" lines and the header of index 1.
    EXPECT_TRUE(PrintBill(form.Job, true));
    ASSERT_EQ(recorder.Jobs.size(), 2);
    EXPECT_EQ(recorder.Jobs[0].Kind, TRMRecordingBackend::jkPrint);
    const QStringList first = recorder.PageTexts(0, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("单号0000000011 制单2026-12-11 备注备注1")))
        << first.join('|').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("010003")));
    EXPECT_TRUE(first.contains(QStringLiteral("--")));
    EXPECT_TRUE(first.contains(QStringLiteral("1.2346")));
    EXPECT_FALSE(first.contains(QStringLiteral("010000"))) << "class 1 is the second pass";
    EXPECT_FALSE(first.contains(QStringLiteral("010002"))) << "class 2 prints in neither pass";
    const QStringList second = recorder.PageTexts(1, 0);
    EXPECT_TRUE(second.contains(QStringLiteral("单号0000000010 制单2026-12-10 备注备注0")));
    EXPECT_TRUE(second.contains(QStringLiteral("010000")));
    EXPECT_EQ(form.Rrt.FindObject(QStringLiteral("MasterData"))->LineCount(), 12);

    // without class "1" lines the second pass prints nothing; a preview previews
    recorder.Clear();
    // With index 0 moved to class "0" and splitting off, one job takes every line, index 2
    // included.
    form.Lines.Items(0)->FSpfl = QStringLiteral("0");
    form.Job.Settings.SplitByClass = false;
    EXPECT_TRUE(PrintBill(form.Job, false));
    ASSERT_EQ(recorder.Jobs.size(), 1);
    EXPECT_EQ(recorder.Jobs[0].Kind, TRMRecordingBackend::jkPreview);
    EXPECT_TRUE(recorder.PageTexts(0, 0).contains(QStringLiteral("010002")));
}

TEST(BillPrint, TemplateRefusalsAndReportErrorsAfterASave) {
    PrintForm form;
    TRMRecordingBackend recorder;
    TModalDriver boxes;
    struct Case {
        QString Name;
        QString Message;
    };
    // A name of only spaces and a name missing from the templates each stop before any job,
    // showing one error box that the driver accepts.
    for (const Case& c : {Case{QStringLiteral("  "), QStringLiteral("未选择报表模板！")},
                          Case{QStringLiteral("入库单"), QStringLiteral("入库单报表模板不存在！")}}) {
        boxes.Then(TModalDriver::Accept());
        form.Job.TemplateName = c.Name;
        EXPECT_FALSE(PrintBill(form.Job, true));
        EXPECT_EQ(boxes.Last().Text, c.Message);
        EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
        EXPECT_EQ(boxes.Last().Icon, QStringLiteral("error"));
    }
    EXPECT_TRUE(recorder.Jobs.isEmpty());

    // a template the engine refuses: shown after a save, never thrown at it
    setTemplates(form.CdsTemplate, QStringLiteral("代配单"), QStringLiteral("5A5A#"));
    form.Job.TemplateName = QStringLiteral("代配单");
    EXPECT_THROW(PrintBill(form.Job, true), Exception);
    boxes.Then(TModalDriver::Accept());
    PrintBillAfterSave(form.Job);
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
    EXPECT_FALSE(boxes.Last().Text.isEmpty());
    EXPECT_EQ(boxes.Unexpected(), 0);
}
