// The pick lists against the reference host's server object on the sample database, in both
// dialects.
#include "UnitVeyraClass.h"

#include "HostFixture.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "PickListHarness.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Combines the dialect parameter with TPickListHarness, whose window, panel, next and list helpers
// (InPanel, Captions, Sub, Key, Take, List) the tests use. The service is owned by the harness
// window.
class PickListsOnHost : public ::testing::TestWithParam<const char*>, protected TPickListHarness {
protected:
    void SetUp() override {
        // The clock is fixed so date-dependent columns, such as an exhibit item's free or booked
        // state, come out the same on every run.
        server = sample.Open(QString::fromLatin1(GetParam()));
        server->SetClock(QDateTime(SampleDay, QTime(10, 0)));
        // The window is shown first so its handle can be the service's owner, and list visibility
        // checks are meaningful.
        ShowWindow();
        svc = std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(server.get())), WindowHandle(&window));
    }
    // Unexpected counts boxes that appeared with nothing queued for them.
    void TearDown() override { EXPECT_EQ(boxes.Unexpected(), 0); }

    // The harness reaches the service through this override.
    TVeyraClass* Service() const override { return svc.get(); }

    // Declared in this order so destruction runs the other way: the service goes before the
    // server, and the server before the sample.
    TSampleHost sample;
    TComPtr<THostServer> server;
    TModalDriver boxes;
    std::unique_ptr<TVeyraClass> svc;
};

TEST_P(PickListsOnHost, SuppliersAndDepartmentsLevelByLevel) {
    TManufacturerInfo m;
    // Mode 3 with "1" matches one row that has children; it is listed rather than taken.
    svc->ShowSupplierList(InPanel({.Mode = 3, .SearchText = "1"}), m);
    EXPECT_EQ(Captions(), QStringList({"1"})) << "a single row with children is listed";
    // Return on a row with children opens its level instead of choosing it.
    Key(Qt::Key_Return);
    EXPECT_EQ(Captions(), QStringList({"101", "102", "103", "104", "199"}));
    // Taking a leaf hides the list and fills every field of m.
    Take("102");
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(m.FCsbm, "102");
    EXPECT_EQ(m.FCsmc, "东方日化有限公司");
    EXPECT_EQ(m.FZjf, "DFRH");
    EXPECT_EQ(m.FLxr, "李红");
    EXPECT_EQ(m.FSh, "330109000000102");

    // A name search with a single match is taken at once and the list is never shown.
    svc->ShowSupplierList(InPanel({.Mode = 4, .SearchText = "食品"}), m);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(m.FCsbm, "101");
    EXPECT_EQ(m.FCz, "0571-86000002");
    // Mode 5 lists 101, 102 and 104 for "H", with the matched text in column 1.
    svc->ShowSupplierList(InPanel({.Mode = 5, .SearchText = "H"}), m);
    EXPECT_EQ(Captions(), QStringList({"101", "102", "104"}));
    EXPECT_EQ(Sub(0, 1), "HLSP");

    TDepartmentInfo d;
    svc->ShowDepartmentList(InPanel({.SearchText = "01", .ControlFlag = "0"}), d);
    // Reads 2 once the department list has been built.
    EXPECT_EQ(svc->Level1CodeLen(), 2);
    EXPECT_EQ(Captions(), QStringList({"01"}));
    Key(Qt::Key_Return);
    EXPECT_EQ(Captions(), QStringList({"0101", "0102", "0103"})) << "a controlled department is not offered";
    // 0103 has children, so taking it opens its level instead of filling d.
    Take("0103");
    EXPECT_EQ(Captions(), QStringList({"010301", "010302"}));
    Take("010302");
    EXPECT_EQ(d.FBmbm, "010302");
    EXPECT_EQ(d.FBmmc, "湖滨日化柜");
    EXPECT_EQ(d.FBmlx, "11");

    // Giving unit 001 narrows the name search to two rows.
    svc->ShowDepartmentList(InPanel({.Mode = 1, .SearchText = "店", .Unit = "001", .ControlFlag = "0"}), d);
    EXPECT_EQ(Captions().size(), 2);
    svc->ShowDepartmentList(InPanel({.Mode = 1, .SearchText = "中心", .ControlFlag = "0"}), d);
    EXPECT_EQ(d.FBmbm, "02") << "a level-1 leaf is taken at once";
}

