// Batch entry of the auxiliary accounting: the two dialogs driven as a user would, the lines they make
// and the progress panel, against the fake server.

#include "UnitFzhsBInput.h"
#include "UnitFzhsBinputPh.h"
#include "UnitFzhsClass.h"

#include "AdvColumnGrid.h"
#include "FakeServer.h"
#include "FocusWalk.h"
#include "Forms.h"
#include "FzhsTestSysInfo.h"
#include "IniFiles.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "QuorinMIS_TLB.h"
#include "global.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown form: a main panel with the bill grid, and beside it the progress panel with its memo, gauge
// and OK button, bound to the service as the bill forms bind theirs.
class BatchEntryTest : public testing::Test {
protected:
    // Points the host program folder at a fresh temporary directory, with a trailing slash, before
    // the service is set up. Whatever ini file the service touches then lives and dies with the
    // fixture, and TearDown clears the override again.
    void SetUp() override {
        SetHostProgramFolderOverride(iniDir.path() + QLatin1Char('/'));
        form = std::make_unique<QWidget>();
        // The form and main panel are 1000 by 500 and the hidden progress panel is 300 by 200.
        // That is why the tests find the panel at (350, 150) once it is shown: (1000 - 300) / 2
        // and (500 - 200) / 2.
        form->resize(1000, 500);
        mainPanel = new QWidget(form.get());
        mainPanel->setGeometry(0, 0, 1000, 500);
        grid = new TAdvColumnGrid(mainPanel);
        grid->setGeometry(0, 0, 1000, 400);
        // These are the form's 19 columns before set-up. The service inserts its own auxiliary
        // columns after column 3, so the quantity and money columns the tests read sit six places
        // further right.
        grid->SetColCount(19);
        grid->FloatingFooter().SetVisible(true);
        // Six rows: the header, four input rows and the footer row.
        grid->SetRowCount(6);
        grid->SetEditing(true);
        infoPanel = new QWidget(form.get());
        infoPanel->resize(300, 200);
        // The panel starts hidden. The service shows it while batch entry loads lines, and the
        // tests check its visibility and position afterwards.
        infoPanel->hide();
        memo = new QPlainTextEdit(infoPanel);
        gauge = new QProgressBar(infoPanel);
        ok = new QPushButton(infoPanel);
        form->show();

        const TsysmsgInfo sys = FzhsTestSysInfo();
        TFzhsFormBinding binding;
        binding.Server = ICoorDisp(&fake);
        binding.MainPanel = mainPanel;
        binding.InfoPanel = infoPanel;
        binding.OkButton = ok;
        binding.InfoMemo = memo;
        binding.Gauge = gauge;
        binding.CostVisible = true;
        // The binding hands the service the fake server and every progress-panel control.
        // CostVisible lets cost cells show numbers rather than masks. The returned service is
        // owned by svc.
        svc = SetUpFzhs(sys, &lines, grid, binding);
        // The form's own rule comes first: only columns from 4 on. The service then narrows the
        // auxiliary columns for the line in that row, so it must find the form's answer in can
        // before it decides.
        grid->OnCanEditCell = [this](TAdvColumnGrid* g, int row, int col, bool& can) {
            can = col >= 4;
            svc->CanEditAuxCell(g, row, col, can);
        };
    }
    void TearDown() override {
        // Any dialog or message box that showed without a queued handler counts as unexpected and
        // fails the test here, whatever the test body checked.
        EXPECT_EQ(boxes.Unexpected(), 0);
        SetHostProgramFolderOverride(QString());
    }

