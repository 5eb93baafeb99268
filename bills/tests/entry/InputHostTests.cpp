// The entry form on the reference host's sample database, in both SQL dialects.
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "ClientDataSet.h"
#include "Forms.h"
#include "HostDatabase.h"
#include "HostServer.h"
#include "ListView.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "Subdist2Exports.h"
#include "TestArtifacts.h"
#include "TypeText.h"
#include "UnitSubdistInput.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The fixed day the sample database is built for; SetUp also sets the server clock to 10:30 on it,
// so dates, bill numbers and month table names in the expectations follow from it.
const QDate SampleDay(2024, 3, 15);

// The host's server object, except that the queries holding a fragment fail as the host fails them;
// it keeps the packet of the last bill saved.
class TFailingServer : public IDispatch {
public:
    // Wraps the server handed to the form: every call goes on to target except the failing queries
    // below. The constructor takes no reference on target, so target must outlive this object.
    TFailingServer(IDispatch* target, QString fragment) : FTarget(target), Fragment(std::move(fragment)) {}
    // The count only moves: Release never frees the object, which lives on a test's stack, so
    // whatever took a reference must let go before that scope ends (CloseForm does this).
    quint32 AddRef() override { return ++FRefs; }
    quint32 Release() override { return --FRefs; }
    // Only RunQuery calls whose first argument, the query text, contains Fragment are answered
    // here, and only while Failing is set. With an empty Fragment every query would match, which
    // is why Failing stays false where the object only records the packet.
    HRESULT Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) override {
        if (Failing && dispId == CoorDisp::RunQuery && args.value(0).Value.toString().contains(Fragment)) {
            // The failure as the host reports it: a one-item error list in the call's result
            // argument and a false result, while the call itself still returns S_OK. The sub-code
            // test finds this same text in the error box.
            args[DispLayout(dispId)->ResultArg].Value = QStringList{QStringLiteral("查询失败")};
            if (result)
                *result = false;
            return S_OK;
        }
        // SaveBill is recorded and then still forwarded, so the bill is really stored and its
        // packet can also be read back field by field.
        if (dispId == CoorDisp::SaveBill)
            SavedPacket = args.value(DispLayout(dispId)->ResultArg).Value.toByteArray();
        return FTarget->Invoke(dispId, args, result, excepInfo);
    }
    // A test sets this after the lines it needs are entered, so lookups made earlier through the
    // same query text still succeed.
    bool Failing = false;
    // Only the last SaveBill packet is kept; each save replaces it.
    QByteArray SavedPacket;

private:
    IDispatch* FTarget;
    QString Fragment;
    quint32 FRefs = 1;
};