TEST_P(PickListsOnHost, GoodsByEachModeWithStock) {
    TGoodsInfo g;
    // Column 4 shows stock with two decimals; a goods with no stock shows 0.00.
    svc->ShowGoodsList(InPanel({.Mode = 1, .SearchText = "红"}), g);
    ASSERT_EQ(Captions(), QStringList({"010001", "010003"}));
    EXPECT_EQ(Sub(0, 4), "200.00") << "the sample shows stock";
    EXPECT_EQ(Sub(1, 4), "0.00");
    Take("010003");
    EXPECT_EQ(g.FSpbm, "010003");
    EXPECT_EQ(g.FJldw, "斤");
    EXPECT_EQ(g.FDwbl, 1);

    // With no mode and "0", level-1 classes are listed first; taking one opens its goods.
    svc->ShowGoodsList(InPanel({.SearchText = "0"}), g);
    EXPECT_EQ(Captions(), QStringList({"01", "02"}));
    Take("01");
    EXPECT_EQ(Captions(), QStringList({"010001", "010002", "010004", "010003"})) << "by stock";
    Take("010004");
    EXPECT_EQ(g.FSpmc, "曲奇饼干礼盒");
    EXPECT_EQ(g.FSptm, "6901234500066");
    EXPECT_EQ(g.FXsdj, 39);

    // Mode 2 with a single match is taken at once.
    svc->ShowGoodsList(InPanel({.Mode = 2, .SearchText = "NN250"}), g);
    EXPECT_EQ(g.FSpbm, "010002");
    EXPECT_EQ(g.FSptm, "6901234500042") << "the barcode of the smallest ratio";
    EXPECT_EQ(g.FPhhs, 1);

    // A case barcode fills the pack unit into FJldw_ and its price into FXsdj_, with ratio 24.
    // With BaseUnitOnly the same barcode matches nothing and FSpbm comes back empty.
    svc->ShowGoodsList(InPanel({.Mode = 3, .SearchText = "6901234500028"}), g);
    EXPECT_EQ(g.FSpbm, "010001");
    EXPECT_EQ(g.FJldw_, "箱");
    EXPECT_EQ(g.FDwbl, 24);
    EXPECT_EQ(g.FXsdj_, 3.5);
    svc->ShowGoodsList(InPanel({.Mode = 3, .SearchText = "6901234500028", .BaseUnitOnly = true}), g);
    EXPECT_TRUE(g.FSpbm.isEmpty()) << "no package barcode among base units";

    // A barcode prefix lists four rows; SelectItem then Return takes the highlighted row, filling
    // the sub-code fields.
    svc->ShowGoodsList(InPanel({.Mode = 3, .SearchText = "69012345001"}), g);
    ASSERT_EQ(Captions().size(), 4);
    List()->SelectItem(1);
    EXPECT_EQ(Sub(1, 0), "6901234500110");
    Key(Qt::Key_Return);
    EXPECT_EQ(g.FSpbm, "020002");
    EXPECT_EQ(g.FSptm, "6901234500110");
    EXPECT_EQ(g.FZmbm, "03");
    EXPECT_EQ(g.FZmmc, "灰色");
    EXPECT_EQ(g.FZmgg, "均码");
}

