// The detail query form opened through its export in a container, on the fake server.

#include "AdvDBEh.h"
#include "BillSearchSqlCases.h"
#include "FakeRecordset.h"
#include "FakeServer.h"
#include "FocusWalk.h"
#include "FormPart.h"
#include "Forms.h"
#include "IniFiles.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "RMBackend.h"
#include "Subdist2Exports.h"
#include "UnitBaseForm.h"
#include "UnitSubdistBillSearch.h"
#include "UnwritableIni.h"
#include "global.h"
#include "ui_UnitSubdistBillSearch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Drives the bill detail and summary query form end to end. Each test opens the form through its
// exported entry point inside a container widget, with a fake server that returns canned answers
// for the host calls and records each recordset request. Message boxes are answered through a
// modal driver and host window messages are collected by a sink. Settings live in a temporary
// program folder, so the column layouts written on a mode change or on close can be read back.
// Tests queue the driver's answers before the action that opens a box, then check the SQL sent,
// the grid cells, the condition memo, the report variables and the saved layout.
#define PART(form, name) FORM_PART(Ui::TFrmSubdist2BillSearch, form, name)

namespace {

// Prefixes the bytes with one byte that holds their length, so "001" becomes the byte 3 followed
// by "001". The length must fit in a char.
QByteArray shortString(const QByteArray& bytes) {
    return char(bytes.size()) + bytes;
}

// The columns every mode answers, with one value per column.
TRecordsetRef ResultRows(int rows) {
    // Builds one row set that the grid of every mode can bind. The numeric fields are float
    // columns and the rest are strings, all of width 60.
    QList<TFakeRecordset::TColumn> columns;
    const QStringList names =
        QStringLiteral("f_djh,f_spbm,f_spmc,f_sphh,f_zdrq,f_rzrq,f_zdrbm,f_nbgysbm,f_nbgysmc,f_zdrmc,f_bmbm,"
                       "f_bmmc,f_yhdh,f_gysbm,f_gysmc,f_jldw,f_gjzsl,f_gjlsl,f_gjsl,f_gjdj,f_gjje,f_hsdj,"
                       "f_hsje,f_jxcj,f_sl,f_lsdj,f_lsje,f_dqrq,f_scrq,f_thyybm,f_yymc,f_ysbz,f_zpbz,"
                       "f_phhs,f_zmqy,f_spph,f_zmbm,f_zmmc")
            .split(',');
    const QStringList numbers =
        QStringLiteral("f_gjzsl,f_gjlsl,f_gjsl,f_gjdj,f_gjje,f_hsdj,f_hsje,f_jxcj,f_sl,"
                       "f_lsdj,f_lsje")
            .split(',');
    for (const QString& n : names)
        columns << TFakeRecordset::TColumn{
            n, numbers.contains(n) ? IRecordset::fkFloat : IRecordset::fkString, 60};
    QList<QVariantList> data;
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (const QString& n : names) {
            // Row r gets the bill number r + 1 padded to ten digits, so row index 1 reads
            // "0000000002". Each numeric field gets 2.5 × (r + 1), which row 0 shows as 2.50 for
            // amounts and 2.5000 for prices. Every other field gets its name without the first two
            // characters, upper-cased, so f_spmc gives SPMC.
            if (n == QLatin1String("f_djh"))
                row << QString::number(r + 1).rightJustified(10, '0');
            else if (n == QLatin1String("f_bmbm"))
                row << QStringLiteral("0101");
            else if (n == QLatin1String("f_rzrq"))
                row << QStringLiteral("20241203");
            else if (numbers.contains(n))
                row << 2.5 * (r + 1);
            else
                row << n.mid(2).toUpper();
        }
        data << row;
    }
    return TFakeRecordset::Make(columns, data);
}

