// The editing form opened through its export on the reference host's sample database.

#include "AdvColumnGrid.h"
#include "BillColumns.h"
#include "BillTestData.h"
#include "ClientDataSet.h"
#include "HostFixture.h"
#include "IniFiles.h"
#include "ListView.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "RMBackend.h"
#include "Subdist2Exports.h"
#include "TestArtifacts.h"
#include "UnitBaseForm.h"
#include "UnitSubdistModify.h"
#include "UnitSubdistSearch.h"
#include "UnitVeyraClass.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the editing-form tests. SetUp gives each test a host program folder taken from the
// sample database, a server opened on it, and a shown container the form is embedded in. TearDown
// destroys any form still open and fails the test if the modal driver reports an unexpected box.
class ModifyOnHost : public HostFixture {
protected:
    void SetUp() override {
        // The base setup runs first, then the folder override is set before the server opens;
        // TearDown clears the override again so the next test starts from its own setting.
        HostFixture::SetUp();
        SetHostProgramFolderOverride(Sample.FilePath(QString()));
        server = OpenServer();
        // The container is sized and shown so the embedded form is laid out. Qt reports a child as
        // visible only when its ancestors are shown, and later tests check isVisible on panels and
        // lists.
        container.resize(1000, 640);
        container.show();
    }
    void TearDown() override {
        // FrmSubdist2Modify is a guarded pointer (tests call isNull on it). It is already null
        // when a save or delete closed the form, so only a form left open is deleted here.
        if (FrmSubdist2Modify)
            delete FrmSubdist2Modify.data();
        FinalizeBaseFormUnit();
        // Objects released with deleteLater are destroyed now, before the override is cleared and
        // the next test opens a new form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetHostProgramFolderOverride(QString());
        // Every box a test expects is queued with Then; any other box shown during the test is
        // counted here as a failure.
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
    // Opens the editing form through its export, embedded in the container, with messages going to
    // sink. The default operator is "0001"; "0002" is the operator whose forms report SeesCosts
    // false. The processEvents call lets posted work run before the form is returned. The result
    // is null if the export created no form.
    TFrmSubdist2Modify* Open(const QByteArray& operatorCode = "0001") {
        // The user block is one byte of value 4 followed by the operator code, so "0002" gives
        // five bytes. The array outlives the export call that reads its raw bytes.
        const QByteArray user = QByteArray(1, 4) + operatorCode;
        GetVeyraFormModify(HWND(1), WindowHandle(&sink),
                           reinterpret_cast<const unsigned char*>(user.constData()), WindowHandle(&container),
                           server.get());
        QCoreApplication::processEvents();
        return FrmSubdist2Modify.data();
    }
    // The one-bill viewer beside the form, on the same server object, in a container of its own.
    TFrmSubdist2Search* OpenViewer(QWidget& viewerContainer) {
        viewerContainer.resize(1000, 640);
        viewerContainer.show();
        // The viewer always opens as operator "0001". The caller owns the returned form and must
        // delete it; the tests do this with a scope guard.
        const QByteArray user = QByteArray(1, 4) + QByteArray("0001");
        GetVeyraFormSearch(HWND(1), WindowHandle(&sink),
                           reinterpret_cast<const unsigned char*>(user.constData()),
                           WindowHandle(&viewerContainer), server.get());
        QCoreApplication::processEvents();
        return FrmSubdist2Search.data();
    }
    // Every column of the bill's header and line rows, with the columns named left out.
    QList<QVariantList> StoredRows(const QString& number, const QStringList& without) {
        QList<QVariantList> rows;
        // Header rows (spgjzb) come first, then line rows (spgjcb), both from SamplePeriod's
        // tables and only for f_gjlx '5'. Ordering by the first three columns keeps the row order
        // stable, so two snapshots can be compared element by element.
        for (const QString& table : {QStringLiteral("spgjzb"), QStringLiteral("spgjcb")}) {
            const TSqlResult r = Db().Query(
                QStringLiteral("select * from tb%1_%2 where f_gjlx='5' and f_djh=? order by 1, 2, 3")
                    .arg(SamplePeriod, table),
                {number});
            // The row is copied, so removing columns does not alter r.Rows.
            for (QVariantList row : r.Rows) {
                // Columns are removed from the last one down. A removal only shifts columns that
                // have already been checked, so index c stays valid against r.Columns. Names match
                // without regard to case.
                for (int c = r.Columns.size() - 1; c >= 0; --c)
                    if (without.contains(r.Columns[c].Name, Qt::CaseInsensitive))
                        row.removeAt(c);
                rows << row;
            }
        }
        return rows;
    }
    // A sample bill's stored quantity of one line.
    int StoredQuantity(const QString& number, int line) {
        return Count(
            QStringLiteral("select f_gjsl from tb%1_spgjcb where f_gjlx='5' and f_djh=? and f_dnxh=?")
                .arg(SamplePeriod),
            {number, line});
    }
    // Another editor, in another host process, stores its change of line 2 (35).
    void StoreOtherEditorsChange(const QString& number) {
        Db().Exec(QStringLiteral("update tb%1_spgjcb set f_gjsl=35 where f_gjlx='5' and f_djh=? and f_dnxh=1")
                      .arg(SamplePeriod),
                  {number});
    }
    // A loose quantity typed into a row, as the line entry sees a changed cell.
    static void TypeLooseQuantity(TFrmSubdist2Modify* form, int row, const QString& qty) {
        // Current row and column are set first, so the form's entry state points at the edited
        // cell.
        TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
        grid->SetRow(row);
        grid->SetCol(BillCol::LooseQty);
        // Whole quantity is set to 0 so the loose value is the line's entire quantity. For
        // example, row 1 with "55" leaves Items(0)->FGjsl at 55 once the form takes the row.
        grid->SetCells(BillCol::WholeQty, row, QStringLiteral("0"));
        grid->SetCells(BillCol::LooseQty, row, qty);
        // The cells are set directly, so ChangedColumn is set by hand to LooseQty, the column
        // written last.
        form->EntryState().ChangedColumn = BillCol::LooseQty;
    }
    // A save that is refused: one message, and the form stays open. False when the form closed.
    bool SaveRefused(TFrmSubdist2Modify* form) {
        // One Accept is queued for the refusal message. Count covers every box since the fixture
        // started or since the last ClearRecords, so callers must not have shown a box before
        // calling this.
        boxes.Then(TModalDriver::Accept());
        form->btnSaveBillClick();
        // A form that closed on save is only destroyed when deferred deletes run. Without this
        // step FrmSubdist2Modify would still look open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(boxes.Count(), 1);
        return !FrmSubdist2Modify.isNull();
    }
    // A delete, confirmed, that is refused: the question and one message, and the form stays open.
    bool DeleteRefused(TFrmSubdist2Modify* form) {
        // The queue order matters: Yes answers the delete question first, then Accept answers the
        // refusal message, for a total of two boxes.
        boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
        boxes.Then(TModalDriver::Accept());
        form->btnDeleteBillClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(boxes.Count(), 2);
        return !FrmSubdist2Modify.isNull();
    }
    // Saves the bill on screen, answering No to the print question; the form closes.
    void Save(TFrmSubdist2Modify* form) {
        // Answers the print question. Afterwards the form is destroyed, so callers must not use
        // the pointer they passed in.
        boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
        QPointer<TFrmSubdist2Modify> open = form;
        form->btnSaveBillClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull());
    }