// Each test runs once per SQL dialect named by the parameter, on its own sample database in a
// fresh temporary directory.
class InputOnHost : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("sample.db"));
        // A new database per test, so rows changed by Sql() or by a save never reach another test.
        CreateSampleDatabase(path, SampleDay);
        dbPath = path;
        server = THostServer::Open(path, QLatin1String(GetParam()));
        // A fixed clock and operator 0001 make the dates and the maker code in saved rows
        // predictable.
        server->SetClock(QDateTime(SampleDay, QTime(10, 30)));
        server->SetOperator(QStringLiteral("0001"));
        // The form keeps its settings, the grid's column layout among them, in this file. Removing
        // it here and in TearDown keeps one test's layout out of the next; within one test the
        // file carries the layout from one opened form to the next.
        QFile::remove(IniFilePath(IniFileName, QString()));
        // The form opens inside this container, which must be shown and active so that key clicks
        // and focusWidget() checks meet real focus.
        container.resize(1000, 640);
        container.show();
        container.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    }
    void TearDown() override {
        // The form is closed before the fixture's members are destroyed, so it lets go of the
        // server first.
        CloseForm();
        QFile::remove(IniFilePath(IniFileName, QString()));
        // A box that the driver counted as unexpected fails the test here, even when every
        // expectation passed.
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
    // through routes the form's server calls through a TFailingServer; without it the fixture's
    // server is used directly.
    void Open(char operatorDigit = '1', IDispatch* through = nullptr) {
        // A length-prefixed user code: the first byte is the count, 4, followed by "000" and the
        // digit, which matches the code the test passes to SetOperator (0001 or 0002).
        const unsigned char user[] = {4, '0', '0', '0', (unsigned char)operatorDigit};
        GetVeyraFormInput(HWND(1), WindowHandle(&sink), user, WindowHandle(&container),
                          through ? through : server.get());
        // Posted events are run so the form has finished opening before FrmSubdist2Input is read.
        QCoreApplication::processEvents();
        // The global form pointer is held in a QPointer, so form turns null once the form is
        // deleted and CloseForm then skips Close.
        form = FrmSubdist2Input;
    }
    // The form and everything that holds the server object go.
    void CloseForm() {
        if (form)
            form->Close();
        // Finalization followed by a flush of the deferred deletes, so the objects queued with
        // deleteLater are gone when the call returns and none still holds the server.
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QLineEdit* Box(const char* name) const { return form->findChild<QLineEdit*>(QLatin1String(name)); }
    void TypeAndEnter(QWidget* box, const QString& text) {
        // Focus first, so the keys and the Return reach this box's own handlers.
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Changes the sample data before the form opens.
    void Sql(const QString& statement) {
        // Opened writable and closed at the end of the call, so the change is on disk before the
        // form reads it; every call comes before Open.
        TSqliteDb db(dbPath, false);
        db.Exec(statement);
    }
    TAdvColumnGrid* Grid() const { return form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput")); }
    // Department 0101 and supplier 101 through their lists, then the focus in the grid.
    void EnterHeader(const QString& supplier = QStringLiteral("101")) {
        // Each box is filled by code and Enter; the asserts stop a test whose header was not
        // taken, since every later grid step depends on the supplier and on the focus being in the
        // grid.
        TypeAndEnter(Box("edtbmbm"), QStringLiteral("0101"));
        TypeAndEnter(Box("edtGysbm"), supplier);
        ASSERT_EQ(form->Supplier().FCsbm, supplier);
        ASSERT_EQ(QApplication::focusWidget(), Grid());
    }
    // Types into the current cell of the grid, then presses a key there.
    void TypeInGrid(const QString& text, Qt::Key key = Qt::Key_Return) {
        if (!text.isEmpty())
            QTest::keyClicks(Grid(), text);
        // While the grid's in-place editor is open the key must reach the editor, which handles
        // Enter and the arrows there; otherwise the grid itself takes it.
        QWidget* target = Grid()->EditorOpen() ? static_cast<QWidget*>(Grid()->InplaceEditor()) : Grid();
        QTest::keyClick(target, key);
    }
    // Row 0 is the header row, so row 1 is the first line and Lines().Items(row - 1) is the record
    // behind row.
    QString Cell(int col, int row = 1) const { return Grid()->Cells(col, row); }

    QTemporaryDir dir;
    QString dbPath;
    // Reference-counted; the read-only test sets it to null to release the server before opening
    // it again.
    TComPtr<THostServer> server;
    // Answers modal boxes queued with Then() and records each shown box's text and caption; Count
    // and Last read those records until ClearRecords.
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    QPointer<TFrmSubdist2Input> form;
};

} // namespace

TEST_P(InputOnHost, StartsOnTheSampleDatabaseAndTakesTheHeader) {
    Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(form->isVisible());
    // The bill number box holds a ten-character number that IsNoBill does not reject.
    EXPECT_EQ(Box("edtdjh")->text().size(), 10);
    EXPECT_FALSE(IsNoBill(Box("edtdjh")->text()));
    EXPECT_EQ(Box("edtnbgysbm")->text(), QStringLiteral("199"));
    EXPECT_EQ(Box("edtnbgysmc")->text(), QStringLiteral("总部内部供应商"));
    // The entry date comes from the server clock set in SetUp.
    EXPECT_EQ(Box("edtRzrq")->text(), QStringLiteral("2024-03-15"));

    // A waybill number of a purchase acceptance (type 3) is reported; one of a bill of this kind is not.
    boxes.Then(TModalDriver::Accept());
    // The answer was queued first because this waybill must raise exactly one box; the second
    // waybill must raise none, which the unchanged count shows.
    TypeAndEnter(Box("edtYhdh"), QStringLiteral("YH20240309"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("YH20240309运货单号已经存在!"));
    // Cleared first, since keyClicks adds to what the box already holds.
    Box("edtYhdh")->clear();
    TypeAndEnter(Box("edtYhdh"), QStringLiteral("YH20240301"));
    EXPECT_EQ(boxes.Count(), 1);

    // A single supplier leaf is taken at once.
    TypeAndEnter(Box("edtGysbm"), QStringLiteral("101"));
    EXPECT_EQ(form->Supplier().FCsbm, QStringLiteral("101"));
    EXPECT_EQ(Box("edtGyszjf")->text(), QStringLiteral("HLSP"));
    EXPECT_EQ(form->findChild<QPlainTextEdit*>(QStringLiteral("meoGysmc"))->toPlainText(),
              QStringLiteral("华联食品有限公司"));
    EXPECT_EQ(boxes.Count(), 1);
}

// The two values reach THostServer::Open through GetParam in SetUp.
INSTANTIATE_TEST_SUITE_P(Dialects, InputOnHost, ::testing::Values("SQLSERVER", "DB2"));

TEST_P(InputOnHost, TypesAWholeLineByCodeAndItsFiguresAgree) {
    Open();
    EnterHeader();
    // Goods 010001 by code fills the line; with multi-pack on, the largest package, a case of 24
    // bags, becomes the unit, and the cursor lands in the loose quantity.
    TypeInGrid(QStringLiteral("010001"));
    ASSERT_EQ(form->Lines().Count(), 1);
    const TInCounterRecord& line = *form->Lines().Items(0);
    EXPECT_EQ(Cell(BillCol::Name), QStringLiteral("红烧牛肉面"));
    EXPECT_EQ(Cell(BillCol::PackUnit), QStringLiteral("箱")) << "the largest package with multi-pack on";
    EXPECT_EQ(Cell(BillCol::BaseUnit), QStringLiteral("袋"));
    EXPECT_EQ(line.FDwbl, 24);
    EXPECT_TRUE(line.FSpecialPriceOn) << "the supplier's special price 2.5 against the last price 2.6";
    EXPECT_EQ(Cell(BillCol::Price), QStringLiteral("2.5000"));
    // The tax price 2.8250 is 2.5 × 1.13, the 13 per cent rate that the saved packet carries as
    // f_sl in the printing test.
    EXPECT_EQ(Cell(BillCol::TaxPrice), QStringLiteral("2.8250"));
    EXPECT_EQ(Grid()->Col(), BillCol::LooseQty);

    // 30 loose units at 24 a case give 1 whole and 30 − 24 = 6 loose. The amount is 30 × 2.5 =
    // 75.00, with tax 30 × 2.825 = 84.75, input tax 84.75 − 75 = 9.75; the retail amount 105.00 is
    // 30 at 3.5 and the margin 105 − 75 = 30.00.
    TypeInGrid(QStringLiteral("30"));
    EXPECT_EQ(line.FGjsl, 30);
    EXPECT_EQ(Grid()->Col(), BillCol::Price);
    EXPECT_EQ(Cell(BillCol::WholeQty), QStringLiteral("1.00")) << "30 loose units are one case of 24 and 6";
    EXPECT_EQ(Cell(BillCol::LooseQty), QStringLiteral("6.00"));
    EXPECT_EQ(Cell(BillCol::Amount), QStringLiteral("75.00"));
    EXPECT_EQ(Cell(BillCol::TaxAmount), QStringLiteral("84.75"));
    EXPECT_EQ(Cell(BillCol::InputTax), QStringLiteral("9.75"));
    EXPECT_EQ(Cell(BillCol::RetailAmount), QStringLiteral("105.00"));
    EXPECT_EQ(Cell(BillCol::Margin), QStringLiteral("30.00"));

    // The down arrow validates the line and opens the next row.
    TypeInGrid(QString(), Qt::Key_Down);
    EXPECT_EQ(boxes.Count(), 0) << boxes.Last().Text.toStdString();
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_EQ(line.FGjje, 75);
    EXPECT_EQ(line.FGjsj, 9.75);
    EXPECT_EQ(line.FLsje, 105);
    // The last grid row is the footer, which sums the amount column; with one line it equals that
    // line's 75.00.
    EXPECT_EQ(Grid()->Cells(BillCol::Amount, Grid()->RowCount() - 1), QStringLiteral("75.00"));

    // A goods of another supplier is taken after a warning.
    Grid()->MoveTo(BillCol::Goods, 2);
    // The warning for a goods without a supplier link is queued before typing; the goods is still
    // taken, making two lines.
    boxes.Then(TModalDriver::Accept());
    TypeInGrid(QStringLiteral("020001"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("该商品没有供应商对照!"));
    EXPECT_EQ(form->Lines().Count(), 2);
    EXPECT_EQ(Cell(BillCol::Name, 2), QStringLiteral("洗衣粉"));
}

TEST_P(InputOnHost, GoodsByArticleNumberBarcodeAndSubCodeBarcode) {
    Open();
    EnterHeader(QStringLiteral("102"));
    // The cases run in order on one bill and each adds its row at Count + 1, so a failed case
    // shifts the rows of those after it.
    const struct {
        int col;
        const char* text;
        bool multiPack;
        const char* name;
        const char* unit;
        double ratio;
        const char* subCode;
    } cases[] = {
        {BillCol::ArticleNo, "XYF1000", true, "洗衣粉", "箱", 10, ""},
        {BillCol::Barcode, "6901234500080", true, "洗衣粉", "箱", 10, ""},
        {BillCol::Barcode, "6901234500080", false, "洗衣粉", "袋", 1, ""},
        {BillCol::Barcode, "6901234500103", true, "纯棉运动袜", "打", 12, "02"},
        {BillCol::Barcode, "6901234500110", false, "纯棉运动袜", "双", 1, "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.multiPack ? " multi-pack" : " single"));
        // Cbpack switches multi-pack: with it on, barcode 6901234500080 gives the case of 10; with
        // it off, the single bag with ratio 1.
        form->findChild<QCheckBox*>(QStringLiteral("Cbpack"))->setChecked(c.multiPack);
        const int row = form->Lines().Count() + 1;
        Grid()->MoveTo(c.col, row);
        TypeInGrid(QLatin1String(c.text));
        ASSERT_EQ(form->Lines().Count(), row);
        const TInCounterRecord& line = *form->Lines().Items(row - 1);
        EXPECT_EQ(line.FSpmc, QString::fromUtf8(c.name));
        EXPECT_EQ(line.FJldw, QString::fromUtf8(c.unit));
        EXPECT_EQ(line.FDwbl, c.ratio);
        EXPECT_EQ(line.FZmbm, QLatin1String(c.subCode));
        // Only sub-code goods fill the sub-code cell, so it is checked only for them.
        if (c.subCode[0]) {
            EXPECT_EQ(Cell(BillCol::SubCode, row), QLatin1String(c.subCode));
        }
        // Leave the line complete so that the next row may be entered.
        Grid()->MoveTo(BillCol::LooseQty, row);
        TypeInGrid(QStringLiteral("1"));
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_P(InputOnHost, RefusedGoodsLeaveTheRowAsItWas) {
    // Each statement prepares one refusal: cskz at 1 applies the manufacturer control, the first
    // delete removes the department link under code 02 for 020001, and the second removes the
    // supplier link of 010002; 010003 and 010004 are refused by their own sample data.
    Sql(QStringLiteral("update tbSysMsg set f_csz='1' where f_csmc='cskz'"));
    Sql(QStringLiteral("delete from tbBmspdz where f_bmbm='0101' and f_spbm='02'"));
    Sql(QStringLiteral("delete from tbgysdz where f_gysbm='101' and f_spbm='010002'"));
    Open();
    EnterHeader();
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"010003", "该商品为以销计进或生鲜商品，不允许代配!"},
        {"020001", "该商品没有部门对照，不允许代配!"},
        {"010002", "该商品没有供应商对照且是厂商控制，不允许代配!"},
        {"010004", "该商品为捆绑商品，不允许操作!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared each round, so Count() == 1 counts only this goods's warning.
        boxes.ClearRecords();
        // Always row 1: a refused goods must leave it empty, so every case starts from the same
        // empty row.
        Grid()->MoveTo(BillCol::Goods, 1);
        boxes.Then(TModalDriver::Accept());
        TypeInGrid(QLatin1String(c.code));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().Text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.Last().Caption, QStringLiteral("警告"));
        EXPECT_EQ(form->Lines().Count(), 0);
        // The goods cell is emptied again rather than left holding the refused code.
        EXPECT_EQ(Cell(BillCol::Goods), QString());
    }
}

TEST_P(InputOnHost, SpecialPriceThresholdAndRetailPriceAsPurchasePrice) {
    // A special price within 0.005 of the last price (rounded to cents) is no special price.
    Sql(QStringLiteral("update tbgysdz set f_tgj=2.604 where f_gysbm='101' and f_spbm='010001'"));
    // Without any purchase price the retail price counts as the price with tax.
    Sql(QStringLiteral("update tbgysdz set f_zhjj=0 where f_gysbm='101' and f_spbm='010002'"));
    // The goods record's purchase price is zeroed too, so 010002 has no purchase price anywhere.
    Sql(QStringLiteral("update tbspda set f_zhjj=0 where f_spbm='010002'"));
    Open();
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    ASSERT_EQ(form->Lines().Count(), 1);
    // 2.604 differs from the last price 2.6 by 0.004, under 0.005, so the special-price flag stays
    // off while 2.604 is still the price shown.
    EXPECT_FALSE(form->Lines().Items(0)->FSpecialPriceOn);
    EXPECT_EQ(Cell(BillCol::Price), QStringLiteral("2.6040"));
    TypeInGrid(QStringLiteral("1"));
    TypeInGrid(QString(), Qt::Key_Down);

    // The goods by name.
    Grid()->MoveTo(BillCol::Name, 2);
    Grid()->SetCells(BillCol::Name, 2, QStringLiteral("纯牛奶")); // no key events carry these characters
    // Enter with nothing typed runs the name lookup on the text SetCells put in the cell.
    TypeInGrid(QString());
    ASSERT_EQ(form->Lines().Count(), 2);
    const TInCounterRecord& milk = *form->Lines().Items(1);
    EXPECT_EQ(milk.FSpbm, QStringLiteral("010002"));
    // The retail price 2.8 becomes the price with tax; without tax it is 2.8 / 1.13 = 2.47787…,
    // shown as 2.4779.
    EXPECT_EQ(milk.FHsdj, 2.8);
    EXPECT_EQ(Cell(BillCol::TaxPrice, 2), QStringLiteral("2.8000"));
    EXPECT_EQ(Cell(BillCol::Price, 2), QStringLiteral("2.4779"));
    EXPECT_EQ(Grid()->Col(), BillCol::Batch) << "a batch-tracked goods asks for its batch first";
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_P(InputOnHost, ValidationRefusesEachFaultAtItsCellAndKeepsTheLine) {
    Sql(QStringLiteral("update tbSysMsg set f_csz='0' where f_csmc='jjkz'")); // prices may be typed
    Open();
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30"));
    ASSERT_EQ(form->Lines().Count(), 1);
    TInCounterRecord& line = *form->Lines().Items(0);
    // ValidateLine is called directly below, so no key path takes part; the boxes and the current
    // column show where it stopped.
    TBillLineEntry& entry = *form->LineEntry();
    // Puts figures into the line's cells as typed, the price marked as the changed figure.
    const auto figures = [&](const QString& price, const QString& loose) {
        form->EntryState().ProbingCells = true;
        Grid()->MoveTo(BillCol::LooseQty, 1);
        form->EntryState().ProbingCells = false;
        // The whole quantity is emptied so that the loose cell alone carries each case's quantity.
        Grid()->SetCells(BillCol::WholeQty, 1, QString());
        Grid()->SetCells(BillCol::LooseQty, 1, loose);
        Grid()->SetCells(BillCol::Price, 1, price);
        form->EntryState().ChangedColumn = BillCol::Price;
        // Each case starts with no recorded box, so Count() == 1 below counts only the box this
        // case raises.
        boxes.ClearRecords();
    };
    // The cases share one line and their setUp changes stay: the gift flag of the third case lasts
    // until the fourth clears it, FXskz from the fifth until the sixth, and the stopped supplier
    // still holds for the return after it. 2.8053 being refused while 2.8000 passes puts the
    // ceiling at 2.80.
    const struct {
        const char* name;
        QString price;
        QString loose;
        std::function<void()> setUp;
        QString text; // empty: the line passes
        int col;
    } cases[] = {
        {"0.01 over the highest approved price",
         "2.8053",
         "30",
         {},
         "进价不能大于供应商的最高核定进价",
         BillCol::Price},
        {"at the highest approved price", "2.8000", "30", {}, "", 0},
        {"a gift line has no price ceiling", "2.8053", "30",
         [&] {
             line.FZpbz = true;
             line.FGjdj = 2.8053;
         },
         "", 0},
        {"over the purchase limit", "2.5", "100001", [&] { line.FZpbz = false; }, "进货数量不能大于100000!",
         BillCol::WholeQty},
        {"a fraction of a whole-quantity goods", "2.5", "1.5", [&] { line.FXskz = 1; },
         "合计数量不能为小数，请重新输入", BillCol::WholeQty},
        {"an absurd amount", "100.0000001", "100000",
         [&] {
             // With FXskz and FZghdjj back at zero, the two amount cases differ only in price:
             // 100.0000001 × 100000 lies just above 10,000,000 and is refused, while 100 × 100000
             // = 10,000,000 in the case after passes.
             line.FXskz = 0;
             line.FZghdjj = 0;
         },
         "购进金额异常请删除并重录该商品!", BillCol::Goods},
        {"the largest sane amount", "100", "100000", {}, "", 0},
        {"no quantity", "2.5", "0", {}, "购进数量不能为零!", BillCol::Goods},
        {"an amount that rounds to nothing", "0.001", "1", {}, "购进金额不能为零!", BillCol::Goods},
        {"a supplier stopped", "2.5", "30", [&] { form->Supplier().FKzbz = 2; },
         "供应商已经暂停进货或清场，不能录入!", BillCol::Goods},
        {"a return from a stopped supplier", "2.5", "-3", {}, "", 0},
        {"a line by amounts without its retail amount", "0", "30",
         [&] {
             // FLsdj at zero and an empty retail amount cell leave no retail figure, while 10.00
             // in the amount cell makes this a line entered by amounts.
             line.FLsdj = 0;
             Grid()->SetCells(BillCol::Amount, 1, QStringLiteral("10.00"));
             Grid()->SetCells(BillCol::RetailAmount, 1, QString());
         },
         "售价金额不能为空!", BillCol::Goods},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            c.setUp();
        figures(c.price, c.loose);
        if (!c.text.isEmpty())
            boxes.Then(TModalDriver::Accept());
        // True means row 1 passed without raising a box.
        const bool valid = entry.ValidateLine(1);
        EXPECT_EQ(valid, c.text.isEmpty()) << (boxes.Count() ? boxes.Last().Text.toStdString() : "");
        if (!c.text.isEmpty()) {
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Last().Text, c.text);
            // A refusal puts the cursor on the faulty cell named by the case.
            EXPECT_EQ(Grid()->Col(), c.col);
        }
        // Neither refusal nor pass removes the line.
        EXPECT_EQ(form->Lines().Count(), 1) << "the line stays";
    }
}

TEST_P(InputOnHost, GridKeysWalkAppendInsertAndTakeQuantities) {
    Open();
    // no shelf-life prompt on leaving a line: the walk is about the grid's keys
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("5"));
    ASSERT_EQ(form->Lines().Count(), 1);

    // A quantity turning negative is noted once.
    bool turned = false;
    Grid()->SetCells(BillCol::LooseQty, 1, QStringLiteral("-5"));
    EXPECT_TRUE(form->LineEntry()->TakeLineQuantity(1, turned, true));
    EXPECT_TRUE(turned);
    EXPECT_TRUE(form->LineEntry()->TakeLineQuantity(1, turned, true));
    EXPECT_FALSE(turned) << "-5 again is no turn";
    Grid()->SetCells(BillCol::LooseQty, 1, QStringLiteral("5"));
    // Back to 5 so the line's quantity is positive again for the steps below; turned is not
    // checked here.
    EXPECT_TRUE(form->LineEntry()->TakeLineQuantity(1, turned, true));

    // Enter in the loose quantity refuses a fraction of a whole-quantity goods; the line keeps its own.
    form->Lines().Items(0)->FXskz = 1;
    Grid()->MoveTo(BillCol::LooseQty, 1);
    Grid()->SetCells(BillCol::LooseQty, 1, QStringLiteral("1.5"));
    boxes.Then(TModalDriver::Accept());
    TypeInGrid(QString());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("合计数量不能为小数，请重新输入"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("警告"));
    // The refused 1.5 leaves the record at the 5 taken earlier.
    EXPECT_EQ(form->Lines().Items(0)->FGjsl, 5);
    boxes.ClearRecords();
    form->Lines().Items(0)->FXskz = 0;
    Grid()->SetCells(BillCol::LooseQty, 1, QStringLiteral("5"));

    // Enter on unchanged goods opens no list and moves on; after an arrow walk the first Enter only
    // ends the walk.
    Grid()->MoveTo(BillCol::Goods, 1);
    TypeInGrid(QString());
    EXPECT_EQ(Grid()->Col(), BillCol::ArticleNo);
    // The left arrow starts an arrow walk that ends on the goods cell.
    QTest::keyClick(Grid(), Qt::Key_Left);
    ASSERT_EQ(Grid()->Col(), BillCol::Goods);
    // A changed code would run a lookup, but the Enter after the walk only ends the walk, so the
    // line keeps 010001.
    Grid()->SetCells(BillCol::Goods, 1, QStringLiteral("010002"));
    TypeInGrid(QString());
    EXPECT_EQ(Grid()->Col(), BillCol::ArticleNo) << "the grid moves on; no list opens";
    EXPECT_EQ(form->Lines().Items(0)->FSpbm, QStringLiteral("010001")) << "no goods lookup ran";
    // The cell is given back the line's own goods.
    Grid()->SetCells(BillCol::Goods, 1, QStringLiteral("010001"));
    // The down arrow keeps an arrow walk going: the Enter after it still only ends the walk.
    Grid()->MoveTo(BillCol::Goods, 1);
    QTest::keyClick(Grid(), Qt::Key_Left);
    TypeInGrid(QString(), Qt::Key_Down);
    ASSERT_EQ(Grid()->Row(), 2);
    Grid()->SetCells(BillCol::Goods, 2, QStringLiteral("010002"));
    TypeInGrid(QString());
    EXPECT_EQ(form->Lines().Count(), 1) << "no goods lookup ran";
    // Row 2's cell is emptied so the new row holds no code for the steps that follow.
    Grid()->SetCells(BillCol::Goods, 2, QString());

    // Enter in the reason mnemonic with nothing found jumps to the remark.
    Grid()->MoveTo(BillCol::ReasonMnemonic, 1);
    // NOSUCH matches no reason.
    TypeInGrid(QStringLiteral("NOSUCH"));
    EXPECT_EQ(Grid()->Col(), BillCol::Remark);

    // Enter past the last cell of the last line starts the next line.
    Grid()->MoveTo(BillCol::Remark, 1);
    TypeInGrid(QString());
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_EQ(Grid()->Col(), BillCol::Goods);

    // The down arrow on the line above the footer appends a row and stays; the next one moves down.
    Grid()->SetRowCount(3);
    Grid()->MoveTo(BillCol::LooseQty, 1);
    TypeInGrid(QString(), Qt::Key_Down);
    EXPECT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(Grid()->Row(), 1);
    TypeInGrid(QString(), Qt::Key_Down);
    EXPECT_EQ(Grid()->Row(), 2);

    // Insert before a valid line: a pending empty row whose goods fills the inserted line.
    Grid()->MoveTo(BillCol::Goods, 1);
    QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(form->EntryState().InsertPending);
    ASSERT_EQ(form->Lines().Count(), 2);
    EXPECT_EQ(form->Lines().Items(0)->FSpbm, QString());
    Grid()->MoveTo(BillCol::Goods, 1);
    TypeInGrid(QStringLiteral("010002"));
    // Taking a goods on the pending row clears InsertPending and fills the inserted record, not
    // the one below it.
    EXPECT_FALSE(form->EntryState().InsertPending);
    EXPECT_EQ(form->Lines().Items(0)->FSpbm, QStringLiteral("010002"));
    EXPECT_EQ(form->Lines().Items(1)->FSpbm, QStringLiteral("010001"));
    EXPECT_EQ(Cell(BillCol::Goods, 2), QStringLiteral("010001"));
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().Text.toStdString() : "");
}

// Three lines typed by an operator who may not see costs, the second a gift, left as a picture.
TEST_P(InputOnHost, ThreeLinesOneAGiftMaskedForAnOperatorWithoutCostRight) {
    server->SetOperator(QStringLiteral("0002"));
    Open('2');
    // SeesCosts confirms the form took the operator without cost right before anything is entered.
    ASSERT_FALSE(form->SeesCosts());
    EnterHeader();
    const auto line = [&](const QString& code, const QString& qty, bool gift) {
        // The cell selection sets the gift button by the row, so it is pressed once there.
        Grid()->MoveTo(BillCol::Goods, form->Lines().Count() + 1);
        form->findChild<QPushButton*>(QStringLiteral("btnpresent"))->setChecked(gift);
        TypeInGrid(code);
        TypeInGrid(qty);
        TypeInGrid(QString(), Qt::Key_Down);
    };
    line(QStringLiteral("010001"), QStringLiteral("30"), false);
    line(QStringLiteral("010001"), QStringLiteral("6"), true);
    // Only the third goods lacks a supplier link, so after the three lines exactly one box was
    // shown.
    boxes.Then(TModalDriver::Accept()); // another supplier's goods is taken after a warning
    line(QStringLiteral("020001"), QStringLiteral("4"), false);
    ASSERT_EQ(form->Lines().Count(), 3);
    EXPECT_EQ(boxes.Count(), 1);

    // Costs are masked per column, four asterisk decimals for prices and two for amounts, while
    // the retail amount stays in view.
    EXPECT_EQ(Cell(BillCol::Price, 1), QStringLiteral("*.****"));
    EXPECT_EQ(Cell(BillCol::Amount, 1), QStringLiteral("*.**"));
    EXPECT_EQ(Cell(BillCol::RetailAmount, 1), QStringLiteral("105.00"));
    EXPECT_TRUE(form->Lines().Items(1)->FZpbz);
    EXPECT_EQ(Cell(BillCol::Price, 2), QStringLiteral("0.0000")) << "a gift costs nothing";
    EXPECT_EQ(Cell(BillCol::Amount, 2), QStringLiteral("0.00"));
    // Masking is on screen only; the record keeps 75 = 30 × 2.5.
    EXPECT_EQ(form->Lines().Items(0)->FGjje, 75) << "the masked line still has its amount";
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("btnpresent"))->isChecked());
    // A sum of masked amounts would count them as 0: the footer masks them too.
    const int footer = Grid()->RowCount() - 1;
    for (int col : {BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax})
        EXPECT_EQ(Cell(col, footer), QStringLiteral("*.**")) << col;
    // 30 + 6 + 4 = 40 loose units.
    EXPECT_EQ(Cell(BillCol::LooseQty, footer), QStringLiteral("40.00")) << "quantities are summed";

    // Only one dialect writes the picture, so the two runs do not write the same file.
    if (QLatin1String(GetParam()) == QLatin1String("SQLSERVER")) {
        Grid()->horizontalScrollBar()->setValue(0); // the goods columns in view
        form->grab().save(TestArtifactPath(QStringLiteral("entry-three-lines.png")));
    }
}

TEST_P(InputOnHost, AFailedPriceQueryLeavesTheRowAsItWas) {
    // The fragment is the highest-approved-price query, which starts failing only once Failing is
    // set below; the first line is entered with the real price.
    TFailingServer failing(server.get(), QStringLiteral("Select f_zghdjj from tbgysdz"));
    Open('1', &failing);
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("5"));
    ASSERT_EQ(form->Lines().Count(), 1);
    // The price taken while the query still worked; a failed lookup must leave it unchanged.
    const double price = form->Lines().Items(0)->FGjdj;

    failing.Failing = true;
    // Row 1 replaces the goods of the existing line, row 2 starts a new line; both must leave the
    // bill as it was.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row == 1 ? "a line whose goods is replaced" : "a new line");
        boxes.ClearRecords();
        Grid()->MoveTo(BillCol::Goods, row);
        // Cleared first, since typed keys would add to the code already in the cell.
        Grid()->SetCells(BillCol::Goods, row, QString());
        boxes.Then(TModalDriver::Accept());
        TypeInGrid(QStringLiteral("010002"));
        // The one box carries the failed query's error.
        EXPECT_EQ(boxes.Count(), 1) << "the service's error box";
        ASSERT_EQ(form->Lines().Count(), 1);
        const TInCounterRecord& line = *form->Lines().Items(0);
        EXPECT_EQ(line.FSpbm, QStringLiteral("010001"));
        EXPECT_EQ(line.FGjdj, price);
        EXPECT_EQ(line.FGjsl, 5);
        // Row 1 gets its old code back; row 2, empty before, stays empty.
        EXPECT_EQ(Cell(BillCol::Goods, row), row == 1 ? QStringLiteral("010001") : QString());
    }
    // Everything that holds the stand-in server lets go of it before it goes.
    form->Close();
    FinalizeBaseFormUnit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(InputOnHost, AFailedSubCodeBarcodeQueryShowsTheHostsErrorsAndKeepsTheBarcode) {
    // The fragment is the start of the barcode query keyed by goods code.
    TFailingServer failing(server.get(), QStringLiteral("Select * from tbsptm where f_spbm="));
    Open('1', &failing);
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("5"));
    ASSERT_EQ(form->Lines().Count(), 1);
    TInCounterRecord& line = *form->Lines().Items(0);
    // A sub-code on the record makes TakeSubCodeBarcode look up that sub-code's barcode.
    line.FZmbm = QStringLiteral("01");
    const QString barcode = line.FSptm;
    failing.Failing = true;
    boxes.Then(TModalDriver::Accept());
    // Record index 0; false reports the failed lookup.
    EXPECT_FALSE(form->LineEntry()->TakeSubCodeBarcode(0));
    ASSERT_EQ(boxes.Count(), 1);
    // The box contains the text TFailingServer wrote into the result argument, so the host's own
    // error reaches the clerk.
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("查询失败"))) << boxes.Last().Text.toStdString();
    // The barcode is as it was before the failed lookup.
    EXPECT_EQ(line.FSptm, barcode);
    form->Close();
    FinalizeBaseFormUnit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An imported gift line shows its zeros masked to an operator who may not see costs.