    // A priced line of goods G1 in row 1, the cursor on it.
    TInCounterRecord* Line(int phhs, int zmqy, double ratio = 12) {
        TInCounterRecord* line = lines.Add();
        line->FSpbm = QStringLiteral("G1");
        line->FSpmc = QStringLiteral("纯牛奶");
        line->FJldw = QStringLiteral("箱");
        line->FBzjldw = QStringLiteral("盒");
        line->FDwbl = ratio;
        line->FPhhs = phhs;
        line->FZmqy = zmqy;
        line->FGjdj = 2;
        line->FHsdj = 2.26;
        line->FLsdj = 2.8;
        line->FSl = 0.13;
        // The line is painted before the move. Its grid row is its index plus one, since row 0 is
        // the header. The cursor lands in column 0 of that row, which makes it the current line
        // batch entry starts from.
        svc->PaintLine(lines.IndexOf(line), &lines);
        grid->MoveTo(0, lines.IndexOf(line) + 1);
        return line;
    }

    // The dialog's rows get these quantities (column, row, text), then Ctrl+S confirms.
    struct TCellText {
        int col, row;
        QString text;
    };
    // Queues a handler for the next modal dialog. The handler first lets the caller inspect the
    // dialog, then writes each text straight into the sgdInput grid without going through the cell
    // editor. Finally it presses Ctrl+S on whatever has focus to confirm.
    void Confirm(const QList<TCellText>& cells, std::function<void(QWidget*)> look = nullptr) {
        boxes.Then([cells, look](QWidget* dialog) {
            if (look)
                look(dialog);
            TAdvColumnGrid* g = dialog->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
            for (const TCellText& c : cells)
                g->SetCells(c.col, c.row, c.text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        });
    }

    QStringList Memo() const { return memo->toPlainText().split(QLatin1Char('\n')); }
    // Returns the commands of every RunQuery the fake received, in call order, so a test can count
    // or look up exact SQL texts.
    QStringList RunQueries() const {
        QStringList out;
        for (const TFakeCall& c : fake.CallsTo(CoorDisp::RunQuery))
            out << c.Command;
        return out;
    }

    QTemporaryDir iniDir;
    TFakeServer fake;
    TModalDriver boxes;
    std::unique_ptr<QWidget> form;
    QWidget* mainPanel = nullptr;
    QWidget* infoPanel = nullptr;
    TAdvColumnGrid* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    QProgressBar* gauge = nullptr;
    QPushButton* ok = nullptr;
    TInCounterRecords lines;
    // Declared last, so destroyed first: the service goes before the lines, grid and panels it was
    // set up on.
    std::unique_ptr<TFZHSClass> svc;
};

// Prefix of the control-flag query for goods G1; a test appends the quoted batch number. The
// spacing is part of the text and must match exactly.
const QString FlagSql = QStringLiteral(" Select f_kzbz f_kzbz from tbSpph  Where f_spbm='G1' and f_spph=");

TEST_F(BatchEntryTest, BatchRowsFillTheLineAndCopiesEachChecked) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"},
                                                                 {"B2", "20240302"},
                                                                 {"B3", "20240303"},
                                                                 {"B4", "20240304"},
                                                                 {"B5", "20240305"},
                                                                 {"B6", "20240306"}})));
    // Every control-flag query gets an empty answer, which passes. The exceptions are B5 and B6,
    // whose narrower rules answer flags 1 and 4.
    fake.OnSql(QStringLiteral("from tbSpph  Where"), TFakeAnswer::Ok(MakePacket({"f_kzbz"})));
    fake.OnSql(QStringLiteral("f_spph='B5'"), TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{1}})));
    fake.OnSql(QStringLiteral("f_spph='B6'"), TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{4}})));
    // The batch-tracked current line in row 1. Its address is kept to show that batch entry reuses
    // it for the first accepted batch.
    TInCounterRecord* current = Line(1, 0);
    TManufacturerInfo supplier;
    supplier.FCsbm = QStringLiteral("101");

    QStringList shown;
    // Column 3 takes whole packages and column 5 loose units, giving B1 2 × 12 + 3 = 27 units, B2
    // 5 and B4 4. B3's "1x" fails as a quantity and B5's 6 is refused by its flag 1. B6 gets an
    // empty row, so nothing is typed there.
    Confirm({{3, 1, "2"}, {5, 1, "3"}, {5, 2, "5"}, {5, 3, "1x"}, {5, 4, "4"}, {5, 5, "6"}},
            [&shown](QWidget* dialog) {
                auto* d = qobject_cast<TFrmFzhsBInputPh*>(dialog);
                ASSERT_NE(d, nullptr);
                // FRowCount counts one row per batch loaded, 6, although B6's row is left empty.
                shown << d->windowTitle() << QString::number(d->FRowCount);
                for (int row = 1; row <= 6; ++row)
                    shown << d->sgdInput()->Cells(0, row) + QLatin1Char('|') + d->sgdInput()->Cells(2, row);
            });
    svc->OpenBatchEntry(QStringLiteral("0101"), supplier);

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(svc->FSupplier.FCsbm, "101");
    EXPECT_EQ(shown, QStringList({"批录入：纯牛奶[ 商品编码:G1  ]", "6", "B1|箱", "B2|箱", "B3|箱", "B4|箱",
                                  "B5|箱", "|"}))
        << "batch B6 stops purchases and is not offered";
    // The first query lists the department's batches of the goods, with the department and goods
    // code quoted into the text.
    EXPECT_EQ(fake.CallsTo(CoorDisp::RunQuery).first().Command,
              "Select distinct f_spph,f_scrq from tb202403_Fzyhj where f_spph<>''  and f_bmbm='0101' and "
              "f_spbm='G1'");

    ASSERT_EQ(lines.Count(), 3) << "one reused line and two copies";
    EXPECT_EQ(lines.Items(0), current);
    struct {
        QString batch, date;
        double qty, amount;
    } expected[] = {{"B1", "20240301", 27, 54}, {"B2", "20240302", 5, 10}, {"B4", "20240304", 4, 8}};
    for (int i = 0; i < 3; ++i) {
        const TInCounterRecord* l = lines.Items(i);
        EXPECT_EQ(l->FSpph, expected[i].batch);
        EXPECT_EQ(l->FScrq, expected[i].date);
        EXPECT_DOUBLE_EQ(l->FGjsl, expected[i].qty);
        EXPECT_DOUBLE_EQ(l->FGjje, expected[i].amount);
        EXPECT_EQ(l->FSpmc, "纯牛奶");
        EXPECT_EQ(grid->Cells(4, i + 1), expected[i].batch) << "painted";
    }
    // The tax is the tax-included amount less the plain one: 27 × 2.26 = 61.02, less 54, is 7.02.
    EXPECT_NEAR(lines.Items(0)->FGjsj, 61.02 - 54, 1e-9);
    // Whole packages and loose units painted for 27 units at 12 per package: 2 packages and 3
    // units.
    EXPECT_EQ(grid->Cells(11, 1), "2.00");
    EXPECT_EQ(grid->Cells(13, 1), "3.00");
    EXPECT_EQ(grid->Cells(0, 4), "") << "refused rows leave no line behind";

    // every loaded line was checked against the host's control flag
    const QStringList queries = RunQueries();
    // B1, B2 and B4 passed and B5 was refused by its flag, and each of the four was asked exactly
    // twice.
    for (const char* batch : {"B1", "B2", "B4", "B5"})
        EXPECT_EQ(queries.count(FlagSql + QStringLiteral("'%1'").arg(QLatin1String(batch))), 2) << batch;
    // The memo lists refusals in row order between the loading and done lines. B3's refusal names
    // the batch, while B5's flag refusal stands alone without it.
    EXPECT_EQ(Memo(), QStringList({"正在加载商品：纯牛奶的批录入数据...", "商品批号：B3  数量输入错误！",
                                   "控制不为代配，不允许录入!", "加载完毕..."}));

    EXPECT_FALSE(mainPanel->isEnabled()) << "the form's OK button enables it again";
    EXPECT_TRUE(infoPanel->isVisible());
    EXPECT_EQ(infoPanel->pos(), QPoint(350, 150));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(gauge->maximum(), 6);
    // The cursor ends on row 3, the last of the three lines, in column 4, the first column that
    // both the form and the batch switch open.
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 4) << "first editable column of the last line";
}