    // The server stays alive for the whole test. Forms receive only its raw pointer.
    TComPtr<THostServer> server;
    // Answers modal boxes in the order they were queued with Then, and records each box's text and
    // caption for Count and Last.
    TModalDriver boxes;
    // Handed to both exports as the window that receives the forms' messages.
    TMessageSink sink;
    // Parent window for the editing form. It is sized and shown in SetUp.
    QWidget container;
};

// These are the columns a save may rewrite. Every comparison of stored rows before and after a
// save leaves them out.
const QStringList MakerAndDate = {QStringLiteral("f_zdrbm"), QStringLiteral("f_zdrmc"),
                                  QStringLiteral("f_zdrq")};

} // namespace

TEST_F(ModifyOnHost, BillsSavedUnchangedKeepEveryStoredValueButMakerAndDate) {
    // Each bill gets a fresh form, because Save closes the form. SCOPED_TRACE names the bill in
    // any failure.
    for (const QString& number :
         {QStringLiteral("0000000001"), QStringLiteral("0000000002"), QStringLiteral("0000000003")}) {
        SCOPED_TRACE(number.toStdString());
        const QList<QVariantList> before = StoredRows(number, MakerAndDate);
        TFrmSubdist2Modify* form = Open();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->LoadBill(number, QString()));
        Save(form);
        const QList<QVariantList> after = StoredRows(number, MakerAndDate);
        // The sizes are asserted first so the indexing below stays in range. A mismatch reports
        // its row and column.
        ASSERT_EQ(after.size(), before.size());
        for (int r = 0; r < after.size(); ++r)
            for (int c = 0; c < after[r].size(); ++c)
                EXPECT_EQ(after[r][c], before[r][c]) << "row " << r << " column " << c;
    }
}

TEST_F(ModifyOnHost, ChangedQuantityIsStoredAndNothingElseChanges) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    // This test uses the bill shown when the form opens, not a bill loaded by number.
    const QString number = form->BillNo();
    ASSERT_FALSE(number.isEmpty());
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    // Besides maker and date, f_gjsl and the columns recomputed from it are left out. Every other
    // stored value must stay equal.
    const QStringList changing = MakerAndDate + QStringList{"f_gjsl", "f_gjje", "f_gjsj", "f_lsje", "f_jxcj"};
    const QList<QVariantList> before = StoredRows(number, changing);
    const double qty = form->Lines().Items(0)->FGjsl;
    grid->SetRow(1);
    grid->SetCol(13);
    grid->SetCells(11, 1, QStringLiteral("0"));
    grid->SetCells(13, 1, QString::number(qty + 1));
    form->EntryState().ChangedColumn = 13;
    Save(form);
    EXPECT_EQ(StoredRows(number, changing), before);
    // Exactly one line-0 row of the bill must carry the new quantity.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb%1_spgjcb where f_djh=? and f_dnxh=0 and f_gjsl=?")
                        .arg(SamplePeriod),
                    {number, qty + 1}),
              1);
}

