// The detail and summary query on the reference host's sample database in both dialects: the texts the
// form builds run through the dialect adapter, and the form's results add up to the month tables.

#include "AdvDBEh.h"
#include "BillSearchSql.h"
#include "ClientDataSet.h"
#include "FormPart.h"
#include "HostFixture.h"
#include "IniFiles.h"
#include "ModalDriver.h"
#include "SqlCases.h"
#include "Subdist2Exports.h"
#include "TestArtifacts.h"
#include "UnitBaseForm.h"
#include "UnitSubdistBillSearch.h"
#include "global.h"
#include "ui_UnitSubdistBillSearch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Reaches a named widget of the form's generated UI through FORM_PART.
#define PART(form, name) FORM_PART(Ui::TFrmSubdist2BillSearch, form, name)

namespace {

// Builds the form's query text for one mode over 1 February to 15 March 2024. split turns on both
// per-batch and per-sub-code grouping, and condition is passed through as given.
QString formSql(int mode, bool db2, bool split = false, const QString& condition = QString()) {
    TBillSearchRequest q;
    q.DbType = db2 ? QStringLiteral("DB2") : QStringLiteral("SQLSERVER");
    q.Mode = mode;
    q.ByBatch = split;
    q.BySubCode = split;
    q.StartDate = QStringLiteral("20240201");
    q.EndDate = QStringLiteral("20240315");
    q.Condition = condition;
    return BuildBillSearchSql(q);
}

// Each case pairs the SQL Server and DB2 text of one mode with the row count and field values it
// expects on the sample database. The modes are 0 detail lines, 1 by goods, 2 by bill, 3 by bill
// maker, 4 by bill date, 5 by posting date, 6 by department and 7 by supplier.
QList<TSqlCase> billSearchCases() {
    // A condition on goods name and supplier name, used only in the per-batch case, narrows the
    // goods summary to one row.
    const QString milkOfHualian =
        QStringLiteral("( spda.f_spmc LIKE '%奶%' ) And ( csda.f_csmc LIKE '%华联%' )");
    return {
        {"detail lines over two months",
         formSql(0, false),
         formSql(0, true),
         10,
         {{"f_djh", "0000000001"}, {"f_rzrq", "20240210"}}},
        {"goods summary over two months",
         formSql(1, false),
         formSql(1, true),
         5,
         {{"f_spbm", "010001"}, {"f_gjsl", "90"}, {"f_gjzsl", "3"}, {"f_gjlsl", "18"}}},
        {"goods summary per batch and sub-code under a condition",
         formSql(1, false, true, milkOfHualian),
         formSql(1, true, true, milkOfHualian),
         1,
         {{"f_spph", "B001"}, {"f_scrq", "20240205"}, {"f_phhs", "是"}, {"f_gjsl", "36"}}},
        {"summary by bill",
         formSql(2, false),
         formSql(2, true),
         5,
         {{"f_djh", "0000000001"}, {"f_rzrq", "20240210"}, {"f_nbgysmc", "总部内部供应商"}}},
        {"summary by bill maker",
         formSql(3, false),
         formSql(3, true),
         2,
         {{"f_zdrbm", "0001"}, {"f_gjsl", "126"}}},
        {"summary by bill date", formSql(4, false), formSql(4, true), 5, {{"f_zdrq", "20240210"}}},
        {"summary by posting date", formSql(5, false), formSql(5, true), 5, {{"f_rzrq", "20240210"}}},
        {"summary by department",
         formSql(6, false),
         formSql(6, true),
         3,
         {{"f_bmbm", "0101"}, {"f_bmmc", "中山路店"}}},
        {"summary by supplier",
         formSql(7, false),
         formSql(7, true),
         3,
         {{"f_gysbm", "101"}, {"f_gjsl", "126"}, {"f_gjzsl", "6"}}},
    };
}

// Runs the query texts straight against the host's sample database, with no form.
class BillSearchSqlOnHost : public HostFixture {};

// The form opened through its export on the host's server object.
class BillSearchOnHost : public HostFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // the form keeps its settings beside the sample database, not in the build tree
        SetHostProgramFolderOverride(Sample.FilePath(QString()));
        server = OpenServer(QString::fromLatin1(GetParam()));
        container.resize(1000, 640);
        container.show();
        // The user argument is raw bytes: one byte of value 4 followed by the characters 0001.
        const QByteArray user = QByteArray(1, char(4)) + "0001";
        // The container stands in for every window handle the export takes. The opened form is
        // read back from FrmSubdist2BillSearch once posted events have run.
        GetVeyraFormBillSearch(WindowHandle(&container), WindowHandle(&container),
                               reinterpret_cast<const unsigned char*>(user.constData()),
                               WindowHandle(&container), server.get());
        QCoreApplication::processEvents();
        form = FrmSubdist2BillSearch.data();
    }
    void TearDown() override {
        // The form may already be gone, so it is deleted only while FrmSubdist2BillSearch still
        // holds it. Deferred deletes are then flushed and the folder override cleared, so the next
        // test starts from the defaults.
        if (FrmSubdist2BillSearch)
            delete FrmSubdist2BillSearch.data();
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetHostProgramFolderOverride(QString());
    }
    // Runs the mode over the two sample months with the condition dialog confirmed as it stands.
    void run(int mode) {
        // The change handler is called directly after the index is set, so the selected mode is
        // applied before the query runs.
        PART(form, CBselect)->setCurrentIndex(mode);
        form->CBselectChange();
        PART(form, edtrzrq_b)->setDate(QDate(2024, 2, 1));
        PART(form, edtrzrq_e)->setDate(SampleDay);
        // Queues a handler for the next modal dialog that clicks its btnOK; F2 on the grid then
        // opens the condition dialog, which the handler confirms.
        boxes.Then([](QWidget* dialog) {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->objectName() == QLatin1String("btnOK"))
                    b->click();
        });
        QTest::keyClick(PART(form, dgdView), Qt::Key_F2);
    }
    double resultSum(const char* field) {
        // Sums the named field over every record of the form's result.
        return form->QueryData().FieldSum(form->QueryData().FieldByName(QLatin1String(field))->Index());
    }

    TComPtr<THostServer> server;
    TModalDriver boxes;
    QWidget container;
    TFrmSubdist2BillSearch* form = nullptr;
};