// The row of a batch that is not offered stays empty but open; a quantity typed there is refused in
// the memo.
TEST_F(BatchEntryTest, AQuantityInTheRowOfABatchNotOfferedIsRefusedInTheMemo) {
    // Only B1 and B6 come back, and B6 answers flag 4, so its row is left empty.
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}, {"B6", "20240306"}})));
    fake.OnSql(QStringLiteral("from tbSpph  Where"), TFakeAnswer::Ok(MakePacket({"f_kzbz"})));
    fake.OnSql(QStringLiteral("f_spph='B6'"), TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{4}})));
    Line(1, 0);
    bool open = false;
    // 2 units for B1 in row 1, and 3 typed into B6's empty row 2.
    Confirm({{5, 1, "2"}, {5, 2, "3"}}, [&open](QWidget* dialog) {
        TAdvColumnGrid* g = qobject_cast<TFrmFzhsBInputPh*>(dialog)->sgdInput();
        EXPECT_EQ(g->Cells(0, 2), QString());
        open = g->CanEditCell(5, 2);
    });
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
    EXPECT_TRUE(open);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Items(0)->FSpph, "B1");
    // The quantity in row 2 is checked with an empty batch and date. The missing-batch rule
    // refuses it, and its prefix shows both as empty. Only B1 becomes a line.
    EXPECT_EQ(Memo(), QStringList({"正在加载商品：纯牛奶的批录入数据...",
                                   "批号: 生产日期:已经启用了\"药品批号核算\",却未输入批号或者生产日期!",
                                   "加载完毕..."}));
}