// Clicks the condition dialog's OK button with the rows it has.
TModalDriver::Action AcceptConditions() {
    // Clicks every button named btnOK in the dialog, which confirms the condition rows as they
    // stand.
    return [](QWidget* dialog) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->objectName() == QLatin1String("btnOK"))
                b->click();
    };
}

class BillSearch : public testing::Test {
protected:
    void SetUp() override {
        // Points the program folder at this fixture's temporary directory, so the settings file
        // the form reads and writes is fresh for each test.
        SetHostProgramFolderOverride(iniDir.path());
        container.resize(900, 600);
        container.show();
        // These are the system parameters sent at open. A test may edit the list before calling
        // open, as the failed start-up test does by dropping qyny. The value of qyny, 202410, is
        // the month the date check refuses to start before.
        params = {{"qyny", "202410"}, {"dwlx", "10"},  {"dybm", "01"}, {"sljd", "2"},
                  {"jjkz", "1"},      {"ypphqy", "1"}, {"zmqy", "1"}};
        // The current value of dbType is copied into the answer here, so a test that changes
        // dbType must register the answer again, as the unknown-database test does.
        fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(dbType));
        fake.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202412")));
        fake.On(CoorDisp::GetCurrentDate, TFakeAnswer::Ok(QStringLiteral("20241215")));
        fake.On(CoorDisp::GetCurrentDateTime, TFakeAnswer::Ok(QStringLiteral("2024-12-15 10:11:12")));
        fake.On(CoorDisp::GetOperator, TFakeAnswer::Ok(MakePacket({"f_zymc"}, {{"张三"}})));
        fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Ok());
        // Every query returns two rows unless a test registers another answer.
        answerRows(2);
    }
    void TearDown() override {
        // The form may already be gone, because a test closed it with Escape or its start-up
        // failed; the guarded pointer is then null.
        if (FrmSubdist2BillSearch)
            delete FrmSubdist2BillSearch.data();
        FinalizeBaseFormUnit();
        // Runs the pending deferred deletions before the folder override is cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetHostProgramFolderOverride(QString());
    }
    // The recordset answer; the long-query notice the host had when the call came is noted.
    void answerRows(int rows) {
        // The request is matched by dispatch id through a predicate. The handler reads the sink
        // when the call arrives, so noticesAtQuery shows whether the host was told of the long
        // query before the recordset request.
        fake.OnCall([](const TFakeCall& c) { return c.DispId == CoorDisp::OpenRecordset; },
                    [this, rows](const TFakeCall&) {
                        noticesAtQuery = sink.Count(WM_BEFORELONGQUERY);
                        return TFakeAnswer::Ok(QVariant::fromValue(ResultRows(rows)));
                    });
    }
    TFrmSubdist2BillSearch* open() {
        QList<QVariantList> rows;
        // Each parameter becomes one row of name and value, in the packet's f_Csmc and f_csz
        // columns.
        for (const auto& [k, v] : params)
            rows << QVariantList{k, v};
        fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(MakePacket({"f_Csmc", "f_csz"}, rows)));
        const QByteArray user = shortString("001");
        // The sink receives both host handles, the container is the parent window and the fake is
        // the server. Processing events afterwards lets posted start-up work finish before the
        // form pointer, which may be null, is returned.
        GetVeyraFormBillSearch(WindowHandle(&sink), WindowHandle(&sink),
                               reinterpret_cast<const unsigned char*>(user.constData()),
                               WindowHandle(&container), &fake);
        QCoreApplication::processEvents();
        return FrmSubdist2BillSearch.data();
    }
    // F2 with the condition dialog confirmed as it stands.
    void search(TFrmSubdist2BillSearch* f) {
        // F2 opens the condition dialog modally, so its answer must be queued before the key is
        // sent.
        boxes.Then(AcceptConditions());
        QTest::keyClick(PART(f, dgdView), Qt::Key_F2);
    }
    // Returns every recordset request so far, in order; each Command holds the SQL text that was
    // sent.
    QList<TFakeCall> queries() const { return fake.CallsTo(CoorDisp::OpenRecordset); }
    static void setDates(TFrmSubdist2BillSearch* f, const QString& s, const QString& e) {
        // The dates are given as yyyyMMdd; a string that does not parse gives an invalid QDate.
        PART(f, edtrzrq_b)->setDate(QDate::fromString(s, "yyyyMMdd"));
        PART(f, edtrzrq_e)->setDate(QDate::fromString(e, "yyyyMMdd"));
    }
    QString cell(TFrmSubdist2BillSearch* f, int record, const char* field) {
        TAdvDBGridEh* g = PART(f, dgdView);
        // Looks the column up by field name, so the result does not depend on where the current
        // mode places it.
        return g->CellText(record, g->Columns().FindByFieldName(QLatin1String(field))->Index());
    }

    QString dbType = QStringLiteral("SQLSERVER");
    QTemporaryDir iniDir;
    TFakeServer fake;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    QList<QPair<QString, QString>> params;
    // Stays −1 until the first recordset request is answered, so it also shows whether any query
    // ran.
    int noticesAtQuery = -1;
};

} // namespace