TEST_P(PickListsOnHost, PackagesReasonsBatchesAndSubCodes) {
    TMorePackInfo p;
    // With PackagesOnly, a goods with one package is taken at once (sequence 1, ratio 12). One
    // with none sets FXh to -1.
    svc->ShowMorePackList(
        {.Parent = panel, .EditCtrl = next, .FocusCtrl = next, .PackagesOnly = 1, .GoodsCode = "010002"}, p);
    EXPECT_EQ(p.FXh, 1);
    EXPECT_EQ(p.FDwbl, 12);
    svc->ShowMorePackList(
        {.Parent = panel, .EditCtrl = next, .FocusCtrl = next, .PackagesOnly = 1, .GoodsCode = "010003"}, p);
    EXPECT_EQ(p.FXh, -1);
    svc->ShowMorePackList(
        {.Parent = panel, .EditCtrl = next, .FocusCtrl = next, .PackagesOnly = 1, .GoodsCode = "010001"}, p);
    // Two packages are listed, not taken.
    EXPECT_EQ(Captions(), QStringList({"1", "2"}));
    Take("2");
    EXPECT_EQ(p.FJldw, "提");
    EXPECT_EQ(p.FDwbl, 6);
    // Without PackagesOnly, the base unit is offered as row 0. Taking it gives sequence 0 and
    // ratio 1. Either of two barcodes may come back, so neither is pinned.
    svc->ShowMorePackList({.Parent = panel, .EditCtrl = next, .FocusCtrl = next, .GoodsCode = "010001"}, p);
    EXPECT_EQ(Captions(), QStringList({"0", "1", "2"}));
    EXPECT_EQ(Sub(0, 0), "袋");
    Take("0");
    EXPECT_EQ(p.FXh, 0);
    EXPECT_EQ(p.FDwbl, 1);
    EXPECT_EQ(p.FJldw, "袋");
    EXPECT_EQ(p.FSpbm, "010001");
    EXPECT_TRUE(p.FSptm == "6901234500028" || p.FSptm == "6901234500035") << p.FSptm.toStdString();

    TReasonInfo r;
    svc->ShowReasonList({.Parent = panel, .EditCtrl = next, .FocusCtrl = next}, r);
    EXPECT_EQ(Captions(), QStringList({"0001", "0002", "0003"})) << "codes from 9000 on are never offered";
    // Escape closes the list before the next call opens another.
    Key(Qt::Key_Escape);
    // "9" matches only codes from 9000 on, which are never offered, so no list appears and FYybm
    // stays empty.
    svc->ShowReasonList({.Parent = panel, .SearchText = "9", .EditCtrl = next, .FocusCtrl = next}, r);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_TRUE(r.FYybm.isEmpty());
    svc->ShowReasonList({.Mode = 1, .Parent = panel, .SearchText = "BZ", .EditCtrl = next, .FocusCtrl = next},
                        r);
    EXPECT_EQ(r.FYymc, "包装破损");

    TSpphInfo b;
    // Every call uses goods 010002, period 202403, department 0101, supplier 101 and store 0101.
    // Only the mode, search text, scope and the two warehouse codes vary.
    const auto batches = [&](quint8 mode, const QString& text, const QString& scope, const QString& warehouse,
                             const QString& split) {
        svc->ShowBatchList({.Mode = mode,
                            .Parent = panel,
                            .SearchText = text,
                            .EditCtrl = next,
                            .FocusCtrl = next,
                            .GoodsCode = "010002",
                            .Period = "202403",
                            .DeptCode = "0101",
                            .Scope = scope,
                            .SupplierCode = "101",
                            .StoreCode = "0101",
                            .StockWarehouse = warehouse,
                            .SplitWarehouse = split},
                           b);
    };
    // An empty scope lists all three batches. Scope "2" shows an amount in column 1, and scope "0"
    // takes the store's single batch.
    batches(0, "", "", "", "");
    EXPECT_EQ(Captions(), QStringList({"B001", "B002", "B003"}));
    batches(0, "", "2", "", "");
    EXPECT_EQ(Sub(0, 1), "22.00");
    batches(0, "", "0", "", "");
    EXPECT_EQ(b.FSpph, "B001") << "the store's one batch";
    // Scope "1" with stock warehouse 0101 lists two batches, the second showing 18.00.
    batches(0, "", "1", "0101", "");
    EXPECT_EQ(Captions(), QStringList({"B001", "B002"}));
    EXPECT_EQ(Sub(1, 1), "18.00");
    batches(0, "", "", "", "01");
    EXPECT_EQ(Captions(), QStringList({"B001", "B002"})) << "batches with stock in the split warehouse";
    // Mode 1 searches by date: 20240225 finds B003 alone and takes it.
    batches(1, "20240225", "", "", "");
    EXPECT_EQ(b.FSpph, "B003");

    TZmInfo z;
    // Lists all three sub-codes of 020002; mode 1 by name then takes the single match.
    svc->ShowSubCodeList({.Parent = panel, .EditCtrl = next, .FocusCtrl = next, .GoodsCode = "020002"}, z);
    EXPECT_EQ(Captions(), QStringList({"01", "02", "03"}));
    svc->ShowSubCodeList({.Mode = 1,
                          .Parent = panel,
                          .SearchText = "黑",
                          .EditCtrl = next,
                          .FocusCtrl = next,
                          .GoodsCode = "020002"},
                         z);
    EXPECT_EQ(z.FZmbm, "02");
    EXPECT_EQ(z.FGgxh, "均码");
}

