// The auxiliary-accounting service on a shown bill grid and the fake server.

#include "UnitFzhsClass.h"

#include "AdvColumnGrid.h"
#include "ClientDataSet.h"
#include "FakeServer.h"
#include "IniFiles.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "QuorinMIS_TLB.h"
#include "SysUtils.h"
#include "global.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The service's current date: a production date equal to it passes, and the day after fails.
const QString Today = QStringLiteral("20240315");

// A shown form with a bill grid of 19 columns (headers "c0" to "c18"), 4 input rows and the footer,
// and the service set up on it the way the forms do.
class FzhsTest : public testing::Test {
protected:
    void SetUp() override { Open(true, true); }

    // Rebuilds the form, grid and service for the given switches, so a test can reopen with other
    // settings.
    void Open(bool batchOn, bool subCodeOn, bool costVisible = true,
              const QString& layoutSection = QString()) {
        // The old service goes first, before the next line destroys the form and grid it was set
        // up on.
        svc.reset();
        form = std::make_unique<QWidget>();
        grid = new TAdvColumnGrid(form.get());
        memo = new QPlainTextEdit(form.get());
        sample = new QPushButton(form.get());
        sample->setCheckable(true);
        grid->SetColCount(19);
        for (int c = 0; c < 19; ++c)
            grid->Columns()[c]->SetHeader(QStringLiteral("c%1").arg(c));
        grid->FloatingFooter().SetVisible(true);
        grid->SetRowCount(6);
        grid->SetEditing(true);
        grid->SetAlwaysShowEditor(true);
        grid->resize(900, 300);
        form->show();
        lines.Clear();

        TsysmsgInfo sys;
        // "1" turns batch accounting and sub-code accounting on for the system. FJhxzsl is the
        // quantity limit checked on loaded lines, so 100001 units are refused.
        sys.FYpphqy = batchOn ? QStringLiteral("1") : QStringLiteral("0");
        sys.FZmqy = subCodeOn ? QStringLiteral("1") : QStringLiteral("0");
        sys.FDqrq = Today;
        sys.FDqny = QStringLiteral("202403");
        sys.FSljd = QStringLiteral("0.00");
        sys.FJhxzsl = 100000;
        TFzhsFormBinding binding;
        binding.Server = ICoorDisp(&fake);
        binding.InfoMemo = memo;
        // A checked sample button is the sampling mode, in which a loaded line may only be a
        // return.
        binding.SampleButton = sample;
        binding.CostVisible = costVisible;
        // Names the ini section the set-up reads the column layout from.
        binding.LayoutSection = layoutSection;
        svc = SetUpFzhs(sys, &lines, grid, binding);
        grid->OnCanEditCell = [this](TAdvColumnGrid* g, int row, int col, bool& can) {
            can = col >= 4; // the form's own rule: the goods columns are chosen, not typed
            svc->CanEditAuxCell(g, row, col, can);
        };
    }

    // A line of goods G1, batch-tracked and sub-code-tracked as asked, in row index + 1.
    TInCounterRecord* Line(int phhs, int zmqy) {
        TInCounterRecord* line = lines.Add();
        line->FSpbm = QStringLiteral("G1");
        line->FPhhs = phhs;
        line->FZmqy = zmqy;
        return line;
    }

    // Each message box as caption|icon|text.
    QStringList Boxes() const {
        QStringList out;
        for (const TDialogRecord& r : boxes.Records())
            out << r.Caption + QLatin1Char('|') + r.Icon + QLatin1Char('|') + r.Text;
        return out;
    }

    TFakeServer fake;
    TModalDriver boxes;
    std::unique_ptr<QWidget> form;
    TAdvColumnGrid* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* sample = nullptr;
    TInCounterRecords lines;
    std::unique_ptr<TFZHSClass> svc;
};

QStringList Headers(const TAdvColumnGrid* grid) {
    QStringList out;
    for (int c = 0; c < grid->ColCount(); ++c)
        out << grid->Columns()[c]->Header();
    return out;
}

// ---- columns ------------------------------------------------------------------------------------

