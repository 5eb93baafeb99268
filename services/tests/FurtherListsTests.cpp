// The further lists and list kinds of the service against the test server: their SQL in both dialects,
// what the accept writes for each kind, Space, the split-warehouse level and the multi-goods accept.
#include "UnitVeyraClass.h"

#include "FakeServer.h"
#include "FakeServiceHarness.h"
#include "ListRowRules.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture for the list tests. It inherits both the gtest base and the harness, so every test
// starts with a shown window, the harness's default answers and a SQL Server service whose
// recorded calls have been cleared.
class FurtherLists : public ::testing::Test, public TFakeServiceHarness {
public:
    // SetUpService must come before Open. It shows the window and installs the answers, and Open
    // then builds the service on that window and forgets the calls its construction made, so Sql()
    // starts empty.
    void SetUp() override {
        SetUpService();
        Open("SQLSERVER");
    }
    // Any message box a test did not expect fails it here, after the body has run.
    void TearDown() override { EXPECT_EQ(boxes.Unexpected(), 0); }

    // Out-records handed to the Show* methods; a test reads the accepted row back from the one
    // that matches the list it opened.
    TCodeNameInfo o;
    TGoodsClassInfo c;
    TWarehouseInfo w;
    TExhibitInfo x;
    TChannelFeeInfo f;
    TGoodsInfo g;
    // The multi-goods accept fills this list, one entry per distinct goods taken.
    QList<TGoodsInfo> chosen;
};

} // namespace