// googletest instantiates at startup, so this also covers the TEST_P tests written below it.
INSTANTIATE_TEST_SUITE_P(Dialects, PickListsOnHost, ::testing::Values("SQLSERVER", "DB2"));

// ---- the further lists -----------------------------------------------------------------------------

TEST_P(PickListsOnHost, PlainTreeListsFindTheirRows) {
    TCodeNameInfo o;
    // A class with children opens its level when taken.
    svc->ShowDeptClassList(InPanel({.SearchText = "0"}), o);
    EXPECT_EQ(Captions(), QStringList({"01", "02"}));
    Take("01");
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"})) << "a class with children opens its level";
    Take("0102");
    EXPECT_EQ(o.FCode, "0102");
    EXPECT_EQ(o.FName, "街边门店");

    // Level 2 with Prefix 01 restricts the name search to the classes under 01.
    svc->ShowDeptClassList(InPanel({.Mode = 1, .SearchText = "社", .Level = 2, .Prefix = "01"}), o);
    EXPECT_EQ(o.FCode, "0101") << "level 2 under 01 by name: one leaf, taken";
    // A name search over districts lists matches from both levels together.
    svc->ShowDistrictList(InPanel({.Mode = 1, .SearchText = "商圈"}), o);
    EXPECT_EQ(Captions(), QStringList({"01", "0101", "0102"}));
    Key(Qt::Key_Escape);
    svc->ShowDistrictList(InPanel({.Level = 2, .Prefix = "01"}), o);
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"}));
    Key(Qt::Key_Escape);

    svc->ShowDjDeptClassList(InPanel({.SearchText = "M"}), o);
    EXPECT_EQ(o.FCode, "MD");
    svc->ShowClientList(InPanel({.Mode = 1, .SearchText = "团购"}), o);
    EXPECT_EQ(o.FCode, "201");
    EXPECT_EQ(o.FName, "西湖团购客户");
    // Code "2" lists the level-1 row; taking it opens a level holding one leaf, which is taken.
    svc->ShowClientList(InPanel({.SearchText = "2"}), o);
    EXPECT_EQ(Captions(), QStringList({"2"}));
    Take("2");
    EXPECT_EQ(o.FCode, "201") << "the client's level holds one leaf, taken";
    svc->ShowClientClassList(InPanel({.Mode = 1, .SearchText = "团"}), o);
    EXPECT_EQ(o.FCode, "01");
    svc->ShowAreaList(InPanel({.Mode = 1, .SearchText = "前"}), o);
    EXPECT_EQ(o.FName, "前场");
    svc->ShowAreaList(InPanel({.SearchText = "0"}), o);
    EXPECT_EQ(o.FCode, "01");
}