TEST_F(FzhsTest, AuxColumnsAndTheirRulesFollowTheTwoSwitches) {
    // Columns 4 to 9 are batch, production date, sub-code code, sub-code name, colour code and
    // colour name. Tag is 0 for an aux column whose accounting is on and 1 otherwise. In every
    // case the colour columns stay hidden with tag 1.
    struct Case {
        bool batch, subCode;
        // visible and tag of columns 4 to 9
        QList<bool> visible;
        QList<int> tag;
    } cases[] = {
        {true, true, {true, true, true, true, false, false}, {0, 0, 0, 0, 1, 1}},
        {true, false, {true, true, false, false, false, false}, {0, 0, 1, 1, 1, 1}},
        {false, true, {false, false, true, true, false, false}, {1, 1, 0, 0, 1, 1}},
        {false, false, {false, false, false, false, false, false}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Open(c.batch, c.subCode);
        SCOPED_TRACE(QStringLiteral("batch %1 sub-code %2").arg(c.batch).arg(c.subCode).toStdString());
        // The 19 form columns plus six aux ones, inserted after c3, so c4 moves to index 10 and
        // c18 is still last.
        ASSERT_EQ(grid->ColCount(), 25);
        EXPECT_EQ(Headers(grid).mid(3, 8), QStringList({"c3", "商品批号", "生产日期", "子码编码", "子码名称",
                                                        "颜色编码", "颜色名称", "c4"}));
        EXPECT_EQ(Headers(grid).last(), "c18");
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(grid->Columns()[4 + i]->Visible(), c.visible[i]) << "column " << 4 + i;
            EXPECT_EQ(grid->Columns()[4 + i]->Tag(), c.tag[i]) << "column " << 4 + i;
        }

        // a line of goods tracked both ways: its aux cells open only where the switch is on
        Line(1, 1);
        const bool expected[] = {c.batch, c.batch, c.subCode, c.subCode};
        for (int col = 4; col <= 7; ++col) {
            bool can = true;
            svc->CanEditAuxCell(grid, 1, col, can);
            EXPECT_EQ(can, expected[col - 4]) << "column " << col;
        }
        // untracked goods never; columns outside 4 to 7 keep the form's answer
        Line(0, 0);
        bool can = true;
        svc->CanEditAuxCell(grid, 2, 4, can);
        EXPECT_FALSE(can);
        can = true;
        svc->CanEditAuxCell(grid, 2, 9, can);
        EXPECT_TRUE(can);
        can = false;
        svc->CanEditAuxCell(grid, 2, 11, can);
        EXPECT_FALSE(can);
    }
}

TEST_F(FzhsTest, SetUpLoadsTheLayoutBetweenInsertingTheColumnsAndTheirRules) {
    QTemporaryDir host;
    SetHostProgramFolderOverride(host.path() + QLatin1Char('/'));
    const QString section = QStringLiteral("Subdist2Input");
    // Layout entries are found by header and read as visible and width. The batch column is shown
    // at 90, the sub-code code hidden at 70, and c4 shown at 120.
    IniWriteString(IniFileName, section, QStringLiteral("商品批号"), QStringLiteral("1,90"));
    IniWriteString(IniFileName, section, QStringLiteral("子码编码"), QStringLiteral("0,70"));
    IniWriteString(IniFileName, section, QStringLiteral("c4"), QStringLiteral("1,120"));
    // Batch accounting off, sub-code accounting on.
    Open(false, true, true, section);
    // Cleared right after Open, because the layout is read during set-up.
    SetHostProgramFolderOverride(QString());

    EXPECT_FALSE(grid->Columns()[4]->Visible()) << "batch accounting off hides the column the layout showed";
    EXPECT_FALSE(grid->Columns()[6]->Visible()) << "the user's choice stands where the accounting is on";
    EXPECT_EQ(grid->Columns()[6]->Tag(), 0);
    EXPECT_TRUE(grid->Columns()[7]->Visible());
    EXPECT_EQ(grid->Columns()[10]->Width(), 120) << "the layout found the moved column by its header";
}

// ---- data-set fields ----------------------------------------------------------------------------

struct FieldShape {
    QString name;
    TFieldType type;
    int size;
    QString label;
    bool operator==(const FieldShape&) const = default;
};

QList<FieldShape> Shapes(const TClientDataSet& ds) {
    QList<FieldShape> out;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField* f = ds.Fields(i);
        out.append({f->FieldName(), f->DataType(), f->Size(), f->DisplayLabel});
    }
    return out;
}

// Lets gtest print a FieldShape when a list comparison fails.
void PrintTo(const FieldShape& s, std::ostream* os) {
    *os << s.name.toStdString() << "/" << s.type << "/" << s.size << "/" << s.label.toStdString();
}