// Each case runs once per dialect, and Open reopens the service before each run so Sql() holds
// only that case's queries. Mode 1 searches by name, with Like '%text%' and a 1000-row cap: Top
// 1000 on SQL Server, fetch first 1000 row only on DB2. The default mode searches by code and
// first asks for min(f_jb); the harness answers 2, so the list query filters f_jb=2.
TEST_F(FurtherLists, EachListsSqlInBothDialects) {
    // SqlServer is the whole expected sequence of query texts, in order, not just the last one.
    struct Case {
        const char* Name;
        std::function<void(FurtherLists&)> Show;
        QStringList SqlServer;
        QStringList Db2; // empty: the same texts
    };
    // Shared middle of the display-item queries. A correlated subquery gives each item's latest
    // f_jsrq on bills of channel T1. The bill number "B'9" reaches the SQL as 'B''9', with its
    // quote doubled.
    const QString exhibitJoin =
        ",(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = 'T1' and "
        "zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and "
        "zb.f_djh<>'B''9' and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,"
        "da.f_mj from tbTdclxmda da where da.f_Tdbm = 'T1'";
    // Expected in the by-name display case, where DeptUnit D1 differs from Unit U1. The by-code
    // case, with both set to U1, expects only da.f_hsdwh='U1'.
    const QString deptFilter = "and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where "
                               "f_hsdwh='D1'))and da.f_hsdwh='U1'";
    const Case cases[] = {
        {"department classes by name",
         [](FurtherLists& t) { t.svc->ShowDeptClassList(t.InPanel({.Mode = 1, .SearchText = "门'"}), t.o); },
         {"Select Top 1000 f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_bmflmc Like '%门''%'"},
         {"Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_bmflmc Like '%门''%' fetch first 1000 row "
          "only"}},
        {"department classes by code",
         [](FurtherLists& t) { t.svc->ShowDeptClassList(t.InPanel({.SearchText = "01"}), t.o); },
         {"Select min(f_jb) as m_jb from tbbmflda where f_bmflbm Like '01%'",
          "Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb=2 and  f_bmflbm Like '01%'"},
         {}},
        {"department classes of level 2 under 01, by code",
         [](FurtherLists& t) {
             // With a Level and Prefix given there is no min(f_jb) query. Level 2 is used
             // directly, and the prefix becomes a second Like, '01%'.
             t.svc->ShowDeptClassList(t.InPanel({.SearchText = "010", .Level = 2, .Prefix = "01"}), t.o);
         },
         {"Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb=2 and  f_bmflbm Like '010%' and  f_bmflbm "
          "Like "
          "'01%'"},
         {}},
        {"districts of level 2 under 01, by name",
         [](FurtherLists& t) {
             // By name with a level, the name Like is anchored ('黄%', not '%黄%') and carries no
             // row cap, so DB2 sends the same text.
             t.svc->ShowDistrictList(t.InPanel({.Mode = 1, .SearchText = "黄", .Level = 2, .Prefix = "01"}),
                                     t.o);
         },
         {"Select f_sqbm,f_sqmc,f_mj from tbsqda where f_jb=2 and  f_sqmc Like '黄%' and  f_sqbm Like '01%'"},
         {}},
        {"districts by name",
         [](FurtherLists& t) { t.svc->ShowDistrictList(t.InPanel({.Mode = 1, .SearchText = "湖"}), t.o); },
         {"Select Top 1000 f_sqbm,f_sqmc,f_mj from tbsqda where f_sqmc Like '%湖%'"},
         {"Select f_sqbm,f_sqmc,f_mj from tbsqda where f_sqmc Like '%湖%' fetch first 1000 row only"}},
        {"second-scheme department classes by code",
         [](FurtherLists& t) { t.svc->ShowDjDeptClassList(t.InPanel({.SearchText = "M"}), t.o); },
         {"Select min(f_jb) as m_jb from tbdjbmflda where f_bmflbm Like 'M%'",
          "Select f_bmflbm,f_bmflmc,f_mj from tbdjbmflda where f_jb=2 and  f_bmflbm Like 'M%'"},
         {}},
        {"clients by name",
         [](FurtherLists& t) { t.svc->ShowClientList(t.InPanel({.Mode = 1, .SearchText = "团"}), t.o); },
         {"SELECT f_csbm, f_csmc, f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csmc like '%团%'"},
         {}},
        {"clients by code",
         [](FurtherLists& t) { t.svc->ShowClientList(t.InPanel({.SearchText = "2"}), t.o); },
         {"SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like '2%'",
          "SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = 2 AND f_csbm like "
          "'2%'"},
         {}},
        {"clients by code, a level asked for left out (levels are the department classes' and districts')",
         [](FurtherLists& t) {
             // Level and Prefix change nothing here: the queries equal those of the plain by-code
             // client case.
             t.svc->ShowClientList(t.InPanel({.SearchText = "2", .Level = 2, .Prefix = "01"}), t.o);
         },
         {"SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like '2%'",
          "SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = 2 AND f_csbm like "
          "'2%'"},
         {}},
        {"client classes by name",
         [](FurtherLists& t) { t.svc->ShowClientClassList(t.InPanel({.Mode = 1, .SearchText = "团"}), t.o); },
         {"Select Top 1000 f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_khflmc Like '%团%'"},
         {"Select f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_khflmc Like '%团%' fetch first 1000 row "
          "only"}},
        {"areas by name",
         [](FurtherLists& t) { t.svc->ShowAreaList(t.InPanel({.Mode = 1, .SearchText = "前"}), t.o); },
         {"Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like '%前%'"},
         {}},
        {"areas by code",
         [](FurtherLists& t) { t.svc->ShowAreaList(t.InPanel({.SearchText = "0"}), t.o); },
         {"Select min(f_jb) as m_jb from tbpdqy where f_qybm Like '0%'",
          "Select * from tbpdqy where  f_jb=2 and  f_qybm Like '0%'  order by f_qybm"},
         {}},
        {"goods classes by name, leaves",
         [](FurtherLists& t) {
             // Level -1 asks for leaves (f_mj=1) instead of a level, and ClassId 3 becomes f_id=3;
             // names are matched from the start.
             t.svc->ShowGoodsClassList(t.InPanel({.Mode = 1, .SearchText = "奶", .ClassId = 3, .Level = -1}),
                                       t.c);
         },
         {"Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=3 and f_mj=1 and f_flmc Like '奶%'"},
         {}},
        {"goods classes by name, level 2",
         [](FurtherLists& t) {
             // A non-negative Level is written as f_jb=2 where -1 gave f_mj=1.
             t.svc->ShowGoodsClassList(t.InPanel({.Mode = 1, .SearchText = "奶", .ClassId = 3, .Level = 2}),
                                       t.c);
         },
         {"Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=3 and f_jb=2 and f_flmc Like '奶%'"},
         {}},
        {"goods classes by code, leaves",
         [](FurtherLists& t) {
             // By code, a leaf request needs no min(f_jb) query, since no level has to be found.
             t.svc->ShowGoodsClassList(t.InPanel({.SearchText = "01", .ClassId = 3, .Level = -1}), t.c);
         },
         {"Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=3 and f_mj=1 and f_flbm Like '01%'"},
         {}},
        {"goods classes by id",
         [](FurtherLists& t) {
             // Unlike ShowGoodsClassList, the by-id list first queries min(f_jb) and then selects
             // every column, ordered by code.
             t.svc->ShowGoodsClassListById(t.InPanel({.SearchText = "01", .ClassId = 3}), t.c);
         },
         {"Select min(f_jb) as m_jb from tbSpfzfl where f_ID = 3 And f_Flbm Like '01%'",
          "Select * from tbSpfzfl where f_ID = 3 And f_Jb=2 and  f_Flbm Like '01%' order by f_Flbm"},
         {}},
        {"warehouses by name",
         [](FurtherLists& t) { t.svc->ShowWarehouseList(t.InPanel({.Mode = 1, .SearchText = "库"}), t.w); },
         {kPeriodSql, "Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%库%'"},
         {kPeriodSql, "Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%库%'order by f_ckbm fetch "
                      "first 1000 row only"}},
        {"warehouses by code with the stock of a goods",
         [](FurtherLists& t) {
             // The goods code " G'1 " is trimmed and its quote doubled to 'G''1'. The stock table
             // name is built from the period 202401 that the first query returns:
             // tb202401_ckslyhj.
             t.svc->ShowWarehouseList(t.InPanel({.SearchText = "01", .GoodsCode = " G'1 "}), t.w);
         },
         {kPeriodSql, "Select min(f_jb) as m_jb from tbckda where f_ckbm Like '01%'",
          "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+cksl.f_brsl+"
          "cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_shsl-cksl.f_phsl,0) f_hjsl "
          "from "
          "tbckda ckda left join tb202401_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm='G''1') "
          "where "
          "ckda.f_jb=2 and  ckda.f_ckbm Like '01%'"},
         {}},
        {"warehouses by code",
         [](FurtherLists& t) { t.svc->ShowWarehouseList(t.InPanel({.SearchText = "01"}), t.w); },
         {kPeriodSql, "Select min(f_jb) as m_jb from tbckda where f_ckbm Like '01%'",
          "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where ckda.f_jb=2 and ckda.f_ckbm Like "
          "'01%'"},
         {}},
        {"display items by name in a unit and a department unit",
         [](FurtherLists& t) {
             // In DB2 the column order changes (f_clxmmc before f_hsdwh) and the cap moves after
             // the ordering. The Date 20240315 appears in no expected text.
             t.svc->ShowExhibitItemList(t.InPanel({.Mode = 1,
                                                   .SearchText = "端",
                                                   .Unit = "U1",
                                                   .Channel = "T1",
                                                   .BillNo = "B'9",
                                                   .Date = "20240315",
                                                   .DeptUnit = "D1"}),
                                        t.x);
         },
         {"Select Top 1000 da.f_clxmbm,da.f_hsdwh,da.f_clxmmc,da.f_sfbz,da.f_xmsx,da.f_xmzt" + exhibitJoin +
          " And da.f_ztbz='0' and da.f_clxmmc Like '%端%' " + deptFilter + " order by da.f_clxmbm"},
         {"Select da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt" + exhibitJoin +
          " And da.f_ztbz='0' and da.f_clxmmc Like '%端%' " + deptFilter +
          "  order by da.f_clxmbm  fetch first 1000 row only"}},
        {"display items by code in a unit",
         [](FurtherLists& t) {
             // With a Unit set, even the min(f_jb) query is narrowed to f_hsdwh='U1', and its text
             // ends in a space.
             t.svc->ShowExhibitItemList(t.InPanel({.SearchText = "01",
                                                   .Unit = "U1",
                                                   .Channel = "T1",
                                                   .BillNo = "B'9",
                                                   .Date = "20240315",
                                                   .DeptUnit = "U1"}),
                                        t.x);
         },
         {"Select min(f_jb) as m_jb from tbTdclxmda where f_clxmbm Like '01%' and f_hsdwh='U1' ",
          "Select da.f_clxmbm,da.f_clxmmc,da.f_sfbz,da.f_hsdwh,da.f_xmsx,da.f_xmzt" + exhibitJoin +
              " And da.f_ztbz='0' and da.f_jb=2 and  da.f_clxmbm Like '01%' and da.f_hsdwh='U1'  order by "
              "da.f_clxmbm"},
         {}},
        {"display items by code without a unit",
         [](FurtherLists& t) {
             // Without a Unit, neither query mentions f_hsdwh.
             t.svc->ShowExhibitItemList(
                 t.InPanel({.SearchText = "01", .Channel = "T1", .BillNo = "B'9", .Date = "20240315"}), t.x);
         },
         {"Select min(f_jb) as m_jb from tbTdclxmda where f_clxmbm Like '01%'",
          "Select da.f_clxmbm,da.f_clxmmc,da.f_sfbz,da.f_hsdwh,da.f_xmsx,da.f_xmzt" + exhibitJoin +
              " And da.f_ztbz='0' and da.f_jb=2 and  da.f_clxmbm Like '01%'  order by da.f_clxmbm"},
         {}},
        {"channel fees by name",
         [](FurtherLists& t) { t.svc->ShowChannelFeeList(t.InPanel({.Mode = 1, .SearchText = "端"}), t.f); },
         {kPeriodSql, "select top 1000 f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where "
                      "f_mj=1 and xm.f_tdbm=td.f_tdbm and f_clxmmc like '%端%' order by f_clxmbm "},
         {kPeriodSql,
          "select f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and "
          "xm.f_tdbm=td.f_tdbm and f_clxmmc like '%端%' order by f_clxmbm fetch first 1000 row only"}},
        {"channel fees by code",
         [](FurtherLists& t) { t.svc->ShowChannelFeeList(t.InPanel({.SearchText = "01"}), t.f); },
         {kPeriodSql, "Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like '01%'",
          " select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and "
          "xm.f_jb=2 and f_clxmbm like '01%' order by f_clxmbm"},
         {}},
    };
    // Cases run in table order; a failure names the case and the dialect through SCOPED_TRACE.
    for (const Case& k : cases) {
        // The loop variable is a QString built from each literal, so it can be passed to Open and
        // compared with "DB2".
        for (const QString kind : {"SQLSERVER", "DB2"}) {
            SCOPED_TRACE(std::string(k.Name) + " " + kind.toStdString());
            Open(kind);
            k.Show(*this);
            // An empty Db2 list means DB2 must send exactly the SQL Server texts.
            EXPECT_EQ(Sql(), kind == "DB2" && !k.Db2.isEmpty() ? k.Db2 : k.SqlServer);
        }
    }
}