TEST_F(ModifyOnHost, DeletedBillIsGoneAndItsNumberNotReused) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    const QString number = form->BillNo();
    // Yes confirms the delete. The form then closes, which the null check after the deferred
    // deletes confirms.
    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    form->btnDeleteBillClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FrmSubdist2Modify.isNull());
    EXPECT_EQ(
        Count(
            QStringLiteral("select count(*) from tb%1_spgjcb where f_gjlx='5' and f_djh=?").arg(SamplePeriod),
            {number}),
        0);
    // The number of the next bill must sort after the deleted one. Zero-padded ten-digit numbers
    // compare as strings in numeric order, so "0000000004" > "0000000003".
    const TCall next = QueryBill(server.get(), 0, SamplePeriod);
    ASSERT_TRUE(next.Ok);
    EXPECT_GT(next.Out.toString(), number);
}

TEST_F(ModifyOnHost, SeveralAccountSetsTakeOnlyGoodsOfTheBillsClassAndALineKeepsItsClass) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    // This test needs the sample's multiple-account-set flag to be on and the form's account set
    // to be "0".
    ASSERT_TRUE(form->SysInfo().FDztqy);
    ASSERT_EQ(form->AccountSet(), QStringLiteral("0"));
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    TInCounterRecord& line = *form->Lines().Items(0);
    const QString goods = line.FSpbm;
    const QString loadedClass = line.FSpfl;
    // Types a goods code into row 1's goods cell. If the move opened the in-place editor, the code
    // is set there. Otherwise typing opens it, and Return goes to whichever widget now holds the
    // entry.
    const auto typeGoods = [&](const QString& code) {
        grid->setFocus();
        grid->MoveTo(BillCol::Goods, 1);
        if (grid->EditorOpen()) {
            grid->InplaceEditor()->setText(code);
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
        } else {
            QTest::keyClicks(grid, code);
            QTest::keyClick(grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid,
                            Qt::Key_Return);
        }
    };

    // 020001 is of class "1": refused, the row shows its line again.
    boxes.Then(TModalDriver::Accept());
    typeGoods(QStringLiteral("020001"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("多账套启用时，只能录入相同分类的商品"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("警告"));
    // After the refusal both the line record and the cell still hold the original code.
    EXPECT_EQ(line.FSpbm, goods);
    EXPECT_EQ(grid->Cells(BillCol::Goods, 1), goods);

    // With one account set it is taken (another supplier's goods, so with a warning), and the line
    // keeps the class it was stored with.
    form->SysInfo().FDztqy = false;
    // Clearing the records makes Count and Last refer only to the second attempt. The first Accept
    // was already used.
    boxes.ClearRecords();
    boxes.Then(TModalDriver::Accept());
    typeGoods(QStringLiteral("020001"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("该商品没有供应商对照!"));
    EXPECT_EQ(line.FSpbm, QStringLiteral("020001"));
    // The goods code is replaced, but FSpfl keeps the class loaded with the bill instead of the
    // class of 020001.
    EXPECT_EQ(line.FSpfl, loadedClass);
}

TEST_F(ModifyOnHost, WaybillIsCheckedOnlyOnceEveryLineIsDeleted) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    QLineEdit* waybill = form->findChild<QLineEdit*>(QStringLiteral("edtYhdh"));
    const auto enter = [&] {
        waybill->setFocus();
        // This waybill number already exists in the sample data, as the final message shows.
        waybill->setText(QStringLiteral("YH") + SamplePeriod + QStringLiteral("09"));
        QTest::keyClick(waybill, Qt::Key_Return);
    };
    enter();
    EXPECT_EQ(boxes.Count(), 0) << "a bill with lines keeps its waybill unchecked";

    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    // Row 1 is selected before each delete. The loop ends only once every line is gone, so each
    // btnDeleteClick must remove one line.
    while (form->Lines().Count() > 0) {
        grid->SetRow(1);
        form->btnDeleteClick();
    }
    boxes.Then(TModalDriver::Accept());
    enter();
    ASSERT_EQ(boxes.Count(), 1);
    // The refusal text starts with the waybill number exactly as it was typed.
    EXPECT_EQ(boxes.Last().Text, waybill->text() + QStringLiteral("运货单号已经存在!"));
}

TEST_F(ModifyOnHost, LockedBillSurvivesEveryShortcutInTheDatabaseAndOnScreen) {
    // 010001 becomes a sale-based goods: bill 3, of that goods alone, opens locked.
    Db().Exec(QStringLiteral(
        "insert into tbyxjjsxda (f_spbm, f_Lx, f_Bmlx, f_Bmbm) values ('010001', '1', 0, '')"));
    const QString number = QStringLiteral("0000000003");
    // The snapshot leaves out no columns: nothing at all may change.
    const QList<QVariantList> stored = StoredRows(number, {});
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->BillNo(), number);
    // The test needs bill 3 to be the bill on screen at open, and locked because its only goods is
    // now sale-based.
    ASSERT_TRUE(form->Locked());
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    const auto screen = [grid] { return GridTexts(grid); };
    const QStringList shown = screen();
    // Tracks whether a shortcut closed and destroyed the form.
    QPointer<TFrmSubdist2Modify> open = form;
    // Ctrl+X last, its question (should it come) answered Yes.
    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    for (const Qt::Key key : {Qt::Key_D, Qt::Key_I, Qt::Key_S, Qt::Key_X}) {
        grid->setFocus();
        QTest::keyClick(grid, key, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The key values of Qt::Key_D and the other letters equal their ASCII uppercase codes, so
        // char(key) prints the letter.
        ASSERT_FALSE(open.isNull()) << "Ctrl+" << char(key);
        EXPECT_EQ(screen(), shown) << "Ctrl+" << char(key);
        EXPECT_EQ(form->Lines().Count(), 1) << "Ctrl+" << char(key);
    }
    EXPECT_EQ(boxes.Count(), 0);
    // The Yes is still waiting in the queue, so none of the four keys raised a question.
    EXPECT_EQ(boxes.Pending(), 1) << "no question was asked";
    EXPECT_EQ(StoredRows(number, {}), stored);
}

TEST_F(ModifyOnHost, StoredBarcodeAndAbsentInternalSupplierAreSavedUnchanged) {
    // Bill 2 has a sub-coded line (020002, sub-code 01) whose stored barcode is not the sub-code's,
    // and no internal supplier.
    const QString number = QStringLiteral("0000000002");
    // f_dnxh 1 is the second line, which appears in grid row 2.
    Db().Exec(
        QStringLiteral("update tb%1_spgjcb set f_sptm='STOREDBC' where f_gjlx='5' and f_djh=? and f_dnxh=1")
            .arg(SamplePeriod),
        {number});
    Db().Exec(
        QStringLiteral("update tb%1_spgjzb set f_nbgysbm='' where f_gjlx='5' and f_djh=?").arg(SamplePeriod),
        {number});
    // The snapshot is taken after both edits, so the stored barcode and the empty supplier are
    // part of what the save must keep.
    const QList<QVariantList> before = StoredRows(number, MakerAndDate);
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LoadBill(number, QString()));
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    EXPECT_EQ(grid->Cells(BillCol::Barcode, 2), QStringLiteral("STOREDBC"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtnbgysbm"))->text(), QString());
    Save(form);
    EXPECT_EQ(StoredRows(number, MakerAndDate), before);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb%1_spgjcb where f_djh=? and f_sptm='STOREDBC'")
                        .arg(SamplePeriod),
                    {number}),
              1);
    // ifnull accepts either NULL or an empty string as the absent internal supplier.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb%1_spgjzb where f_djh=? and f_gjlx='5' and "
                                   "ifnull(f_nbgysbm, '')=''")
                        .arg(SamplePeriod),
                    {number}),
              1);
}