TEST_F(BillSearch, F2RunsTheDetailQueryAfterTellingTheHost) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(boxes.Count(), 0);
    // The start date defaults to the host's current date, 20241215, shown in yyyy-MM-dd form.
    EXPECT_EQ(PART(f, edtrzrq_b)->text(), "2024-12-15");
    EXPECT_EQ(PART(f, CBselect)->currentText(), "明细查询");
    // The batch switch belongs to the goods summary, mode 1, and is hidden in detail mode.
    EXPECT_FALSE(PART(f, ChkSpph)->isVisibleTo(f));
    setDates(f, "20241120", "20241215");
    search(f);

    ASSERT_EQ(queries().size(), 1);
    // The range from 20 November to 15 December covers two months, so the expected SQL joins the
    // 202411 and 202412 copies.
    EXPECT_EQ(queries()[0].Command,
              BillSearchCases::expected(0, false, {"20241120", "20241215", {"202411", "202412"}}));
    EXPECT_EQ(noticesAtQuery, 1) << "the host hears of the long query before it runs";
    EXPECT_EQ(boxes.Unexpected(), 0);
    EXPECT_EQ(f->QueryData().RecordCount(), 2);
    // The footer counts the records, so two rows give 合计:2条.
    EXPECT_EQ(PART(f, dgdView)->FooterText(0), "合计:2条");
    EXPECT_EQ(cell(f, 1, "f_djh"), "0000000002");
    EXPECT_EQ(PART(f, MemoCondition)->toPlainText(), "查询条件:\n    入账日期:2024-11-20至2024-12-15\n");
    EXPECT_EQ(f->DateRangeText(), "入账日期:2024-11-20至2024-12-15");
}

TEST_F(BillSearch, DateChecksRefuseBeforeAnyQuery) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        const char* S;
        const char* E;
        const char* Text;
        const char* Caption;
    } cases[] = {
        {"20240930", "20241201", "起始入账年月不能小于启用年月!", "警告"},
        {"20241201", "20241216", "结束入账日期不能大于当前日期!", "警告"},
        {"20241210", "20241209", "起始入账日期不能大于结束入账日期!", "警告"},
    };
    for (const auto& c : cases) {
        setDates(f, c.S, c.E);
        boxes.Then(TModalDriver::Accept());
        // Each refusal shows exactly one warning box, so no condition dialog opens and only the
        // warning's answer is queued.
        f->btnSearchClick();
        ASSERT_EQ(boxes.Count(), 1) << c.Text;
        EXPECT_EQ(boxes.Last().Text, QString::fromUtf8(c.Text));
        EXPECT_EQ(boxes.Last().Caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(boxes.Last().Icon, "warning");
        boxes.ClearRecords();
    }
    // Today and the first day of the start month pass.
    setDates(f, "20241001", "20241215");
    search(f);
    // A single request here shows that none of the refused cases reached the server.
    EXPECT_EQ(queries().size(), 1);
}