TEST_P(PickListsOnHost, GoodsClassesOfTheirOwnTable) {
    TGoodsClassInfo c;
    // ClassId picks the class table; Level -1 lists leaves at any depth under 01.
    svc->ShowGoodsClassList(InPanel({.SearchText = "01", .ClassId = 1, .Level = -1}), c);
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"})) << "leaves of any level";
    Take("0102");
    EXPECT_EQ(c.FFlbm, "0102");
    EXPECT_EQ(c.FFlmc, "乳品");
    // Table 2 searched by name at level 1 finds one class, taken with its level in FJb.
    svc->ShowGoodsClassList(InPanel({.Mode = 1, .SearchText = "进口", .ClassId = 2, .Level = 1}), c);
    EXPECT_EQ(c.FFlbm, "01");
    EXPECT_EQ(c.FFlmc, "进口商品");
    EXPECT_EQ(c.FJb, 1);

    // A class with children, chosen from a level listed by name, opens the level below it.
    svc->ShowGoodsClassList(InPanel({.Mode = 1, .ClassId = 1, .Level = 1}), c);
    EXPECT_EQ(Captions(), QStringList({"01", "11"}));
    Take("01");
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"})) << "the classes under 01";
    Key(Qt::Key_Escape);
    // Reopened because Escape closed the previous list.
    svc->ShowGoodsClassList(InPanel({.Mode = 1, .ClassId = 1, .Level = 1}), c);
    Take("11");
    EXPECT_EQ(c.FFlbm, "1101") << "the only class under 11, taken at once";
    EXPECT_EQ(c.FFlmc, "速冻水饺");

    // The by-id list starts at level 1 of the given table and opens a class's children when it has
    // any.
    svc->ShowGoodsClassListById(InPanel({.Left = 10, .Top = 10, .SearchText = "0", .ClassId = 1}), c);
    EXPECT_EQ(Captions(), QStringList({"01"}));
    Take("01");
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"})) << "class 01 of table 1 has children";
    Take("0101");
    EXPECT_EQ(c.FFlbm, "0101");
    EXPECT_EQ(c.FJb, 2);
    svc->ShowGoodsClassListById(InPanel({.Left = 10, .Top = 10, .SearchText = "0", .ClassId = 2}), c);
    EXPECT_EQ(c.FFlmc, "进口商品") << "table 2's class 01 is a leaf";
}

TEST_P(PickListsOnHost, WarehousesWithTheStockOfAGoods) {
    TWarehouseInfo w;
    // The padded goods code still finds its stock.
    svc->ShowWarehouseList(InPanel({.SearchText = "0", .GoodsCode = " 010001 "}), w);
    EXPECT_EQ(Captions(), QStringList({"01"}));
    Take("01");
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"}));
    EXPECT_EQ(Sub(0, 1), "200.00");
    EXPECT_EQ(Sub(1, 1), "0.00") << "no row of the month table";
    Take("0101");
    EXPECT_EQ(w.FCkbm, "0101");
    EXPECT_EQ(w.FKcsl, 200.0);

    svc->ShowWarehouseList(InPanel({.Mode = 1, .SearchText = "库"}), w);
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"}));
    Key(Qt::Key_Escape);

    // Preset to -1 so both outputs are seen to be written.
    qint32 length = -1;
    qint32 level = -1;
    QString error;
    EXPECT_TRUE(svc->SplitWarehouseLevel(length, level, SamplePeriod, error)) << error.toStdString();
    EXPECT_EQ(level, 0);
    EXPECT_EQ(length, 20) << "no warehouse stands at level 0";
    // The restriction is switched on, yet a split level of 0 makes the listing switch it off
    // again.
    svc->SetStorageLevelOnly(true);
    svc->ShowWarehouseList(InPanel({.SearchText = "0101"}), w);
    EXPECT_EQ(w.FCkbm, "0101");
    EXPECT_FALSE(svc->StorageLevelOnly()) << "a split level of 0 switches the restriction off";
}