TEST_F(ModifyOnHost, F5AndTheProgressPanelOkRunTheBatchEntry) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    // Bill 1: its second line is 010002, tracked by batch.
    ASSERT_TRUE(form->LoadBill(QStringLiteral("0000000001"), QString()));
    // Bill 1 has three lines, and row 2 shows line index 1. FPhhs 1 marks that line as
    // batch-tracked.
    ASSERT_EQ(form->Lines().Count(), 3);
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    grid->SetRow(2);
    ASSERT_EQ(form->Lines().Items(1)->FPhhs, 1);
    // Runs when the batch dialog opens. It fills column 5 of the dialog's rows 1 and 2, recomputes
    // the footers, then confirms with Ctrl+S on the focused widget.
    boxes.Then([](QWidget* dialog) {
        TAdvColumnGrid* g = dialog->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
        g->SetCells(5, 1, QStringLiteral("4"));
        g->SetCells(5, 2, QStringLiteral("6"));
        g->CalcAllFooters();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    });
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F5);
    ASSERT_EQ(boxes.Count(), 1) << "the batch dialog";
    ASSERT_EQ(form->Lines().Count(), 4) << "the line and one more";
    for (int i : {1, 3}) {
        EXPECT_EQ(form->Lines().Items(i)->FSpbm, QStringLiteral("010002"));
        EXPECT_FALSE(form->Lines().Items(i)->FSpph.isEmpty());
    }
    QWidget* info = form->findChild<QWidget*>(QStringLiteral("pnlInfo"));
    ASSERT_TRUE(info->isVisible());
    // While the info panel shows, the grid stays disabled until btnOk is clicked.
    EXPECT_FALSE(grid->isEnabled()) << "the form waits for the panel";
    form->findChild<QAbstractButton*>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(grid->isEnabled());
}