// The level-only switch: the split level bounds every query, in DB2 before the ordering and row limit.
TEST_F(FurtherLists, WarehousesUpToTheSplitLevel) {
    // Split-level answers: parameter value 2, deepest level 3, code length 4. Both dialects see
    // the same rows.
    Answer("'fgckjb'", {"f_csz"}, {{"2"}});
    Answer("max(f_jb)", {"f_jb"}, {{3}});
    Answer("len(f_ckbm)", {"f_len"}, {{4}});
    for (const QString kind : {"SQLSERVER", "DB2"}) {
        SCOPED_TRACE(kind.toStdString());
        Open(kind);
        // With level-only switched on, every warehouse query gains f_jb<=2, the level read from
        // the parameter.
        svc->SetStorageLevelOnly(true);
        svc->ShowWarehouseList(InPanel({.Mode = 1, .SearchText = "库"}), w);
        // Only the last query is compared. In DB2 the level bound sits before order by and the row
        // limit.
        EXPECT_EQ(Sql().last(), kind == "DB2"
                                    ? "Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%库%' and "
                                      "f_jb<=2 order by f_ckbm fetch first 1000 row only"
                                    : "Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like "
                                      "'%库%' and f_jb<=2");
        // The level read during the list is kept and reported by StorageLevel().
        EXPECT_EQ(svc->StorageLevel(), 2);
        // Forgetting the calls makes the second list's queries start at index 0 of Sql().
        fake.Calls.clear();
        svc->ShowWarehouseList(InPanel({.SearchText = "01"}), w);
        // The first four queries of this list are skipped; both remaining queries carry the bound,
        // the list query as ckda.f_jb<=2.
        EXPECT_EQ(Sql().mid(4),
                  QStringList({"Select min(f_jb) as m_jb from tbckda where f_ckbm Like '01%' and f_jb<=2",
                               "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where "
                               "ckda.f_jb=2 and ckda.f_ckbm Like '01%' and ckda.f_jb<=2"}));
    }
}