TEST_F(FzhsTest, AuxFieldsComeAndGoBesideTheFormsOwnFields) {
    TClientDataSet plain, print;
    for (TClientDataSet* ds : {&plain, &print})
        ds->FieldDefs.Add("f_spbm", ftString, 15); // declared by the form
    // The plain set is opened so that the next call can show adding fields closes it.
    plain.CreateDataSet();                         // adding closes an open data set
    svc->AddAuxFields(&plain, false);
    // true marks a print data set, where the two switches become two-character strings instead of
    // integers.
    svc->AddAuxFields(&print, true);
    EXPECT_FALSE(plain.Active());

    plain.CreateDataSet();
    print.CreateDataSet();
    // The five aux fields follow the form's field, in this order and with these sizes.
    EXPECT_EQ(Shapes(plain), QList<FieldShape>({{"f_spbm", ftString, 15, ""},
                                                {"f_phhs", ftInteger, 0, "批号启用"},
                                                {"f_zmqy", ftInteger, 0, "子码启用"},
                                                {"f_spph", ftString, 30, "商品批号"},
                                                {"f_zmbm", ftString, 4, "子码编码"},
                                                {"f_zmmc", ftString, 30, "子码名称"}}));
    EXPECT_EQ(Shapes(print).mid(1, 2),
              QList<FieldShape>({{"f_phhs", ftString, 2, "批号启用"}, {"f_zmqy", ftString, 2, "子码启用"}}));

    // a packet loaded later keeps the added fields removable
    TClientDataSet source;
    source.FieldDefs.Add("f_spbm", ftString, 15);
    source.FieldDefs.Add("f_spph", ftString, 30);
    source.CreateDataSet();
    // A packet with only two of the fields replaces the data. The label on f_spph shows the
    // service still dresses the field.
    plain.SetData(source.Data());
    EXPECT_EQ(plain.FieldByName("f_spph")->DisplayLabel, "商品批号");

    // Removal closes the set and leaves the form's own field definition alone.
    svc->RemoveAuxFields(&plain);
    EXPECT_FALSE(plain.Active());
    ASSERT_EQ(plain.FieldDefs.Count(), 1);
    EXPECT_EQ(plain.FieldDefs[0].Name, "f_spbm");

    // the form's close removes them from every data set the set-up extended
    TClientDataSet pass;
    pass.FieldDefs.Add("f_djh", ftString, 10);
    svc->AddAuxFields(&pass, false);
    // One form field plus the five aux fields.
    EXPECT_EQ(pass.FieldDefs.Count(), 6);
    EXPECT_THROW(svc->AddAuxFields(&pass, false), EDatabaseError)
        << "a field added twice is a fault of the form";
    // FreeFzhs drops the service, leaving svc null, and strips the aux fields from the sets it
    // extended. plain has already lost them.
    FreeFzhs(svc);
    EXPECT_FALSE(svc);
    EXPECT_EQ(pass.FieldDefs.Count(), 1);
    EXPECT_EQ(print.FieldDefs.Count(), 1);
}

