/*
 * Checks the service's goods and business-status lookups against a scripted fake host. Each case
 * opens the service for a database kind, answers queries by exact SQL or by substring, calls one
 * check, then compares its answer, the SQL it sent in order (Sql()) and the error boxes it showed
 * (Boxes()). Checks that need the current period send Gate first. The business tests rebuild every
 * expected status query per unit-type group and mode, and feed single flag rows through
 * ReadBusinessFlags into BusinessRefusal to cover each business kind's test and refusal text.
 */
#include "ChecksTests.h"

#include <QMap>

namespace {

// Expected first statement of every check that needs the current period; an expected SQL list
// starting with it shows the period was read before anything else.
const QString Gate = PeriodSql();

// ---- department, supplier, bundle and sale-based goods ---------------------------------------------

TEST_F(ServiceTest, DeptGoodsLooksUpThePrefixOfTheGoods) {
    // answer is the check's return, 1 mapped and 0 not mapped; sql is the exact sequence the
    // service must send.
    struct Case {
        QString kind, prefix, department;
        QVariant level1; // the level-1 goods code, null for none
        bool mapped;
        quint8 answer;
        QStringList sql;
    } cases[] = {
        {"SQLSERVER",
         "",
         "0101",
         "01",
         true,
         1,
         {Gate, "select top 1 f_spbm from tbspda where f_jb=1",
          "Select f_bmbm from tbBmspdz Where f_bmbm='0101' and f_spbm='01'"}},
        {"DB2",
         "",
         "0101",
         "01",
         false,
         0,
         {Gate, "select f_spbm from tbspda where f_jb=1 fetch first 1 row only",
          "Select f_bmbm from tbBmspdz Where f_bmbm='0101' and f_spbm='01'"}},
        // the prefix text's last digit is the length
        {"SQLSERVER",
         "12",
         "01'9",
         QVariant(),
         true,
         1,
         {Gate, "Select f_bmbm from tbBmspdz Where f_bmbm='01''9' and f_spbm='01'"}},
        {"DB2",
         "",
         "0101",
         QVariant(),
         true,
         0,
         {Gate, "select f_spbm from tbspda where f_jb=1 fetch first 1 row only"}},
    };
    // Traced: with an empty prefix the service asks for the first level-1 goods code (top 1 or
    // fetch first by dialect) and maps the department against it; with prefix "12" the 2 cuts "01"
    // from goods "01020304" and the level-1 query is skipped; with no level-1 goods it answers 0
    // without a mapping query.
    for (const Case& c : cases) {
        Open(c.kind);
        HasPeriod();
        fake.OnSql("from tbspda", Rows({"f_spbm"}, c.level1.isNull() ? QList<QVariantList>{}
                                                                     : QList<QVariantList>{{c.level1}}));
        // The department's quote is doubled in the expected SQL ('01''9'), so the value reaches
        // the query through QuotedStr.
        fake.OnSql("tbBmspdz",
                   Rows({"f_bmbm"}, c.mapped ? QList<QVariantList>{{c.department}} : QList<QVariantList>{}));
        EXPECT_EQ(svc->CheckDeptGoods("01020304", c.department, c.prefix), c.answer)
            << qPrintable(c.kind + c.prefix);
        EXPECT_EQ(Sql(), c.sql);
        // Not found is an answer of 0, not an error, so no case shows a box.
        EXPECT_TRUE(Boxes().isEmpty());
    }
}

// Exactly one mapping row answers 1 and names the mode from f_jyfs: 0 经销, 1 代销, 2 联销, anything
// else 末定. No row, or a duplicated row, answers 0 and still sets mode to 末定.
TEST_F(ServiceTest, SupplierGoodsModeNamesTheBusinessMode) {
    const QString sql = "Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='S''1' and f_spbm='G1'";
    struct Case {
        QList<QVariantList> rows;
        quint8 answer;
        QString mode;
    } cases[] = {
        {{{"G1", "0"}}, 1, "经销"},
        {{{"G1", "1"}}, 1, "代销"},
        {{{"G1", "2"}}, 1, "联销"},
        {{{"G1", "3"}}, 1, "末定"},
        {{}, 0, "末定"},
        {{{"G1", "0"}, {"G1", "0"}}, 0, "末定"}, // a duplicated mapping row
    };
    for (const Case& c : cases) {
        Open();
        HasPeriod();
        Answer(sql, Rows({"f_spbm", "f_jyfs"}, c.rows));
        // Start value that only a lookup which never writes mode would leave; every answered case
        // here overwrites it.
        QString mode = "kept";
        EXPECT_EQ(svc->GetSupplierGoodsMode("G1", "S'1", mode), c.answer);
        EXPECT_EQ(mode, c.mode);
        // Gate precedes the lookup, so the supplier mapping needs the current period.
        EXPECT_EQ(Sql(), QStringList({Gate, sql}));
    }
}

TEST_F(ServiceTest, BundleAndSaleBasedGoods) {
    // The bundle lookup sends no Gate, unlike the mapping checks.
    const QString bundle = "Select f_spbm from tbkbsp Where f_spbm='G''1'";
    // Two rows still answer 1: any row marks the goods as bundled, and no row answers 0.
    Answer(bundle, Rows({"f_spbm"}, {{"G'1"}, {"G'1"}}));
    EXPECT_EQ(svc->IsBundledGoods("G'1"), 1);
    Answer(bundle, Rows({"f_spbm"}));
    EXPECT_EQ(svc->IsBundledGoods("G'1"), 0);
    EXPECT_EQ(Sql(), QStringList({bundle, bundle}));

    // Without byKind only the goods code is tested; with it the kind picks the f_Lx values: 1
    // gives 0, 1 and 5 plus a department clause when a department is given, 3 gives 0 and 5, and 7
    // gives 0, 2 and 5.
    struct Case {
        QString department;
        bool byKind;
        int kind;
        QString sql;
    } cases[] = {
        {"D1", false, 1, " select f_spbm from tbyxjjsxda where f_spbm='G1' "},
        {"D'1", true, 1,
         " select f_spbm from tbyxjjsxda where (f_spbm='G1') and  (f_Lx='0' or  f_Lx='1' or   f_Lx='5')  and "
         "(f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='D''1')) "},
        {"", true, 3, " select f_spbm from tbyxjjsxda where f_spbm='G1' and  (f_Lx='0' or  f_Lx='5') "},
        {"", true, 7,
         " select f_spbm from tbyxjjsxda where f_spbm='G1' and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5') "},
    };
    for (const Case& c : cases) {
        Open();
        Answer(c.sql, Rows({"f_spbm"}, {{"G1"}}));
        EXPECT_TRUE(svc->IsSaleBasedGoods("G1", c.department, c.byKind, c.kind)) << qPrintable(c.sql);
        EXPECT_EQ(Sql(), QStringList({c.sql}));
    }
    // An unscripted query and a refused one both answer false, and neither shows a box.
    Open();
    EXPECT_FALSE(svc->IsSaleBasedGoods("G1", "", true, 1));
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"断开"}));
    EXPECT_FALSE(svc->IsSaleBasedGoods("G1", "", true, 1));
    EXPECT_TRUE(Boxes().isEmpty());
}