// Each case reinstalls every answer, so the cases do not depend on one another. The final check
// sees only the last case's queries.
TEST_F(FurtherLists, SplitWarehouseLevelMessagesAndBounds) {
    struct Case {
        const char* Name;
        QList<QVariantList> Level; // rows of 'fgckjb'; empty: the query is refused
        bool LevelRefused;
        int Deepest;
        QList<QVariantList> Lengths;
        bool Ok;
        QString Error;
        int Length;
    };
    // Worked cases, with the deepest level 3. A failed parameter query and an empty answer give
    // different errors, and 5 and -1 fall outside 0..3. Level 2 with no length rows succeeds with
    // length 20. Lengths 4 and 6 give the first row, 4, and level 3 gives 6.
    const Case cases[] = {
        {"refused", {}, true, 3, {}, false, "取得系统参数时出错！", -1},
        {"no row", {}, false, 3, {}, false, "没有可利用的分割仓库级别！", -1},
        {"above the deepest leaf", {{"5"}}, false, 3, {}, false, "分割仓库级别应在0到3之间(0为最末级)！", -1},
        {"below 0", {{"-1"}}, false, 3, {}, false, "分割仓库级别应在0到3之间(0为最末级)！", -1},
        {"no warehouse at the level", {{"2"}}, false, 3, {}, true, "", 20},
        {"the level's code length", {{"2"}}, false, 3, {{4}, {6}}, true, "", 4},
        {"the deepest level", {{"3"}}, false, 3, {{6}}, true, "", 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // ClearRules also drops the harness defaults, so the next line puts back the catch-all
        // no-rows answer for other queries.
        fake.ClearRules();
        fake.On(CoorDisp::RunQuery, TFakeAnswer::Ok(MakePacket({"x"})));
        // A failed answer stands for a server that refuses the query; the service must turn it
        // into the parameter error.
        if (k.LevelRefused)
            fake.OnSql("'fgckjb'", TFakeAnswer::Failed({"表不存在"}));
        else
            Answer("'fgckjb'", {"f_csz"}, k.Level);
        Answer("max(f_jb)", {"f_jb"}, {{k.Deepest}});
        Answer("len(f_ckbm)", {"f_len"}, k.Lengths);
        // -1 sentinels show that a refused call leaves length as it was.
        qint32 length = -1;
        qint32 level = -1;
        QString error;
        EXPECT_EQ(svc->SplitWarehouseLevel(length, level, "202401", error), k.Ok);
        EXPECT_EQ(error, k.Error);
        EXPECT_EQ(length, k.Length);
    }
    // These texts come from the last case: level 3, so the length query filters f_jb=3. They are
    // lower case with isnull, the SQL Server forms.
    EXPECT_EQ(Sql().mid(Sql().size() - 3),
              QStringList({"select f_csz from tbsysmsg where f_csmc='fgckjb'",
                           "select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1",
                           "select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=3"}));
}

// What the accept writes for the kinds no list of the service opens, from the row as shown.
TEST(ListRowRules, EachKindWritesItsFields) {
    // One row rule per case. Subs are the row's sub-item texts, Columns is the column count passed
    // to the rule, and AsIs asks for the Space accept.
    struct Case {
        const char* Word;
        QString Caption;
        QStringList Subs;
        int Columns;
        bool AsIs;
        QMap<int, QVariant> Expected; // empty: nothing written
    };
    // Six distinct sub-item texts, so the expected map shows which sub lands in which field.
    const QStringList abc = {"A", "B", "C", "D", "E", "F"};
    // Worked mappings. For hsda, the caption 不启用 clears both fields. Dyccy swaps order, with sub A
    // to field 3 and B to field 2. cwid turns "2.5" into 2.5, and spsx turns caption "7" into 7.
    // gysdz writes the passed goods code G1 first and its sixth sub as 3.5. WhShdh starts at field
    // 4. For tdda, 实物 becomes "1" and anything else "0".
    const Case cases[] = {
        {"hsda", "H1", abc, 2, false, {{1, "H1"}, {2, "A"}}},
        {"hsda", "不启用", abc, 2, false, {{1, ""}, {2, ""}}},
        {"Km", "K1", abc, 4, false, {{1, "K1"}, {2, "A"}, {3, "B"}, {4, "C"}}},
        {"PdDjh", "0000000009", abc, 1, false, {{1, "0000000009"}}},
        {"Dyccy", "D1", abc, 3, false, {{1, "D1"}, {3, "A"}, {2, "B"}}},
        {"cwid", "W1", {"2.5", "x"}, 3, false, {{1, "W1"}, {2, 2.5}, {3, "x"}}},
        {"spsx", "7", abc, 3, false, {{1, 7}, {2, "A"}, {3, "B"}}},
        {"gysdz",
         "S1",
         {"n", "a", "b", "c", "d", "3.5"},
         7,
         false,
         {{1, "G1"}, {2, "S1"}, {3, "n"}, {4, 3.5}}},
        {"jobstorage", "J1", {"仓", "12.5"}, 3, false, {{1, "J1"}, {2, "仓"}, {3, 12.5}}},
        {"jobstorage", "J1", {"仓"}, 2, false, {{1, "J1"}, {2, "仓"}}},
        {"WhShdh",
         "W9",
         {"a", "b", "c", "4.25"},
         5,
         false,
         {{4, "W9"}, {5, 4.25}, {6, "a"}, {7, "b"}, {8, "c"}}},
        {"tdda", "T1", {"通道", "实物"}, 3, false, {{1, "T1"}, {2, "通道"}, {3, "1"}}},
        {"tdda", "T1", {"通道", "费用"}, 3, false, {{1, "T1"}, {2, "通道"}, {3, "0"}}},
        {"Khjyzedszzq", "Z1", {"周期", "30"}, 3, false, {{1, "Z1"}, {2, "周期"}, {3, 30}}},
        {"yhdqm", "Y1", abc, 2, false, {{2, "Y1"}, {1, "A"}}},
        {"SpGys", "G1", abc, 4, false, {{3, "G1"}, {4, "A"}, {1, "B"}, {2, "C"}}},
        {"Zqfa", "Q1", abc, 2, false, {{1, "Q1"}, {2, "A"}}},
        // Space writes only for the kinds that allow it
        {"Ypjx", "P1", abc, 3, true, {{1, "P1"}, {2, "A"}, {3, "B"}}},
        {"Km", "K1", abc, 4, true, {}},
        // a word that differs only in letter case is no kind
        {"km", "K1", abc, 4, false, {}},
    };
    // Each case starts from an empty TListRecord, so an untouched field compares equal to a
    // default QVariant.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.Word) + " " + k.Caption.toStdString());
        TListRecord out;
        // "G1" is the goods-code argument; of these cases only gysdz writes it.
        const bool wrote = WriteListRowByRule(ListKindOfWord(QString::fromLatin1(k.Word)), k.Caption, k.Subs,
                                              k.Columns, "G1", k.AsIs, out);
        // The rule reports whether it wrote anything, and that must agree with an empty or
        // non-empty Expected.
        EXPECT_EQ(wrote, !k.Expected.isEmpty());
        // Fields 1 to 10 are all compared, so a rule writing an extra field fails as well.
        for (int field = 1; field <= 10; ++field)
            EXPECT_EQ(out[field], k.Expected.value(field)) << field;
    }
}