TEST_F(FzhsTest, DetachedServiceHandsOutItsDescriptors) {
    // A service made without a grid or data sets. The "0" switches leave batch accounting off.
    TFZHSClass detached("0", "0", "", nullptr, nullptr);
    EXPECT_EQ(detached.FBatchMode, "0");
    EXPECT_FALSE(detached.FBatchOn);
    // The twelve field descriptors, in their order.
    const QStringList names = {"f_phhs", "f_zmqy", "f_yshs", "f_spph", "f_cmzbm", "f_yszbm",
                               "f_zmbm", "f_zmmc", "f_ysbm", "f_ysmc", "f_cmzmc", "f_yszmc"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(detached.FFields[i].FieldName, names[i]);
    TFzhsField def;
    // For a print data set the f_phhs switch is a two-character string; otherwise it is an
    // integer.
    detached.GetFieldDef(detached.FFields[0], true, def);
    EXPECT_EQ(def.FieldType, FzhsStringField);
    EXPECT_EQ(def.Size, 2);
    detached.GetFieldDef(detached.FFields[0], false, def);
    EXPECT_EQ(def.FieldType, FzhsIntegerField);
    detached.GetFieldDef(detached.FFields[7], true, def);
    EXPECT_EQ(def.FieldType, FzhsStringField);
    EXPECT_EQ(def.Size, 30);
    EXPECT_EQ(def.DisplayLabel, "子码名称");
}

TEST_F(FzhsTest, AuxValuesTravelThroughPacketAndPrintRecords) {
    TClientDataSet pass, printSet;
    svc->AddAuxFields(&pass, false);
    svc->AddAuxFields(&printSet, true);
    pass.CreateDataSet();
    printSet.CreateDataSet();

    TInCounterRecord* line = Line(1, 0);
    // The quote in the batch travels through both records unchanged.
    line->FSpph = "B'01";
    line->FZmbm = "01";
    line->FZmmc = "红";
    pass.Append();
    svc->CopyToPacket(line, &pass);
    pass.Post();

    TInCounterRecord back;
    svc->CopyFromPacket(&back, &pass);
    EXPECT_EQ(back.FPhhs, 1);
    EXPECT_EQ(back.FZmqy, 0);
    EXPECT_EQ(back.FSpph, "B'01");
    EXPECT_EQ(back.FZmbm, "01");
    EXPECT_EQ(back.FZmmc, "红");

    // a switch that is not 1 reads "否", whatever else it holds
    const struct {
        int phhs, zmqy;
        QString p, z;
    } cases[] = {{1, 0, "是", "否"}, {0, 1, "否", "是"}, {2, 2, "否", "否"}};
    for (const auto& c : cases) {
        line->FPhhs = c.phhs;
        line->FZmqy = c.zmqy;
        printSet.Append();
        svc->CopyToPrint(0, &printSet);
        printSet.Post();
        EXPECT_EQ(printSet.FieldByName("f_phhs")->AsString(), c.p);
        EXPECT_EQ(printSet.FieldByName("f_zmqy")->AsString(), c.z);
        EXPECT_EQ(printSet.FieldByName("f_spph")->AsString(), "B'01");
    }

    // a record whose switches are null: untracked
    pass.Append();
    pass.Post();
    svc->CopyFromPacket(&back, &pass);
    EXPECT_EQ(back.FPhhs, 0);
    EXPECT_EQ(back.FZmqy, 0);
}

// ---- lines --------------------------------------------------------------------------------------

TEST_F(FzhsTest, CalcQuantity) {
    const struct {
        QString packages, loose;
        double ratio, result;
        QString error;
    } cases[] = {
        {"", "", 12, 0, ""},
        {"2", "3", 12, 27, ""},
        {"", "3.5", 12, 3.5, ""},
        {"-1", "", 6, -6, ""},
        {"2a", "3", 12, 0, "数量输入错误！"},
        {"2", "x", 12, 0, "数量输入错误！"},
    };
    // The result is packages × ratio + loose, for example 2 × 12 + 3 = 27 and -1 × 6 = -6; empty
    // texts count as 0. A text that is not a number gives 0 and the message. Success overwrites
    // the stale error with an empty one.
    for (const auto& c : cases) {
        QString error = "stale";
        EXPECT_EQ(svc->CalcQuantity(c.packages, c.loose, error, c.ratio), c.result)
            << c.packages.toStdString();
        EXPECT_EQ(error, c.error) << c.packages.toStdString();
    }
}

TEST_F(FzhsTest, ResetForGoodsTakesTheSwitchesAndClearsTheBatch) {
    // A first line, so that the line under test is in row 2.
    Line(0, 0);
    TInCounterRecord* line = Line(0, 0);
    line->FSpph = "B1";
    line->FScrq = "20240101";
    line->FZmbm = "01";
    // Fills columns 4 to 8 of row 2 to see which of them the reset clears.
    for (int col = 4; col <= 8; ++col)
        grid->SetCells(col, 2, "x");
    TGoodsInfo goods;
    goods.FPhhs = 1;
    goods.FZmqy = 1;
    // The goods' switches replace the line's, and batch and date are emptied. Grid columns 4 to 7
    // are cleared and column 8 is left.
    EXPECT_TRUE(svc->ResetForGoods(goods, line, "0101"));
    EXPECT_EQ(line->FPhhs, 1);
    EXPECT_EQ(line->FZmqy, 1);
    EXPECT_TRUE(line->FSpph.isEmpty());
    EXPECT_TRUE(line->FScrq.isEmpty());
    EXPECT_EQ(line->FZmbm, "01") << "the caller decides the sub-code";
    for (int col = 4; col <= 7; ++col)
        EXPECT_TRUE(grid->Cells(col, 2).isEmpty()) << col;
    EXPECT_EQ(grid->Cells(8, 2), "x");
}

TEST_F(FzhsTest, CopyLineCarriesEveryField) {
    TInCounterRecord source;
    source.FSpbm = "G1";
    source.FSpfl = "1";
    source.FHth = "0000000007";
    source.FHtdnxh = 3;
    source.FZpbz = true;
    source.FGjsl = 5;
    source.FDwbl = 12;
    source.FSpph = "B1";
    source.FScrq = "20240101";
    source.FZmbm = "01";
    source.FZmmc = "红";
    source.FPhhs = 1;
    source.FZmqy = 1;
    source.FSpecialPriceOn = true;
    source.FYsbz = "ok";
    TInCounterRecord target;
    // CopyLine fills an existing record, including the contract, gift, acceptance and
    // special-price fields.
    svc->CopyLine(&source, &target);
    EXPECT_EQ(target.FSpfl, "1");
    EXPECT_EQ(target.FHth, "0000000007");
    EXPECT_EQ(target.FHtdnxh, 3);
    EXPECT_TRUE(target.FZpbz);
    EXPECT_EQ(target.FGjsl, 5);
    EXPECT_EQ(target.FDwbl, 12);
    EXPECT_EQ(target.FSpph, "B1");
    EXPECT_EQ(target.FScrq, "20240101");
    EXPECT_EQ(target.FZmbm, "01");
    EXPECT_EQ(target.FZmmc, "红");
    EXPECT_EQ(target.FPhhs, 1);
    EXPECT_TRUE(target.FSpecialPriceOn);
    EXPECT_EQ(target.FYsbz, "ok");
}

// A priced line of 41 units at 12 per package: 3 packages and 5 loose.
TInCounterRecord* PricedLine(TInCounterRecords& lines) {
    // 41 units are 3 × 12 + 5. The amount is 41 × 2 = 82, the tax 82 × 0.13 = 10.66 and the retail
    // amount 41 × 3 = 123.
    TInCounterRecord* line = lines.Add();
    line->FSpbm = "G1";
    line->FSphh = "H1";
    line->FSptm = "690";
    line->FSpmc = "牛奶";
    line->FJldw = "箱";
    line->FBzjldw = "盒";
    line->FDwbl = 12;
    line->FGjsl = 41;
    line->FGjdj = 2;
    line->FHsdj = 2.26;
    line->FLsdj = 3;
    line->FGjje = 82;
    line->FGjsj = 10.66;
    line->FLsje = 123;
    line->FThyybm = "0001";
    line->FYyzjf = "ZLWT";
    line->FYynl = "质量问题";
    line->FYsbz = "验收";
    line->FSpph = "B1";
    line->FScrq = "20240101";
    return line;
}

// Returns the cells of one grid row from column from to column to, both included.
QStringList Row(const TAdvColumnGrid* grid, int row, int from, int to) {
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << grid->Cells(c, row);
    return out;
}

TEST_F(FzhsTest, PaintLineShowsEveryColumnInItsFormat) {
    TInCounterRecord* line = PricedLine(lines);
    svc->PaintLine(0, &lines);
    // Prices show four decimals, quantities and amounts two: 2.0000, 82.00, 2.2600, 92.66 (82 +
    // 10.66), 10.66, 123.00. Columns 6 to 9 stay empty for a line without sub-code or colour.
    EXPECT_EQ(Row(grid, 1, 0, 24),
              QStringList({"G1",    "H1",     "690",   "牛奶", "B1",   "20240101", "",      "",       "",
                           "",      "箱",     "3.00",  "盒",   "5.00", "2.0000",   "82.00", "2.2600", "92.66",
                           "10.66", "123.00", "41.00", "0001", "ZLWT", "质量问题", "验收"}));
    // The line colour covers the row from column 0 to column 24.
    EXPECT_EQ(grid->CellColor(0, 1), FzhsLineRowColour);
    EXPECT_EQ(grid->CellColor(24, 1), FzhsLineRowColour);

    // one unit per package: no whole packages; no retail price: no unit prices
    line->FDwbl = 1;
    line->FLsdj = 0;
    svc->PaintLine(0, &lines);
    EXPECT_EQ(Row(grid, 1, 11, 16), QStringList({"0.00", "盒", "41.00", "0.0000", "82.00", "0.0000"}));

    // a gift costs nothing and takes the gift colour
    line->FLsdj = 3;
    // A gift zeroes its cost prices and amounts but keeps its retail amount, and takes the gift
    // colour.
    line->FZpbz = true;
    svc->PaintLine(0, &lines);
    EXPECT_EQ(Row(grid, 1, 14, 20),
              QStringList({"0.0000", "0.00", "0.0000", "0.00", "0.00", "123.00", "123.00"}));
    EXPECT_EQ(grid->CellColor(5, 1), FzhsGiftRowColour);
}

TEST_F(FzhsTest, PaintLineMasksTheCostWithoutCostVisibility) {
    // Cost visibility off.
    Open(true, true, false);
    TInCounterRecord* line = PricedLine(lines);
    svc->PaintLine(0, &lines);
    EXPECT_EQ(Row(grid, 1, 14, 20),
              QStringList({"*.****", "*.**", "*.****", "*.**", "*.**", "123.00", "*.**"}));

    // without a retail price there is nothing to mask: prices read "0.0000", amounts stay
    line->FLsdj = 0;
    svc->PaintLine(0, &lines);
    EXPECT_EQ(Row(grid, 1, 14, 18), QStringList({"0.0000", "82.00", "0.0000", "92.66", "10.66"}));
}

TEST_F(FzhsTest, PaintLineAppendsAnInputRowNearTheEnd) {
    // 6 rows: header, 4 input rows, footer
    for (int i = 0; i < 3; ++i)
        PricedLine(lines);
    EXPECT_EQ(grid->RowCount(), 6);
    // Painting into row 3 leaves row 4 as the only input row, and the grid grows to 7 rows. Rows 1
    // and 2 need no painting first.
    svc->PaintLine(2, &lines);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(grid->Cells(0, 3), "G1");
}

TEST_F(FzhsTest, RecalcFooterSumsTheQuantityAndMoneyColumns) {
    svc->RecalcFooter();
    for (int col = 0; col < grid->ColCount(); ++col) {
        // The footer sums whole packages (11), loose units (13), amount (15), tax-included amount
        // (17), retail amount (19) and column 20. Every other column has no calculation.
        const bool sum = col == 11 || col == 13 || col == 15 || col == 17 || col == 19 || col == 20;
        EXPECT_EQ(grid->FloatingFooter().ColumnCalc(col), sum ? acSum : acNone) << col;
    }
}

// ---- checks -------------------------------------------------------------------------------------

TEST_F(FzhsTest, IsValidDateNamesACalendarDay) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {{"20240229", true},  {"20230229", false},  {"20240230", false}, {"20241301", false},
                 {"2024031", false},  {"202403150", false}, {"2024-3-1", false}, {"", false},
                 {"20240 15", false}, {"+2024031", false},  {"00000101", false}, {"19991231", true}};
    // Only eight digits naming a real day pass: 2024 is a leap year and 2023 is not. Year 0000 is
    // refused, and so is any sign, space or dash.
    for (const auto& c : cases)
        EXPECT_EQ(svc->IsValidDate(c.text), c.valid) << c.text.toStdString();
}