TEST_F(ModifyOnHost, PrintOfAnOperatorWithoutTheCostRightShowsNoCostFigures) {
    // Operator "0002" has no cost right, and the form opens on bill 3.
    TFrmSubdist2Modify* form = Open("0002");
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->SeesCosts());
    ASSERT_EQ(form->BillNo(), QStringLiteral("0000000003"));
    {
        // The recorder exists only inside this block.
        TRMRecordingBackend recorder;
        form->PrintBill(false);
        ASSERT_EQ(recorder.Jobs.size(), 1);
        const QStringList page = recorder.PageTexts(0, 0);
        // The figures agree with one another: 2.6 × 12 = 31.20; 13 % of 31.20 is 4.056, printed
        // 4.06; 31.20 + 4.06 = 35.26; 42.00 − 31.20 = 10.80; and 2.6 with 13 % tax is 2.938,
        // printed 2.94.
        EXPECT_TRUE(page.contains(QStringLiteral("42.00"))) << "the retail amount prints";
        // price 2.6, amount 31.20, input tax 4.06, with tax 35.26, margin 10.80
        for (const char* cost : {"2.6000", "31.20", "4.06", "35.26", "10.80", "2.94"})
            EXPECT_FALSE(page.contains(QLatin1String(cost))) << cost;
        // Besides the printed page, the print data's first record must hold null in every cost
        // field.
        for (const char* field : {"f_gjdj", "f_gjje", "f_hsdj", "f_hsje", "f_gjsj", "f_jxcj"})
            EXPECT_TRUE(form->PrintData()
                            .RecordValue(0, form->PrintData().FieldByName(QLatin1String(field))->Index())
                            .isNull())
                << field;
    }
    // Without a printer the print goes to a PDF file, left among the test's artifacts.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        const QString prints = TestArtifactPath(QStringLiteral("modify-print-0002"));
        // The folder is emptied first so the PDF count covers this print alone. The variable is
        // unset right after so later prints are unaffected.
        QDir(prints).removeRecursively();
        qputenv("SUBDIST_PRINT_DIR", prints.toUtf8());
        form->PrintBill(true);
        qunsetenv("SUBDIST_PRINT_DIR");
        EXPECT_EQ(QDir(prints).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    }
    // Neither print shows a box.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ModifyOnHost, KeysAndToolButtonsDoNothingWhileThePickListShows) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    const QString number = QStringLiteral("0000000003");
    ASSERT_EQ(form->BillNo(), number);
    const QList<QVariantList> stored = StoredRows(number, {});
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    const QStringList shown = GridTexts(grid);
    // listShown and acted are set inside the timer callback. The timer fires from the first event
    // loop that runs after Return opens the list, and the assertion after the Return fails if the
    // list was not visible by then.
    bool listShown = false;
    QString acted; // the first key or button that did something under the list
    QTimer::singleShot(0, [&] {
        TListView* list = form->Service->ListView();
        listShown = list && list->isVisible();
        if (!listShown)
            return;
        // Any of these counts as a key or button having acted: the form closed, a different bill,
        // a different line count, or any box.
        const auto changed = [&] {
            return FrmSubdist2Modify.isNull() || form->BillNo() != number || form->Lines().Count() != 1 ||
                   boxes.Count() > 0;
        };
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_F9, Qt::NoModifier},     {Qt::Key_F10, Qt::NoModifier},
            {Qt::Key_F11, Qt::NoModifier},    {Qt::Key_F12, Qt::NoModifier},
            {Qt::Key_D, Qt::ControlModifier}, {Qt::Key_I, Qt::ControlModifier},
            {Qt::Key_S, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}};
        // Each key is pressed on the list itself. The first one that changes anything is recorded
        // by name (for example "Ctrl+D") and stops the loop.
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(list, key, modifiers);
            if (changed()) {
                acted = QKeySequence(key | modifiers).toString();
                break;
            }
        }
        // Buttons are tried only if no key acted, because an action may have closed the form.
        for (const char* name : {"btnFirst", "btnPrev", "btnNext", "btnLast", "btnInsert", "btnDelete",
                                 "btnDeleteBill", "btnSaveBill"}) {
            if (!acted.isEmpty())
                break;
            form->findChild<QAbstractButton*>(QLatin1String(name))->click();
            if (changed())
                acted = QLatin1String(name);
        }
        // Escape closes the list so the Return press below can finish, unless the form is gone.
        if (!FrmSubdist2Modify.isNull() && list->isVisible())
            QTest::keyClick(list, Qt::Key_Escape);
    });
    grid->setFocus();
    grid->MoveTo(BillCol::Goods, 1);
    if (grid->EditorOpen())
        grid->InplaceEditor()->setText(QStringLiteral("0100"));
    else
        QTest::keyClicks(grid, QStringLiteral("0100"));
    QTest::keyClick(grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, Qt::Key_Return);
    ASSERT_TRUE(listShown) << "the goods list of the codes beginning 0100";
    EXPECT_EQ(acted, QString());
    ASSERT_FALSE(FrmSubdist2Modify.isNull());
    EXPECT_EQ(form->BillNo(), number);
    EXPECT_EQ(form->Lines().Count(), 1);
    EXPECT_EQ(form->Lines().Items(0)->FSpbm, QStringLiteral("010001"));
    EXPECT_EQ(boxes.Count(), 0) << "no question and no message";
    EXPECT_EQ(StoredRows(number, {}), stored);
    // Skips the texts of the header row and row 1, which was typed into. For example, with 20
    // columns the first 40 texts are skipped.
    const int rowsAbove = 2 * grid->ColCount();
    EXPECT_EQ(GridTexts(grid).mid(rowsAbove), shown.mid(rowsAbove)) << "the rows below the line typed into";
}

TEST_F(ModifyOnHost, ABillChangedSinceItWasLoadedIsNotSavedOverAndTheFormKeepsItsLines) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    const QString number = QStringLiteral("0000000001");
    ASSERT_TRUE(form->LoadBill(number, QString()));
    const auto stored = [&](int line) { return StoredQuantity(number, line); };
    // The other change is stored after the form loaded bill 1, so the form's copy is out of date.
    StoreOtherEditorsChange(number);

    TypeLooseQuantity(form, 1, QStringLiteral("55"));
    ASSERT_TRUE(SaveRefused(form));
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("代配单0000000001已被其他用户修改，请重新调出!"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtdjh"))->text(), number);
    ASSERT_EQ(form->Lines().Count(), 3);
    EXPECT_EQ(form->Lines().Items(0)->FGjsl, 55) << "the change waits on screen";
    EXPECT_EQ(stored(0), 48);
    EXPECT_EQ(stored(1), 35) << "the other change stays";

    // Loaded again, the form saves its change on top of the other one.
    ASSERT_TRUE(form->LoadBill(number, QString()));
    TypeLooseQuantity(form, 1, QStringLiteral("55"));
    Save(form);
    EXPECT_EQ(stored(0), 55);
    EXPECT_EQ(stored(1), 35);
}