// Each failure answers 255 and shows the check's own box: NoPeriod when no period is current, the
// mapping texts when the host refuses or throws. The bundle check needs no period, so it answers 0
// without a box in the first case and fails with its own box only when RunQuery itself fails.
TEST_F(ServiceTest, UnanswerableChecksShowTheirErrorBoxAnd255) {
    struct Case {
        QString what;
        std::function<void(ServiceTest&)> arrange;
        QString deptBox, supplierBox;
        bool bundleFails;
    } cases[] = {
        {"no current period", [](ServiceTest&) {}, NoPeriod, NoPeriod, false},
        {"period refused",
         [](ServiceTest& t) { t.fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"断开"})); },
         "取部门商品对照时出错！", "取供应商品对照时出错！", true},
        {"mapping refused",
         [](ServiceTest& t) {
             // Every query is refused first and HasPeriod then scripts the period, so the period
             // is read and the mapping and bundle queries fail.
             t.fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"断开"}));
             t.HasPeriod();
         },
         "取部门商品对照时出错！", "取供应商品对照时出错！", true},
        {"server raises", [](ServiceTest& t) { t.fake.On(CoorDisp::RunQuery, TFakeAnswer::Throws("RPC")); },
         "取部门商品对照时出错！", "取供应商品对照时出错！", true},
    };
    for (const Case& c : cases) {
        Open();
        c.arrange(*this);
        QString mode = "kept";
        // Prefix "2": its last digit gives a level-1 length of 2 for the goods code.
        EXPECT_EQ(svc->CheckDeptGoods("G1", "D1", "2"), 255) << qPrintable(c.what);
        EXPECT_EQ(svc->GetSupplierGoodsMode("G1", "S1", mode), 255) << qPrintable(c.what);
        // A failed supplier lookup leaves mode untouched, unlike the not-found answer, which
        // writes 末定.
        EXPECT_EQ(mode, "kept");
        EXPECT_EQ(svc->IsBundledGoods("G1"), c.bundleFails ? 255 : 0);
        QStringList expected = {ErrorBox(c.deptBox), ErrorBox(c.supplierBox)};
        if (c.bundleFails)
            expected << ErrorBox("取商品捆绑表时出错！");
        EXPECT_EQ(Boxes(), expected) << qPrintable(c.what);
    }
    // No mapping is read without a period; a prefix whose last character is no digit cannot be used.
    Open();
    // Without a period an empty prefix stops after Gate: neither the level-1 goods query nor the
    // mapping is sent.
    EXPECT_EQ(svc->CheckDeptGoods("G1", "D1", ""), 255);
    EXPECT_EQ(Sql(), QStringList({Gate}));
    Open();
    HasPeriod();
    // The period is found, but "1x" ends in no digit, so the check fails with the mapping box.
    EXPECT_EQ(svc->CheckDeptGoods("G1", "D1", "1x"), 255);
    EXPECT_EQ(Boxes(), QStringList({ErrorBox("取部门商品对照时出错！")}));
}

