// The viewer opened through its export on the reference host's sample database, in both dialects.

#include "AdvColumnGrid.h"
#include "FormPart.h"
#include "HostDatabase.h"
#include "HostServer.h"
#include "IniFiles.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "RMBackend.h"
#include "Subdist2Exports.h"
#include "UnitSubdistSearch.h"
#include "ui_BillHeaderViewer.h"
#include "ui_BillLineDetailsViewer.h"
#include "ui_UnitSubdistSearch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Opens the bill viewer through its exported entry point on a host server backed by a SQLite
// sample database built for each test, once for the SQLSERVER dialect and once for DB2. Each test
// builds the database around a fixed today, opens the server as operator 0001 and opens the form
// as a given operator, whose cost right changes the grid and the print. The tests walk the month's
// bills by key, find bills by posting date and month, and check the figures of a bill saved
// through the server. They also print and preview through the recording backend and check that the
// stored column layout survives an operator who sees fewer columns.
#define PART(form, name) FORM_PART(Ui::TFrmSubdist2Search, form, name)
// The header and line-detail boxes stand in the shared parts, laid out in the viewer's design.
#define HEAD(form, name) FORM_PART(Ui::TBillHeaderViewer, form, name)
#define LINE(form, name) FORM_PART(Ui::TBillLineDetailsViewer, form, name)

namespace {

// The sample database is built around this date, and Period is its month.
const QDate Today(2024, 3, 15);
const QString Period = QStringLiteral("202403");

class ViewerOnHost : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SetHostProgramFolderOverride(dir.path());
        path = dir.filePath(QStringLiteral("sample.db"));
        CreateSampleDatabase(path, Today);
        // Sets the host parameter gdrq to the same date; insert or replace leaves one row whether
        // or not the sample already has one.
        TSqliteDb(path, false)
            .Exec(QStringLiteral(
                "insert or replace into tbHostParam (f_csmc, f_csz) values ('gdrq', '20240315')"));
        // The test parameter chooses the dialect the server speaks.
        server = THostServer::Open(path, QString::fromLatin1(GetParam()));
        server->SetOperator(QStringLiteral("0001"));
        container.resize(900, 600);
        container.show();
    }
    void TearDown() override {
        if (FrmSubdist2Search)
            delete FrmSubdist2Search.data();
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetHostProgramFolderOverride(QString());
    }
    TFrmSubdist2Search* open(const QByteArray& operatorCode = "0001") {
        // The user block is one length byte followed by the code, so the four-character code 0001
        // gets the byte 4.
        const QByteArray user = QByteArray(1, 4) + operatorCode;
        GetVeyraFormSearch(HWND(1), WindowHandle(&sink),
                           reinterpret_cast<const unsigned char*>(user.constData()), WindowHandle(&container),
                           server.get());
        // Posted start-up work runs before the form pointer is returned; the pointer is null if
        // the form did not survive start-up.
        QCoreApplication::processEvents();
        return FrmSubdist2Search.data();
    }

    QTemporaryDir dir;
    QString path;
    TComPtr<THostServer> server;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
};

// Every TEST_P runs once with SQLSERVER and once with DB2.
INSTANTIATE_TEST_SUITE_P(Dialects, ViewerOnHost, testing::Values("SQLSERVER", "DB2"));

TEST_P(ViewerOnHost, FirstPriorNextAndLastWalkTheBillsOfTheMonthAndStopAtTheEnds) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(boxes.Count(), 0);
    // The viewer starts on the month's last bill.
    EXPECT_EQ(v->Navigator().FBillNo, "0000000003") << "the last bill of the month at start";
    EXPECT_EQ(HEAD(v, edtbmbm)->text(), "0101");
    EXPECT_EQ(v->Lines().Count(), 1);

    const struct {
        Qt::Key key;
        QString bill;    // on screen afterwards
        QString message; // shown instead of moving
    } steps[] = {
        {Qt::Key_F9, "0000000001", ""},  {Qt::Key_F10, "0000000001", "已是首张代配单!"},
        {Qt::Key_F11, "0000000003", ""}, {Qt::Key_F11, "0000000003", "已是末张代配单!"},
        {Qt::Key_F10, "0000000001", ""}, {Qt::Key_F12, "0000000003", ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        boxes.ClearRecords();
        // Only the steps that end at a bound queue an answer for the message box.
        if (!s.message.isEmpty())
            boxes.Then(TModalDriver::Accept());
        QTest::keyClick(PART(v, sgdInput), s.key);
        EXPECT_EQ(v->Navigator().FBillNo, s.bill);
        EXPECT_EQ(HEAD(v, edtdjh)->text(), s.bill);
        // An empty message means no box was shown.
        EXPECT_EQ(boxes.Count() ? boxes.Last().Text : QString(), s.message);
    }
    EXPECT_EQ(v->Lines().Count(), 1);
    // Row 1 is the bill's single line.
    PART(v, sgdInput)->SetRow(1);
    EXPECT_EQ(PART(v, sgdInput)->Cells(BillCol::Goods, 1), "010001");
}