TEST_F(FzhsTest, CheckAuxLineRefusesWithItsMessageAndCursorColumn) {
    const QString batch = "已经启用了\"药品批号核算\"";
    const struct {
        QString batchNo, date;
        QString message; // empty: passes
        int col;
    } cases[] = {
        {"", "20240101", batch + ",却未输入批号或者生产日期!", 4},
        {"   ", "20240101", batch + ",却未输入批号或者生产日期!", 4},
        {"B1", "", batch + ",却未输入批号或者生产日期!", 5},
        {"B1", "20230230", batch + ",生产日期输入错误(输入格式[YYYYMMDD],例如:20050312)!", 5},
        {"B1", "2024031", batch + ",生产日期输入错误(输入格式[YYYYMMDD],例如:20050312)!", 5},
        {"B1", "20240316", batch + ",生产日期应小于等于当前日期!", 4},
        {"B1", Today, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batchNo.toStdString() + "/" + c.date.toStdString());
        lines.Clear();
        boxes.ClearRecords();
        // The line sits in row 1. Its batch and date are typed into grid columns 4 and 5, and the
        // check reads them back into the line.
        TInCounterRecord* line = Line(1, 0);
        grid->SetCells(4, 1, c.batchNo);
        grid->SetCells(5, 1, c.date);
        ASSERT_TRUE(grid->MoveTo(13, 1));
        // On refusal a box names the goods, and the cursor goes to the column to fix. That is
        // column 4 for a missing or blank batch or a future date, and column 5 for a missing or
        // malformed date. On success the cursor stays in column 13.
        EXPECT_EQ(svc->CheckAuxLine(0, 1), c.message.isEmpty());
        EXPECT_EQ(line->FSpph, c.batchNo);
        EXPECT_EQ(line->FScrq, c.date);
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.Count(), 0);
            EXPECT_EQ(grid->Col(), 13);
        } else {
            EXPECT_EQ(Boxes(), QStringList({"错误|error|商品:G1" + c.message}));
            EXPECT_EQ(grid->Col(), c.col);
        }
    }
}