TEST_P(InputOnHost, AnImportedGiftLineIsMaskedWithoutCostRight) {
    server->SetOperator(QStringLiteral("0002"));
    Open('2');
    ASSERT_FALSE(form->SeesCosts());
    EnterHeader();
    // Brings in the lines of order 0000000001 for department 0101; its third line is a gift.
    form->ImportOrderLines(QStringLiteral("0101"), QStringLiteral("0000000001"));
    ASSERT_EQ(form->Lines().Count(), 3);
    ASSERT_TRUE(form->Lines().Items(2)->FZpbz);
    for (int col : {BillCol::Price, BillCol::TaxPrice})
        EXPECT_EQ(Cell(col, 3), QStringLiteral("*.****")) << col;
    for (int col : {BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax, BillCol::Margin})
        EXPECT_EQ(Cell(col, 3), QStringLiteral("*.**")) << col;
    // The retail amount stays in view.
    EXPECT_EQ(Cell(BillCol::RetailAmount, 3), QStringLiteral("21.00"));
}

// Goods the stores price themselves keep their prices in view and open under purchase-price control;
// under return mode "2" any return may be priced.
TEST_P(InputOnHost, StorePricedGoodsAndReturnsUnderMode2KeepTheirPricesOpen) {
    Sql(QStringLiteral("update tbSysMsg set f_csz='2' where f_csmc='thjjclfs'"));
    server->SetOperator(QStringLiteral("0002"));
    Open('2');
    ASSERT_FALSE(form->SeesCosts());
    // FJjkz, the purchase-price control, must be on: it is the condition under which store-priced
    // goods stay open.
    ASSERT_TRUE(form->SysInfo().FJjkz);
    EXPECT_TRUE(form->IsStorePricedGoods(QStringLiteral("020005")));
    EXPECT_FALSE(form->IsStorePricedGoods(QStringLiteral("010001")));
    EnterHeader();
    TypeInGrid(QStringLiteral("020005"));
    TypeInGrid(QStringLiteral("5"));
    Grid()->MoveTo(BillCol::Goods, 2);
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("5"));
    ASSERT_EQ(form->Lines().Count(), 2);
    EXPECT_EQ(Cell(BillCol::TaxPrice, 1), QStringLiteral("9.0400")) << "no mask on a store-priced goods";
    EXPECT_EQ(Cell(BillCol::Price, 2), QStringLiteral("*.****"));
    // the price columns are hidden from this operator; the amounts follow the same rule
    for (int col : {BillCol::Amount, BillCol::TaxAmount}) {
        // Row 1 holds a store-priced goods, so its amounts are editable; row 2 holds an ordinary
        // goods, locked for this operator.
        EXPECT_TRUE(Grid()->CanEditCell(col, 1)) << col;
        EXPECT_FALSE(Grid()->CanEditCell(col, 2)) << col;
    }
    Grid()->SetCells(BillCol::LooseQty, 2, QStringLiteral("-5"));
    for (int col : {BillCol::Amount, BillCol::TaxAmount})
        EXPECT_TRUE(Grid()->CanEditCell(col, 2)) << "a return under mode 2: " << col;
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().Text.toStdString() : "");
}