TEST_F(BatchEntryTest, ARefusedRowForTheCurrentLineEmptiesItAndRepaintsItsRow) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    fake.OnSql(QStringLiteral("from tbSpph  Where"), TFakeAnswer::Ok(MakePacket({"f_kzbz"})));
    TInCounterRecord* current = Line(1, 0);
    // 24 units at 12 per package paint as 2 whole packages in column 11.
    current->FGjsl = 24;
    current->FGjje = 48;
    svc->PaintLine(0, &lines);
    ASSERT_EQ(grid->Cells(11, 1), "2.00");

    // A quantity that is not a number, in the only row, which is the row the current line is
    // reused for.
    Confirm({{5, 1, "a"}});
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());

    ASSERT_EQ(lines.Count(), 1);
    // The refused current line is not removed but emptied: batch, quantity and amount are cleared.
    // Its row is repainted, with column 11, the packages, and column 15, the amount, now at 0.00.
    EXPECT_EQ(current->FSpph, "");
    EXPECT_DOUBLE_EQ(current->FGjsl, 0);
    EXPECT_DOUBLE_EQ(current->FGjje, 0);
    EXPECT_EQ(grid->Cells(11, 1), "0.00");
    EXPECT_EQ(grid->Cells(15, 1), "0.00");
    EXPECT_EQ(Memo(), QStringList({"正在加载商品：纯牛奶的批录入数据...", "商品批号：B1  数量输入错误！",
                                   "加载完毕..."}));
}

TEST_F(BatchEntryTest, ConfirmingWithoutQuantitiesChangesNothing) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    // Line moves the cursor each time, so the second line, with 7 units, is current in row 2.
    Line(1, 0);
    Line(1, 0)->FGjsl = 7;
    Confirm({});
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_DOUBLE_EQ(lines.Items(1)->FGjsl, 7);
    // With no quantities the memo holds only the loading and done lines, and the cursor has not
    // moved.
    EXPECT_EQ(Memo(), QStringList({"正在加载商品：纯牛奶的批录入数据...", "加载完毕..."}));
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(BatchEntryTest, AProgressPanelInsideTheMainPanelKeepsItsOkButtonUsable) {
    // Moves the progress panel inside the main panel, where disabling the main panel would also
    // disable the OK button.
    infoPanel->setParent(mainPanel);
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    fake.OnSql(QStringLiteral("from tbSpph  Where"), TFakeAnswer::Ok(MakePacket({"f_kzbz"})));
    Line(1, 0);
    Confirm({{5, 1, "3"}});
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
    EXPECT_TRUE(infoPanel->isVisible());
    EXPECT_EQ(infoPanel->pos(), QPoint(350, 150));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(grid->isEnabled()) << "the rest of the form waits";
    // Clicking OK gives the grid back.
    ok->click();
    EXPECT_TRUE(grid->isEnabled());
}