TEST_F(FzhsTest, CheckAuxLineWantsASubCodeAndShowsIt) {
    TInCounterRecord* line = Line(0, 1);
    ASSERT_TRUE(grid->MoveTo(13, 1));
    // A missing sub-code puts the cursor in column 6.
    EXPECT_FALSE(svc->CheckAuxLine(0, 0));
    EXPECT_EQ(Boxes(), QStringList({"错误|error|商品:G1已经启用了\"子码核算\",却未输入子码信息!"}));
    EXPECT_EQ(grid->Col(), 6);

    line->FZmbm = "01";
    line->FZmmc = "红";
    // Once the line holds a sub-code, the check passes and paints code and name into columns 6 and
    // 7.
    EXPECT_TRUE(svc->CheckAuxLine(0, 0));
    EXPECT_EQ(grid->Cells(6, 1), "01");
    EXPECT_EQ(grid->Cells(7, 1), "红");
}

TEST_F(FzhsTest, CheckAuxLineSkipsWhatTheSystemDoesNotAccount) {
    Open(false, false);
    // With both switches off, the line's own flags do not matter.
    Line(1, 1); // no batch, no date, no sub-code
    EXPECT_TRUE(svc->CheckAuxLine(0, 2));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FzhsTest, CheckControlFlagByFlagAndQuantitySign) {
    const QString controlled = "进货控制或者下架，不能进行代配！";
    const QString notSubdist = "控制不为代配，不允许录入!";
    // refusal text for a positive and a negative quantity; empty: passes
    const struct {
        int flag;
        QString positive, negative;
    } cases[] = {
        {0, "", ""},
        {1, notSubdist, notSubdist},
        {2, notSubdist, notSubdist},
        {3, controlled, ""},
        {4, controlled, ""},
        {5, "", ""},
        {6, notSubdist, notSubdist},
    };
    TInCounterRecord* line = Line(1, 0);
    line->FSpbm = "G'1";
    line->FSpph = "B'1";
    for (const auto& c : cases) {
        fake.ClearRules();
        fake.On(CoorDisp::RunQuery, TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{c.flag}})));
        for (double qty : {5.0, -5.0}) {
            line->FGjsl = qty;
            // "-1" shows that a pass leaves reason untouched.
            QString reason = "-1";
            const QString& expected = qty > 0 ? c.positive : c.negative;
            EXPECT_EQ(svc->CheckControlFlag(line, reason), expected.isEmpty()) << c.flag << " " << qty;
            EXPECT_EQ(reason, expected.isEmpty() ? QString("-1") : expected) << c.flag << " " << qty;
        }
    }
    // The quotes in goods code and batch are doubled in the SQL.
    EXPECT_EQ(fake.Calls.last().Command,
              " Select f_kzbz f_kzbz from tbSpph  Where f_spbm='G''1' and f_spph='B''1'");
}