TEST_P(ViewerOnHost, PostingDateAndMonthFindTheirBills) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    QTest::keyClick(PART(v, sgdInput), Qt::Key_F9);
    const QString firstDate = HEAD(v, edtRzrq)->text();
    QTest::keyClick(PART(v, sgdInput), Qt::Key_F12);
    ASSERT_EQ(v->Navigator().FBillNo, "0000000003");

    // The date dialog gets the first bill's posting date as the header showed it, and the find
    // lands on that bill.
    boxes.Then([&](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->setText(firstDate);
        TModalDriver::Accept()(dialog);
    });
    PART(v, btnDate)->click();
    EXPECT_EQ(v->Navigator().FBillNo, "0000000001");

    // The month before: its last bill of the department.
    boxes.Then([](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>();
        combo->setCurrentIndex(combo->findText(QStringLiteral("2024年02月")));
        TModalDriver::Accept()(dialog);
    });
    // Choosing February 2024 switches the browsed month. The viewer shows the department's last
    // bill of that month, 0000000001, and F11 from there is at the end.
    PART(v, btnYM)->click();
    EXPECT_EQ(v->Navigator().BrowsePeriod, "202402");
    EXPECT_EQ(HEAD(v, edtMonth)->text(), "202402-");
    EXPECT_EQ(v->Navigator().FBillNo, "0000000001");
    EXPECT_EQ(HEAD(v, edtbmmc)->text(), "中山路店");
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(PART(v, sgdInput), Qt::Key_F11);
    EXPECT_EQ(boxes.Last().Text, "已是末张代配单!");
    // No records were cleared, so the count holds the date dialog, the month dialog and the end
    // message.
    EXPECT_EQ(boxes.Count(), 3);
}

TEST_P(ViewerOnHost, SavedBillShowsTheFiguresItWasTypedWith) {
    // Two lines as the entry form hands them over: 30 units at 12 a case, and a gift.
    const QByteArray packet =
        MakePacket({"f_spbm",   "f_sphh",  "f_spmc",   "f_sptm", "f_bmbm",  "f_bmmc",  "f_gysbm",
                    "f_gyszjf", "f_gysmc", "f_rzrq",   "f_zdrq", "f_zdrbm", "f_zdrmc", "f_yhdh",
                    "f_jldwlx", "f_jldw",  "f_bzjldw", "f_dwbl", "f_gjsl",  "f_gjdj",  "f_gjje",
                    "f_gjsj",   "f_sl",    "f_lsdj",   "f_lsje", "f_zhjj",  "f_zpbz",  "f_nbgysbm"},
                   {{"010001",
                     "HS001",
                     "红烧牛肉面",
                     "6901234500028",
                     "0101",
                     "中山路店",
                     "101",
                     "HLSP",
                     "华联食品有限公司",
                     "20240315",
                     "20240315",
                     "0001",
                     "张三",
                     "YH-T1",
                     1,
                     "箱",
                     "袋",
                     12.0,
                     30.0,
                     2.6,
                     78.0,
                     10.14,
                     13.0,
                     3.5,
                     105.0,
                     2.5,
                     "0",
                     "199"},
                    {"010002",
                     "NN250",
                     "纯牛奶",
                     "6901234500042",
                     "0101",
                     "中山路店",
                     "101",
                     "HLSP",
                     "华联食品有限公司",
                     "20240315",
                     "20240315",
                     "0001",
                     "张三",
                     "YH-T1",
                     0,
                     "盒",
                     "盒",
                     1.0,
                     6.0,
                     0.0,
                     0.0,
                     0.0,
                     17.5,
                     2.8,
                     16.8,
                     2.0,
                     "1",
                     "199"}});
    QVariant data = packet;
    // On failure, the variant's content is printed as a string list to explain why.
    ASSERT_TRUE(ICoorDisp(server.get()).SaveBill(0, data, Period + QStringLiteral("\t0")))
        << data.toStringList().join("; ").toStdString();

    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    // The saved bill is the fourth of the month.
    EXPECT_EQ(v->Navigator().FBillNo, "0000000004");
    EXPECT_EQ(HEAD(v, edtYhdh)->text(), "YH-T1");
    EXPECT_EQ(HEAD(v, edtRzrq)->text(), "2024-03-15");
    EXPECT_EQ(HEAD(v, edtnbgysbm)->text(), "199");
    TAdvColumnGrid* g = PART(v, sgdInput);
    const QStringList first = {
        g->Cells(BillCol::WholeQty, 1), g->Cells(BillCol::LooseQty, 1),     g->Cells(BillCol::Price, 1),
        g->Cells(BillCol::Amount, 1),   g->Cells(BillCol::TaxPrice, 1),     g->Cells(BillCol::TaxAmount, 1),
        g->Cells(BillCol::InputTax, 1), g->Cells(BillCol::RetailAmount, 1), g->Cells(BillCol::Margin, 1)};
    EXPECT_EQ(first, QStringList(
                         {"2.00", "6.00", "2.6000", "78.00", "2.9380", "88.14", "10.14", "105.00", "27.00"}));
    // The second line has f_zpbz 1 and is coloured as a gift; its retail amount is 6 × 2.8 =
    // 16.80.
    EXPECT_EQ(g->CellColor(0, 2), TColor(8241578)) << "the gift line";
    EXPECT_EQ(g->Cells(BillCol::RetailAmount, 2), "16.80");
    v->ShowLineDetails(2);
    EXPECT_EQ(LINE(v, edtsl_)->text(), "17.5%");
    EXPECT_EQ(LINE(v, edthjsl_)->text(), "6.00");
    // The footer row's amount sums 78 and the gift line's 0.
    EXPECT_EQ(g->Cells(BillCol::Amount, g->RowCount() - 1), "78.00") << "footer sum";
}