TEST_P(PickListsOnHost, DisplayItemsFreeAndBookedAndChannelFees) {
    const QString today = SampleDay.toString("yyyyMMdd");
    TExhibitInfo x;
    // Column 3 shows whether each item is free, and column 4 shows a booked item's end date, one
    // year after the sample day.
    svc->ShowExhibitItemList(
        InPanel({.Mode = 1, .SearchText = "端架", .Unit = "001", .Channel = "01", .Date = today}), x);
    ASSERT_EQ(Captions(), QStringList({"0101", "0102"}));
    EXPECT_EQ(Sub(0, 3), "空闲");
    EXPECT_EQ(Sub(1, 3), "非空闲");
    EXPECT_EQ(Sub(1, 4), SampleDay.addYears(1).toString("yyyy-MM-dd"));
    Take("0102");
    EXPECT_EQ(x.FClxmbm, "0102");
    EXPECT_EQ(x.FSfbz, 150.0);
    EXPECT_EQ(x.FXmzt, "1");
    EXPECT_EQ(x.FHsdwh, "001");
    // A single code match is taken at once and fills FXmzt with the item's state.
    svc->ShowExhibitItemList(InPanel({.SearchText = "0101", .Channel = "01", .Date = today}), x);
    EXPECT_EQ(x.FClxmbm, "0101") << "no unit given: the level is found all the same";
    EXPECT_EQ(x.FXmzt, "0");

    TChannelFeeInfo f;
    // A name search lists both fees; searching by code takes the match at once.
    svc->ShowChannelFeeList(InPanel({.Mode = 1, .SearchText = "端架"}), f);
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"}));
    Take("0101");
    EXPECT_EQ(f.FSfbz, 200.0);
    svc->ShowChannelFeeList(InPanel({.SearchText = "0102"}), f);
    EXPECT_EQ(f.FClxmmc, "二号端架");
}

TEST_P(PickListsOnHost, SeveralGoodsAtOnce) {
    TGoodsInfo g;
    QList<TGoodsInfo> chosen;
    // A barcode prefix matches at least four rows. All rows are selected and Return is pressed;
    // chosen must hold each goods once, and g stays empty.
    svc->ShowMultiGoodsList(InPanel({.Mode = 3, .SearchText = "690123450"}), g, chosen);
    ASSERT_GE(List()->ItemCount(), 4);
    for (int i = 0; i < List()->ItemCount(); ++i)
        List()->Item(i)->setSelected(true);
    Key(Qt::Key_Return);
    QStringList codes;
    for (const TGoodsInfo& c : chosen)
        codes << c.FSpbm;
    codes.sort();
    EXPECT_EQ(codes, QStringList({"010001", "010002", "010004", "020001", "020002", "020003"}))
        << "each goods once, however many of its barcodes were chosen";
    EXPECT_TRUE(g.FSpbm.isEmpty());

    chosen.clear();
    // A name search with one leaf puts it into chosen without showing a list.
    svc->ShowMultiGoodsList(InPanel({.Mode = 1, .SearchText = "纯牛奶"}), g, chosen);
    ASSERT_EQ(chosen.size(), 1) << "a single leaf is taken at once";
    EXPECT_EQ(chosen[0].FSpbm, "010002");
}

// The goods' size and model of the sub-code, not the barcode's own text.
TEST_P(PickListsOnHost, AGoodsTakenWholeCarriesItsSubCodesSize) {
    TGoodsInfo g;
    // An exact code takes the goods at once, carrying sub-code 01's size in FZmgg.
    svc->ShowGoodsList(InPanel({.SearchText = "020002"}), g);
    EXPECT_EQ(g.FSpbm, "020002");
    EXPECT_EQ(g.FZmbm, "01");
    EXPECT_EQ(g.FZmgg, "均码");
}