TEST(BillSearchDates, TypedDatesAreReadByOneFixedPatternWithACalendarCheck) {
    const QLocale before;
    // A German default locale would read dates as dd.MM.yyyy; the cases show that the reader
    // ignores the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* Text;
        const char* Read; // nullptr: refused
    } cases[] = {{"2024-02-29", "20240229"},
                 {" 2024-12-01 ", "20241201"},
                 {"2023-02-29", nullptr},
                 {"2024-13-01", nullptr},
                 {"29.02.2024", nullptr},
                 {"2024/02/01", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        // The "-" marker shows that a refused text leaves the output untouched.
        QString read = QStringLiteral("-");
        EXPECT_EQ(ReadBillSearchDate(QString::fromUtf8(c.Text), read), c.Read != nullptr) << c.Text;
        EXPECT_EQ(read, c.Read ? QString::fromUtf8(c.Read) : QStringLiteral("-")) << c.Text;
    }
    // Restores the default so that later tests see the original locale.
    QLocale::setDefault(before);
}

TEST_F(BillSearch, FailuresLeaveTheRowsTheDatesAndTheMasksOfTheLastResult) {
    // The failing right check means the operator does not see costs, which masks the cost columns
    // in detail mode.
    fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Failed({}));
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->SeesCosts());
    // The bill summary shows its figures to everybody.
    PART(f, CBselect)->setCurrentIndex(2);
    f->CBselectChange();
    setDates(f, "20241201", "20241203");
    search(f);
    // Cost figures show unmasked in mode 2 even without the right: 2.5 is formatted with two
    // decimals as an amount and with four as a price.
    EXPECT_EQ(cell(f, 0, "f_gjje"), "2.50");
    EXPECT_EQ(cell(f, 0, "f_gjdj"), "2.5000");

    // Back in detail mode a refused query keeps the rows, their masks and their dates.
    PART(f, CBselect)->setCurrentIndex(0);
    f->CBselectChange();
    setDates(f, "20241205", "20241206");
    // From here on, each recordset request fails with the server's message.
    fake.On(CoorDisp::OpenRecordset, TFakeAnswer::Failed({QStringLiteral("表不存在")}));
    boxes.ClearRecords();
    // Two answers are queued in order: the condition dialog first, then the error message.
    boxes.Then(AcceptConditions());
    boxes.Then(TModalDriver::Accept());
    f->btnSearchClick();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("表不存在")));
    EXPECT_EQ(boxes.Last().Icon, "error");
    // The failed request leaves in place the previous two bill-summary rows, their unmasked format
    // and the previous date text, even though the dates in the boxes changed.
    EXPECT_EQ(f->QueryData().RecordCount(), 2);
    EXPECT_EQ(cell(f, 0, "f_gjje"), "2.50");
    EXPECT_EQ(f->DateRangeText(), "入账日期:2024-12-01至2024-12-03");

    // An exception from the server: its message; the unspecified error gets its hint.
    for (const auto& [thrown, shown] :
         {std::pair{QStringLiteral("未指定的错误"),
                    QStringLiteral("未指定的错误,可能原因数据量较大,请分段查询！")},
          std::pair{QStringLiteral("连接中断"), QStringLiteral("连接中断")}}) {
        fake.On(CoorDisp::OpenRecordset, TFakeAnswer::Throws(thrown));
        boxes.ClearRecords();
        boxes.Then(AcceptConditions());
        boxes.Then(TModalDriver::Accept());
        f->btnSearchClick();
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Last().Text, shown);
        EXPECT_EQ(boxes.Last().Caption, "错误");
    }
    EXPECT_EQ(f->QueryData().RecordCount(), 2);

    // Cancelling the condition dialog runs nothing.
    const int before = int(queries().size());
    boxes.ClearRecords();
    // Rejecting the condition dialog sends no request and keeps the previous date text.
    boxes.Then(TModalDriver::Reject());
    f->btnSearchClick();
    EXPECT_EQ(queries().size(), before);
    EXPECT_EQ(f->DateRangeText(), "入账日期:2024-12-01至2024-12-03");

    // A detail result arrives masked.
    answerRows(1);
    search(f);
    EXPECT_EQ(cell(f, 0, "f_gjdj"), "*.****");
    EXPECT_EQ(cell(f, 0, "f_hsje"), "*.**");
    EXPECT_EQ(cell(f, 0, "f_lsje"), "2.50");
}