// A blank sub-code sends nothing and keeps barcode. Otherwise the sub-code's own barcode comes
// first, the first of several rows; with none, the goods' non-empty barcodes ordered by f_dwbl
// supply the first, the smallest package. Both empty clears barcode to ""; a refused query at
// either step leaves barcode as it was and sends nothing after it. The sub-code is quoted
// untrimmed, as ' Z''1'.
TEST_F(ServiceTest, SubCodeBarcodeFallsBackToTheSmallestPackage) {
    const QString own = "Select f_sptm from tbSptm where f_spbm='G1' and f_zmbm=' Z''1'";
    const QString fallback = "Select f_sptm from tbSptm where f_spbm='G1' and f_sptm<>'' order by f_dwbl";
    struct Case {
        QString subCode;
        std::optional<QList<QVariantList>> ownRows, fallbackRows; // none: refused
        QString barcode;
        QStringList sql;
    } cases[] = {
        {"  ", QList<QVariantList>{}, QList<QVariantList>{}, "kept", {}},
        {" Z'1", QList<QVariantList>{{"690001"}, {"690002"}}, QList<QVariantList>{}, "690001", {own}},
        {" Z'1",
         QList<QVariantList>{},
         QList<QVariantList>{{"690010"}, {"690024"}},
         "690010",
         {own, fallback}},
        {" Z'1", QList<QVariantList>{}, QList<QVariantList>{}, "", {own, fallback}},
        {" Z'1", std::nullopt, QList<QVariantList>{{"690010"}}, "kept", {own}},
        {" Z'1", QList<QVariantList>{}, std::nullopt, "kept", {own, fallback}},
    };
    for (const Case& c : cases) {
        Open();
        const auto answer = [](const std::optional<QList<QVariantList>>& rows) {
            // nullopt scripts a refused query, any list a row set of f_sptm.
            return rows ? Rows({"f_sptm"}, *rows) : TFakeAnswer::Failed({"断开"});
        };
        Answer(own, answer(c.ownRows));
        Answer(fallback, answer(c.fallbackRows));
        QString barcode = "kept";
        svc->GetSubCodeBarcode("G1", c.subCode, barcode);
        EXPECT_EQ(barcode, c.barcode);
        EXPECT_EQ(Sql(), c.sql);
    }
    // Neither refusals nor empty results show a box for this lookup.
    EXPECT_TRUE(Boxes().isEmpty());
}

// ---- business status ----------------------------------------------------------------------------------