TEST_P(InputOnHost, ASaleBasedCheckThatCouldNotBeMadeRefusesTheGoods) {
    // The fragment names the table of the sale-based check, which fails from the first goods on.
    TFailingServer failing(server.get(), QStringLiteral("tbyxjjsxda"));
    Open('1', &failing);
    EnterHeader();
    failing.Failing = true;
    boxes.Then(TModalDriver::Accept());
    TypeInGrid(QStringLiteral("010001"));
    // The error box is the only one shown, and no line is added.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("取以销计进商品时出错！"));
    EXPECT_EQ(form->Lines().Count(), 0);
    EXPECT_EQ(Cell(BillCol::Goods), QString());
    form->Close();
    FinalizeBaseFormUnit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(InputOnHost, AnotherPackagingUnitSplitsTheQuantityOnScreen) {
    Open();
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30")); // one case of 24 and 6 on screen
    ASSERT_EQ(Cell(BillCol::WholeQty), QStringLiteral("1.00"));
    Grid()->MoveTo(BillCol::PackUnit, 1);
    // Enter on the unit cell opens the list and returns only after it closes, so the choice is
    // made from a zero-delay timer that runs while it is open. The loop does not stop at a match:
    // the last item whose caption or second column contains the unit is chosen. ASSERT_TRUE here
    // leaves only the lambda; the expectations below then fail.
    QTimer::singleShot(0, [this] {
        TListView* list = form->Service->ListView();
        ASSERT_TRUE(list && list->isVisible());
        // The packages in the order the list shows them; 提 holds 6.
        for (int i = 0; i < list->ItemCount(); ++i)
            if (TListView::Caption(list->Item(i)).contains(QStringLiteral("提")) ||
                list->Item(i)->text(1).contains(QStringLiteral("提")))
                list->setCurrentItem(list->Item(i));
        QTest::keyClick(list, Qt::Key_Return);
    });
    TypeInGrid(QString());
    const TInCounterRecord& line = *form->Lines().Items(0);
    EXPECT_EQ(line.FJldw, QStringLiteral("提"));
    EXPECT_EQ(line.FDwbl, 6);
    // The line keeps its 30 units; on screen they are 30 / 6 = 5 packages and 0 loose.
    EXPECT_EQ(line.FGjsl, 30) << "the 30 units typed, not a stored figure";
    EXPECT_EQ(Cell(BillCol::WholeQty), QStringLiteral("5.00"));
    EXPECT_EQ(Cell(BillCol::LooseQty), QStringLiteral("0.00"));
    EXPECT_EQ(Cell(BillCol::PackUnit), QStringLiteral("提"));
    // The barcode follows the chosen package.
    EXPECT_EQ(Cell(BillCol::Barcode), QStringLiteral("6901234500035"));
}

TEST_P(InputOnHost, ReasonAndSubCodeLookupsFillTheirCells) {
    Open();
    EnterHeader(QStringLiteral("102"));
    TypeInGrid(QStringLiteral("020002")); // socks, tracked by sub-code
    ASSERT_EQ(form->Lines().Count(), 1);
    // A sub-code goods asks for its sub-code next.
    EXPECT_EQ(Grid()->Col(), BillCol::SubCode);
    // Sub-code 03 fills its name and puts the sub-code's barcode on the line in place of the
    // goods's.
    TypeInGrid(QStringLiteral("03"));
    const TInCounterRecord& line = *form->Lines().Items(0);
    EXPECT_EQ(line.FZmbm, QStringLiteral("03"));
    EXPECT_EQ(Cell(BillCol::SubName), QStringLiteral("灰色"));
    EXPECT_EQ(line.FSptm, QStringLiteral("6901234500110")) << "the sub-code's barcode";

    Grid()->MoveTo(BillCol::ReasonCode, 1);
    // Reason code 0002 fills its mnemonic and text, then the cursor moves on to the remark.
    TypeInGrid(QStringLiteral("0002"));
    EXPECT_EQ(Cell(BillCol::ReasonCode), QStringLiteral("0002"));
    EXPECT_EQ(Cell(BillCol::ReasonMnemonic), QStringLiteral("BZPS"));
    EXPECT_EQ(Cell(BillCol::ReasonText), QStringLiteral("包装破损"));
    EXPECT_EQ(Grid()->Col(), BillCol::Remark);
    EXPECT_EQ(boxes.Count(), 0);
}

namespace {

// The form's window with a modal dialog drawn where it stands above it.
void SaveWithDialog(QWidget* window, QWidget* dialog, const QString& file) {
    // A modal dialog is its own window and does not appear in the window's grab, so it is drawn on
    // top.
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    // The dialog goes where it stands relative to the window: a dialog at global (300, 200) over a
    // window at (100, 50) is drawn at (200, 150).
    painter.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), dialog->grab());
    // Painting is ended before the pixmap is saved.
    painter.end();
    shot.save(TestArtifactPath(file));
}

} // namespace