TEST_F(BillSearch, AnUnknownDatabaseKindIsRefusedPlainly) {
    dbType = QStringLiteral("ORACLE");
    // The answer registered in SetUp still holds the old value, so it is registered again.
    fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(dbType));
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    boxes.Then(TModalDriver::Accept());
    f->btnSearchClick();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, "明细查询不支持此数据库类型:ORACLE");
    EXPECT_TRUE(queries().isEmpty());
}

TEST_F(BillSearch, EachModeKeepsItsColumnLayout) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    TAdvDBGridEh* g = PART(f, dgdView);
    TColumnEh* maker = g->Columns().FindByFieldName("f_zdrmc");
    maker->SetVisible(false);
    PART(f, CBselect)->setCurrentIndex(3);
    f->CBselectChange();
    // Leaving mode 0 writes its layout under Subdist2Bill0. The hidden f_zdrmc column is stored as
    // 0,80; the leading digit follows visibility, with 0 for hidden and 1 for visible, as the
    // later checks show.
    EXPECT_EQ(IniReadString(IniFileName, "Subdist2Bill0", "f_zdrmc", "?"), "0,80") << "mode 0 saved";
    // Mode 3 loads its own layout, in which f_zdrmc is visible.
    EXPECT_TRUE(maker->Visible()) << "mode 3 has its own layout";
    EXPECT_EQ(f->Title(), "代配单制单人汇总");
    g->Columns().FindByFieldName("f_spmc")->SetVisible(false);
    PART(f, CBselect)->setCurrentIndex(1);
    f->CBselectChange();
    // The goods summary, mode 1, shows its batch and sub-code switches.
    EXPECT_TRUE(PART(f, ChkSpph)->isVisibleTo(f));
    EXPECT_TRUE(PART(f, LabSphz)->isVisibleTo(f));
    EXPECT_EQ(IniReadString(IniFileName, "Subdist2Bill3", "f_spmc", "?").left(2), "0,");
    f->Close();
    // Close defers the deletion; flushing it lets the settings written on close be read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Mode 1 keeps f_spmc visible, so its saved value starts with 1, while mode 3's copy starts
    // with 0.
    EXPECT_EQ(IniReadString(IniFileName, "Subdist2Bill1", "f_spmc", "?").left(2), "1,")
        << "closing saves mode 1";

    // Reopened, the form starts in mode 0 with its layout.
    f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Mode(), 0);
    EXPECT_FALSE(PART(f, dgdView)->Columns().FindByFieldName("f_zdrmc")->Visible());
    EXPECT_TRUE(PART(f, dgdView)->Columns().FindByFieldName("f_spmc")->Visible());
}