// Walks the enum from Manufacturer to Zqfa by integer value. Each kind has a non-empty word that
// maps back to it, its case-flipped spelling maps to None, and the 60 words are distinct.
TEST(ListKinds, EveryWordNamesOneKindExactly) {
    QStringList words;
    for (int k = int(TListKind::Manufacturer); k <= int(TListKind::Zqfa); ++k) {
        const QString word = ListKindWord(TListKind(k));
        ASSERT_FALSE(word.isEmpty()) << k;
        EXPECT_EQ(ListKindOfWord(word), TListKind(k)) << word.toStdString();
        // An all-upper-case word is flipped to lower case, any other word to upper case, so the
        // looked-up text always differs from the word in letter case.
        EXPECT_EQ(ListKindOfWord(word.toUpper() == word ? word.toLower() : word.toUpper()), TListKind::None);
        words << word;
    }
    EXPECT_EQ(words.size(), 60);
    // removeDuplicates returns how many entries it removed, so 0 means no two kinds share a word.
    EXPECT_EQ(words.removeDuplicates(), 0);
}

// A display item free before the date, one booked up to it; the accept writes the row as shown.
TEST_F(FurtherLists, DisplayItemsAndTheirAccept) {
    // Fields of the by-code display query; f_maxjsrq is the end date the exhibit subquery yields.
    const QStringList fields = {"f_clxmbm", "f_clxmmc", "f_sfbz",    "f_hsdwh",
                                "f_xmsx",   "f_xmzt",   "f_maxjsrq", "f_mj"};
    // Matched by its f_jb=2 fragment, the list query. Sub column 2 follows f_xmsx ("0" or "1").
    // Column 3 compares the end date with 20240315: 20240314 and an empty date show one text, and
    // 20240315 shows the other. Column 4 shows the date with dashes.
    Answer("da.f_jb=2", fields,
           {{"0101", "一号", 100, "U1", "0", "1", "20240314", 1},
            {"0102", "二号", 150, "U1", "1", "1", "20240315", 1},
            {"0103", "三号", 90, "U1", "1", "0", "", 1}});
    // The accept looks the chosen code up again; this answer serves the row 0102.
    Answer("from tbTdclxmda where f_clxmbm='0102'", {"f_clxmbm", "f_sfbz", "f_xmsx", "f_jb", "f_mj"},
           {{"0102", 150, "1", 1, 1}});
    svc->ShowExhibitItemList(InPanel({.SearchText = "01", .Unit = "U1", .Channel = "T1", .Date = "20240315"}),
                             x);
    ASSERT_EQ(List()->ItemCount(), 3);
    EXPECT_EQ(QStringList({Sub(0, 2), Sub(0, 3), Sub(0, 4)}), QStringList({"独占", "空闲", "2024-03-14"}));
    EXPECT_EQ(QStringList({Sub(1, 2), Sub(1, 3), Sub(1, 4)}),
              QStringList({"非独占", "非空闲", "2024-03-15"}));
    EXPECT_EQ(QStringList({Sub(2, 3), Sub(2, 4)}), QStringList({"空闲", ""}));
    // FJsrq gets the dashed text as shown in the list, not the raw 20240315.
    Take("0102");
    EXPECT_EQ(x.FClxmbm, "0102");
    EXPECT_EQ(x.FClxmmc, "二号");
    EXPECT_EQ(x.FSfbz, 150.0);
    EXPECT_EQ(x.FXmsx, "1");
    EXPECT_EQ(x.FXmzt, "1");
    EXPECT_EQ(x.FJsrq, "2024-03-15");
    EXPECT_EQ(x.FHsdwh, "U1");
}