// The business query of each unit-type group and mode, for department 0102, goods G'1, batch or colour
// B'7 and size L, written out whole.
const QMap<QString, QStringList> BusinessSqlOf = {
    // the stores, "02" and "11"
    {"02",
     {
         QStringLiteral(
             " select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,"
             "f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
             "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0102' and kz.f_spbm='G''1'"),
         QStringLiteral(" select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) "
                        "f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,"
                        "jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,"
                        "f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join "
                        "(select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,"
                        "tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G''1' and "
                        "a.f_spph='B''7') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm "
                        "and kz.f_bmlx=1 and kz.f_bmbm='0102' and kz.f_spbm='G''1'"),
         QStringLiteral(" select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,"
                        "jyzt.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, "
                        "isnull(spyscm.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) "
                        "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,"
                        "tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,"
                        "b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     "
                        "a.f_spbm='G''1' and a.f_ysbm='B''7' and a.f_cmbm='L') spyscm on "
                        "(spyscm.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and "
                        "kz.f_bmbm='0102' and kz.f_spbm='G''1'"),
     }},
    // the centre, "10"
    {"10",
     {
         QStringLiteral(" select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,"
                        "f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                        "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='G''1'"),
         QStringLiteral(" select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) "
                        "f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,"
                        "jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,"
                        "f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join "
                        "(select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,"
                        "tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G''1' and "
                        "a.f_spph='B''7') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm "
                        "and kz.f_spbm='G''1'"),
         QStringLiteral(" select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,"
                        "jyzt.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, "
                        "isnull(spyscm.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) "
                        "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,"
                        "tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,"
                        "b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     "
                        "a.f_spbm='G''1' and a.f_ysbm='B''7' and a.f_cmbm='L') spyscm on "
                        "(spyscm.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='G''1'"),
     }},
    // every other unit type
    {"00",
     {
         QStringLiteral("select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,"
                        "f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                        "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0102' and kz.f_spbm='G''1' "
                        "union all select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,"
                        "f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                        "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from "
                        "tbdjbmfldz where f_dzbm='0102') and kz.f_spbm='G''1' order by f_bmlx Desc"),
         QStringLiteral(" select isnull(spph.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,xx.f_yxxs) "
                        "f_yxxs,isnull(spph.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,xx.f_yxjh) "
                        "f_yxjh,isnull(spph.f_yxjhth,xx.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,"
                        "f_yxzl,f_zykz,f_thtj from (select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,"
                        "f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,"
                        "tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and "
                        "kz.f_bmbm='0102' and kz.f_spbm='G''1' union all select kz.f_bmlx,kz.f_spbm,"
                        "kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,"
                        "f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and "
                        "kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='0102') "
                        "and kz.f_spbm='G''1') xx  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,"
                        "b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     "
                        "a.f_spbm='G''1' and a.f_spph='B''7') spph on (spph.f_spbm=xx.f_spbm) order by "
                        "xx.f_bmlx Desc"),
         QStringLiteral(" select isnull(spyscm.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,"
                        "xx.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,xx.f_yxxsth) f_yxxsth, "
                        "isnull(spyscm.f_yxjh,xx.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,xx.f_yxjhth) f_yxjhth,"
                        "f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select kz.f_spbm,kz.f_bmlx,"
                        "kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,"
                        "f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and "
                        "kz.f_bmlx=1 and kz.f_bmbm='0102' and kz.f_spbm='G''1' union all select kz.f_spbm,"
                        "kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,"
                        "f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                        "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from "
                        "tbdjbmfldz where f_dzbm='0102') and kz.f_spbm='G''1') xx  left join (select "
                        "a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,"
                        "tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G''1' and "
                        "a.f_ysbm='B''7' and a.f_cmbm='L') spyscm on (spyscm.f_spbm=xx.f_spbm) order by "
                        "xx.f_bmlx Desc"),
     }},
};

// Unit type "11" shares the store queries of "02", and any type not in the map, the empty one
// included, uses "00". mode indexes the three texts: 0 plain, 1 joined with the batch table
// tbSpph, 2 joined with colour and size from tbSpyscm. Example: BusinessSql("", 1) returns the
// "00" batch query.
QString BusinessSql(const QString& unitType, int mode) {
    const QString group = unitType == "11" ? "02" : BusinessSqlOf.contains(unitType) ? unitType : "00";
    return BusinessSqlOf[group][mode];
}

// Column order of the business packet; index 0 is the status code and the other eleven are flags.
const QStringList FlagColumns = {"f_jyztbm", "f_yxxs", "f_yxxsth", "f_yxjh", "f_yxjhth", "f_yxps",
                                 "f_yxzp",   "f_yxdp", "f_yxsfdp", "f_yxzl", "f_zykz",   "f_thtj"};

// A business row: status 0001 and every flag 0 but those named ("yxjh yxdp", "thtj=2", "yxjh=null").
QVariantList BusinessRow(const QString& flags, const QString& status = "0001") {
    // Status first, then a 0 for each of the eleven flags, so the names in flags only need to
    // override.
    QVariantList row = {status};
    for (int i = 1; i < FlagColumns.size(); ++i)
        row << 0;
    // Each item is a bare name, set to 1, or name=value: "thtj=2" puts 2 in f_thtj and "yxjh=null"
    // a null in f_yxjh.
    for (const QString& item : flags.split(' ', Qt::SkipEmptyParts)) {
        const QString name = "f_" + item.section('=', 0, 0);
        const QString value = item.contains('=') ? item.section('=', 1) : "1";
        row[FlagColumns.indexOf(name)] = value == "null" ? QVariant() : QVariant(value.toInt());
    }
    return row;
}

// One-row dataset of FlagColumns read through ReadBusinessFlags, so refusal rules can be tested
// without the service or its SQL.
TBusinessFlags Flags(const QString& flags) {
    TClientDataSet ds;
    ds.SetData(Packet(FlagColumns, {BusinessRow(flags)}));
    ds.First();
    return ReadBusinessFlags(ds);
}

// The level-1 length 4 cuts department "010203" to "0102", the code inside the expected queries.
// Only the level-1 query differs by dialect; the business queries are the same text in both, so
// BusinessSql takes no kind.
TEST_F(ServiceTest, BusinessQueryOfEveryUnitTypeAndModeInBothDialects) {
    for (const QString kind : {"SQLSERVER", "DB2"}) {
        for (const QString unitType : {"02", "11", "10", "00", ""}) {
            Open(kind);
            svc->SetUnitType(unitType);
            const QString level1 =
                kind == "DB2" ? "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only"
                              : "select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1";
            Answer(level1, Rows({"f_len"}, {{4}}));
            for (int mode = 0; mode <= 2; ++mode) {
                const QString sql = BusinessSql(unitType, mode);
                // yxjh with yxdp passes bkSubdistAccept, so every mode answers Allowed and only
                // the SQL varies.
                Answer(sql, Rows(FlagColumns, {BusinessRow("yxjh yxdp")}));
                QString error = "none";
                EXPECT_EQ(svc->CheckGoodsBusiness("G'1", "010203", {bkSubdistAccept}, quint8(mode), "B'7",
                                                  "L", error),
                          TBusinessAnswer::Allowed)
                    << qPrintable(kind + unitType + error) << mode;
                EXPECT_EQ(error, "none");
                EXPECT_EQ(Sql().last(), sql) << qPrintable(kind + unitType) << mode;
            }
            // The level-1 length is asked once per service; an empty unit type becomes "00" for good.
            ASSERT_EQ(Sql().size(), 4);
            EXPECT_EQ(Sql().first(), level1);
            EXPECT_EQ(svc->UnitType(), unitType.isEmpty() ? "00" : unitType);
        }
    }
}

// When the business query returns no rows, the service sends probe to see whether the control
// table has any rows at all: with rows the goods are not in the catalogue and the answer is
// Refused; without, the database is taken as busy and the answer is NotChecked. Status 0000 also
// counts as not in the catalogue, and only the first row is read.
TEST_F(ServiceTest, BusinessCheckAnswers) {
    const QString probe =
        "select top 1 f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm ";
    struct Case {
        QString what, unitType;
        TBusinessKinds kinds;
        QList<QVariantList> rows; // of the business query
        bool controlRows;         // whether the probe finds rows
        TBusinessAnswer answer;
        QString error;
    } cases[] = {
        {"allowed",
         "02",
         {bkSubdistAccept},
         {BusinessRow("yxjh yxdp")},
         true,
         TBusinessAnswer::Allowed,
         "none"},
        {"refused",
         "02",
         {bkSubdistAccept},
         {BusinessRow("yxjh")},
         true,
         TBusinessAnswer::Refused,
         "该商品不能代配验收！"},
        {"return with thtj 2",
         "02",
         {bkSubdistReturnAccept},
         {BusinessRow("yxjhth yxdp thtj=2")},
         true,
         TBusinessAnswer::Refused,
         "该商品不能代配退货验收！"},
        {"not in catalogue", "02", {bkSubdistAccept}, {}, true, TBusinessAnswer::Refused, "该商品不在目录！"},
        {"empty control table",
         "02",
         {bkSubdistAccept},
         {},
         false,
         TBusinessAnswer::NotChecked,
         "数据库系统忙,请稍后..."},
        {"status 0000",
         "02",
         {bkSubdistAccept},
         {BusinessRow("yxjh yxdp", "0000")},
         true,
         TBusinessAnswer::Refused,
         "该商品不在目录！"},
        {"only the first row",
         "00",
         {bkSubdistAccept},
         {BusinessRow("yxjh yxdp"), BusinessRow("")},
         true,
         TBusinessAnswer::Allowed,
         "none"},
        {"central control",
         "02",
         {bkDirectOrder},
         {BusinessRow("yxjh yxzp zykz")},
         true,
         TBusinessAnswer::Refused,
         "该商品中央控制！"},
        {"central ordering",
         "00",
         {bkDirectOrder},
         {BusinessRow("yxjh zykz")},
         true,
         TBusinessAnswer::Allowed,
         "none"},
        {"central return ordering",
         "00",
         {bkDirectReturnOrder},
         {BusinessRow("yxjhth zykz thtj=2")},
         true,
         TBusinessAnswer::Allowed,
         "none"},
        {"ordering without central control",
         "00",
         {bkDirectOrder},
         {BusinessRow("yxjh")},
         true,
         TBusinessAnswer::Refused,
         "该商品不能直配订货！"},
    };
    for (const Case& c : cases) {
        Open();
        svc->SetUnitType(c.unitType);
        // A preset length skips the level-1 query, so Sql() holds the business query and, on an
        // empty answer, the probe.
        svc->SetLevel1CodeLen(4);
        // The substring matches every group's plain business query but not probe, whose condition
        // ends before "and kz.", so the two are scripted apart.
        fake.OnSql("from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.",
                   Rows(FlagColumns, c.rows));
        Answer(probe, Rows({"f_spbm"}, c.controlRows ? QList<QVariantList>{{"G9"}} : QList<QVariantList>{}));
        QString error = "none";
        // In unit type 02 the zykz flag refuses a direct order with the central-control text
        // though yxjh and yxzp pass; in 00 zykz lets direct orders and direct return orders pass,
        // even with thtj=2, while yxjh alone is refused.
        EXPECT_EQ(svc->CheckGoodsBusiness("G1", "0102", c.kinds, 0, "", "", error), c.answer)
            << qPrintable(c.what);
        EXPECT_EQ(error, c.error) << qPrintable(c.what);
        EXPECT_EQ(Sql().size(), c.rows.isEmpty() ? 2 : 1) << qPrintable(c.what);
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ServiceTest, BusinessCheckFailuresAreNotRefusals) {
    const QString probe = "select f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm "
                          "fetch first 1 row only";
    // With nothing scripted on DB2 both the business query and the fetch-first probe come back
    // empty, which reads as a busy database.
    Open("DB2");
    svc->SetLevel1CodeLen(4);
    QString error;
    EXPECT_EQ(svc->CheckGoodsBusiness("G1", "0102", {bkSubdistAccept}, 0, "", "", error),
              TBusinessAnswer::NotChecked);
    EXPECT_EQ(error, "数据库系统忙,请稍后...");
    EXPECT_EQ(Sql().last(), probe);

    // Only the query: its rows stay and nothing is tested.
    Open();
    svc->SetLevel1CodeLen(4);
    error = "none";
    // Answers Allowed after one statement, though the same empty answer would otherwise lead to
    // the probe.
    EXPECT_EQ(svc->CheckGoodsBusiness("G1", "0102", {bkSubdistAccept}, 0, "", "", error, true),
              TBusinessAnswer::Allowed);
    EXPECT_EQ(Sql().size(), 1);
    EXPECT_EQ(error, "none");

    // A refused query answers NotChecked with the host's messages joined by CRLF, and
    // Level1CodeLen keeps its value: a failed length query does not fall back to 20.
    for (const bool level1Known : {false, true}) {
        Open();
        svc->SetLevel1CodeLen(level1Known ? 4 : 0);
        fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"连接中断", "请重试"}));
        EXPECT_EQ(svc->CheckGoodsBusiness("G1", "0102", {bkSubdistAccept}, 0, "", "", error),
                  TBusinessAnswer::NotChecked);
        EXPECT_EQ(error, "连接中断\r\n请重试");
        EXPECT_EQ(svc->Level1CodeLen(), level1Known ? 4 : 0);
    }
    // A level-1 department length the host cannot tell is taken as 20.
    Open();
    svc->SetUnitType("02");
    // The 22-character department is cut to its first 20 characters, "01020304050607080910", in
    // the store query that follows the length query.
    svc->CheckGoodsBusiness("G1", "0102030405060708091011", {bkSubdistAccept}, 0, "", "", error);
    EXPECT_EQ(svc->Level1CodeLen(), 20);
    EXPECT_TRUE(Sql()[1].contains("kz.f_bmbm='01020304050607080910' and")) << qPrintable(Sql()[1]);
    EXPECT_TRUE(Boxes().isEmpty());
}