TEST_P(ViewerOnHost, PrintsAndPreviewsTheBillOnScreenThroughTheHostTemplate) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    // The host template 代配单 is chosen at open.
    ASSERT_EQ(PART(v, ChkTemplate)->currentText(), "代配单");
    TRMRecordingBackend recorder;
    QTest::keyClick(PART(v, sgdInput), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(PART(v, sgdInput), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(recorder.Jobs.size(), 2);
    EXPECT_EQ(recorder.Jobs[0].Kind, TRMRecordingBackend::jkPrint);
    EXPECT_EQ(recorder.Jobs[1].Kind, TRMRecordingBackend::jkPreview);
    const QStringList page = recorder.PageTexts(0, 0);
    // The bill on screen is 0000000003; its amount of 31.20 and its retail of 42.00 differ by the
    // 10.80 margin named in the next test.
    for (const char* text : {"单据号：0000000003", "内部供应商：199 总部内部供应商", "010001", "红烧牛肉面",
                             "12.00", "31.20", "42.00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(v->Report().Variable("djh").toString(), "0000000003");
    EXPECT_EQ(v->Report().Variable("nbgysbm").toString(), "199");
    EXPECT_EQ(v->Report().Variable("nbgysmc").toString(), "总部内部供应商");
    EXPECT_EQ(v->Report().Variable("numformat").toString(), "0.00");
    EXPECT_EQ(v->PrintData().RecordCount(), 1);
    // No box appears, so printing and previewing here ask nothing first.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_P(ViewerOnHost, PrintOfAnOperatorWithoutTheCostRightShowsNoCostFigures) {
    // Operator 0002 lacks the cost right.
    TFrmSubdist2Search* v = open("0002");
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->SeesCosts());
    ASSERT_EQ(v->Navigator().FBillNo, "0000000003");
    TRMRecordingBackend recorder;
    QTest::keyClick(PART(v, sgdInput), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recorder.Jobs.size(), 1);
    const QStringList page = recorder.PageTexts(0, 0);
    EXPECT_TRUE(page.contains("42.00")) << "the retail amount prints";
    // price 2.6, amount 31.20, input tax 4.06, with tax 35.26, margin 10.80
    for (const char* cost : {"2.6000", "31.20", "4.06", "35.26", "10.80", "2.94"})
        EXPECT_FALSE(page.contains(QLatin1String(cost))) << cost;
    // The cost fields are null in the print data itself, not only missing from the page.
    for (const char* field : {"f_gjdj", "f_gjje", "f_hsdj", "f_hsje", "f_gjsj", "f_jxcj"})
        EXPECT_TRUE(
            v->PrintData().RecordValue(0, v->PrintData().FieldByName(QLatin1String(field))->Index()).isNull())
            << field;
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

TEST_P(ViewerOnHost, CostColumnsHiddenForAnOperatorKeepTheLayoutStoredForTheNext) {
    const int costs[] = {BillCol::Price, BillCol::Amount, BillCol::TaxPrice, BillCol::TaxAmount,
                         BillCol::Margin};
    // Close defers the deletion; flushing it stores the layout and clears the global form pointer
    // before the next open.
    const auto close = [] {
        FrmSubdist2Search->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    TFrmSubdist2Search* v = open("0001");
    ASSERT_NE(v, nullptr);
    for (int col : costs)
        PART(v, sgdInput)->Columns()[col]->SetWidth(100 + col);
    close();
    v = open("0002");
    ASSERT_NE(v, nullptr);
    // The form opened for 0002 hides every cost column.
    for (int col : costs)
        ASSERT_FALSE(PART(v, sgdInput)->Columns()[col]->Visible()) << col;
    close();
    v = open("0001");
    ASSERT_NE(v, nullptr);
    for (int col : costs) {
        // Operator 0001 gets the cost columns back at the widths set before, so hiding them for
        // 0002 did not overwrite the stored layout.
        EXPECT_TRUE(PART(v, sgdInput)->Columns()[col]->Visible()) << col;
        EXPECT_EQ(PART(v, sgdInput)->Columns()[col]->Width(), 100 + col) << col;
    }
}