// Space takes a row as it stands where it is switched on, without the next level; off, it does nothing.
TEST_F(FurtherLists, SpaceTakesARowWithoutItsNextLevel) {
    // Row 01 has f_mj 0, a class with children; 02 is a leaf.
    Answer("f_jb=2 and  f_bmflbm", {"f_bmflbm", "f_bmflmc", "f_mj"}, {{"01", "直营", 0}, {"02", "商场", 1}});
    svc->ShowDeptClassList(InPanel({.SearchText = "0"}), o);
    ASSERT_TRUE(List()->isVisible());
    // Space is off for a newly created service, so the list stays open and the out-record stays
    // empty.
    Key(Qt::Key_Space);
    EXPECT_TRUE(List()->isVisible()) << "Space is off after creation";
    EXPECT_TRUE(o.FCode.isEmpty());

    svc->SetSpaceAccepts(true);
    // The query count before Space; accepting by Space must not add to it.
    const int queries = Sql().size();
    Key(Qt::Key_Space);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(o.FCode, "01") << "a class with children is taken as it is";
    EXPECT_EQ(o.FName, "直营");
    EXPECT_EQ(Sql().size(), queries) << "no lookup";
    // After the accept, focus moves to the harness's next widget, not back to the edit box.
    EXPECT_TRUE(next->hasFocus());

    TCodeNameInfo area;
    // These rows would allow an accept, so an empty area.FCode comes from the list kind rather
    // than from missing rows.
    Answer("from tbpdqy where  f_jb=2", {"f_qybm", "f_qymc", "f_jb", "f_mj"},
           {{"01", "前场", 2, 1}, {"02", "后场", 2, 1}});
    svc->ShowAreaList(InPanel({.SearchText = "0"}), area);
    ASSERT_TRUE(List()->isVisible());
    Key(Qt::Key_Space);
    EXPECT_TRUE(area.FCode.isEmpty()) << "the area list has no such accept";

    // A warehouse row is written as shown as well: no lookup, so no next level either.
    Answer("from tbckda where f_ckmc Like", {"f_ckbm", "f_ckmc", "f_mj"},
           {{"01", "总仓", 0}, {"02", "分仓", 1}});
    // Space was switched on earlier in this test and stays on for this list.
    svc->ShowWarehouseList(InPanel({.Mode = 1, .SearchText = "仓"}), w);
    ASSERT_TRUE(List()->isVisible());
    const int before = Sql().size();
    Key(Qt::Key_Space);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(w.FCkbm, "01");
    EXPECT_EQ(w.FCkmc, "总仓");
    EXPECT_EQ(Sql().size(), before) << "no lookup";

    // Space without a selected row goes back to the edit box, as Enter does.
    svc->ShowWarehouseList(InPanel({.Mode = 1, .SearchText = "仓"}), w);
    ASSERT_TRUE(List()->isVisible());
    // Clearing both the selection and the current item leaves Space with no row to take.
    List()->clearSelection();
    List()->setCurrentItem(nullptr);
    Key(Qt::Key_Space);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_TRUE(edit->hasFocus());
}