TEST_P(InputOnHost, OrderCallUpFillsTheEmptyBillAndListsTheRefusedLines) {
    Open();
    EnterHeader(QStringLiteral("103"));
    const bool screenshot = QLatin1String(GetParam()) == QLatin1String("SQLSERVER");
    // The handler receives the picker, pictures it in one dialect and presses OK; a count of one
    // means the picker and no message.
    boxes.Then([this, screenshot](QWidget* picker) {
        if (screenshot)
            SaveWithDialog(&container, picker, QStringLiteral("entry-order-picker.png"));
        picker->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    // btnddd calls up an order into the empty bill.
    form->findChild<QAbstractButton*>(QStringLiteral("btnddd"))->click();
    ASSERT_EQ(boxes.Count(), 1) << "the picker, and no message";
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("选择直配订单号"));

    // Four lines come from the order; the order lines it refused are listed in pnlInfo instead.
    ASSERT_EQ(form->Lines().Count(), 4);
    EXPECT_EQ(Box("edtYhdh")->text(), QStringLiteral("0000000003"));
    EXPECT_EQ(Box("edtGysbm")->text(), QStringLiteral("103"));
    EXPECT_EQ(form->findChild<QPlainTextEdit*>(QStringLiteral("meoGysmc"))->toPlainText(),
              QStringLiteral("新鲜农产品合作社"));
    EXPECT_EQ(form->Supplier().FCsbm, QStringLiteral("103"));
    EXPECT_EQ(Box("edtbmbm")->text(), QStringLiteral("0101")) << "unit type 10 takes the order's department";
    EXPECT_EQ(form->Department().FBmbm, QStringLiteral("0101"));
    const QStringList goods = {"010001", "010002", "020001", "020001"};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(Cell(BillCol::Goods, row), goods[row - 1]) << row;
        EXPECT_EQ(form->Lines().Items(row - 1)->FHth, QStringLiteral("0000000003"));
    }
    // 48 units at 24 a case are 2 whole and 0 loose; the amount is 48 × 2.6 = 124.80.
    EXPECT_EQ(Cell(BillCol::WholeQty, 1) + QLatin1Char('/') + Cell(BillCol::LooseQty, 1),
              QStringLiteral("2.00/0.00"))
        << "48 in packages of 24";
    EXPECT_EQ(Cell(BillCol::Price, 1), QStringLiteral("2.6000"));
    EXPECT_EQ(Cell(BillCol::Amount, 1), QStringLiteral("124.80"));
    // Batch and production date come from the order line.
    EXPECT_EQ(Cell(BillCol::Batch, 2), QStringLiteral("B001"));
    EXPECT_EQ(Cell(BillCol::ProdDate, 2), QStringLiteral("20240205"));

    QWidget* info = form->findChild<QWidget*>(QStringLiteral("pnlInfo"));
    ASSERT_TRUE(info->isVisible());
    const QStringList listed =
        form->findChild<QPlainTextEdit*>(QStringLiteral("listInfo"))->toPlainText().split(QLatin1Char('\n'));
    // One listed entry per refused order line.
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0], QStringLiteral("订单第3行 010002 纯牛奶：进价不能大于供应商的最高核定进价"));
    EXPECT_TRUE(listed[1].startsWith(QStringLiteral("订单第4行 020003 去屑洗发水：")));
    EXPECT_EQ(listed[2], QStringLiteral("订单第6行 020001 洗衣粉：入库数量已超过订货数量"));
    // The focus goes back to the grid while the panel is shown.
    EXPECT_EQ(container.focusWidget(), Grid());
    form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(info->isVisible());

    // With lines in the bill the button does nothing.
    form->findChild<QAbstractButton*>(QStringLiteral("btnddd"))->click();
    // The count stays at one: no picker opened.
    EXPECT_EQ(boxes.Count(), 1);

    // Saved (with split bills on, under one or two numbers), every line carries the order reference.
    boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
    // The second box is the print question, answered No.
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Count(), 2) << boxes.Last().Text.toStdString();
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("是否打印该单据？"));
    // After a save the bill is emptied for the next one.
    EXPECT_EQ(form->Lines().Count(), 0);
    TSqliteDb db(dbPath, false);
    // The saved lines joined to their heads on bill number and type, type 5, for the order's
    // waybill number; the sort by goods and then by order line number lines them up with
    // orderLines.
    const TSqlResult saved = db.Query(QStringLiteral(
        "select cb.f_spbm, cb.f_hth, cb.f_htdnxh, cb.f_dhbm, zb.f_gysbm, zb.f_yhdh "
        "from tb202403_spgjcb cb join tb202403_spgjzb zb on zb.f_djh=cb.f_djh and zb.f_gjlx=cb.f_gjlx "
        "where cb.f_gjlx='5' and zb.f_yhdh='0000000003' order by cb.f_spbm, cb.f_htdnxh"));
    ASSERT_EQ(saved.Rows.size(), 4);
    const int orderLines[] = {0, 1, 4, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(saved.Rows[i].value(1).toString(), QStringLiteral("0000000003"));
        // value(3) is f_dhbm and value(4) f_gysbm in the select list.
        EXPECT_EQ(saved.Rows[i].value(3).toString(), QStringLiteral("0101"));
        EXPECT_EQ(saved.Rows[i].value(4).toString(), QStringLiteral("103"));
        EXPECT_EQ(saved.Rows[i].value(2).toInt(), orderLines[i]) << i;
    }
}