TEST_F(BillSearch, KeysPanelsAndRowColours) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    search(f);
    EXPECT_FALSE(PART(f, MemoCondition)->isVisibleTo(f));
    // F4 toggles the condition memo and keeps btnShow's checked state in step with it.
    QTest::keyClick(PART(f, dgdView), Qt::Key_F4);
    EXPECT_TRUE(PART(f, MemoCondition)->isVisibleTo(f));
    EXPECT_TRUE(PART(f, btnShow)->isChecked());
    QTest::keyClick(PART(f, dgdView), Qt::Key_F4);
    EXPECT_FALSE(PART(f, MemoCondition)->isVisibleTo(f));
    // Alternate rows take two colours, so rows 0 and 1 differ.
    EXPECT_EQ(PART(f, dgdView)->RowColor(0, 0), TColor(16762052));
    EXPECT_EQ(PART(f, dgdView)->RowColor(1, 0), TColor(16768477));
    // The auxiliary columns stand where the bill lines show them.
    EXPECT_EQ(PART(f, dgdView)->Columns()[4]->FieldName(), "f_phhs");
    EXPECT_EQ(PART(f, dgdView)->Columns()[11]->FieldName(), "f_zmmc");
    EXPECT_EQ(f->QueryData().FindField("f_zmmc")->Tag, 8);
    // Escape closes the form; after the deferred delete, the global guarded pointer is null.
    QTest::keyClick(PART(f, dgdView), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FrmSubdist2BillSearch.isNull());
}

TEST_F(BillSearch, FailedStartUpClosesTheFormWithTheMessage) {
    // Dropping qyny from the parameters makes start-up fail.
    params.removeIf([](const auto& p) { return p.first == "qyny"; });
    boxes.Then(TModalDriver::Accept());
    open();
    // The close comes after the error box, so the test flushes deferred deletes, processes events
    // and flushes again before it checks the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Caption, "错误");
    EXPECT_TRUE(FrmSubdist2BillSearch.isNull());
}