// The delete names no month: a bill called up before the month turned is refused, and neither
// February's bill nor March's bill of the same number is touched.
TEST_F(ModifyOnHost, ABillCalledUpBeforeTheMonthTurnedIsNotDeletedInTheNewMonth) {
    // February's last bill is then 0000000001 of department 0101, as in March, and the form shows it.
    for (const char* table : {"tb202402_spgjcb", "tb202402_spgjzb"})
        Db().Exec(QStringLiteral("delete from %1 where f_djh='0000000002'").arg(QLatin1String(table)));
    // The server clock puts the opening just before the month ends. The earlier period's bill has
    // 2 lines; the same number in the next period has 3.
    server->SetClock(QDateTime(QDate(2024, 2, 29), QTime(23, 50)));
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    const QString number = QStringLiteral("0000000001");
    ASSERT_EQ(form->BillNo(), number);
    ASSERT_EQ(form->Lines().Count(), 2);
    const auto lines = [&](const char* period) {
        return Count(QStringLiteral("select count(*) from tb%1_spgjcb where f_gjlx='5' and f_djh=?")
                         .arg(QLatin1String(period)),
                     {number});
    };
    ASSERT_EQ(lines("202402"), 2);
    ASSERT_EQ(lines("202403"), 3);

    // Moving the clock past the month change before the delete is what makes the period stale. The
    // form itself is not reopened.
    server->SetClock(QDateTime(QDate(2024, 3, 1), QTime(0, 5)));
    ASSERT_TRUE(DeleteRefused(form)) << "the form stays open";
    EXPECT_EQ(boxes.Last().Text,
              QStringLiteral("会计年月202402不是当前会计年月202403，不能保存或删除单据！"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(form->BillNo(), number);
    EXPECT_EQ(form->Lines().Count(), 2) << "the bill stays on screen";
    // Neither period's lines are touched.
    EXPECT_EQ(lines("202402"), 2);
    EXPECT_EQ(lines("202403"), 3);
}

// A viewer of the same host process that reads the bill again after another user's change does not
// make the editing form's older copy current: its delete is refused and the change stays.
TEST_F(ModifyOnHost, AViewersLaterLoadDoesNotLetTheEditingFormDeleteAChangedBill) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    // Both forms go to their first bill, bill 1.
    form->btnFirstClick();
    const QString number = QStringLiteral("0000000001");
    ASSERT_EQ(form->BillNo(), number);
    QWidget viewerContainer;
    const QPointer<TFrmSubdist2Search> viewer = OpenViewer(viewerContainer);
    ASSERT_NE(viewer, nullptr);
    // The guard is destroyed before viewerContainer, which was declared earlier, so the viewer is
    // deleted before its container. Deleting a viewer that is already gone deletes null, which
    // does nothing.
    const auto closeViewer = qScopeGuard([&] { delete viewer.data(); });
    viewer->btnFirstClick();
    ASSERT_EQ(viewer->Navigator().FBillNo, number);

    const auto stored = [&](int line) { return StoredQuantity(number, line); };
    StoreOtherEditorsChange(number);
    // The viewer reloads after the other change, while the editing form keeps its older copy.
    viewer->btnFirstClick();
    ASSERT_EQ(viewer->Lines().Items(1)->FGjsl, 35) << "the viewer shows the change";

    ASSERT_TRUE(DeleteRefused(form)) << "the form stays open";
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("代配单0000000001已被其他用户修改，请重新调出!"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(form->BillNo(), number);
    // The refused delete leaves all three lines on screen and the other change in the database.
    EXPECT_EQ(form->Lines().Count(), 3);
    EXPECT_EQ(stored(1), 35) << "the other change stays";
}

// A saved line's latest-price boxes show what the line keeps (its special purchase price, 0 when it
// had none), in the editing form as in the viewer: not today's latest price of the goods, which the
// supplier's mapping holds beside it (2.6 and 2).
TEST_F(ModifyOnHost, ASavedLineShowsTheSameLatestPriceAsInTheViewer) {
    const QString number = QStringLiteral("0000000001");
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LoadBill(number, QString()));
    QWidget viewerContainer;
    const QPointer<TFrmSubdist2Search> viewer = OpenViewer(viewerContainer);
    ASSERT_NE(viewer, nullptr);
    const auto closeViewer = qScopeGuard([&] { delete viewer.data(); });
    ASSERT_TRUE(viewer->LoadBill(number, QString()));

    // The tax-inclusive value follows from the special price: 2.5 × 1.13 = 2.825, shown with four
    // decimals as "2.8250".
    const struct {
        int row;
        QString withoutTax, withTax;
    } lines[] = {
        {1, QStringLiteral("2.5000"), QStringLiteral("2.8250")}, // its special price, 13 % tax
        {2, QStringLiteral("0.0000"), QStringLiteral("0.0000")}, // none
    };
    const auto shown = [](QWidget* form) {
        return QStringList{form->findChild<QLineEdit*>(QStringLiteral("edtwszhjj_"))->text(),
                           form->findChild<QLineEdit*>(QStringLiteral("edthszhjj_"))->text()};
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.row);
        const QStringList expected{l.withoutTax, l.withTax};
        // Each row is shown in the viewer first and then in the editing form, and both must give
        // the same two texts.
        viewer->ShowLineDetails(l.row);
        EXPECT_EQ(shown(viewer), expected) << "the viewer";
        form->ShowLineDetails(l.row);
        EXPECT_EQ(shown(form), expected) << "the editing form";
    }
}