TEST_P(InputOnHost, F5OpensTheBatchDialogForTheLineAndTheProgressPanelHoldsTheFormUntilOk) {
    Open();
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    EnterHeader();
    TypeInGrid(QStringLiteral("010002"));
    ASSERT_EQ(form->Lines().Count(), 1);
    const bool screenshot = QLatin1String(GetParam()) == QLatin1String("SQLSERVER");
    // In the batch dialog, column 5 of rows 1 and 2 gets 4 and 6, CalcAllFooters recomputes the
    // footer, and Ctrl+S on the focused widget saves the dialog.
    boxes.Then([this, screenshot](QWidget* dialog) {
        TAdvColumnGrid* g = dialog->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
        g->SetCells(5, 1, QStringLiteral("4"));
        g->SetCells(5, 2, QStringLiteral("6"));
        g->CalcAllFooters();
        if (screenshot)
            SaveWithDialog(&container, dialog, QStringLiteral("entry-batch-dialog.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    });
    QTest::keyClick(Grid(), Qt::Key_F5);
    ASSERT_EQ(boxes.Count(), 1);
    // The dialog's two rows become two lines of 010002, each with its batch number.
    ASSERT_EQ(form->Lines().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(form->Lines().Items(i)->FSpbm, QStringLiteral("010002"));
        EXPECT_FALSE(form->Lines().Items(i)->FSpph.isEmpty());
    }
    QWidget* info = form->findChild<QWidget*>(QStringLiteral("pnlInfo"));
    ASSERT_TRUE(info->isVisible());
    // While the panel shows, the grid is disabled; OK enables it again.
    EXPECT_FALSE(Grid()->isEnabled()) << "the form waits for the panel";
    form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(Grid()->isEnabled());
}

TEST_P(InputOnHost, ReturnPriceHistoryOpensForANegativeLineAndHidesOnARowChange) {
    Open();
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("-5"));
    QWidget* panel = form->findChild<QWidget*>(QStringLiteral("Pnlthlsjj"));
    ASSERT_TRUE(panel->isVisible()) << "thjjclfs 1 lists the prices of the last months";
    auto* months = form->findChild<QSpinBox*>(QStringLiteral("edtjjmon"));
    // The panel takes the focus on the months box.
    EXPECT_EQ(QApplication::focusWidget(), months);
    // Twelve months and Enter fill the price list.
    months->setValue(12);
    QTest::keyClick(months, Qt::Key_Return);
    auto* list = form->findChild<TListView*>(QStringLiteral("Lvlsjj"));
    EXPECT_GT(list->ItemCount(), 0);
    EXPECT_TRUE(panel->isVisible());

    // The line stays as typed and the cursor leaves it: the panel closes and never acts on another line.
    Grid()->setFocus();
    // After two down arrows the cursor is on row 2 and the panel is closed.
    TypeInGrid(QString(), Qt::Key_Down);
    TypeInGrid(QString(), Qt::Key_Down);
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_FALSE(panel->isVisible());
}

// The whole road: a bill typed through the exported form, saved with Ctrl+S, printed to a PDF file
// (no printer here), and the form ready for the next bill.
TEST_P(InputOnHost, TypedBillIsSavedOncePrintedToPdfAndTheFormTakesTheNextNumber) {
    // With a printer installed the print would go there rather than to PDF files.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    const QString prints = dir.filePath(QStringLiteral("prints"));
    // The print directory is set only around the save and unset right after it.
    qputenv("SUBDIST_PRINT_DIR", prints.toUtf8());
    // An empty fragment with Failing never set fails no query; the object only records the saved
    // packet.
    TFailingServer through(server.get(), QString());
    // Everything that holds the stand-in server lets go of it before it goes, on every way out.
    const auto release = qScopeGuard([this] { CloseForm(); });
    Open('1', &through);
    // no shelf-life prompt: the road is about saving
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    TypeAndEnter(Box("edtYhdh"), QStringLiteral("YH8801"));
    EnterHeader();
    // Taken before the save, which moves the form to a new number.
    const QString number = Box("edtdjh")->text();

    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30"));
    TypeInGrid(QString(), Qt::Key_Down);
    Grid()->MoveTo(BillCol::Goods, 2);
    // The second line is a gift.
    form->findChild<QPushButton*>(QStringLiteral("btnpresent"))->setChecked(true);
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("2"));
    TypeInGrid(QString(), Qt::Key_Down);
    Grid()->MoveTo(BillCol::Goods, 3);
    boxes.Then(TModalDriver::Accept()); // a goods of another supplier: a warning, then taken
    TypeInGrid(QStringLiteral("020001"));
    TypeInGrid(QStringLiteral("5"));
    ASSERT_EQ(form->Lines().Count(), 3);
    ASSERT_TRUE(form->Lines().Items(1)->FZpbz);
    ASSERT_EQ(boxes.Count(), 1) << boxes.Last().Text.toStdString();
    // Cleared so that the print question is the only box counted from here.
    boxes.ClearRecords();

    // Yes to printing, which goes to the print directory.
    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    qunsetenv("SUBDIST_PRINT_DIR");
    ASSERT_EQ(boxes.Count(), 1) << boxes.Last().Text.toStdString();
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("是否打印该单据？"));

    // The packet as it went to the host, field by field where the form wrote it.
    TClientDataSet sent;
    // The packet recorded on SaveBill is read back as a client dataset with one record per line.
    sent.SetData(through.SavedPacket);
    ASSERT_EQ(sent.RecordCount(), 3);
    const auto at = [&](int r, const char* field) {
        return sent.RecordValue(r, sent.FieldByName(QLatin1String(field))->Index());
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(at(r, "f_djh").toString(), number);
        EXPECT_EQ(at(r, "f_gjlx").toString(), QStringLiteral("5"));
        // f_dnxh numbers the lines from 0.
        EXPECT_EQ(at(r, "f_dnxh").toInt(), r);
        // Both dates are the sample day in yyyyMMdd form.
        EXPECT_EQ(at(r, "f_zdrq").toString(), QStringLiteral("20240315"));
        EXPECT_EQ(at(r, "f_rzrq").toString(), QStringLiteral("20240315"));
        EXPECT_EQ(at(r, "f_zdrbm").toString(), QStringLiteral("0001"));
        EXPECT_EQ(at(r, "f_bmbm").toString(), QStringLiteral("0101"));
        EXPECT_EQ(at(r, "f_gysbm").toString(), QStringLiteral("101"));
        EXPECT_EQ(at(r, "f_yhdh").toString(), QStringLiteral("YH8801"));
        // f_dpgysbm carries the internal supplier 199 shown in the header.
        EXPECT_EQ(at(r, "f_dpgysbm").toString(), QStringLiteral("199"));
    }
    EXPECT_EQ(at(0, "f_gjsl").toDouble(), 30);
    EXPECT_EQ(at(0, "f_gjje").toDouble(), 75);
    EXPECT_EQ(at(0, "f_gjsj").toDouble(), 9.75);
    // 13 is the rate that turns 2.5 into the tax price 2.825.
    EXPECT_EQ(at(0, "f_sl").toDouble(), 13);
    EXPECT_EQ(at(0, "f_zpbz").toString(), QStringLiteral("0"));
    EXPECT_EQ(at(1, "f_zpbz").toString(), QStringLiteral("1"));
    for (const char* zero : {"f_gjdj", "f_gjje", "f_gjsj", "f_zhjj"})
        EXPECT_EQ(at(1, zero).toDouble(), 0) << zero;
    EXPECT_EQ(at(1, "f_lsje").toDouble(), 7) << "2 at the retail price 3.5";
    // The third line's goods class 1 is what the host splits into a second bill.
    EXPECT_EQ(at(2, "f_spfl").toString(), QStringLiteral("1"));

    // Stored once, in the month tables; with split bills on (the sample's dztqy) the host made the
    // lines of goods class "1" a second bill under the next number.
    TSqliteDb db(dbPath, false);
    const TSqlResult heads = db.Query(QStringLiteral("select f_djh, f_gysbm, f_bmbm from tb202403_spgjzb "
                                                     "where f_gjlx='5' and f_yhdh='YH8801' order by f_djh"));
    // Two heads for waybill YH8801: the form's number and the second bill's.
    ASSERT_EQ(heads.Rows.size(), 2);
    EXPECT_EQ(heads.Rows[0], (QVariantList{number, QStringLiteral("101"), QStringLiteral("0101")}));
    const QString second = heads.Rows[1].value(0).toString();
    EXPECT_NE(second, number);
    const TSqlResult lines =
        db.Query(QStringLiteral("select f_djh, f_spbm, f_zpbz, f_gjje from tb202403_spgjcb "
                                "where f_gjlx='5' and f_djh in (?, ?) order by f_djh, f_dnxh"),
                 {number, second});
    // Lines of both bills, ordered by bill number and then line number.
    ASSERT_EQ(lines.Rows.size(), 3);
    EXPECT_EQ(lines.Rows[0], (QVariantList{number, QStringLiteral("010001"), QStringLiteral("0"), 75.0}));
    EXPECT_EQ(lines.Rows[1], (QVariantList{number, QStringLiteral("010001"), QStringLiteral("1"), 0.0}));
    EXPECT_EQ(lines.Rows[2].value(0).toString(), second);
    EXPECT_EQ(lines.Rows[2].value(1).toString(), QStringLiteral("020001"));
    const TSqlResult gift = db.Query(QStringLiteral("select f_gjdj, f_gjje, f_gjsj from tb202403_spgjcb "
                                                    "where f_gjlx='5' and f_djh=? and f_zpbz='1'"),
                                     {number});
    ASSERT_EQ(gift.Rows.size(), 1);
    EXPECT_EQ(gift.Rows[0], (QVariantList{0.0, 0.0, 0.0})) << "a gift is saved without purchase prices";

    // The form is ready for the next bill under a number neither bill took.
    EXPECT_EQ(form->Lines().Count(), 0);
    EXPECT_TRUE(Cell(BillCol::Goods, 1).isEmpty());
    const QString next = Box("edtdjh")->text();
    // The next number is again ten characters and differs from both saved bills.
    EXPECT_EQ(next.size(), 10);
    EXPECT_NE(next, number);
    EXPECT_NE(next, second);
    // The focus is back on the waybill box, where a new bill starts.
    EXPECT_EQ(container.focusWidget(), Box("edtYhdh"));

    // Printed: one PDF file per bill, each with its own number and lines.
    QStringList pdfs =
        QDir(prints).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    ASSERT_EQ(pdfs.size(), 2);
    const auto pdfText = [&](int i) {
        QProcess text;
        // -layout keeps columns side by side and "-" sends the text to standard output; the wait
        // is at most 30 seconds.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QDir(prints).filePath(pdfs[i]), QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    // Checked only after the save, packet and database checks, so those still count where the
    // tools are absent; pdftotext comes from the same package.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QString words = pdfText(0);
    // The first file must hold the first bill; if its text lacks that number the two files are
    // swapped.
    if (!words.contains(number)) { // two files written within the same second
        pdfs.swapItemsAt(0, 1);
        words = pdfText(0);
    }
    for (const QString& expected : {number, QStringLiteral("红烧牛肉面"), QStringLiteral("YH8801"),
                                    QStringLiteral("华联食品有限公司"), QStringLiteral("第1页 共1页")})
        EXPECT_TRUE(words.contains(expected)) << expected.toStdString();
    // The second bill's goods must not appear in the first bill's file.
    EXPECT_FALSE(words.contains(QStringLiteral("洗衣粉")));
    // The base unit 袋 followed by the quantity 30.00 in base units.
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("袋\\s+30\\.00"))))
        << "the quantity in base units beside the base unit\n"
        << words.toStdString();
    const QString secondWords = pdfText(1);
    EXPECT_TRUE(secondWords.contains(second));
    EXPECT_TRUE(secondWords.contains(QStringLiteral("洗衣粉")));

    const QString png =
        TestArtifactPath(QStringLiteral("input-saved-bill-%1").arg(QLatin1String(GetParam())));
    // Only page 1, at 80 dots per inch.
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                 QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QDir(prints).filePath(pdfs[0]), png}),
              0);
    EXPECT_FALSE(QImage(png + QStringLiteral(".png")).isNull());
}