TEST_F(BillSearch, PreviewAndPrintTheGridReport) {
    // The recorder is created before the form opens and collects each preview or print job.
    TRMRecordingBackend recorder;
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    // Nothing to print before a query.
    f->btnPreviewClick();
    f->btnPrintClick();
    EXPECT_TRUE(recorder.Jobs.isEmpty());
    EXPECT_EQ(boxes.Count(), 0);

    search(f);
    QTest::keyClick(PART(f, dgdView), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(recorder.Jobs.size(), 1);
    EXPECT_EQ(recorder.Jobs[0].Kind, TRMRecordingBackend::jkPreview);
    // With the conditions hidden, the report carries no master data, a page header of height 40
    // and an empty Condi.
    EXPECT_FALSE(f->GridReport().ShowMasterData);
    EXPECT_EQ(f->GridReport().PageHeaderHeight, 40);
    EXPECT_EQ(f->GridReport().Variables.Value("Condi").toString(), "");
    EXPECT_EQ(f->GridReport().Variables.Value("Title").toString(), "代配单明细查询");
    // Time is the time part of the host's current date-time, 2024-12-15 10:11:12, and Oper is the
    // f_zymc value from GetOperator.
    EXPECT_EQ(f->GridReport().Variables.Value("Time").toString(), "10:11:12");
    EXPECT_EQ(f->GridReport().Variables.Value("Oper").toString(), "张三");
    EXPECT_FALSE(recorder.Find("0000000002").isEmpty()) << "the rows are in the report";
    EXPECT_EQ(PART(f, dgdView)->TitleFontColor(), clWhite);

    // Cancel prints nothing; totals only with the conditions shown.
    boxes.Then(TModalDriver::Click(QStringLiteral("取消")));
    QTest::keyClick(PART(f, dgdView), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().Text, "请准备好打印机，进行打印!");
    EXPECT_EQ(boxes.Last().Caption, "提示");
    EXPECT_EQ(recorder.Jobs.size(), 1);
    // Showing the conditions lets the totals-only print carry them.
    f->btnShowClick();
    boxes.Then(TModalDriver::Accept());
    // With the sum item, MAllClick checks that item, unchecks the all item and prints once the
    // queued confirmation is accepted.
    f->MAllClick(f->SumItem());
    EXPECT_TRUE(f->SumItem()->isChecked());
    EXPECT_FALSE(f->AllItem()->isChecked());
    ASSERT_EQ(recorder.Jobs.size(), 2);
    EXPECT_EQ(recorder.Jobs[1].Kind, TRMRecordingBackend::jkPrint);
    EXPECT_TRUE(f->GridReport().ShowMasterData);
    // Condi is the memo text with each line ending turned into CR LF.
    EXPECT_EQ(f->GridReport().Variables.Value("Condi").toString(),
              PART(f, MemoCondition)->toPlainText().replace('\n', "\r\n"));
    // The header grows by 18 for each memo block above a base of 28; a memo of 3 blocks gives 82.
    EXPECT_EQ(f->GridReport().PageHeaderHeight, 18 * PART(f, MemoCondition)->blockCount() + 28);
    // The second job holds no bill row, only totals.
    EXPECT_TRUE(recorder.Find("0000000002", 1).isEmpty()) << "totals only";
}

TEST_F(BillSearch, ASettingsWriteThatFailsOnCloseIsReportedOnceAndTheFormClosesAnyway) {
    TUnwritableIni ini;
    TUnwritableIni::ExpectCloseReportedOnce(open(), boxes, sink);
}

// The form opens with the focus in its grid, so its keys work at once; Ctrl+S shows the conditions
// as F4 does, as the help popup says.
TEST_F(BillSearch, OpensWithTheFocusInTheGridAndCtrlSShowsTheConditions) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    // The grid holds the focus right after open, so F2 works without a click first.
    EXPECT_EQ(container.focusWidget(), PART(f, dgdView));
    boxes.Then(AcceptConditions());
    QTest::keyClick(container.focusWidget(), Qt::Key_F2);
    EXPECT_EQ(queries().size(), 1);
    // Ctrl+S toggles the condition memo the same way F4 does.
    QTest::keyClick(PART(f, dgdView), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(PART(f, MemoCondition)->isVisibleTo(f));
    EXPECT_TRUE(PART(f, btnShow)->isChecked());
    QTest::keyClick(PART(f, dgdView), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(PART(f, MemoCondition)->isVisibleTo(f));
}

// Tab and Shift+Tab leave every control, the date boxes and the conditions panel among them.
TEST_F(BillSearch, TabAndShiftTabLeaveEveryControl) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    // The condition panel is shown first so that it is among the controls walked; the empty list
    // means no control keeps the focus.
    PART(f, btnShow)->click();
    ASSERT_TRUE(PART(f, MemoCondition)->isVisible());
    EXPECT_EQ(ControlsKeepingTheFocus(f), QStringList());
}

// A clerk tabs into 从 and 到 and types each date digit by digit; Tab takes it, and 重查 runs on it. A
// day the calendar lacks is refused on Enter, and what is typed after the message replaces it.
TEST_F(BillSearch, DatesTypedAfterTabbingIntoTheBoxesAreKeptWhenTabLeavesThem) {
    // Today is 14 January 2026, so the typed January dates pass the check that the end is not
    // after today.
    fake.On(CoorDisp::GetCurrentDate, TFakeAnswer::Ok(QStringLiteral("20260114")));
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    QDateEdit* from = PART(f, edtrzrq_b);
    QDateEdit* to = PART(f, edtrzrq_e);
    from->setFocus(Qt::TabFocusReason);
    boxes.Then(TModalDriver::Accept());
    // 20261332 has month 13 and day 32, so Enter shows 录入的数据有误! and the text stays in the box.
    QTest::keyClicks(from, QStringLiteral("20261332"));
    QTest::keyClick(from, Qt::Key_Enter);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("录入的数据有误!"));
    EXPECT_EQ(from->text(), QStringLiteral("20261332"));
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    ASSERT_EQ(QApplication::focusWidget(), from);
    // With the refused text still in the box, the new digits replace it. Tab then takes 2026-01-05
    // and moves the focus to the end box.
    QTest::keyClicks(from, QStringLiteral("20260105"));
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(from->date(), QDate(2026, 1, 5));
    EXPECT_EQ(from->text(), QStringLiteral("2026-01-05"));
    ASSERT_EQ(QApplication::focusWidget(), to);
    // The end box also takes the slashed form with a one-digit month and day.
    QTest::keyClicks(to, QStringLiteral("2026/1/9"));
    QTest::keyClick(to, Qt::Key_Tab);
    EXPECT_EQ(to->date(), QDate(2026, 1, 9));
    // 重查 runs on the typed range, which the condition text then shows.
    search(f);
    ASSERT_EQ(queries().size(), 1);
    EXPECT_EQ(f->DateRangeText(), "入账日期:2026-01-05至2026-01-09");
    EXPECT_EQ(boxes.Unexpected(), 0);
}