TEST_F(ModifyOnHost, ALoadedBillCarriesItsSuppliersStopFlag) {
    // Supplier 101 of the bill on screen at start has stopped deliveries since the bill was made.
    Db().Exec(QStringLiteral("update tbcsda set f_kzbz=1 where f_csbm='101'"));
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    const QString number = form->BillNo();
    ASSERT_EQ(form->Supplier().FCsbm, QStringLiteral("101"));
    EXPECT_EQ(form->Supplier().FKzbz, 1);
    const QList<QVariantList> stored = StoredRows(number, {});
    TypeLooseQuantity(form, 1, QStringLiteral("13"));
    // The refused line leaves every stored column unchanged.
    ASSERT_TRUE(SaveRefused(form)) << "the line was refused, nothing saved";
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("供应商已经暂停进货或清场，不能录入!"));
    EXPECT_EQ(StoredRows(number, {}), stored);

    // A supplier that delivers again is read as such with the next bill loaded.
    Db().Exec(QStringLiteral("update tbcsda set f_kzbz=0 where f_csbm='101'"));
    // The flag is read again by LoadBill; no new form is opened.
    ASSERT_TRUE(form->LoadBill(QStringLiteral("0000000001"), QString()));
    EXPECT_EQ(form->Supplier().FKzbz, 0);
}

TEST_F(ModifyOnHost, AfterALineIsDeletedThePanelShowsTheLineNowCurrent) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LoadBill(QStringLiteral("0000000001"), QString()));
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    const auto box = [form](const char* name) {
        return form->findChild<QLineEdit*>(QLatin1String(name))->text();
    };
    grid->setFocus();
    // Row 2 is the bill's second line, with code NN250 in the panel.
    grid->MoveTo(BillCol::Goods, 2);
    ASSERT_EQ(box("edtshow1_"), QStringLiteral("NN250"));
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(form->Lines().Count(), 2);
    // After Ctrl+D the current row stays 2, which now holds the line that was below.
    ASSERT_EQ(grid->Row(), 2);
    EXPECT_EQ(box("edtshow1_"), QStringLiteral("HS001")) << "the gift line moved up";
    EXPECT_EQ(box("edtbz_"), QStringLiteral("随货赠品"));
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(form->Lines().Count(), 1);
    // The last delete may leave row 1 or row 2 current. Either way the remark box must be empty.
    if (grid->Row() == 1)
        EXPECT_EQ(box("edtshow1_"), QStringLiteral("HS001"));
    else
        EXPECT_EQ(box("edtshow1_"), QString()) << "a row without a line";
    EXPECT_EQ(box("edtbz_"), QString());
}

TEST_F(ModifyOnHost, CostColumnsHiddenForAnOperatorKeepTheLayoutStoredForTheNext) {
    TAdvColumnGrid* grid = nullptr;
    // Opens the form as the given operator and points grid at that form's grid.
    const auto openAs = [&](const QByteArray& op) {
        TFrmSubdist2Modify* form = Open(op);
        EXPECT_NE(form, nullptr);
        grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
        return form;
    };
    // Closing and then running the deferred deletes destroys the form before the next one opens.
    const auto close = [&] {
        FrmSubdist2Modify->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const int costs[] = {BillCol::Price, BillCol::TaxPrice, BillCol::InputTax, BillCol::Margin};
    openAs("0001");
    for (int col : costs)
        grid->Columns()[col]->SetWidth(100 + col);
    close();
    openAs("0002");
    for (int col : costs)
        ASSERT_FALSE(grid->Columns()[col]->Visible()) << col;
    close();
    openAs("0001");
    for (int col : costs) {
        EXPECT_TRUE(grid->Columns()[col]->Visible()) << col;
        // Back as "0001", the columns show again with the widths set earlier. Hiding them for
        // "0002" did not overwrite the stored layout.
        EXPECT_EQ(grid->Columns()[col]->Width(), 100 + col) << col;
    }
}

// Under return mode "2" every return opens its prices and amounts. The store-priced list would close
// them for its goods, but the editing form reads no mdzdyjj, so it never holds a goods here.
TEST_F(ModifyOnHost, UnderReturnMode2EveryReturnOpensItsPrices) {
    // Sets the return mode that the test name refers to.
    Db().Exec(QStringLiteral("update tbSysMsg set f_csz='2' where f_csmc='thjjclfs'"));
    // Bill 2's return line (020001, -2) becomes one of 020005, listed in tbMdzdjsp.
    Db().Exec(
        QStringLiteral("update tb%1_spgjcb set f_spbm='020005' where f_gjlx='5' and f_djh=? and f_dnxh=2")
            .arg(SamplePeriod),
        {QStringLiteral("0000000002")});
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LoadBill(QStringLiteral("0000000002"), QString()));
    ASSERT_TRUE(form->SysInfo().FJjkz);
    ASSERT_FALSE(form->Locked());
    // 020005 is listed in tbMdzdjsp, yet the form does not treat it as store-priced.
    EXPECT_FALSE(form->IsStorePricedGoods(QStringLiteral("020005")));
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    ASSERT_EQ(form->Lines().Items(2)->FSpbm, QStringLiteral("020005"));
    // Every column from Price to TaxAmount is checked. Row 1 is a delivery line and stays closed;
    // row 3 is the return line and opens.
    for (int col = BillCol::Price; col <= BillCol::TaxAmount; ++col) {
        EXPECT_FALSE(grid->CanEditCell(col, 1)) << "a delivery under price control: " << col;
        EXPECT_TRUE(grid->CanEditCell(col, 3)) << col;
    }
}