TEST_F(BatchEntryTest, EscapeLeavesTheBillAsItWas) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    Line(1, 0);
    // Types a quantity, then leaves with Escape instead of Ctrl+S.
    boxes.Then([](QWidget* dialog) {
        dialog->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"))->SetCells(5, 1, QStringLiteral("3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_DOUBLE_EQ(lines.Items(0)->FGjsl, 0);
    // The progress panel never showed and the main panel stayed enabled, so nothing waits for OK.
    EXPECT_FALSE(infoPanel->isVisible());
    EXPECT_TRUE(mainPanel->isEnabled());
}

TEST_F(BatchEntryTest, NothingOpensWithoutAFittingLine) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString dept;
    } cases[] = {
        {"no department", [this] { Line(1, 0); }, ""},
        {"no line", [] {}, "0101"},
        {"cursor below the lines",
         [this] {
             Line(1, 0);
             grid->MoveTo(0, 2);
         },
         "0101"},
        {"no goods", [this] { Line(1, 0)->FSpbm.clear(); }, "0101"},
        {"goods without either flag", [this] { Line(0, 0); }, "0101"},
        {"batch goods, batch accounting off",
         [this] {
             Line(1, 1);
             svc->FBatchOn = false;
         },
         "0101"},
        {"sub-code goods, sub-code accounting off",
         [this] {
             Line(0, 1);
             svc->FSubCodeOn = false;
         },
         "0101"},
    };
    // Each case starts from an empty bill, with both switches on and the cursor on row 1; arrange
    // then breaks one condition. fake.Calls is never cleared, so a server call in any case fails
    // that case and all later ones.
    for (const Case& c : cases) {
        lines.Clear();
        svc->FBatchOn = svc->FSubCodeOn = true;
        grid->MoveTo(0, 1);
        c.arrange();
        svc->OpenBatchEntry(c.dept, TManufacturerInfo());
        EXPECT_EQ(boxes.Count(), 0) << c.what;
        EXPECT_TRUE(fake.Calls.isEmpty()) << c.what;
        EXPECT_FALSE(infoPanel->isVisible()) << c.what;
    }
}