// Chosen goods A, B, B and C besides the current D: each once, in order, and none lost after the duplicate.
TEST_F(FurtherLists, MultiGoodsTakesADuplicateOnceAndTheRest) {
    // Answers the 'lxckkc' parameter query with a dqny row for period 202401.
    Answer("f_Csmc='lxckkc'", {"f_csmc", "f_csz"}, {{"dqny", "202401"}});
    const QStringList rowFields = {"f_spbm", "f_spmc", "f_sphh", "f_csmc", "f_phhs", "f_zmqy", "f_ggxh",
                                   "f_spcd", "f_mj",   "f_xsdj", "f_sptm", "f_zmbm", "f_zmmc", "f_zmgg"};
    // Rows differ by barcode only, so two rows can carry goods B.
    const auto row = [](const QString& goods, const QString& barcode) {
        return QVariantList{goods, "名" + goods, "", "", 0, 0, "", "", 1, 1.5, barcode, "", "", ""};
    };
    Answer("tm.f_sptm Like '69%'", rowFields,
           {row("A", "691"), row("B", "692"), row("B", "693"), row("C", "694"), row("D", "695")});
    const QStringList goodsFields = {"f_spbm", "f_spmc", "f_sphh", "f_spcd",   "f_phhs", "f_zmqy", "f_ggxh",
                                     "f_sl",   "f_xxsl", "f_jldw", "f_sccsbm", "f_bzq",  "f_xsdj", "f_hyj",
                                     "f_zhjj", "f_zdsj", "f_zgsj", "f_zgkc",   "f_zdkc", "f_jdrq", "f_xskz",
                                     "f_spfl", "f_mj",   "f_jb",   "f_sptm",   "f_xh",   "f_dwbl"};
    // One lookup answer per goods. The values are padded with zeros up to 22 of the 27 fields, and
    // the last five are f_mj 1, f_jb 2, barcode "69", f_xh 0 and f_dwbl 1.
    for (const QString goods : {"A", "B", "C", "D"}) {
        QVariantList values = {goods, "名" + goods};
        while (values.size() < goodsFields.size() - 5)
            values << 0;
        values << 1 << 2 << "69" << 0 << 1;
        Answer("tm.f_spbm ='" + goods + "'", goodsFields, {values});
    }
    // Mode 3 searches by barcode, matching the Like '69%' fragment answered above.
    svc->ShowMultiGoodsList(InPanel({.Mode = 3, .SearchText = "69"}), g, chosen);
    ASSERT_EQ(List()->ItemCount(), 5);
    // Row 4 (D) becomes current, and the loop then adds rows 0 to 3 to the selection.
    List()->SelectItem(4);
    for (int i = 0; i < 4; ++i)
        List()->Item(i)->setSelected(true);
    Key(Qt::Key_Return);
    QStringList codes;
    for (const TGoodsInfo& c : chosen)
        codes << c.FSpbm;
    // A, B and C come first in list order and the current D last, with the second B dropped and C
    // still taken after it.
    EXPECT_EQ(codes, QStringList({"A", "B", "C", "D"}));
    EXPECT_FALSE(List()->isVisible());
    EXPECT_TRUE(g.FSpbm.isEmpty()) << "the out-record stays cleared";
}