TEST_F(ModifyOnHost, EnterWalksASavedLinePastAProductionDateCellTheRulesKeepReadOnlyToTheRemark) {
    // The window must be active before key clicks reach container.focusWidget().
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    // The period's last bill: goods without batch tracking, in a form with batch accounting on.
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    ASSERT_TRUE(grid->Columns()[BillCol::ProdDate]->Visible());
    ASSERT_EQ(form->Lines().Items(0)->FPhhs, 0);
    // The production-date column shows but cannot be edited for this line.
    ASSERT_FALSE(grid->CanEditCell(BillCol::ProdDate, 1));
    QWidget* panel = form->findChild<QWidget*>(QStringLiteral("pnlBzqInput"));
    TListView* list = form->Service->ListView();
    grid->setFocus();
    grid->MoveTo(BillCol::Goods, 1);

    // A clerk presses Enter, and Esc where the shelf-life panel or a pick list opens on the way.
    QList<int> walked{grid->Col()};
    // Stops at the remark column or after 60 presses, so a walk that gets stuck still ends.
    for (int i = 0; i < 60 && grid->Col() != BillCol::Remark; ++i) {
        // An open shelf-life panel is left with Esc, and that press does not count as a step.
        if (panel->isVisible()) {
            QTest::keyClick(container.focusWidget(), Qt::Key_Escape);
            continue;
        }
        // A pick list opened by Return is closed with Esc once the event loop turns. Using the
        // list as context drops the timer if the list is destroyed first.
        QTimer::singleShot(0, list, [list] {
            if (list->isVisible())
                QTest::keyClick(list, Qt::Key_Escape);
        });
        QTest::keyClick(container.focusWidget(), Qt::Key_Return);
        // Lets the queued Esc run even when Return started no event loop of its own.
        QCoreApplication::processEvents();
        if (walked.last() != grid->Col())
            walked << grid->Col();
    }
    EXPECT_EQ(grid->Col(), BillCol::Remark);
    EXPECT_EQ(grid->Row(), 1);
    // Enter lands on the read-only production-date cell on its way to the remark.
    EXPECT_TRUE(walked.contains(BillCol::ProdDate));
    EXPECT_EQ(boxes.Count(), 0);
}

// Walking a sample bill's rows recomputes its lines, which changes nothing the clerk could lose: F12
// browses without a question (one would show as a box). A quantity typed, F10 asks, and 否 keeps it on
// screen.
TEST_F(ModifyOnHost, OnlyAChangedBillAsksBeforeBrowsing) {
    TFrmSubdist2Modify* form = Open();
    ASSERT_NE(form, nullptr);
    TAdvColumnGrid* grid = form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
    QWidget* shelfLife = form->findChild<QWidget*>(QStringLiteral("pnlBzqInput"));
    // Onto a row's quantity; the shelf-life panel that may open there is left with Esc.
    const auto moveTo = [&](int row) {
        grid->MoveTo(BillCol::LooseQty, row);
        if (shelfLife->isVisible())
            QTest::keyClick(form->findChild<QWidget*>(QStringLiteral("SpeYear")), Qt::Key_Escape);
        ASSERT_FALSE(shelfLife->isVisible());
    };
    for (const QString& number :
         {QStringLiteral("0000000001"), QStringLiteral("0000000002"), QStringLiteral("0000000003")}) {
        SCOPED_TRACE(number.toStdString());
        ASSERT_TRUE(form->LoadBill(number, QString()));
        grid->setFocus();
        // Every line's row is visited, then row 1 again, so every line is recomputed before F12.
        for (int row = 1; row <= form->Lines().Count(); ++row)
            moveTo(row);
        moveTo(1);
        QTest::keyClick(grid, Qt::Key_F12);
        EXPECT_EQ(boxes.Count(), 0);
        // Clears the records so each bill's check counts only its own boxes.
        boxes.ClearRecords();
    }

    const QString shown = form->BillNo();
    // The last bill loaded is bill 3, and bill 2 comes before it.
    ASSERT_EQ(shown, QStringLiteral("0000000003")) << "a bill with one before it";
    moveTo(1);
    // Typing goes to the in-place editor if one is open, otherwise to the grid.
    QWidget* cell = grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid;
    QTest::keyClicks(cell, QStringLiteral("13"));
    // The Accept answers the unsaved-change question that F10 raises.
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(cell, Qt::Key_F10);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("该单据的修改尚未保存，你确认要继续吗？"));
    // After the answer the typed 13 is still in the cell and the same bill is shown.
    EXPECT_EQ(grid->Cells(BillCol::LooseQty, 1), QStringLiteral("13"));
    EXPECT_EQ(form->BillNo(), shown);
}