TEST_F(BatchEntryTest, BatchDialogTakesOnlyNumbersAndLocksWholePackagesForSingleUnits) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    // Ratio 1 means one unit per package, so the whole-package column has nothing to take.
    Line(1, 0, 1);
    bool wholeReadOnly = false;
    bool belowSelectable = true;
    boxes.Then([&wholeReadOnly, &belowSelectable](QWidget* dialog) {
        auto* d = qobject_cast<TFrmFzhsBInputPh*>(dialog);
        TAdvColumnGrid* g = d->sgdInput();
        wholeReadOnly = g->Columns()[3]->ReadOnly();
        // Only one batch was loaded, so there is no row 2 to move to.
        belowSelectable = g->MoveTo(5, 2);
        g->MoveTo(5, 1);
        // The keys are typed, not set. The cell editor leaves 12.5 out of "1a2.5", and Return
        // commits it before Ctrl+S.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1a2.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    });
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
    EXPECT_TRUE(wholeReadOnly);
    EXPECT_FALSE(belowSelectable) << "no row below the last batch";
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_DOUBLE_EQ(lines.Items(0)->FGjsl, 12.5) << Memo().join('/').toStdString();
}

// ---- sub-codes ----------------------------------------------------------------------------------

// Goods G1 in size group Z1 (F, S) crossed with colour group C1 (W, B); it has sub-codes for three of
// the four combinations, one of them (02) stopped for purchases.
void ScriptSubCodes(TFakeServer& fake) {
    // The dialog's combined control-flag query gets no rows.
    fake.OnSql(QStringLiteral("f_phcm"),
               TFakeAnswer::Ok(MakePacket({"f_Spbm", "f_FirstBm", "f_SecondBm", "f_Kzbz", "f_phcm"})));
    // Goods G1 is in size group Z1 and colour group C1, with colour accounting 1.
    fake.OnSql(QStringLiteral("from tbspda where f_spbm='G1'"),
               TFakeAnswer::Ok(MakePacket({"f_cmzbm", "f_yszbm", "f_yshs"}, {{"Z1", "C1", 1}})));
    // Three sub-codes. 04 has no name of its own, and the tests expect the dialog to build one
    // from the size name and then the colour name: 小码 plus 白色.
    fake.OnSql(QStringLiteral("from tbSpyscm cm"),
               TFakeAnswer::Ok(MakePacket(
                   {"f_zmbm", "f_cmbm", "f_ysbm", "f_zmmc"},
                   {{"01", "F", "W", "白色均码"}, {"02", "F", "B", "黑色均码"}, {"04", "S", "W", ""}})));
    fake.OnSql(QStringLiteral("from tbCmzcmdz"),
               TFakeAnswer::Ok(MakePacket({"f_cmbm", "f_cmmc"}, {{"F", "均码"}, {"S", "小码"}})));
    fake.OnSql(QStringLiteral("from tbyszysdz"),
               TFakeAnswer::Ok(MakePacket({"f_ysbm", "f_ysmc"}, {{"W", "白色"}, {"B", "黑色"}})));
    // Control-flag queries pass with no row, except sub-code 02. It answers flag 3 and so refuses
    // a positive quantity.
    fake.OnSql(QStringLiteral("from tbSpyscm  Where"), TFakeAnswer::Ok(MakePacket({"f_kzbz"})));
    fake.OnSql(QStringLiteral("f_zmbm='02'"), TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{3}})));
}

TEST_F(BatchEntryTest, SubCodeRowsCrossSizesWithColoursAndLinesCarryTheGoodsSubCode) {
    ScriptSubCodes(fake);
    // Sub-code goods at one unit per package, current in row 1.
    TInCounterRecord* current = Line(0, 1, 1);
    QStringList shown;
    // Column 9 of this dialog takes the quantity: 2 for 01, 1 for 04 and 3 for 02, in rows 1 to 3.
    Confirm({{9, 1, "2"}, {9, 2, "1"}, {9, 3, "3"}}, [&shown](QWidget* dialog) {
        auto* d = qobject_cast<TFrmFzhsBInput*>(dialog);
        ASSERT_NE(d, nullptr);
        TAdvColumnGrid* g = d->sgdInput();
        shown << QString::number(d->FRowCount);
        for (int row = 1; row <= 4; ++row) {
            QString code, name;
            d->SubCodeOfRow(row, code, name);
            shown << QStringList({g->Cells(2, row), g->Cells(3, row), g->Cells(4, row), g->Cells(5, row),
                                  g->Cells(6, row), code, name})
                         .join('|');
        }
        EXPECT_TRUE(g->CanEditCell(9, 1));
        EXPECT_FALSE(g->CanEditCell(9, 4)) << "no sub-code of the goods for this combination";
        EXPECT_TRUE(g->Columns()[7]->ReadOnly()) << "one unit per package";
        EXPECT_FALSE(g->Columns()[0]->Visible());
        // only column 0 may be resized while hidden
        EXPECT_TRUE(g->CanSizeColumn(0));
        EXPECT_FALSE(g->CanSizeColumn(1));
        EXPECT_TRUE(g->CanSizeColumn(2));
    });
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());

    // Rows go through colour W with sizes F then S, then colour B with F then S. The fourth row, B
    // with S, has no sub-code and stays empty.
    EXPECT_EQ(shown, QStringList({"4", "F|均码|W|白色|箱|01|白色均码", "S|小码|W|白色|箱|04|小码白色",
                                  "F|均码|B|黑色|箱|02|黑色均码", "||||||"}))
        << "colour by colour, each through all sizes";
    // 01 reuses the current line and 04 becomes a new line. The 3 units of 02 are refused by its
    // flag 3.
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Items(0), current);
    EXPECT_EQ(current->FZmbm, "01");
    EXPECT_EQ(current->FZmmc, "白色均码");
    EXPECT_DOUBLE_EQ(current->FGjsl, 2);
    EXPECT_EQ(lines.Items(1)->FZmbm, "04");
    EXPECT_EQ(lines.Items(1)->FZmmc, "小码白色");
    // Column 6 of the bill is the sub-code column.
    EXPECT_EQ(grid->Cells(6, 2), "04");
    // the control-flag check found the sub-code the line carries
    const QStringList queries = RunQueries();
    for (const char* code : {"01", "04", "02"})
        EXPECT_TRUE(queries.contains(
            QStringLiteral(" Select f_kzbz f_kzbz from tbSpyscm  Where f_spbm='G1' and f_zmbm='%1'")
                .arg(code)))
            << code;
    EXPECT_EQ(Memo(), QStringList({"正在加载商品：纯牛奶的批录入数据...", "进货控制或者下架，不能进行代配！",
                                   "加载完毕..."}));
}