TEST_F(FzhsTest, CheckControlFlagAsksTheSubCodeTableAndPassesWithoutARow) {
    TInCounterRecord* line = Line(0, 1);
    line->FZmbm = "0'1";
    line->FGjsl = 5;
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Ok(MakePacket({"f_kzbz"})));
    QString reason = "-1";
    EXPECT_TRUE(svc->CheckControlFlag(line, reason));
    EXPECT_EQ(fake.Calls.last().Command,
              " Select f_kzbz f_kzbz from tbSpyscm  Where f_spbm='G1' and f_zmbm='0''1'");

    // untracked goods: no query at all
    fake.Calls.clear();
    line->FZmqy = 0;
    EXPECT_TRUE(svc->CheckControlFlag(line, reason));
    EXPECT_TRUE(fake.Calls.isEmpty());
}

TEST_F(FzhsTest, CheckControlFlagTurnsEveryFailureIntoItsReason) {
    TInCounterRecord* batchLine = Line(1, 0);
    batchLine->FSpph = "B1";
    batchLine->FScrq = "20240101";
    TInCounterRecord* subLine = Line(0, 1);
    subLine->FZmbm = "01";
    const QString batchReason = "取商品的商品：G1商品批号:B1生产日期:20240101控制标志时出错！";
    const QString subReason = "取商品的商品：G1子码:01控制标志时出错！";
    // A failed answer, a thrown call, a broken packet, a missing column, a value that is not a
    // number and a null value all give the same reason. It names the goods with batch and date, or
    // the goods with sub-code, and no box is shown.
    const TFakeAnswer failures[] = {
        TFakeAnswer::Failed({"no table"}),
        TFakeAnswer::Throws("server down"),
        TFakeAnswer::Ok(QByteArray("<broken")),
        TFakeAnswer::Ok(MakePacket({"f_other"}, {{1}})),
        TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{"x"}})),
        TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{QVariant()}})),
    };
    for (const TFakeAnswer& failure : failures) {
        fake.ClearRules();
        fake.On(CoorDisp::RunQuery, failure);
        QString reason = "-1";
        EXPECT_FALSE(svc->CheckControlFlag(batchLine, reason));
        EXPECT_EQ(reason, batchReason);
        EXPECT_FALSE(svc->CheckControlFlag(subLine, reason));
        EXPECT_EQ(reason, subReason);
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A batch line of goods G1 that passes every check: 24 units at 2.00 (2.26 with tax), retail 3.00.
void Passing(TInCounterRecord* line) {
    // The amount is 24 × 2 = 48, the ceiling FZghdjj is 2 and the retail price 3.
    line->FSpbm = "G1";
    line->FPhhs = 1;
    line->FSpph = "B1";
    line->FScrq = "20240101";
    line->FGjsl = 24;
    line->FGjdj = 2;
    line->FHsdj = 2.26;
    line->FSl = 0.13;
    line->FZghdjj = 2;
    line->FLsdj = 3;
    line->FGjje = 48;
}

TEST_F(FzhsTest, CheckLoadedLineWritesTheFirstRefusalIntoTheMemo) {
    const QString p = "批号:B1 生产日期:20240101";
    // The memo gets the batch-and-date prefix p followed by the first refusal. A gift with nothing
    // and a return from a paused supplier both pass. The price ceiling is skipped under FJjkz.
    // Supplier flag 1 means cleared and 2 paused. A control-flag refusal stands without the
    // prefix.
    const struct {
        const char* what;
        std::function<void(TInCounterRecord&, TFZHSClass&)> change;
        QString memo; // empty: passes
    } cases[] = {
        {"passes", [](TInCounterRecord&, TFZHSClass&) {}, ""},
        {"price 0.01 above the ceiling, tax included",
         [](TInCounterRecord& l, TFZHSClass&) { l.FGjdj = 2.01; }, p + "进价不能大于供应商的最高核定进价"},
        {"ceiling ignored under purchase-price control",
         [](TInCounterRecord& l, TFZHSClass& s) {
             l.FGjdj = 2.01;
             s.FSysInfo.FJjkz = true;
         },
         ""},
        {"quantity limit, before the amount",
         [](TInCounterRecord& l, TFZHSClass&) {
             l.FGjsl = 100001;
             l.FGjje = 0;
         },
         p + "进货数量不能大于100000!"},
        {"whole quantity",
         [](TInCounterRecord& l, TFZHSClass&) {
             l.FXskz = 1;
             l.FGjsl = 2.5;
         },
         p + "合计数量不能为小数，请重新输入"},
        {"zero quantity", [](TInCounterRecord& l, TFZHSClass&) { l.FGjsl = 0; }, p + "购进数量不能为零!"},
        {"sampling takes returns only", [](TInCounterRecord&, TFZHSClass&) {}, "sampling"},
        {"zero amount", [](TInCounterRecord& l, TFZHSClass&) { l.FGjje = 0; }, p + "购进金额不能为零!"},
        {"absurd amount", [](TInCounterRecord& l, TFZHSClass&) { l.FGjje = 10000000.01; },
         p + "购进金额异常请删除并重录该商品!"},
        {"gift with nothing",
         [](TInCounterRecord& l, TFZHSClass&) {
             l.FZpbz = true;
             l.FGjsl = 0;
             l.FGjje = 0;
         },
         ""},
        {"cleared supplier", [](TInCounterRecord&, TFZHSClass& s) { s.FSupplier.FKzbz = 1; },
         p + "供应商已经被清场，不能录入!"},
        {"paused supplier", [](TInCounterRecord&, TFZHSClass& s) { s.FSupplier.FKzbz = 2; },
         p + "供应商已经暂停进货或清场，不能录入!"},
        {"paused supplier takes a return",
         [](TInCounterRecord& l, TFZHSClass& s) {
             s.FSupplier.FKzbz = 2;
             l.FGjsl = -24;
             l.FGjje = -48;
         },
         ""},
        {"missing batch", [](TInCounterRecord& l, TFZHSClass&) { l.FSpph = " "; },
         "批号:  生产日期:20240101已经启用了\"药品批号核算\",却未输入批号或者生产日期!"},
        {"bad date", [](TInCounterRecord& l, TFZHSClass&) { l.FScrq = "20240230"; },
         "批号:B1 "
         "生产日期:20240230已经启用了\"药品批号核算\",生产日期输入错误(输入格式[YYYYMMDD],例如:20050312)!"},
        {"future date", [](TInCounterRecord& l, TFZHSClass&) { l.FScrq = "20240316"; },
         "批号:B1 生产日期:20240316已经启用了\"药品批号核算\",生产日期应小于等于当前日期!"},
        {"controlled batch, reason alone", [](TInCounterRecord&, TFZHSClass&) {}, "flag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memo->clear();
        fake.ClearRules();
        fake.Calls.clear();
        // Resets the service state a case may change: supplier, purchase-price control and
        // sampling.
        svc->FSupplier = TManufacturerInfo();
        svc->FSysInfo.FJjkz = false;
        sample->setChecked(false);
        QString expected = c.memo;
        if (expected == "sampling") {
            sample->setChecked(true);
            expected = p + "抽检方式下商品只能做退货!";
        }
        if (expected == "flag") {
            // Flag 3 refuses the positive 24 units.
            fake.On(CoorDisp::RunQuery, TFakeAnswer::Ok(MakePacket({"f_kzbz"}, {{3}})));
            expected = "进货控制或者下架，不能进行代配！";
        }
        TInCounterRecord line;
        Passing(&line);
        c.change(line, *svc);
        EXPECT_EQ(svc->CheckLoadedLine(&line), expected.isEmpty());
        EXPECT_EQ(memo->toPlainText(), expected);
        // the control flag is asked last, and only of a line that passed everything else
        EXPECT_EQ(fake.Calls.size(), expected.isEmpty() || c.memo == "flag" ? 1 : 0);
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FzhsTest, CheckLoadedLineNamesASubCodeLineByItsSubCode) {
    TInCounterRecord line;
    Passing(&line);
    line.FPhhs = 0;
    line.FZmqy = 1;
    line.FZmbm = "01";
    line.FZmmc = "红";
    line.FGjje = 0;
    EXPECT_FALSE(svc->CheckLoadedLine(&line));
    // A sub-code line is named by its sub-code name and then its code in brackets, instead of by
    // batch and date.
    EXPECT_EQ(memo->toPlainText(), "子码:红[01]购进金额不能为零!");
}

} // namespace