// Every BillSearchOnHost test runs once with the SQL Server server object and once with DB2.
INSTANTIATE_TEST_SUITE_P(Dialects, BillSearchOnHost, testing::Values("SQLSERVER", "DB2"));

} // namespace

TEST_F(BillSearchSqlOnHost, TextsRunInBothDialects) {
    // RunSqlCases runs each case's two texts on this database and checks each against the case's
    // expectations.
    RunSqlCases(Db(), billSearchCases());
}

// On a database file nobody may write, a month whose tables the file never got reads as a month
// without bills: the detail query over a range reaching into it answers the lines of the months the
// file has, and over its default range of today no lines.
TEST_F(BillSearchSqlOnHost, OnAReadOnlyDatabaseAMonthWithoutTablesReadsAsAMonthWithoutBills) {
    // The host parameter gdrq is set to 10 April 2024, a month the sample has no tables for. The
    // database is then closed before its file is made read-only for everyone.
    Db().Exec(QStringLiteral("update tbHostParam set f_csz='20240410' where f_csmc='gdrq'"));
    CloseDb();
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // The guard gives the owner write access back however the test ends, so later tests can open
    // the file.
    const auto restore = qScopeGuard(
        [this] { QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    for (const char* kind : {"SQLSERVER", "DB2"}) {
        SCOPED_TRACE(kind);
        TComPtr<THostServer> server = Sample.Open(QLatin1String(kind));
        // the posting months of the detail lines of the range
        const auto months = [&](const char* start, const char* end) {
            TBillSearchRequest q;
            q.DbType = QLatin1String(kind);
            q.StartDate = QLatin1String(start);
            q.EndDate = QLatin1String(end);
            // RunQuery gets the text and a null argument. A failing call records its errors, and
            // the lambda then answers an empty list.
            const TCall c = Call(server.get(), CoorDisp::RunQuery, {BuildBillSearchSql(q), QVariant()}, 1);
            EXPECT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
            QStringList out;
            TClientDataSet lines;
            if (!c.Ok)
                return out;
            lines.SetData(c.Out.toByteArray());
            for (lines.First(); !lines.Eof(); lines.Next())
                out << lines.FieldByName(QStringLiteral("f_rzrq"))->AsString().left(6);
            return out;
        };
        // The range reaches 10 April, yet all ten lines come from February and March, since the
        // missing April tables add none.
        const QStringList reaching = months("20240201", "20240410");
        EXPECT_EQ(reaching.size(), 10);
        EXPECT_EQ(reaching.count(QStringLiteral("202402")) + reaching.count(QStringLiteral("202403")), 10);
        // A range of 10 April alone finds no lines.
        EXPECT_EQ(months("20240410", "20240410"), QStringList());
    }
}

TEST_P(BillSearchOnHost, EveryModeAddsUpToTheMonthTables) {
    ASSERT_NE(form, nullptr);
    // The lines of the range straight from the month tables.
    double qty = 0, amount = 0, taxed = 0, retail = 0;
    int lines = 0;
    QSet<QString> goods, bills, makers, billDates, postingDates, departments, suppliers;
    for (const char* month : {"202402", "202403"}) {
        // Reads every line straight from each month's head and line tables, joined on bill number,
        // department and type, for type '5' and the range the form runs.
        const TSqlResult r = Db().Query(
            QStringLiteral(
                "select zb.f_djh, zb.f_bmbm, zb.f_zdrbm, zb.f_zdrq, zb.f_rzrq, zb.f_gysbm, cb.f_gjsl, "
                "cb.f_gjje, cb.f_gjsj, cb.f_lsje, cb.f_spbm from tb%1_spgjzb zb join tb%1_spgjcb cb on "
                "zb.f_djh=cb.f_djh and zb.f_bmbm=cb.f_bmbm and zb.f_gjlx=cb.f_gjlx where zb.f_gjlx='5' "
                "and zb.f_rzrq between '20240201' and '20240315'")
                .arg(QLatin1String(month)));
        for (const QVariantList& row : r.Rows) {
            ++lines;
            // A bill is keyed by month, number and department, so equal numbers in two months or
            // departments stay apart.
            bills << QLatin1String(month) + row[0].toString() + '/' +
                         row[1].toString(); // numbers restart monthly
            makers << row[2].toString();
            billDates << row[3].toString();
            postingDates << row[4].toString();
            departments << row[1].toString();
            suppliers << row[5].toString();
            goods << row[10].toString();
            qty += row[6].toDouble();
            amount += row[7].toDouble();
            // The taxed amount is cost amount plus tax, the sum the form's f_hsje must reach.
            taxed += row[7].toDouble() + row[8].toDouble();
            retail += row[9].toDouble();
        }
    }
    ASSERT_GT(lines, 0);
    // Indexed by mode: the detail line count first, then the number of distinct goods, bills, bill
    // makers, bill dates, posting dates, departments and suppliers, in the mode order of the query
    // texts.
    const int expectedRows[] = {lines,
                                int(goods.size()),
                                int(bills.size()),
                                int(makers.size()),
                                int(billDates.size()),
                                int(postingDates.size()),
                                int(departments.size()),
                                int(suppliers.size())};
    for (int mode = 0; mode < BillSearchModeCount; ++mode) {
        SCOPED_TRACE(mode);
        run(mode);
        ASSERT_EQ(boxes.Unexpected(), 0);
        // Each run shows exactly one box, the confirmed condition dialog. The records are cleared
        // so the next mode counts afresh.
        ASSERT_EQ(boxes.Count(), 1) << "only the condition dialog: " << boxes.Last().Text.toStdString();
        boxes.ClearRecords();
        EXPECT_EQ(form->QueryData().RecordCount(), expectedRows[mode]);
        EXPECT_NEAR(resultSum("f_gjsl"), qty, 1e-6);
        EXPECT_NEAR(resultSum("f_gjje"), amount, 1e-6);
        EXPECT_NEAR(resultSum("f_hsje"), taxed, 1e-6);
        EXPECT_NEAR(resultSum("f_lsje"), retail, 1e-6);
        // The grid's footer total of f_gjsl must equal the same quantity, so the grid shows the
        // whole result.
        EXPECT_NEAR(
            PART(form, dgdView)->FooterSum(PART(form, dgdView)->Columns().FindByFieldName("f_gjsl")->Index()),
            qty, 1e-6);
    }
}

// Saves a picture of the container after a detail run, one file per dialect.
TEST_P(BillSearchOnHost, ScreenshotOfADetailResult) {
    ASSERT_NE(form, nullptr);
    run(0);
    ASSERT_GT(form->QueryData().RecordCount(), 0);
    form->btnShowClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(container.grab().save(TestArtifactPath(
        QStringLiteral("billsearch-%1.png").arg(QString::fromLatin1(GetParam()).toLower()))));
}

TEST_P(BillSearchOnHost, DoubleClickOpensTheBillOfTheRowInTheMonthOfItsPosting) {
    ASSERT_NE(form, nullptr);
    run(0);
    boxes.ClearRecords();
    // A row posted on 2 March is chosen so the viewer must read the March tables. Its bill number
    // and position are kept for the checks after the viewer closes.
    ASSERT_TRUE(form->QueryData().Locate("f_rzrq", {QStringLiteral("20240302")}));
    const QString billNo = form->QueryData().FieldByName("f_djh")->AsString();
    const int recNo = form->QueryData().RecNo();
    QString shownBill, shownMonth, shownDept;
    QRect viewerFrame;
    QSize viewerSize;
    bool exitShown = false;
    bool totalShown = false;
    // Runs while the bill viewer is modal. It records the viewer's frame and size, checks that
    // btnExit sits on the tool bar within its width, reads the shown bill, month and department,
    // then closes the viewer with Escape.
    boxes.Then([&](QWidget* viewer) {
        viewerFrame = viewer->frameGeometry();
        viewerSize = viewer->size();
        viewer->grab().save(TestArtifactPath(QStringLiteral("billsearch-modal-viewer.png")));
        auto* exit = viewer->findChild<QToolButton*>("btnExit");
        auto* bar = viewer->findChild<QToolBar*>("Toolbar");
        exitShown = exit && bar && exit->isVisible() && exit->parentWidget() == bar &&
                    exit->geometry().right() < bar->width();
        // The line panel's boxes end inside the dialog, 合计数量 the furthest right of them.
        auto* total = viewer->findChild<QLineEdit*>("edthjsl_");
        auto* lines = viewer->findChild<QWidget*>("PanelB");
        // The total box's right edge, mapped into PanelB, must lie inside the panel, and the
        // panel's right edge must lie inside the viewer.
        totalShown = total && lines && total->mapTo(lines, total->rect().topRight()).x() < lines->width() &&
                     lines->mapTo(viewer, QPoint(lines->width(), 0)).x() <= viewer->width();
        shownBill = viewer->findChild<QLineEdit*>("edtdjh")->text();
        shownMonth = viewer->findChild<QLineEdit*>("edtMonth")->text();
        shownDept = viewer->findChild<QLineEdit*>("edtbmbm")->text();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    form->dgdViewDblClick();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(shownBill, billNo);
    // The month box shows the posting month 202403 followed by a dash.
    EXPECT_EQ(shownMonth, "202403-");
    EXPECT_EQ(shownDept, form->QueryData().FieldByName("f_bmbm")->AsString());
    // The viewer stands centred over the query form at its own size, its whole tool bar in sight.
    EXPECT_EQ(viewerSize, QSize(744, 470));
    const QPoint ownerCentre = form->mapToGlobal(form->rect().center());
    // The viewer's centre may lie at most 4 pixels, by Manhattan distance, from the form's centre.
    EXPECT_LE((viewerFrame.center() - ownerCentre).manhattanLength(), 4)
        << viewerFrame.center().x() << "," << viewerFrame.center().y() << " / " << ownerCentre.x() << ","
        << ownerCentre.y();
    EXPECT_TRUE(exitShown) << "退出 is on the tool bar, not in its overflow";
    EXPECT_TRUE(totalShown) << "the line panel's right part is cut";
    // After the viewer closes, the current record, record count and cursor are as before.
    EXPECT_EQ(form->QueryData().RecNo(), recNo) << "the query form is left as it was";
    EXPECT_EQ(form->QueryData().RecordCount(), 10);
    EXPECT_FALSE(QApplication::overrideCursor());

    // Summaries by anything but the bill open nothing.
    run(3);
    boxes.ClearRecords();
    form->dgdViewDblClick();
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_P(BillSearchOnHost, KeepsItsColumnLayoutInTheHostFolder) {
    ASSERT_NE(form, nullptr);
    // Switching from mode 0 to mode 1 makes the form write the layout of the mode it leaves to
    // IniFileName in the folder set in SetUp.
    run(1);
    EXPECT_TRUE(QFile::exists(Sample.FilePath(IniFileName)))
        << "the layout of the mode left is written beside the sample database";
}

// The detail result with every column shown, printed on a machine without a printer: the PDF the
// clerk gets (its pages are looked at as pictures), and where it went on the status line.
TEST_P(BillSearchOnHost, PrintOfEveryDetailColumnIsReadable) {
    // A default printer would take the job, so the test runs only where none is installed and the
    // print goes to a PDF.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    ASSERT_NE(form, nullptr);
    run(0);
    for (int c = 0; c < PART(form, dgdView)->Columns().Count(); ++c)
        PART(form, dgdView)->Columns()[c]->SetVisible(true);
    QTemporaryDir prints;
    // SUBDIST_PRINT_DIR sends the print file into the temporary folder. It is unset right after
    // the print so no later test writes there.
    qputenv("SUBDIST_PRINT_DIR", prints.path().toUtf8());
    const int before = boxes.Count();
    // The only box expected is a confirmation, which the driver accepts.
    boxes.Then(TModalDriver::Accept());
    form->btnPrintClick();
    qunsetenv("SUBDIST_PRINT_DIR");
    const QStringList files = QDir(prints.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(boxes.Count(), before + 1) << "the confirmation only, no box for the file";
    const TRMPreparedReport& report = form->GridReport().PreparedReport();
    ASSERT_GE(report.Pages.size(), 2) << "38 columns continue on a second page";
    // Every page reads alone: each of its lines starts with the bill number, goods code and name.
    for (int p = 0; p < report.Pages.size(); ++p) {
        // Gathers the text of each MasterData row of a page by row number. QMap keeps rows in
        // ascending order, so first() is the topmost row.
        QMap<int, QStringList> lines;
        for (const auto& item : report.Pages[p].Items)
            if (item.Band == TRMBandType::MasterData)
                lines[item.Row] << item.Text;
        ASSERT_FALSE(lines.isEmpty());
        const QStringList first = lines.first();
        // Every page, not just the first, must start its top row with the first bill's number,
        // goods code and goods name, so these leading columns repeat on continuation pages.
        EXPECT_EQ(first.mid(0, 3), QStringList({"0000000001", "010001", "红烧牛肉面"})) << "page " << p + 1;
    }
    const QString pdf = TestArtifactPath(
        QStringLiteral("billsearch-detail-%1.pdf").arg(QString::fromLatin1(GetParam()).toLower()));
    // QFile::copy does not overwrite, so an earlier artifact is removed first.
    QFile::remove(pdf);
    QFile::copy(prints.filePath(files[0]), pdf);
    // The same result as a workbook, to open and read.
    form->GridReport().ExportTo(TestArtifactPath(
        QStringLiteral("billsearch-detail-%1.xlsx").arg(QString::fromLatin1(GetParam()).toLower())));
}