TEST_F(BatchEntryTest, SubCodeDialogSendsItsFlagSizeAndColourQueriesWhole) {
    ScriptSubCodes(fake);
    const QString flags =
        " select f_Spbm,f_Ysbm f_FirstBm,f_Cmbm f_SecondBm,f_Kzbz,'0' f_phcm from tbSpyscm ";
    const QString batchFlags = " select f_spbm,f_Spph f_FirstBm,'' f_Secondbm,f_Kzbz,'1' f_phcm from tbSpph ";
    // The flag query carries the batch union only while the batch flag is set. Each pass clears
    // the recorded calls first.
    for (int batch : {1, 0}) {
        SCOPED_TRACE(batch);
        fake.Calls.clear();
        TFrmFzhsBInput dialog;
        dialog.FServer = ICoorDisp(&fake);
        dialog.FGoodsCode = QStringLiteral("G1");
        dialog.FSubCodeFlag = 1;
        dialog.FColourFlag = 1;
        dialog.FBatchFlag = batch;
        // The quote in the group name shows that it is quoted into the SQL with the quote doubled.
        dialog.FSizeGroup = QStringLiteral("Z'1");
        dialog.FColourGroup = QStringLiteral("C1");
        // LoadGroups sends the flag query, then the size names, then the colour names.
        ASSERT_TRUE(dialog.LoadGroups());
        EXPECT_EQ(RunQueries(),
                  QStringList({batch ? flags + " union" + batchFlags : flags,
                               "select dz.f_cmbm,da.f_cmmc from tbCmzcmdz dz left join tbcmda da on "
                               "dz.f_cmbm=da.f_cmbm where dz.f_cmzbm='Z''1'",
                               "select dz.f_ysbm,da.f_ysmc from tbyszysdz dz left join tbysda da on "
                               "dz.f_ysbm=da.f_ysbm where dz.f_yszbm='C1'"}));
    }
}

TEST_F(BatchEntryTest, SubCodeDialogThatCannotReadItsSizesClosesWithAMessage) {
    ScriptSubCodes(fake);
    // Replaces the size-name rule with a failing answer.
    fake.OnSql(QStringLiteral("from tbCmzcmdz"), TFakeAnswer::Failed({"down"}));
    Line(0, 1);
    boxes.Then([](QWidget*) {}); // the dialog, which closes itself
    // The second modal is the message box, which is accepted.
    boxes.Then(TModalDriver::Accept());
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Records()[1].Text, "读取尺码信息时出错！");
    EXPECT_EQ(boxes.Records()[1].Caption, "提示");
    // Nothing was added and the progress panel stayed hidden.
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_FALSE(infoPanel->isVisible());
}