// The date boxes take typed dates, YYYY-MM-DD or YYYYMMDD; an impossible day is refused as the
// form's date check refuses it, and the box keeps its last good date.
TEST_F(BillSearch, DateBoxesTakeTypedDates) {
    TFrmSubdist2BillSearch* f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        const char* Typed;
        QDate Date; // the box's date after Enter
        bool Refused;
    } cases[] = {
        {"20241201", QDate(2024, 12, 1), false},  {"2024-11-30", QDate(2024, 11, 30), false},
        {"20240229", QDate(2024, 2, 29), false},  {"20230229", QDate(2024, 2, 29), true},
        {"2024-13-01", QDate(2024, 2, 29), true}, {"20241015", QDate(2024, 10, 15), false},
    };
    QDateEdit* box = PART(f, edtrzrq_b);
    for (const auto& c : cases) {
        // Selecting all makes the typed text replace the box's content.
        box->setFocus();
        box->selectAll();
        boxes.ClearRecords();
        if (c.Refused)
            boxes.Then(TModalDriver::Accept());
        QTest::keyClicks(box, QLatin1String(c.Typed));
        QTest::keyClick(box, Qt::Key_Enter);
        EXPECT_EQ(box->date(), c.Date) << c.Typed << " shows " << box->text().toStdString();
        ASSERT_EQ(boxes.Count(), c.Refused ? 1 : 0) << c.Typed;
        if (c.Refused) {
            EXPECT_EQ(boxes.Last().Text, QStringLiteral("录入的数据有误!"));
            EXPECT_EQ(box->text(), QLatin1String(c.Typed)) << "the typed text stays to be mended";
            // The closed message box leaves no window active; focus moves need one.
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        }
        // Leaving the box must not change the date that Enter settled.
        PART(f, dgdView)->setFocus();
        EXPECT_EQ(box->date(), c.Date) << c.Typed << " after leaving";
    }
    EXPECT_EQ(box->text(), QStringLiteral("2024-10-15"));
    // Leaving the box takes what was typed as Enter does.
    box->setFocus();
    box->selectAll();
    // There is no Enter here; moving the focus away takes the typed date.
    QTest::keyClicks(box, QStringLiteral("20241103"));
    PART(f, dgdView)->setFocus();
    EXPECT_EQ(box->date(), QDate(2024, 11, 3));
    EXPECT_EQ(box->text(), QStringLiteral("2024-11-03"));
    // An impossible day left in the box is refused by 重查, not run as the last good date.
    box->setFocus();
    box->selectAll();
    // November has 30 days, so 20241131 is refused and the text stays in the box.
    QTest::keyClicks(box, QStringLiteral("20241131"));
    PART(f, dgdView)->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("20241131"));
    boxes.ClearRecords();
    boxes.Then(TModalDriver::Accept());
    // F2 reads the box text rather than its last good date, so it shows the error and sends no
    // request.
    QTest::keyClick(PART(f, dgdView), Qt::Key_F2);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("录入的数据有误!"));
    EXPECT_TRUE(queries().isEmpty());
    EXPECT_EQ(boxes.Unexpected(), 0);
}