// Long texts typed by a clerk keep what the bill stores, and the bill stores what the form showed.
TEST_P(InputOnHost, LongTextsStopAtTheStoredWidthAndAreSavedAsShown) {
    TFailingServer through(server.get(), QString());
    const auto release = qScopeGuard([this] { CloseForm(); });
    Open('1', &through);
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    form->findChild<QComboBox*>(QStringLiteral("ChkTemplate"))->setCurrentIndex(-1); // no print question
    Box("edtYhdh")->setFocus();
    // TypeText is used for characters that key events do not carry.
    TypeText(Box("edtYhdh"), QString(12, QChar(u'运')));
    QTest::keyClick(Box("edtYhdh"), Qt::Key_Return);
    // Six of twelve characters stay: each counts two bytes against a 12-byte width.
    EXPECT_EQ(Box("edtYhdh")->text(), QString(6, QChar(u'运'))) << "12 bytes";
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30"));
    Grid()->MoveTo(BillCol::Remark, 1);
    // 80 typed, 30 kept: 30 × 2 = 60 bytes.
    TypeText(Grid(), QString(80, QChar(u'验')));
    const QString remark = Cell(BillCol::Remark);
    EXPECT_EQ(remark, QString(30, QChar(u'验'))) << "60 bytes";
    ASSERT_EQ(boxes.Count(), 0) << boxes.Last().Text.toStdString();

    // With no print template chosen the save raises no box.
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Count(), 0) << boxes.Last().Text.toStdString();
    TClientDataSet sent;
    sent.SetData(through.SavedPacket);
    ASSERT_EQ(sent.RecordCount(), 1);
    // The packet stores the remark as shown on screen.
    EXPECT_EQ(sent.RecordValue(0, sent.FieldByName(QStringLiteral("f_ysbz"))->Index()).toString(), remark);
    EXPECT_EQ(sent.RecordValue(0, sent.FieldByName(QStringLiteral("f_yhdh"))->Index()).toString(),
              QString(6, QChar(u'运')));
}