// Both dialogs stand in the middle of the screen from the moment they show, and Tab and Shift+Tab
// leave every control, the grid's cell editor too.
TEST_F(BatchEntryTest, BothDialogsStandInTheMiddleOfTheScreenAndTabLeavesEveryControl) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    ScriptSubCodes(fake);
    for (const int batch : {1, 0}) {
        SCOPED_TRACE(batch ? "batches" : "sub-codes");
        lines.Clear();
        // batch 1 gives batch goods and batch 0 gives sub-code goods, so each pass opens the other
        // dialog.
        Line(batch, 1 - batch);
        QStringList kept;
        boxes.Then([&kept](QWidget* dialog) {
            TAdvColumnGrid* g = dialog->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
            // The grid's cell editor must be open before the focus walk, so the walk covers the
            // editor too.
            g->setFocus();
            EXPECT_TRUE(g->EditorOpen());
            kept = ControlsKeepingTheFocus(dialog);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
        // boxes is not cleared between passes, so the count is 1 after the batch pass and 2 after
        // the sub-code pass.
        ASSERT_EQ(boxes.Count(), 2 - batch);
        EXPECT_EQ(kept, QStringList());
        // The place at show equals the final place, so the dialog was placed before it appeared.
        // Its centre then lies within one pixel of the centre of the screen's available area.
        EXPECT_EQ(boxes.Last().ShownPlace, boxes.Last().Place);
        EXPECT_LE(
            (boxes.Last().Place.center() - form->screen()->availableGeometry().center()).manhattanLength(),
            1);
    }
}

// F1 in either dialog shows its help over the dialog, not over the host's window behind it, and the
// dialog is still the modal window in front when the help has closed.
TEST_F(BatchEntryTest, HelpFromEitherDialogStandsOverTheDialog) {
    fake.OnSql(QStringLiteral("_Fzyhj"),
               TFakeAnswer::Ok(MakePacket({"f_spph", "f_scrq"}, {{"B1", "20240301"}})));
    ScriptSubCodes(fake);
    // Restores the application's window handle when the test ends, even after an early return from
    // a failed ASSERT.
    struct TAppWindow {
        HWND Previous = Application.Handle;
        ~TAppWindow() { Application.Handle = Previous; }
    } appWindow;
    Application.Handle = WindowHandle(form.get()); // the host's window, as the bill forms set it
    for (const int batch : {1, 0}) {
        SCOPED_TRACE(batch ? "batches" : "sub-codes");
        lines.Clear();
        Line(batch, 1 - batch);
        QWindow* helpOver = nullptr;
        bool overTheDialog = false;
        bool dialogInFront = false;
        // The first handler runs on the dialog. Its F1 opens the help, which the second handler
        // deals with before the key press returns, so helpOver is already set when it is compared.
        boxes.Then([&](QWidget* dialog) {
            TModalDriver::Key(Qt::Key_F1)(dialog);
            overTheDialog = helpOver == dialog->windowHandle();
            dialogInFront = QApplication::activeModalWidget() == dialog && dialog->isVisible();
            TModalDriver::Key(Qt::Key_Escape)(dialog);
        });
        boxes.Then([&](QWidget* popup) {
            helpOver = popup->windowHandle()->transientParent();
            // Space closes the help.
            QTest::keyClick(popup, Qt::Key_Space);
        });
        const int before = boxes.Count();
        svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());
        ASSERT_EQ(boxes.Count(), before + 2);
        // The last box recorded is the help popup.
        EXPECT_EQ(boxes.Last().ClassName, QStringLiteral("TRopInst"));
        // On failure, the message says whether the help stood over the host's window instead.
        EXPECT_TRUE(overTheDialog) << (helpOver == form->windowHandle() ? "over the host's window" : "");
        EXPECT_TRUE(dialogInFront);
    }
}

} // namespace