// Each kind gets a flag row that passes (nullopt) and one that fails with the kind's refusal text.
// A null flag is not read as 0: bkProcessMaterial passes with yxjh null but refuses an all-zero
// row, and bkDistAccept does the reverse. Example: bkThreePartyReturnAccept passes with thtj=1 and
// refuses with thtj null.
TEST(BusinessKinds, EveryKindPassesItsTestOrRefusesWithItsText) {
    struct Case {
        TBusinessKind kind;
        QString passes, fails, refusal;
    } cases[] = {
        {bkDirectAccept, "yxjh yxzp", "yxjh", "该商品不能直配验收！"},
        {bkDirectReturnAccept, "yxjhth yxzp thtj=1", "yxjhth yxzp thtj=2", "该商品不能直配退货验收！"},
        {bkSubdistAccept, "yxjh yxdp", "yxdp", "该商品不能代配验收！"},
        {bkSubdistReturnAccept, "yxjhth yxdp", "yxjhth yxdp thtj=2", "该商品不能代配退货验收！"},
        {bkThreePartyAccept, "yxjh yxsfdp", "yxjh yxdp", "该商品不能三方代配验收！"},
        {bkThreePartyReturnAccept, "yxjhth yxsfdp thtj=1", "yxjhth yxsfdp thtj=null",
         "该商品不能三方代配退货验收！"},
        {bkRestrictedDistAccept, "yxjh", "yxjh yxps", "验收限制配送商品,该商品不能配送验收！"},
        {bkRestrictedDistReturnAccept, "yxjhth", "yxjhth yxps", "验收限制配送商品,该商品不能配送验收退货！"},
        {bkDistAccept, "yxjh", "yxjh=null", "该商品不能配送验收！"},
        {bkDistReturnAccept, "yxjhth", "yxjh", "该商品不能配送退货验收！"},
        {bkDistAcceptEither, "yxjhth", "yxxs", "该商品不能配送验收！"},
        {bkSale, "yxxs", "yxxsth", "该商品不能销售！"},
        {bkSaleReturn, "yxxsth", "yxxs", "该商品不能销售退货！"},
        {bkTransferOut, "yxxs", "yxjh", "该商品不能调出方调拨！"},
        {bkTransferOutReturn, "yxxsth", "yxjhth", "该商品不能调出方退货调拨！"},
        {bkTransferIn, "yxjh yxzl", "yxjh yxzp", "该商品不能调入方调拨！"},
        {bkTransferInReturn, "yxjhth", "yxxsth", "该商品不能调入方退货调拨！"},
        {bkDirectOrder, "yxjh yxzp", "yxzp", "该商品不能直配订货！"},
        {bkDirectReturnOrder, "yxjhth yxzp", "yxjhth yxzp thtj=2", "该商品不能直配退货订货！"},
        {bkDirectOrderAny, "yxzp thtj=1", "yxzp thtj=2", "该商品不能直配订货！"},
        {bkSubdistOrder, "yxjh yxdp", "yxjh", "该商品不能代配订货！"},
        {bkSubdistReturnOrder, "yxjhth yxdp", "yxjhth yxdp thtj=3", "该商品不能代配退货订货！"},
        {bkSubdistOrderAny, "yxdp", "yxdp thtj=2", "该商品不能代配订货！"},
        {bkThreePartyOrder, "yxjh yxsfdp", "yxsfdp", "该商品不能三方代配订货！"},
        {bkThreePartyReturnOrder, "yxjhth yxsfdp", "yxjhth", "该商品不能三方代配退货订货！"},
        {bkThreePartyOrderAny, "yxsfdp", "yxsfdp thtj=2", "该商品不能三方代配订货！"},
        {bkDistOrder, "yxjh yxps", "yxjh", "该商品不能配送订货！"},
        {bkDistReturnOrder, "yxjhth", "yxjh", "该商品不能配送退货订货！"},
        {bkDistOrderSaleSide, "yxxs", "yxjh", "该商品不能配送订货！"},
        {bkStoreDistOrder, "yxxs", "yxjh", "该商品不能配送订货！"},
        {bkStoreDistReturnOrder, "yxxsth", "yxjhth", "该商品不能配送退货订货！"},
        {bkStoreDistReturnRequest, "yxjhth thtj=2", "yxjhth thtj=1", "该商品不能门店配送退货申请！"},
        {bkCentralOrder, "yxjh", "yxxs", "该商品不能中央控制订货！"},
        {bkCentralReturnOrder, "yxjhth", "yxxsth", "该商品不能中央控制退货订货！"},
        {bkRestrictedPurchaseOrder, "yxjh", "yxjh yxps", "验收限制配送商品,该商品不能采购订货！"},
        {bkRestrictedReturnOrder, "yxjhth", "yxjhth yxps", "验收限制配送商品,该商品不能退货订货！"},
        {bkRestrictedDistPurchaseOrder, "yxjhth", "yxjh yxps", "该商品不能限制配送采购订货！"},
        {bkPurchaseOrder, "yxjh", "yxjhth", "该商品不能采购订货！"},
        {bkPurchaseReturnOrder, "yxjhth", "yxjh", "该商品不能采购退货订货！"},
        {bkPurchaseOrderEither, "yxjh", "yxps", "该商品不能采购订货！"},
        {bkMixedOrder, "yxjh", "yxjhth", "该商品不能混合订货！"},
        {bkMixedReturnOrder, "yxjhth", "yxjh", "该商品不能混合退货订货！"},
        {bkCrossDockOrder, "yxjh yxzl", "yxjh yxps", "该商品不能直流订货！"},
        {bkCrossDockReturnOrder, "yxjhth yxzl", "yxzl", "该商品不能直流订货！"},
        {bkLossGain, "yxxsth", "yxps yxzp", "该商品不能损溢！"},
        {bkProcessing, "yxxs", "yxxsth", "该商品不能加工！"},
        {bkProcessMaterial, "yxjh=null", "", "该商品不能被加工！"},
        {bkRequisition, "yxjhth=2", "yxdp", "该商品不能领用！"},
        {bkPurchaseControl, "yxjh=null", "yxxs", "该商品进货控制！"},
        {bkDelisting, "yxxs", "yxps", "该商品下架！"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BusinessRefusal({c.kind}, Flags(c.passes)), std::nullopt) << int(c.kind);
        EXPECT_EQ(BusinessRefusal({c.kind}, Flags(c.fails)), c.refusal) << int(c.kind);
    }
    // Kinds without a test pass anything; of several kinds the table's order decides.
    EXPECT_EQ(BusinessRefusal({TBusinessKind(45), TBusinessKind(55)}, Flags("")), std::nullopt);
    // With yxps alone both bkDistAccept and bkRestrictedDistAccept refuse, and the restricted text
    // comes back though it is listed second; with yxjh, bkSale refuses while bkDistAccept would
    // pass.
    EXPECT_EQ(BusinessRefusal({bkDistAccept, bkRestrictedDistAccept}, Flags("yxps")),
              "验收限制配送商品,该商品不能配送验收！");
    EXPECT_EQ(BusinessRefusal({bkSale, bkDistAccept}, Flags("yxjh")), "该商品不能销售！");
}

} // namespace