TEST_P(InputOnHost, AfterASaveTheInternalSupplierBoxesShowTheNextBillsSupplier) {
    Open();
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    ASSERT_EQ(Box("edtnbgysbm")->text(), QStringLiteral("199"));
    // What a row's cells show: the cell's own colour, else the column's.
    const auto shade = [&](int row) {
        // clNone means the cell has no colour of its own, so the column's colour is what shows.
        const TColor own = Grid()->CellColor(BillCol::Goods, row);
        return own != clNone ? own : Grid()->Columns()[BillCol::Goods]->Color();
    };
    // Row 2 before anything is entered gives the look of an empty row.
    const TColor emptyRow = shade(2);
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30"));
    boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Count(), 1);
    ASSERT_EQ(form->Lines().Count(), 0) << "saved, the form waits for the next bill";
    EXPECT_TRUE(Box("edtGysbm")->text().isEmpty()) << "the header is cleared";
    // The internal supplier boxes show InternalSupplier() again, 199 here, while the supplier box
    // is cleared.
    EXPECT_EQ(Box("edtnbgysbm")->text(), form->InternalSupplier());
    EXPECT_EQ(Box("edtnbgysbm")->text(), QStringLiteral("199"));
    EXPECT_EQ(Box("edtnbgysmc")->text(), QStringLiteral("总部内部供应商"));
    for (int row : {1, 2})
        EXPECT_EQ(shade(row), emptyRow) << "an empty row looks as before the save: " << row;
}

// Tried as a clerk without the right to see costs would: typed, saved with Ctrl+S and printed to a
// PDF file (no printer here).
TEST_P(InputOnHost, BillPrintedByAnOperatorWithoutCostRightShowsNoCostFigures) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString prints = dir.filePath(QStringLiteral("prints"));
    qputenv("SUBDIST_PRINT_DIR", prints.toUtf8());
    // Unset on every way out, skips and failed asserts included.
    const auto unset = qScopeGuard([] { qunsetenv("SUBDIST_PRINT_DIR"); });
    server->SetOperator(QStringLiteral("0002"));
    Open('2');
    ASSERT_FALSE(form->SeesCosts());
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    EnterHeader();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30"));
    TypeInGrid(QString(), Qt::Key_Down);
    ASSERT_EQ(form->Lines().Count(), 1);
    // A copy, because the save empties the bill's lines and the figures are still needed
    // afterwards.
    const TInCounterRecord line = *form->Lines().Items(0);
    ASSERT_GT(line.FGjje, 0);
    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Count(), 1) << boxes.Last().Text.toStdString();

    const QStringList pdfs = QDir(prints).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QDir(prints).filePath(pdfs[0]), QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("红烧牛肉面")));
    // FormatFloat gives the same text as the print, 105.00 for this line.
    EXPECT_TRUE(words.contains(FormatFloat(QStringLiteral("0.00"), line.FLsje)))
        << "the retail amount prints";
    // The purchase price, amount, input tax and tax-inclusive amount print nowhere, totals included.
    for (const QString& cost :
         {FormatFloat(QStringLiteral("0.0000"), line.FGjdj), FormatFloat(QStringLiteral("0.00"), line.FGjje),
          FormatFloat(QStringLiteral("0.00"), line.FGjsj),
          FormatFloat(QStringLiteral("0.00"), line.FGjje + line.FGjsj)})
        EXPECT_FALSE(words.contains(cost)) << cost.toStdString() << "\n" << words.toStdString();
}

TEST_P(InputOnHost, CostColumnsHiddenForAnOperatorKeepTheLayoutStoredForTheNext) {
    const int costs[] = {BillCol::Price, BillCol::TaxPrice, BillCol::Margin};
    Open('1');
    ASSERT_TRUE(form);
    for (int col : costs)
        Grid()->Columns()[col]->SetWidth(100 + col);
    // The next Open reads the layout this form leaves in the settings file, which stays within one
    // test.
    CloseForm();
    Open('2');
    ASSERT_TRUE(form);
    // Operator 0002 has the three cost columns hidden.
    for (int col : costs)
        ASSERT_FALSE(Grid()->Columns()[col]->Visible()) << col;
    // This close must leave the stored widths as operator 0001 set them.
    CloseForm();
    Open('1');
    ASSERT_TRUE(form);
    for (int col : costs) {
        EXPECT_TRUE(Grid()->Columns()[col]->Visible()) << col;
        EXPECT_EQ(Grid()->Columns()[col]->Width(), 100 + col) << col;
    }
}

// On a database file nobody may write the form opens and takes a bill; its save is refused with a
// message naming the file, and the bill stays on screen to be saved elsewhere or printed.
TEST_P(InputOnHost, ASaveRefusedByAReadOnlyDatabaseKeepsTheBill) {
    // The first server lets go of the database before the permissions change, and the one opened
    // next sees the read-only file.
    server = nullptr;
    ASSERT_TRUE(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
    // The owner's write permission comes back on every way out.
    const auto writable = qScopeGuard(
        [this] { QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    server = THostServer::Open(dbPath, QLatin1String(GetParam()));
    server->SetClock(QDateTime(SampleDay, QTime(10, 30)));
    server->SetOperator(QStringLiteral("0001"));
    Open();
    form->findChild<QComboBox*>(QStringLiteral("FCzbqkz"))->setCurrentIndex(0);
    form->findChild<QComboBox*>(QStringLiteral("ChkTemplate"))->setCurrentIndex(-1);
    TypeAndEnter(Box("edtYhdh"), QStringLiteral("YH8802"));
    EnterHeader();
    const QString number = Box("edtdjh")->text();
    TypeInGrid(QStringLiteral("010001"));
    TypeInGrid(QStringLiteral("30"));
    ASSERT_EQ(form->Lines().Count(), 1);
    ASSERT_EQ(boxes.Count(), 0) << boxes.Last().Text.toStdString();

    // The refusal message is accepted.
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Count(), 1);
    // The message names the database path through arg.
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("数据库文件%1只读，不能保存！").arg(dbPath)))
        << boxes.Last().Text.toStdString();
    // The bill keeps its line, its number and its waybill after the refusal.
    EXPECT_EQ(form->Lines().Count(), 1);
    EXPECT_EQ(Cell(BillCol::Goods), QStringLiteral("010001"));
    EXPECT_EQ(Box("edtdjh")->text(), number);
    EXPECT_EQ(Box("edtYhdh")->text(), QStringLiteral("YH8802"));
}
