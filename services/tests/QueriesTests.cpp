/*
 * Checks several price and lookup queries of the service against a fake database that records the
 * SQL it receives. Each case calls Open, optionally naming a dialect, and registers answers with
 * Answer or HasPeriod. It then calls one service method and compares three things: the returned
 * value, the exact ordered SQL list from Sql(), and the message boxes from Boxes().
 */
#include "ChecksTests.h"

namespace {

// The period check that each GetSupplierPurchasePrice call sends before its price query. HasPeriod
// answers it; without that answer the price query is never sent, as the end of the test shows.
const QString Gate = PeriodSql();

// A which of 0 reads column f_zhjj and 9 reads f_zghdjj. Exactly one row yields its price, while
// no row or two rows both yield 0.0. The supplier code S'1 must reach the SQL with its quote
// doubled.
TEST_F(ServiceTest, SupplierPurchasePrice) {
    struct Case {
        int which;
        QString column;
        QList<QVariantList> rows;
        double price;
    } cases[] = {
        {0, "f_zhjj", {{12.5}}, 12.5},
        {9, "f_zghdjj", {{13.25}}, 13.25},
        {0, "f_zhjj", {}, 0.0},
        {9, "f_zghdjj", {{13.25}, {14.0}}, 0.0},
    };
    // Each case reopens and answers the period check again, so the SQL log holds just this call's
    // two statements.
    for (const Case& c : cases) {
        Open();
        HasPeriod();
        const QString sql = "Select " + c.column + " from tbgysdz Where f_gysbm='S''1' and f_spbm='G1'";
        Answer(sql, Rows({c.column}, c.rows));
        EXPECT_EQ(svc->GetSupplierPurchasePrice("G1", "S'1", c.which), c.price) << c.which;
        EXPECT_EQ(Sql(), QStringList({Gate, sql}));
    }
    // Zero rows and duplicate rows are ordinary results: neither shows a message box.
    EXPECT_TRUE(Boxes().isEmpty());

    // Without a period answer the method returns -1 after sending only the period query. With a
    // period but a refused price query it also returns -1. Each failure adds its own error box, in
    // call order.
    Open();
    EXPECT_EQ(svc->GetSupplierPurchasePrice("G1", "S1", 0), -1.0);
    EXPECT_EQ(Sql(), QStringList({Gate}));
    HasPeriod();
    fake.OnSql("tbgysdz", TFakeAnswer::Failed({"断开"}));
    EXPECT_EQ(svc->GetSupplierPurchasePrice("G1", "S1", 9), -1.0);
    EXPECT_EQ(Boxes(), QStringList({ErrorBox(NoPeriod), ErrorBox("取供应商品的最后进价时出错！")}));
}

// An empty department selects the supplier table tbgysdz; a non-empty one selects tbbmgysdz with
// the department's quote doubled. A special price of 0, no row, or a refused query all fall back
// to the default passed last (9.9 here). No period check is sent and no message box appears.
TEST_F(ServiceTest, SpecialPurchasePriceOrTheDefault) {
    const QString bySupplier =
        "Select f_tgjqsrq,f_tgjjsrq,f_tgj from tbgysdz where f_spbm='G1' and f_gysbm='S1' "
        "and '20250131' between f_tgjqsrq and f_tgjjsrq ";
    const QString byDepartment =
        "Select f_tgjqsrq,f_tgjjsrq,f_tgj from tbbmgysdz where f_spbm='G1' and "
        "f_gysbm='S1' and f_bmbm='D''1' and '20250131' between f_tgjqsrq and f_tgjjsrq ";
    struct Case {
        QString department, sql;
        std::optional<QList<QVariantList>> rows; // none: refused
        double price;
    } cases[] = {
        {"", bySupplier, QList<QVariantList>{{"20250101", "20250131", 8.5}}, 8.5},
        {"D'1", byDepartment, QList<QVariantList>{{"20250101", "20250131", 7.0}}, 7.0},
        {"", bySupplier, QList<QVariantList>{{"20250101", "20250131", 0.0}}, 9.9},
        {"", bySupplier, QList<QVariantList>{}, 9.9},
        {"", bySupplier, std::nullopt, 9.9},
    };
    for (const Case& c : cases) {
        Open();
        Answer(c.sql,
               c.rows ? Rows({"f_tgjqsrq", "f_tgjjsrq", "f_tgj"}, *c.rows) : TFakeAnswer::Failed({"断开"}));
        EXPECT_EQ(svc->GetSpecialPurchasePrice("20250131", "G1", c.department, "S1", 9.9), c.price);
        EXPECT_EQ(Sql(), QStringList({c.sql}));
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

// The same goods are looked up under both dialects, which differ only in how they limit to one
// row: SQL Server puts top 1 after Select, DB2 appends fetch first 1 row only.
TEST_F(ServiceTest, BaseUnitAndLargestPackInBothDialects) {
    // The base unit is the barcode row with ratio 1, left-joined onto the goods master so that a
    // goods without such a row still gets the isnull defaults. The goods code G'1 appears with its
    // quote doubled.
    const QString baseColumns = "da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) "
                                "f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) "
                                "f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm "
                                "tm on da.f_spbm=tm.f_spbm and "
                                "f_dwbl=1 where da.f_spbm='G''1'";
    // The largest pack is the barcode row whose ratio equals the greatest ratio above 1 for that
    // goods.
    const QString packColumns = "f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select "
                                "max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='G''1') and f_spbm='G''1'";
    const QStringList baseFields = {"f_spbm", "f_sptm",  "f_xh",  "f_jldw_",
                                    "f_dwbl", "f_xsdj_", "f_bzq", "f_spbz"};
    const QStringList packFields = {"f_spbm", "f_sptm", "f_xh", "f_jldw_", "f_dwbl"};
    for (const QString kind : {"SQLSERVER", "DB2"}) {
        const bool db2 = kind == "DB2";
        const QString baseSql =
            db2 ? "Select " + baseColumns + " fetch first 1 row only" : "Select top 1 " + baseColumns;
        const QString packSql =
            db2 ? "Select " + packColumns + " fetch first 1 row only" : "Select top 1 " + packColumns;
        Open(kind);
        // info is reused across both calls to show which fields each call overwrites and which it
        // leaves alone.
        TMorePackInfo info;
        info.FSpbm = "G'1";
        info.FXh = 7;
        Answer(baseSql, Rows(baseFields, {{"G'1", "", 1, "", 1.0, 3.5, 180, "冷藏"}}));
        EXPECT_TRUE(svc->GetBaseUnitInfo("202501", info));
        EXPECT_EQ(info.FSptm, "");
        EXPECT_EQ(info.FBzq, 180);
        EXPECT_EQ(info.FSpbz, "冷藏");
        EXPECT_EQ(info.FXh, 7) << "only barcode, shelf life and remark are written";

        // GetLargestPack overwrites barcode, sequence, unit and ratio, but keeps the shelf life
        // that GetBaseUnitInfo wrote.
        Answer(packSql, Rows(packFields, {{"G'1", "690024", 3, "箱", 24.0}}));
        EXPECT_TRUE(svc->GetLargestPack("202501", info));
        EXPECT_EQ(info.FSptm, "690024");
        EXPECT_EQ(info.FXh, 3);
        EXPECT_EQ(info.FJldw, "箱");
        EXPECT_EQ(info.FDwbl, 24.0);
        EXPECT_EQ(info.FBzq, 180);

        // A goods the master lacks; a goods with its base unit only; a refused query.
        Answer(baseSql, Rows(baseFields));
        Answer(packSql, Rows(packFields));
        // An empty master result still returns true and resets barcode, shelf life and remark to
        // empty or zero. An empty pack result returns false and leaves the pack fields, such as
        // unit 箱, as they were.
        EXPECT_TRUE(svc->GetBaseUnitInfo("202501", info));
        EXPECT_EQ(info.FSptm, "");
        EXPECT_EQ(info.FBzq, 0);
        EXPECT_EQ(info.FSpbz, "");
        EXPECT_FALSE(svc->GetLargestPack("202501", info));
        EXPECT_EQ(info.FJldw, "箱");
        // When every query is refused, both methods return false, info is not cleared, and no
        // message box appears.
        fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"断开"}));
        EXPECT_FALSE(svc->GetBaseUnitInfo("202501", info));
        EXPECT_FALSE(svc->GetLargestPack("202501", info));
        EXPECT_EQ(info.FDwbl, 24.0);
        // Every call sends exactly one query, whether it finds a row, finds none or is refused.
        EXPECT_EQ(Sql(), QStringList({baseSql, packSql, baseSql, packSql, baseSql, packSql}));
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

// FindWaybillNo searches the table of the given month and of the month before it. 202501 pairs
// with 202412, so the year rolls back across January.
TEST_F(ServiceTest, WaybillNumberOfThisOrTheMonthBefore) {
    const auto month = [](const QString& m) {
        return "select f_yhdh from tb" + m + "_spgjzb where f_yhdh='W''1' and f_gjlx=5";
    };
    const QString both = month("202501") + " union " + month("202412");
    // SQL Server checks in the same statement whether the earlier month's table exists, and
    // otherwise searches this month only.
    const QString sqlServer =
        "If Exists(Select Name From SysObjects Where Name='tb202412_spgjzb') Select top 1 "
        "dd.f_Yhdh from (" +
        both + ") dd else Select top 1 dd.f_Yhdh from (" + month("202501") + ") dd ";
    // DB2 sends the union first and, if that is refused, sends the this-month query as a second
    // statement.
    const QString db2 = "Select dd.f_Yhdh from (" + both + ") dd fetch first 1 row only ";
    const QString db2ThisMonth = "Select dd.f_Yhdh from (" + month("202501") + ") dd fetch first 1 row only ";
    struct Case {
        QString kind;
        QMap<QString, std::optional<QList<QVariantList>>> answers; // none: refused
        QString found;
        QStringList sql;
    } cases[] = {
        {"SQLSERVER", {{sqlServer, QList<QVariantList>{{"W'1"}}}}, "W'1", {sqlServer}},
        {"SQLSERVER", {{sqlServer, QList<QVariantList>{}}}, "", {sqlServer}},
        {"SQLSERVER", {{sqlServer, std::nullopt}}, "kept", {sqlServer}},
        {"DB2", {{db2, QList<QVariantList>{{"W'1"}}}}, "W'1", {db2}},
        // no table of the month before: this month is still searched
        {"DB2",
         {{db2, std::nullopt}, {db2ThisMonth, QList<QVariantList>{{"W'1"}}}},
         "W'1",
         {db2, db2ThisMonth}},
        {"DB2", {{db2, std::nullopt}, {db2ThisMonth, std::nullopt}}, "kept", {db2, db2ThisMonth}},
    };
    for (const Case& c : cases) {
        Open(c.kind);
        for (auto it = c.answers.begin(); it != c.answers.end(); ++it)
            Answer(it.key(), it.value() ? Rows({"f_Yhdh"}, *it.value()) : TFakeAnswer::Failed({"表不存在"}));
        // The sentinel shows when found is left untouched. A refused query keeps it, while an
        // empty result on SQL Server sets it to an empty string.
        QString found = "kept";
        svc->FindWaybillNo("202501", "W'1", 5, found);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(Sql(), c.sql);
    }
    // A period that is no month names no table.
    for (const QString period : {"2025x1", "-20251", "202513", "20251"}) {
        Open();
        QString found = "kept";
        svc->FindWaybillNo(period, "W1", 5, found);
        EXPECT_EQ(found, "kept");
        EXPECT_TRUE(Sql().isEmpty()) << qPrintable(period);
    }
    // Neither refusals nor bad periods show a message box.
    EXPECT_TRUE(Boxes().isEmpty());
}

} // namespace
